// The platform adapter's sample login screen, its fader and the small text helper.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "kestrel/quorvia/CanvasGroupFader.h"
#include "kestrel/quorvia/SampleQuorviaLogin.h"
#include "kestrel/quorvia/StringExtensions.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using FaderTest = EngineTest;

TEST_F(FaderTest, HoldsForASecondThenFadesLinearlyOverItsDurationToZero) {
    engine::GameObject* logo = engine::GameObject::Create("Logo");
    auto* group = logo->AddComponent<engine::ui::CanvasGroup>();
    auto* fader = logo->AddComponent<kestrel::CanvasGroupFader>();
    fader->SetFadeDuration(2.0f);
    ASSERT_EQ(fader->canvasGroup(), group) << "the group of its own object";
    const engine::Coroutine fade = fader->StartCoroutine(fader->StartFade());
    Frames(59);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    Frames(61);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f) << "two seconds after StartFade";
    Frames(58);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_TRUE(fade.IsRunning());
    Frames(4);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(fade.IsRunning());
}

TEST_F(FaderTest, TheSampleLoginScreenFadesItsLogoOutAndEndsItsSplash) {
    engine::SceneManager::LoadScene("SampleLogin", engine::LoadSceneMode::Single);
    Frames(2);
    auto* login = engine::FindObjectOfType<kestrel::SampleQuorviaLogin>();
    ASSERT_NE(login, nullptr);
    auto* logo = engine::FindObjectOfType<kestrel::CanvasGroupFader>()->canvasGroup();
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->alpha(), 1.0f);
    EXPECT_FALSE(login->splashDone());
    Frames(60 * 3);
    EXPECT_TRUE(login->splashDone());
    EXPECT_FLOAT_EQ(logo->alpha(), 0.0f);
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST(StringExtensions, FixFirstCharacterLowerCaseLowersOnlyTheFirstCharacter) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {{"Hello", "hello"}, {"H", "h"}, {"", ""}, {"hELLO", "hELLO"}, {"1st", "1st"}};
    for (const auto& item : cases) {
        EXPECT_EQ(kestrel::StringExtensions::FixFirstCharacterLowerCase(item.input), item.expected) << item.input;
    }
}

} // namespace
} // namespace vtest
