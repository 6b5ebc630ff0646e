/*
 * Shows the result of the match just ended and picks the way on from it. Show reads the latest
 * result from the run and fills widgets that are built once, and the button's handler then chooses
 * between the challenge list, the next level and the progression screen. Most ways on pass through
 * a fade or a transition, so their work may run later than the press. The recruitment coroutine is
 * a separate path that also ends at the challenge list.
 */
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"

#include <memory>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchSummaryCanvas);

namespace {

// Null when the service is not registered, so callers can treat a missing service as a case of its
// own.
template <typename T>
T* Find() {
    return kestrel::Service<T>::IsValid() ? kestrel::Service<T>::Instance() : nullptr;
}

// Through the screen fade when the interface has one, else at once.
void FadeTo(std::function<void()> action) {
    if (UIFadeManager* fade = Find<UIFadeManager>()) {
        fade->Fade(std::move(action));
    } else {
        action();
    }
}

void ShowChallengeSelectionScreen() {
    if (GameStateManager* states = Find<GameStateManager>()) {
        states->ShowChallengeSelectionScreen();
    }
}

} // namespace

void MatchSummaryCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_youWonTheMatchText", _youWonTheMatchText);
    archive.Field("_youLostTheMatchText", _youLostTheMatchText);
    archive.Field("_allyRecruitPopup", _allyRecruitPopup);
}

void MatchSummaryCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

// The click handler captures this, so the subscription is dropped before the canvas goes.
void MatchSummaryCanvas::OnDestroy() {
    _continueClick.Reset();
    GameScreenCanvas::OnDestroy();
}

// Both Awake and Show call this, so whichever comes first builds the widgets and later calls
// return at once. A second pass would add another set of widgets under the same transform.
void MatchSummaryCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    ScreenBuilder::Backdrop("Background", transform(), engine::Color{0.0f, 0.0f, 0.0f, 0.55f});
    engine::ui::Image* panel = ScreenBuilder::Panel("Panel", transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 320.0f},
                                                    ScreenBuilder::kPanelColor);
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", panel->transform(), {0.5f, 1.0f}, {0.0f, -30.0f}, {600.0f, 120.0f});
    _titleText = ScreenBuilder::Label("Text", titleRow->transform(), 56.0f);
    _continueButton = ScreenBuilder::Button("ContinueButton", panel->transform(), {0.5f, 0.0f}, {0.0f, 76.0f},
                                            {300.0f, 84.0f}, std::string(), 30.0f);
    // The button is created with an empty string, and its label then gets a localised key in place
    // of fixed text.
    if (engine::Transform* label = _continueButton->transform()->Find("Label")) {
        label->gameObject()->GetComponent<VirelText>()->SetLocalizedText(
            engine::LocalizedString{"MatchEndTable", "summary_continue"});
    }
    _continueClick = _continueButton->onClick().Subscribe([this] { OnNextButtonPressed(); });
}

// Refreshes everything that depends on the result at each showing, since the widgets outlive a
// single match.
void MatchSummaryCanvas::Show() {
    BuildWidgets();
    GameScreenCanvas::Show();
    const RunManager* run = Find<RunManager>();
    // Without a run manager the screen falls back to the lost title, colour and sound.
    const bool won = run != nullptr && run->LatestMatchResults().DidPlayerWin;
    _titleText->SetText((won ? _youWonTheMatchText : _youLostTheMatchText).GetLocalizedString());
    _titleText->SetColor(won ? ScreenBuilder::kWinColor : ScreenBuilder::kLossColor);
    if (AudioManager* audio = Find<AudioManager>()) {
        audio->PlayEndOfMatch(won);
    }
    AchievementsManager* achievements = Find<AchievementsManager>();
    SaveGameManager* saves = Find<SaveGameManager>();
    // The lineup is reported after a loss as well as a win, but not for a challenge floor.
    if (run != nullptr && !run->InChallengeFloor() && achievements != nullptr && saves != nullptr) {
        achievements->ReportTeamCombo(saves->Lineup());
    }
    // OnNextButtonPressed switches the button off, so each new showing has to switch it on again.
    _continueButton->SetInteractable(true);
}

// Tests the ways on in order: challenge floor first, then an unfinished tutorial, then the
// progression screen. The order matters, because a challenge played before the tutorial is
// completed still returns to the challenge list. Without a run manager it returns before the
// button is switched off, so the button can be pressed again.
void MatchSummaryCanvas::OnNextButtonPressed() {
    RunManager* run = Find<RunManager>();
    SaveGameManager* saves = Find<SaveGameManager>();
    if (run == nullptr) {
        return;
    }
    // One press: the way on is taken once, however often the button is hit while it goes.
    _continueButton->SetInteractable(false);
    if (run->InChallengeFloor()) {
        FadeTo(ShowChallengeSelectionScreen);
        return;
    }
    // The transition may call this after the present frame, so the run manager is held through a
    // Ref and tested again when the callback runs.
    engine::Ref<RunManager> target(run);
    auto continueRun = [target] {
        if (RunManager* live = target.get()) {
            live->ContinueRun();
        }
    };
    if (saves != nullptr && !saves->IsTutorialCompleted()) {
        TransitionManager* transitions = Find<TransitionManager>();
        // Chapter 0, level 0 goes on at once, while chapter 0, level 1 or chapter 1, level 0 plays
        // the blink first. Without a transition manager the run still continues, just with no
        // effect.
        if ((run->CurrentChapterIndex() == 0 && run->CurrentLevelIndex() == 0) || transitions == nullptr) {
            continueRun();
        } else {
            transitions->PlayTransitionOutIn<BlinkTransition>(continueRun, nullptr, nullptr);
        }
        return;
    }
    // Reached when the tutorial is completed, and also when there is no save manager to ask.
    FadeTo([] {
        if (CanvasManager* canvases = Find<CanvasManager>()) {
            canvases->ShowCharacterProgress();
        }
    });
}

// Waits on a flag set by the popup's close callback, which shares ownership of it with this
// coroutine.
engine::Routine MatchSummaryCanvas::ShowAllyRecruitmentPopUp(CharacterTypes type) {
    CanvasManager* canvases = Find<CanvasManager>();
    auto dismissed = std::make_shared<bool>(false);
    AllyRecruitScreen* popup = canvases != nullptr
                                   ? canvases->ShowCustomPopup<AllyRecruitScreen>(_allyRecruitPopup,
                                                                                  [dismissed] { *dismissed = true; })
                                   : nullptr;
    if (popup != nullptr) {
        popup->SetUpWithCharacter(type, true);
        co_await engine::WaitUntil([&dismissed] { return *dismissed; });
    }
    // Runs whether or not the popup could be made, so a missing popup does not leave the player on
    // this screen.
    FadeTo(ShowChallengeSelectionScreen);
}

} // namespace virel
