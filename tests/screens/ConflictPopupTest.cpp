// The save-conflict question: when it is asked, what each side shows, and a
// choice made with the pointer that gives the pause back and closes it once.
#include "tests/screens/ScreensFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Popups/ConflictAlertPopup.h"

namespace vtest {
namespace {

using virel::ConflictAlertPopup;
using virel::VirelInput;
using State = virel::GameStateManager::ApplicationState;

constexpr glm::vec2 kKeepLocal{-170.0f, -80.0f};
constexpr glm::vec2 kKeepCloud{170.0f, -80.0f};

class ConflictPopupTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        save = services->AddComponent<virel::SaveGameManager>();
        save->CreateNewSaveData(false);
        save->RunShuffleData().ChapterIndex = 2;
        save->RunShuffleData().LevelIndex = 0;
        save->GetTeamXp() = {{virel::CharacterTypes::Lu, 900}};
        MakeCanvasManager();
    }

    ConflictAlertPopup* Popup() const {
        for (engine::Transform* child : canvases->transform()->children()) {
            if (auto* popup = child->gameObject()->GetComponent<ConflictAlertPopup>()) {
                return popup;
            }
        }
        return nullptr;
    }

    virel::SaveGameManager* save = nullptr;
};

TEST_F(ConflictPopupTest, OnlyAConflictFoundOutsideTheLobbyAsksThePlayer) {
    for (State state : {State::Loading, State::Lobby, State::SlideShow}) {
        states->SetState(state);
        save->OnConflictDetected();
        Frames(2);
        EXPECT_EQ(Popup(), nullptr) << static_cast<int>(state);
    }
    for (State state : {State::InMatch, State::MatchResults}) {
        states->SetState(state);
        save->OnConflictDetected();
        Frames(2);
        ConflictAlertPopup* popup = Popup();
        ASSERT_NE(popup, nullptr) << static_cast<int>(state);
        EXPECT_TRUE(VirelInput::PopupHasFocus());
        EXPECT_TRUE(speed->IsPaused()) << "the question stops play";
        engine::Object::DestroyImmediate(popup->gameObject());
        EXPECT_FALSE(speed->IsPaused()) << "a popup that goes without an answer gives its pause back";
    }
}

TEST_F(ConflictPopupTest, SidesShowTheLevelPlusOneAndAnUnreadableCloudCopyCannotBeTaken) {
    states->SetState(State::InMatch);
    save->OnConflictDetected();
    Frames(2);
    ConflictAlertPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    const ConflictAlertPopup::SaveDataUI& local = popup->LocalUI();
    ASSERT_TRUE(local.mainChapterText && local.mainVirelLevel && local.mainTimestamp && local.button);
    EXPECT_EQ(local.mainChapterText->text(), "Chapter 2, level 1") << "chapter as stored, level index plus one";
    EXPECT_EQ(local.mainVirelLevel->text().rfind("Virel level ", 0), 0u) << local.mainVirelLevel->text();
    EXPECT_EQ(popup->CloudUI().mainChapterText->text(), "This save cannot be read");
    EXPECT_FALSE(popup->CloudUI().button->interactable());
}

TEST_F(ConflictPopupTest, KeepingTheLocalSaveByPointerUnpausesAndClosesOnce) {
    states->SetState(State::InMatch);
    int closes = 0;
    save->OnConflictDetected();
    Frames(2);
    ASSERT_NE(Popup(), nullptr);
    Popup()->RegisterCloseEvent([&] { ++closes; });

    Click(kKeepCloud);
    ASSERT_NE(Popup(), nullptr) << "the unreadable cloud side takes no click";
    EXPECT_TRUE(speed->IsPaused());

    Click(kKeepLocal);
    for (int frame = 0; frame < 120 && Popup() != nullptr; ++frame) {
        Frames(1);
    }
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(speed->IsPaused());
    EXPECT_FALSE(VirelInput::PopupHasFocus());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

} // namespace
} // namespace vtest
