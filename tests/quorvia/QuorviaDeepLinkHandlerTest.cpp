#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/DeepLinks.h"
#include "kestrel/quorvia/QuorviaDeepLinkHandler.h"
#include "tests/support/TestSupport.h"

namespace {

class QuorviaDeepLinkHandlerTest : public vtest::EngineTest {
protected:
    void TearDown() override {
        engine::DeepLinks::SetOpeningUrl("");
        vtest::EngineTest::TearDown();
    }
};

TEST_F(QuorviaDeepLinkHandlerTest, KeepsTheLinksItIsOpenedWithAndNeverLogsThem) {
    const std::string secret = "virel://invite?token=s3cr3t";
    engine::DeepLinks::SetOpeningUrl(secret);
    auto* handler = engine::GameObject::Create("DeepLinks")->AddComponent<kestrel::QuorviaDeepLinkHandler>();
    EXPECT_EQ(handler->deeplinkURL(), secret);
    engine::DeepLinks::Activate("virel://run?token=0th3r");
    EXPECT_EQ(handler->deeplinkURL(), "virel://run?token=0th3r");
    for (const engine::LogType type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error}) {
        for (const std::string& line : _log.Of(type)) {
            EXPECT_EQ(line.find("token"), std::string::npos) << line;
        }
    }
    EXPECT_FALSE(_log.Of(engine::LogType::Log).empty()) << "the handler does log, without the link";

    // A second handler gives way to the first.
    engine::GameObject* second = engine::GameObject::Create("DeepLinks2");
    second->AddComponent<kestrel::QuorviaDeepLinkHandler>();
    Frames(1);
    EXPECT_EQ(kestrel::QuorviaDeepLinkHandler::Instance(), handler);
}

TEST_F(QuorviaDeepLinkHandlerTest, WithoutAnOpeningLinkTheLinkReadsNone) {
    auto* handler = engine::GameObject::Create("DeepLinks")->AddComponent<kestrel::QuorviaDeepLinkHandler>();
    EXPECT_EQ(handler->deeplinkURL(), "[none]");
}

} // namespace
