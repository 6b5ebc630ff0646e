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

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct TemplateFaultCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;  // below data/templates, without ".json"
    const char* instantiate;
    bool built;                  // whether an object still comes out
    const char* missingChild;    // a child that must not have been built, when any
    const char* error;           // the logged error names the file and says this
};

void PrintTo(const TemplateFaultCase& c, std::ostream* os) { *os << c.name; }

std::string NestedChildren(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "Level)" + std::to_string(i) + R"(", "children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

class TemplateFaults : public TemplateFiles, public ::testing::WithParamInterface<TemplateFaultCase> {};

TEST_P(TemplateFaults, AreRefusedWithTheFileNamedInsteadOfRecursing) {
    const TemplateFaultCase& c = GetParam();
    for (const auto& [name, text] : c.files) {
        _folder.Write(std::string("data/templates/") + name + ".json", text);
    }
    GameObject* object = Templates::Instantiate(c.instantiate, glm::vec3(0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(object != nullptr, c.built);
    if (object != nullptr && c.missingChild[0] != '\0') {
        EXPECT_EQ(object->transform()->Find(c.missingChild), nullptr);
    }
    EXPECT_LE(eng().liveObjectCount(), static_cast<std::size_t>(Templates::kMaxNestingDepth));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), c.error)) << JoinLines(_log.errors());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFaults,
    ::testing::Values(
        TemplateFaultCase{"NamesItself", {{"Self", R"({"template": "Self", "name": "Self"})"}}, "Self", false, "",
                          "templates/Self.json: the template chain 'Self' -> 'Self' is a cycle"},
        TemplateFaultCase{"TwoNameEachOther",
                          {{"A", R"({"template": "B", "name": "A"})"}, {"B", R"({"template": "A"})"}},
                          "A", false, "", "templates/B.json: the template chain 'A' -> 'B' -> 'A' is a cycle"},
        TemplateFaultCase{"AChildNamesItsOwnTemplate",
                          {{"Tree", R"({"name": "Tree", "children": [{"name": "Leaf"}, {"template": "Tree"}]})"}},
                          "Tree", true, "Tree", "templates/Tree.json: the template chain 'Tree' -> 'Tree' is a cycle"},
        TemplateFaultCase{"ACycleThroughChildren",
                          {{"Outer", R"({"name": "Outer", "children": [{"template": "Inner"}]})"},
                           {"Inner", R"({"name": "Inner", "children": [{"template": "Outer"}]})"}},
                          "Outer", true, "Outer", "the template chain 'Outer' -> 'Inner' -> 'Outer' is a cycle"},
        TemplateFaultCase{"ChildrenNestedThousandsDeep", {{"Deep", NestedChildren(5000)}}, "Deep", true, "",
                          "templates/Deep.json: objects are nested more than 64 levels deep"}),
    [](const ::testing::TestParamInfo<TemplateFaultCase>& info) { return std::string(info.param.name); });

TEST_F(TemplateFiles, BaseChainStopsBeforeACycleAndSaysSo) {
    Templates::Register("Top", Json::parse(R"({"template": "Middle", "name": "Top"})"), "templates/Top.json");
    Templates::Register("Middle", Json::parse(R"({"template": "Bottom"})"), "templates/Middle.json");
    Templates::Register("Bottom", Json::parse(R"({"template": "Middle"})"), "templates/Bottom.json");
    const std::vector<const engine::TemplateAsset*> chain = Templates::BaseChain(*Templates::Find("Top"));
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[2]->name, "Bottom");
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "templates/Bottom.json: the template chain 'Top' -> 'Middle' -> "
                                                  "'Bottom' -> 'Middle' is a cycle"))
        << JoinLines(_log.errors());
}

struct NumberFieldCase {
    const char* name;
    const char* fields;  // the HookRecorder's fields
    const char* field;   // the field the error names
};

void PrintTo(const NumberFieldCase& c, std::ostream* os) { *os << c.name; }

class ArchiveNumbers : public TemplateFiles, public ::testing::WithParamInterface<NumberFieldCase> {};

// Every int field reads through the archive, so one range check guards them all.
TEST_P(ArchiveNumbers, OutOfRangeOrNotWholeIsLoggedAndTheDefaultKept) {
    const NumberFieldCase& c = GetParam();
    Templates::Register("Numbers", Json::parse(std::string(R"({"name": "Numbers", "components": [{"type": "HookRecorder", "fields": )") +
                                               c.fields + "}]}"),
                        "templates/Numbers.json");
    GameObject* object = Templates::Instantiate("Numbers", glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr);
    const auto* recorder = object->GetComponent<HookRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->priority, 0);
    EXPECT_FLOAT_EQ(recorder->speed, 1.5f);
    EXPECT_TRUE(recorder->values.empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), std::string("templates/Numbers.json: Numbers/HookRecorder: field '") +
                                                      c.field + "'"))
        << JoinLines(_log.errors());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveNumbers,
    ::testing::Values(NumberFieldCase{"HugeFloatForInt", R"({"priority": 1e20})", "priority"},
                      NumberFieldCase{"FractionForInt", R"({"priority": 2.75})", "priority"},
                      NumberFieldCase{"WholeFloatForInt", R"({"priority": 3.0})", "priority"},
                      NumberFieldCase{"TrueForInt", R"({"priority": true})", "priority"},
                      NumberFieldCase{"WideUnsignedForInt", R"({"priority": 4294967301})", "priority"},
                      NumberFieldCase{"BelowTheIntRange", R"({"priority": -2147483649})", "priority"},
                      NumberFieldCase{"FloatBeyondTheFloatRange", R"({"speed": 1e39})", "speed"},
                      NumberFieldCase{"HugeFloatInAnIntList", R"({"values": [1, 1e20]})", "values"},
                      NumberFieldCase{"FractionInAnIntList", R"({"values": [1, 2.75]})", "values"}),
    [](const ::testing::TestParamInfo<NumberFieldCase>& info) { return std::string(info.param.name); });

TEST_F(TemplateFiles, ALayerMustBeAWholeNumberFrom0To31) {
    const std::pair<const char*, int> cases[] = {
        {"5", 5}, {"4294967301", 0}, {"-1", 0}, {"32", 0}, {"5.5", 0}, {"5.0", 0}, {"true", 0}, {"\"5\"", 0}};
    for (const auto& [layer, expected] : cases) {
        vtest::LogRecorder log;
        GameObject* object = nullptr;
        {
            engine::Engine::BuildScope scope(eng());
            object = Templates::Build(Json::parse(std::string(R"({"name": "Layered", "layer": )") + layer + "}"),
                                      "templates/Layered.json", nullptr, nullptr);
        }
        ASSERT_NE(object, nullptr) << layer;
        EXPECT_EQ(object->layer(), expected) << layer;
        EXPECT_EQ(vtest::AnyContains(log.errors(), "templates/Layered.json: object 'Layered' has a bad \"layer\""),
                  expected == 0)
            << layer;
    }
}

} // namespace
