#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::Templates;
using vtest::HookRecorder;

class TemplateFiles : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetDataPath((_folder.path() / "data").string());
        vtest::SharedJournal().Clear();
    }
};

TEST_F(TemplateFiles, InstantiateCopiesFieldsBeforeTheCreationHooks) {
    _folder.Write("data/templates/pieces/Pawn.json", R"({"name": "Pawn", "tag": "actorCollider",
        "components": [{"type": "HookRecorder", "fields": {"label": "pawn", "speed": 4.0, "values": [1, 2]}}],
        "children": [{"name": "Skin", "scale": [2, 2, 2]}]})");
    GameObject* pawn = Templates::Instantiate("pieces/Pawn", glm::vec3(3, 0, 4), glm::quat(1, 0, 0, 0));
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->name(), "Pawn(Clone)");
    EXPECT_EQ(pawn->tag(), "actorCollider");
    EXPECT_EQ(pawn->transform()->position(), glm::vec3(3, 0, 4));
    auto* recorder = pawn->GetComponent<HookRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_FLOAT_EQ(recorder->speed, 4.0f);
    EXPECT_EQ(recorder->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(vtest::SharedJournal().IndexOf("pawn.Awake"), 0) << "Awake saw the designer fields";

    GameObject* copy = Templates::Instantiate(pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Pawn(Clone)(Clone)");
    EXPECT_FLOAT_EQ(copy->GetComponent<HookRecorder>()->speed, 4.0f);
    ASSERT_NE(copy->transform()->Find("Skin"), nullptr);
    EXPECT_EQ(copy->transform()->Find("Skin")->localScale(), glm::vec3(2, 2, 2));
}

TEST_F(TemplateFiles, BadFieldsAreLoggedWithTheFileAndDefaultsStay) {
    _folder.Write("data/templates/Broken.json", R"({"name": "Broken", "components": [
        {"type": "HookRecorder", "fields": {"label": "ok", "speed": "fast", "values": {"a": 1}}},
        {"type": "NoSuchComponent"},
        {"fields": {}}
    ], "children": [{"name": "StillBuilt"}]})");
    GameObject* broken = Templates::Instantiate("Broken", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(broken, nullptr);
    auto* recorder = broken->GetComponent<HookRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->label, "ok");
    EXPECT_FLOAT_EQ(recorder->speed, 1.5f);
    EXPECT_TRUE(recorder->values.empty());
    const auto errors = _log.errors();
    EXPECT_TRUE(vtest::AnyContains(errors, "templates/Broken.json: Broken/HookRecorder: field 'speed'"));
    EXPECT_TRUE(vtest::AnyContains(errors, "field 'values'"));
    EXPECT_TRUE(vtest::AnyContains(errors, "unknown component type 'NoSuchComponent'"));
    EXPECT_TRUE(vtest::AnyContains(errors, "has no \"type\""));
    EXPECT_NE(broken->transform()->Find("StillBuilt"), nullptr);
}

TEST_F(TemplateFiles, MissingOrMalformedTemplatesGiveNothing) {
    _folder.Write("data/templates/NotJson.json", "{ this is not json");
    EXPECT_EQ(Templates::Instantiate("Absent", glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(Templates::Instantiate("NotJson", glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_GE(_log.errors().size(), 2u);
    EXPECT_EQ(eng().liveObjectCount(), 0u);
}

TEST_F(TemplateFiles, RegisteredTemplateOverridesNestedFields) {
    Templates::Register("Base", Json::parse(R"({"name": "Base", "components": [{"type": "HookRecorder", "fields": {"label": "base", "speed": 2}}]})"));
    Templates::Register("Derived", Json::parse(R"({"template": "Base", "name": "Derived", "components": [{"type": "HookRecorder", "fields": {"speed": 9}}]})"));
    GameObject* derived = Templates::Instantiate("Derived", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->name(), "Derived(Clone)");
    ASSERT_EQ(derived->GetComponents<HookRecorder>().size(), 1u);
    EXPECT_EQ(derived->GetComponent<HookRecorder>()->label, "base");
    EXPECT_FLOAT_EQ(derived->GetComponent<HookRecorder>()->speed, 9.0f);
}

} // namespace
