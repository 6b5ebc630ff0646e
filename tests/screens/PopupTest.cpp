#include "tests/screens/ScreensFixture.h"

#include "engine/core/Time.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "game/UI/Utils/UIButton.h"

namespace vtest {
namespace {

using virel::ConfirmationPopup;
using virel::ConfirmationPopupTexts;
using virel::CustomPopUpCanvas;
using virel::VirelInput;

constexpr glm::vec2 kYes{-100.0f, 0.0f};
constexpr glm::vec2 kNo{100.0f, 0.0f};

engine::Json Button(const std::string& name, glm::vec2 position) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"fields",
                {{"anchorMin", {0.5, 0.5}},
                 {"anchorMax", {0.5, 0.5}},
                 {"anchoredPosition", {position.x, position.y}},
                 {"sizeDelta", {120, 60}}}}},
              {{"type", "Image"}},
              {{"type", "UIButton"}}}}};
}

engine::Json Label(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "VirelText"}}}}};
}

class PopupTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        MakeCanvasManager();
        canvases->ShowLobby();
        engine::Json popup = {
            {"name", "Confirm"},
            {"components",
             {{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
              {{"type", "ConfirmationPopup"},
               {"fields",
                {{"_closeButton", "No"},
                 {"_confirmButton", "Yes"},
                 {"_headerText", "Header"},
                 {"_mainText", "Body"},
                 {"_allowCancelShortcut", false}}}}}},
            {"children", {Button("Yes", kYes), Button("No", kNo), Label("Header"), Label("Body")}}};
        engine::Templates::Register("test/ConfirmPopup", popup);
        engine::Json plain = popup;
        plain["components"][1] = {{"type", "CustomPopUpCanvas"}, {"fields", {{"_closeButton", "No"}}}};
        engine::Templates::Register("test/PlainPopup", plain);
    }

    ConfirmationPopup* Ask(bool allowCancelShortcut = true, bool hideCancelButton = false) {
        ConfirmationPopup* popup = canvases->ShowCustomPopup<ConfirmationPopup>("test/ConfirmPopup", [this] { ++closes; });
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr) {
            popup->SetupConfirmButton([this] { ++confirms; }, texts, allowCancelShortcut, hideCancelButton);
        }
        Frames(1);
        return popup;
    }

    ConfirmationPopupTexts texts;
    int confirms = 0;
    int closes = 0;
};

TEST_F(PopupTest, ConfirmingCallsOnlyTheConfirmCallbackOnce) {
    engine::Ref<ConfirmationPopup> popup(Ask());
    EXPECT_TRUE(VirelInput::PopupHasFocus());
    EXPECT_FALSE(VirelInput::MenuHasFocus());
    Click(kYes);
    Click(kYes);  // nothing is there any more
    Click(kNo);
    EXPECT_FALSE(popup);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(VirelInput::PopupHasFocus());
    EXPECT_TRUE(VirelInput::MenuHasFocus());
}

TEST_F(PopupTest, EveryWayOfClosingCallsOnlyTheCloseCallbackOnce) {
    enum class Way { CancelButton, CancelShortcut, ClosedTwice, ButtonThenShortcut, Destroyed, ParentDestroyed };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"cancel button", Way::CancelButton},
        {"cancel shortcut", Way::CancelShortcut},
        {"closed twice in a frame, then confirmed", Way::ClosedTwice},
        {"button then shortcut in the same frame", Way::ButtonThenShortcut},
        {"destroyed without an answer", Way::Destroyed},
        {"its parent destroyed", Way::ParentDestroyed},
    };
    for (const Case& c : cases) {
        if (canvases == nullptr) {
            MakeCanvasManager();
        }
        confirms = 0;
        closes = 0;
        engine::Ref<ConfirmationPopup> popup(Ask());
        ASSERT_TRUE(popup) << c.name;
        switch (c.way) {
            case Way::CancelButton: Click(kNo); break;
            case Way::CancelShortcut: PressEscape(); break;
            case Way::ClosedTwice:
                popup->OnCloseButtonClicked();
                popup->OnCloseButtonClicked();
                popup->OnClickConfirm();
                Frames(1);
                break;
            case Way::ButtonThenShortcut:
                popup->OnCloseButtonClicked();
                PressEscape();
                break;
            case Way::Destroyed: engine::Object::Destroy(popup->gameObject()); break;
            case Way::ParentDestroyed:
                engine::Object::DestroyImmediate(canvases->gameObject());
                canvases = nullptr;
                break;
        }
        Frames(2);
        EXPECT_FALSE(popup) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_EQ(confirms, 0) << c.name;
        EXPECT_FALSE(VirelInput::PopupHasFocus()) << c.name;
    }
}

TEST_F(PopupTest, WithoutTheShortcutCancelLeavesThePopupAndTheScreenAlone) {
    engine::Ref<ConfirmationPopup> popup(Ask(false));
    PressEscape();
    EXPECT_TRUE(popup);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->LobbyCanvas());
}

TEST_F(PopupTest, ACloseAskedForByItsOwnCallbackCallsItOnce) {
    CustomPopUpCanvas* popup = canvases->ShowCustomPopup<CustomPopUpCanvas>("test/PlainPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    popup->RegisterCloseEvent([&] {
        ++closes;
        popup->OnCloseButtonClicked();
    });
    Frames(1);
    Click(kNo);
    EXPECT_EQ(closes, 1);
}

TEST_F(PopupTest, InGamepadModeAPlainCloseWaitsOnRealTimeAndAConfirmationsCancelDoesNot) {
    VirelInput::ForceGamepadModeForTests(true);
    engine::Time::SetTimeScale(0.0f);  // the delay runs while the game is paused
    CustomPopUpCanvas* plain = canvases->ShowCustomPopup<CustomPopUpCanvas>("test/PlainPopup", [this] { ++closes; });
    ASSERT_NE(plain, nullptr);
    Frames(1);
    ASSERT_NE(plain->CloseButton(), nullptr);
    EXPECT_FALSE(plain->CloseButton()->IsInteractable());
    Frames(30);  // half a second
    EXPECT_FALSE(plain->CloseButton()->IsInteractable());
    Frames(15);
    EXPECT_TRUE(plain->CloseButton()->IsInteractable()) << "usable after 0.7 s of real time";
    plain->OnCloseButtonClicked();
    Frames(1);

    ConfirmationPopup* confirm = Ask();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->CloseButton()->IsInteractable()) << "a confirmation's cancel is usable at once";
    confirm->OnCloseButtonClicked();
    Frames(1);

    // Hidden during the delay and shown again outside gamepad mode: the close button is not left disabled.
    plain = canvases->ShowCustomPopup<CustomPopUpCanvas>("test/PlainPopup", nullptr);
    engine::Ref<CustomPopUpCanvas> third(plain);
    Frames(2);
    ASSERT_FALSE(plain->CloseButton()->IsInteractable());
    plain->gameObject()->SetActive(false);
    VirelInput::ForceGamepadModeForTests(false);
    plain->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(plain->CloseButton()->IsInteractable());
    engine::Time::SetTimeScale(1.0f);
    Click(kNo);
    Frames(1);
    EXPECT_FALSE(third) << "closed by its button";
    EXPECT_EQ(closes, 2);
}

TEST_F(PopupTest, AHiddenCancelButtonMakesConfirmTheDefaultSelection) {
    ConfirmationPopup* popup = Ask(true, true);
    EXPECT_FALSE(popup->CloseButton()->gameObject()->activeSelf());
    EXPECT_EQ(popup->GetDefaultSelection(), popup->ConfirmButton()->gameObject());
    EXPECT_TRUE(VirelInput::PopupHasFocus());
    ConfirmationPopup* withCancel = Ask(true, false);
    EXPECT_EQ(withCancel->GetDefaultSelection(), withCancel->CloseButton()->gameObject());
}

TEST_F(PopupTest, TextsAreLocalisedAndAnEmptyBodyStaysEmpty) {
    _folder.Write("data/localization/locales.json",
                  R"({"default": "en", "locales": [{"code": "en", "name": "English", "rightToLeft": false}]})");
    _folder.Write("data/localization/en/PopupTable.json",
                  R"({"quit.header": "Quit?", "quit.body": "Progress is saved.", "yes": "Yes", "no": "No"})");
    engine::Application::SetDataPath((_folder.path() / "data").string());
    texts.SetHeader({"PopupTable", "quit.header"});
    texts.SetConfirm({"PopupTable", "yes"});
    texts.SetCancel({"PopupTable", "no"});
    ConfirmationPopup* empty = Ask();
    EXPECT_EQ(empty->HeaderText(), "Quit?");
    EXPECT_EQ(empty->MainText(), "");
    EXPECT_EQ(empty->ConfirmText(), "Yes");
    EXPECT_EQ(empty->DeclineText(), "No");
    texts.SetMainText({"PopupTable", "quit.body"});
    ConfirmationPopup* full = Ask();
    EXPECT_EQ(full->MainText(), "Progress is saved.");
    auto shown = [full](const char* name) {
        return full->transform()->Find(name)->gameObject()->GetComponent<engine::ui::Text>()->text();
    };
    EXPECT_EQ(shown("Header"), "Quit?");
    EXPECT_EQ(shown("Body"), "Progress is saved.");
    full->OverrideMainText("Ready text");
    EXPECT_EQ(full->MainText(), "Ready text");
    EXPECT_EQ(shown("Body"), "Ready text");
}

TEST_F(PopupTest, AMissingTemplateOrKindGivesNoPopup) {
    EXPECT_EQ(canvases->ShowCustomPopup<CustomPopUpCanvas>("test/NoSuchPopup", [this] { ++closes; }), nullptr);
    engine::Templates::Register("test/NotAPopup", {{"name", "Plain"}});
    EXPECT_EQ(canvases->ShowCustomPopup<ConfirmationPopup>("test/NotAPopup", [this] { ++closes; }), nullptr);
    Frames(1);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(AnyContains(_log.errors(), "test/NotAPopup"));
}

TEST_F(PopupTest, TheEndTurnQuestionRaisesItsAnswersAndBackAsNoOnlyWhileShownAndAllowed) {
    engine::Json group = {{"name", "EndTurn"},
                          {"active", false},
                          {"components",
                           {{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
                            {{"type", "EndTurnPopup"},
                             {"fields", {{"_endTurnConfirmYes", "Yes"}, {"_endTurnConfirmNo", "No"}}}}}},
                          {"children", {Button("Yes", kYes), Button("No", kNo)}}};
    engine::Templates::Register("test/EndTurn", group);
    engine::GameObject* object = engine::Templates::Instantiate(*engine::Templates::Find("test/EndTurn"), canvases->transform());
    auto* popup = object->GetComponent<virel::EndTurnPopup>();
    ASSERT_NE(popup, nullptr);
    int yes = 0;
    int no = 0;
    engine::Subscription yesHeard = popup->OnEndTurnConfirm.Subscribe([&] { ++yes; });
    engine::Subscription noHeard = popup->OnEndTurnCancel.Subscribe([&] { ++no; });

    struct Case {
        bool backAsNo;
        int noAfterEscape;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.backAsNo);
        yes = 0;
        no = 0;
        popup->SetCanPressGamepadBackAsNo(c.backAsNo);
        object->SetActive(true);
        Frames(1);
        EXPECT_TRUE(VirelInput::PopupHasFocus());
        EXPECT_EQ(popup->GetDefaultSelection(), popup->YesButton()->gameObject());
        Click(kYes);
        Click(kNo);
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(no, 1);
        PressEscape();
        EXPECT_EQ(no, 1 + c.noAfterEscape) << "the release of Cancel answers no only when allowed";
        EXPECT_EQ(Current(), "Lobby") << "the screen behind hears no Cancel";
        object->SetActive(false);
        Frames(1);
        EXPECT_FALSE(VirelInput::PopupHasFocus());
        PressEscape();
        EXPECT_EQ(no, 1 + c.noAfterEscape) << "hidden, it hears nothing";
    }
}

} // namespace
} // namespace vtest
