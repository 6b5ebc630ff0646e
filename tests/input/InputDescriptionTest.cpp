#include <gtest/gtest.h>

#include "engine/input/EmbeddedInputData.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputControlPath.h"
#include "tests/input/InputTestSupport.h"

namespace {

using engine::InputActionAsset;
using engine::InputActionType;
using vtest::InputTest;

class InputDescription : public InputTest {};

// One map "Play" with an action "Move" and the given bindings (JSON array items).
std::string Describe(const std::string& bindings, const std::string& actionExtras = "") {
    return R"J({"name": "Test", "maps": [{"name": "Play", "id": "m1", "actions": [
        {"name": "Move", "type": "Value", "id": "a1", "expectedControlType": "Stick")J" +
           actionExtras + R"J(},
        {"name": "Fire", "type": "Button", "id": "a2"}],
      "bindings": [)J" +
           bindings + R"J(]}], "controlSchemes": []})J";
}

TEST_F(InputDescription, LoadsMapsActionsAndBindingsInOrder) {
    auto asset = InputActionAsset::FromJson(Describe(R"J(
        {"name": "", "id": "b1", "path": "<Gamepad>/leftStick", "processors": "StickDeadzone(min=0.2)", "action": "Move"},
        {"name": "", "id": "b2", "path": "<Keyboard>/space", "action": "Fire", "groups": "Keyboard"})J"));
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(_log.errors().empty());
    EXPECT_EQ(asset->name(), "Test");
    ASSERT_EQ(asset->actionMaps().size(), 1u);
    EXPECT_EQ(asset->FindAction("Play/Move"), asset->FindAction("a1"));
    EXPECT_EQ(asset->FindAction("fire")->type(), InputActionType::Button) << "names compare case-insensitively";
    EXPECT_EQ(asset->actions().size(), 2u);
    ASSERT_EQ(asset->bindings().size(), 2u);
    EXPECT_EQ(asset->bindings()[1]->groups, "Keyboard");
    EXPECT_FALSE(asset->enabled()) << "maps start disabled";
}

TEST_F(InputDescription, AnUnknownProcessorIsAClearErrorAndOnlyItsBindingIsDropped) {
    auto asset = InputActionAsset::FromJson(Describe(R"J(
        {"path": "<Gamepad>/leftStick", "processors": "StickDeadzone,NoSuchProcessor(x=1)", "action": "Move"},
        {"path": "<Keyboard>/space", "action": "Fire"})J"));
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(_log.errors().size(), 1u);
    const std::string error = _log.errors()[0];
    EXPECT_NE(error.find("unknown processor \"NoSuchProcessor\""), std::string::npos) << error;
    EXPECT_NE(error.find("<Gamepad>/leftStick"), std::string::npos) << error;
    EXPECT_NE(error.find("Test/Play"), std::string::npos) << error;
    EXPECT_NE(error.find("dropped"), std::string::npos) << error;
    EXPECT_TRUE(asset->FindAction("Move")->bindings().empty());
    EXPECT_EQ(asset->FindAction("Fire")->bindings().size(), 1u);

    auto* keyboard = sim->AddKeyboard();
    asset->Enable();
    sim->Press(keyboard->key(engine::Key::Space));
    Step();
    EXPECT_TRUE(asset->FindAction("Fire")->triggered()) << "the rest of the description works";
}

TEST_F(InputDescription, FaultyBindingsAreReportedAndDropped) {
    struct Case {
        const char* binding;
        const char* message;
    };
    const Case cases[] = {
        {R"J({"path": "<Gamepad>/leftStick", "interactions": "Tripple", "action": "Move"})J", "unknown interaction \"Tripple\""},
        {R"J({"path": "<Gamepad>/leftStick", "processors": "ScaleVector2(z=2)", "action": "Move"})J", "no parameter \"z\""},
        {R"J({"path": "<Gamepad>/leftStick", "processors": "ScaleVector2(x=two)", "action": "Move"})J", "takes \"two\""},
        {R"J({"path": "<Gamepad>/leftStick", "processors": "ScaleVector2(x=2", "action": "Move"})J", "unbalanced"},
        {R"J({"path": "<Gamepad>/leftStick", "action": "Walk"})J", "no such action"},
        {R"J({"path": "<Gamepad", "action": "Move"})J", "cannot be read"},
        {R"J({"name": "Pad", "path": "3DVector", "action": "Move", "isComposite": true})J", "unknown composite \"3DVector\""},
        {R"J({"name": "sideways", "path": "<Keyboard>/q", "action": "Move", "isPartOfComposite": true})J", "no composite comes before it"},
    };
    for (const Case& c : cases) {
        vtest::LogRecorder log;
        auto asset = InputActionAsset::FromJson(Describe(c.binding));
        ASSERT_NE(asset, nullptr) << c.binding;
        ASSERT_EQ(log.errors().size(), 1u) << c.binding;
        EXPECT_NE(log.errors()[0].find(c.message), std::string::npos) << log.errors()[0];
        EXPECT_TRUE(asset->bindings().empty()) << c.binding;
    }
}

TEST_F(InputDescription, ACompositeWithAnUnknownPartKeepsItsOtherParts) {
    auto asset = InputActionAsset::FromJson(Describe(R"J(
        {"name": "Keys", "path": "2DVector", "action": "Move", "isComposite": true},
        {"name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true},
        {"name": "upward", "path": "<Keyboard>/e", "action": "Move", "isPartOfComposite": true},
        {"name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true})J"));
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(_log.errors().size(), 1u);
    EXPECT_NE(_log.errors()[0].find("no part \"upward\""), std::string::npos) << _log.errors()[0];
    EXPECT_EQ(asset->FindAction("Move")->bindings().size(), 3u);
}

TEST_F(InputDescription, AnUnknownProcessorOnTheActionIsLeftOutOfIt) {
    auto asset = InputActionAsset::FromJson(Describe(R"J({"path": "<Gamepad>/leftStick", "action": "Move"})J",
                                                     R"J(, "processors": "Wobble,InvertVector2")J"));
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(_log.errors().size(), 1u);
    EXPECT_NE(_log.errors()[0].find("unknown processor \"Wobble\" on action \"Move\""), std::string::npos) << _log.errors()[0];
    auto* pad = sim->AddGamepad("Gamepad", true);
    asset->Enable();
    sim->Set(pad->leftStick(), glm::vec2(0.5f, 0));
    Step();
    EXPECT_EQ(asset->FindAction("Move")->ReadValue<glm::vec2>(), glm::vec2(-0.5f, 0)) << "the known processor still runs";
}

TEST_F(InputDescription, TextThatIsNotADescriptionGivesNoAsset) {
    EXPECT_EQ(InputActionAsset::FromJson("{ not json"), nullptr);
    EXPECT_EQ(InputActionAsset::FromJson("[1, 2]"), nullptr);
    EXPECT_EQ(_log.errors().size(), 2u);
    auto wrongTypes = InputActionAsset::FromJson(R"J({"name": "T", "maps": [{"name": "M", "actions": [{"name": "A", "type": "Trigger"}],
        "bindings": [{"path": 4, "action": "A"}]}]})J");
    ASSERT_NE(wrongTypes, nullptr);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "unknown type \"Trigger\""));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "path should be text"));
}

TEST_F(InputDescription, TheGameDescriptionIsBuiltIn) {
    const std::optional<std::string_view> text = engine::EmbeddedInputData::Find("VirelInputActions");
    ASSERT_TRUE(text.has_value());
    auto asset = InputActionAsset::FromJson(*text);
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
    EXPECT_EQ(asset->name(), "VirelInputActions");
    EXPECT_FALSE(engine::EmbeddedInputData::Find("NoSuchDescription").has_value());
}

TEST_F(InputDescription, EveryGameBindingNamesARealControl) {
    sim->AddKeyboard();
    sim->AddMouse();
    sim->AddTouchscreen();
    sim->AddPen();
    for (const char* family : {"Gamepad", "XInputController", "DualShockGamepad", "NPad", "SwitchProControllerHID"}) {
        sim->AddGamepad(family, true);
    }
    auto asset = InputActionAsset::FromJson(*engine::EmbeddedInputData::Find("VirelInputActions"));
    ASSERT_NE(asset, nullptr);
    for (const engine::InputBinding* binding : asset->bindings()) {
        if (binding->isComposite || engine::InputControlPath::LayoutOf(binding->path) == "XRController") {
            continue;  // composites are named by their parts; this edition has no XR controllers
        }
        std::vector<engine::InputControl*> found;
        system->FindControls(binding->path, found);
        EXPECT_FALSE(found.empty()) << binding->action << ": " << binding->path;
    }
}

} // namespace
