/*
 * Plays the progression screen as one coroutine that OnEnable starts and that awaits each bar and
 * each popup in turn. The widgets do the animating; they call back into ShowLevelUpUI or
 * ShowMasteryLevelUp, and the bar stands still until that routine ends. _state records how far the
 * sequence has come, so enabling the screen again resumes it instead of starting over, and
 * pressing continue resets it. SetButtonsInteractable locks the screen while bars move, and Update
 * passes a completed hold on to the widgets.
 */
#include "game/UI/Progression/CharacterProgressCanvas.h"

#include <algorithm>
#include <memory>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Narrative/NarrativeCanvas.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/MainLevelUpScreen.h"
#include "game/UI/Progression/AbilityProgressWidget.h"
#include "game/UI/Progression/CharacterProgressWidget.h"
#include "game/UI/Progression/RewardPreview.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Utils/UIHoldToSkip.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CharacterProgressCanvas);

namespace {

constexpr int kAllySlots = 2;

AchievementsManager* Achievements() {
    return kestrel::Service<AchievementsManager>::IsValid() ? kestrel::Service<AchievementsManager>::Instance() : nullptr;
}

RunManager* Run() { return kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance() : nullptr; }

} // namespace

void CharacterProgressCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_delayBeforeAnimation", _delayBeforeAnimation);
    archive.Field("_mainLevelUpPopup", _mainLevelUpPopup);
}

void CharacterProgressCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

void CharacterProgressCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::Image* background =
        ScreenBuilder::Backdrop("Background", transform(), engine::Color{0.07f, 0.08f, 0.12f, 1.0f});
    // The gauge sits on the backdrop, outside the "Main" group that SetButtonsInteractable
    // switches off, because it is needed exactly while that group is off.
    _holdToSkip = background->gameObject()->AddComponent<UIHoldToSkip>();

    engine::ui::RectTransform* main = ScreenBuilder::FullScreen("Main", transform());
    _mainGroup = main->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", main->transform(), {0.5f, 1.0f}, {0.0f, -56.0f}, {800.0f, 72.0f});
    ScreenBuilder::Label("Text", titleRow->transform(), 44.0f)->SetLocalizedText(engine::LocalizedString{"MenusTable", "progress_title"});

    // Rows are 112 high and placed 120 apart, leaving a gap of 8: the heroine at 170, mastery at
    // 50, and the allies at -70 and -190.
    auto row = [&](const char* name, float y) {
        engine::ui::Image* panel = ScreenBuilder::Panel(name, main->transform(), {0.5f, 0.5f}, {0.0f, y},
                                                        {760.0f, 112.0f}, ScreenBuilder::kPanelColor);
        return panel->gameObject();
    };
    _virelWidget = row("VirelBar", 170.0f)->AddComponent<CharacterProgressWidget>();
    _abilityProgressWidget = row("MasteryBar", 50.0f)->AddComponent<AbilityProgressWidget>();
    for (int i = 0; i < kAllySlots; ++i) {
        const std::string name = "AllyBar" + std::to_string(i + 1);
        _allyWidgets.emplace_back(row(name.c_str(), -70.0f - 120.0f * static_cast<float>(i))
                                      ->AddComponent<CharacterProgressWidget>());
    }
    _continueButton = ScreenBuilder::Button("ContinueButton", main->transform(), {0.5f, 0.0f}, {0.0f, 56.0f},
                                            {300.0f, 80.0f}, engine::LocalizedString{"MenusTable", "continue"}, 30.0f);
    // The subscription is kept in a member because its handler captures this canvas.
    _continueClick = _continueButton->onClick().Subscribe([this] { OnContinueButtonPressed(); });

    engine::ui::RectTransform* preview = ScreenBuilder::FullScreen("RewardPreview", transform());
    _rewardPreview = preview->gameObject()->AddComponent<RewardPreview>();
    preview->gameObject()->SetActive(false);
}

engine::GameObject* CharacterProgressCanvas::GetGamepadNavigationObjectToSelect() {
    return _continueButton ? _continueButton->gameObject() : nullptr;
}

CharacterProgressWidget* CharacterProgressCanvas::AllyWidget(std::size_t index) const {
    return index < _allyWidgets.size() ? _allyWidgets[index].get() : nullptr;
}

void CharacterProgressCanvas::OnEnable() {
    // The widgets must exist before the preview is closed and the routine starts; if Awake has
    // already built them, this does nothing.
    BuildWidgets();
    if (_rewardPreview) {
        _rewardPreview->Close();
    }
    _progression = StartCoroutine(ProgressionRoutine());
}

void CharacterProgressCanvas::Update() {
    if (_holdToSkip && _holdToSkip->IsFullyHeld()) {
        // The request goes to every bar, not just the moving one, and is repeated each frame while
        // the gauge is full. The mastery bar clears its flag when it starts, so a hold carried
        // over from the heroine's bar still finishes it on a later frame.
        for (CharacterProgressWidget* widget : {_virelWidget.get(), AllyWidget(0), AllyWidget(1)}) {
            if (widget != nullptr) {
                widget->FinishAnimation();
            }
        }
        if (_abilityProgressWidget) {
            _abilityProgressWidget->FinishAnimation();
        }
    }
}

// Each stage has its own test of NextStage, so a fresh start falls through from one to the next
// while a restart skips those already done. What a restart repeats depends on whether a stage is
// marked before or after its wait.
engine::Routine CharacterProgressCanvas::ProgressionRoutine() {
    const RunManager* run = Run();
    // Read anew at each start and kept in a member, so the data outlives the waits below. Without
    // a run manager the results are empty.
    _results = run != nullptr ? run->LatestMatchResults() : MatchResults{};
    const int allyCount = static_cast<int>(_results.AllyProgression.size());
    const bool anyProgress = _results.WasAnyProgressMade();
    const CharacterProgressWidget::LevelUpDelegate levelUp =
        [this](const CharacterProgressionResult& result, int level, const std::string& popup) {
            return ShowLevelUpUI(result, level, popup);
        };
    if (_state.NextStage == Stage::VirelXP) {
        _virelWidget->Init(_results.VirelProgression, this);
        for (std::size_t i = 0; i < _allyWidgets.size(); ++i) {
            // Bars without an ally are hidden: with one ally, "AllyBar1" is filled and "AllyBar2"
            // is switched off.
            const bool shown = static_cast<int>(i) < allyCount;
            _allyWidgets[i]->gameObject()->SetActive(shown);
            if (shown) {
                _allyWidgets[i]->Init(_results.AllyProgression[i], this);
            }
        }
        SetButtonsInteractable(false);
        _abilityProgressWidget->Init(_results.AbilityProgression);
        if (anyProgress) {
            co_await engine::WaitForSecondsRealtime{_delayBeforeAnimation};
        }
        co_await _virelWidget->AnimateProgress(levelUp, _mainLevelUpPopup);
        // Marked only after the heroine's bar has ended, so a restart during it sets up all the
        // bars again and replays it.
        _state.NextStage = Stage::AbilityMastery;
    }
    if (_state.NextStage == Stage::AbilityMastery) {
        // Marked before the wait, unlike the stage above: a restart during the mastery bar or its
        // popup goes on with the allies and does not show the popup twice.
        _state.NextStage = Stage::AllyXP;
        _state.AllyIndex = 0;
        if (anyProgress) {
            co_await _abilityProgressWidget->AnimateProgress(
                [this](const AbilityMasteryResult& result) { return ShowMasteryLevelUp(result); });
        }
    }
    // A restart after everything was shown only hands the buttons back.
    if (_state.NextStage == Stage::Done) {
        SetButtonsInteractable(true);
        co_return;
    }
    co_await engine::WaitForSecondsRealtime{SHORT_DELAY};
    // More allies than bars (a lineup the screen was not laid out for) show only the bars there are.
    const int animated = std::min(allyCount, static_cast<int>(_allyWidgets.size()));
    while (_state.AllyIndex < animated) {
        CharacterProgressWidget* widget = _allyWidgets[static_cast<std::size_t>(_state.AllyIndex)].get();
        // Counted before the wait, so a restart while the first ally's bar is moving continues
        // with the second one.
        ++_state.AllyIndex;
        co_await widget->AnimateProgress(levelUp, _mainLevelUpPopup);
    }
    _state.NextStage = Stage::Done;
    SetButtonsInteractable(true);
}

// Runs in three steps: an optional dialogue for the level, the achievement report, then the popup.
// The calling bar waits for all of them.
engine::Routine CharacterProgressCanvas::ShowLevelUpUI(const CharacterProgressionResult& result, int level,
                                                       const std::string& levelUpScreen) {
    if (result.InitialLevel == result.CurrentLevel) {
        co_return;
    }
    const SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    const CharacterDefAsset* definition = saves != nullptr ? saves->GetCharacterDefinition(result.Character) : nullptr;
    std::string dialogueKey;
    // The dialogue is optional. A missing definition, key, text or narrative canvas just leads on
    // to the popup.
    if (definition != nullptr && definition->TryGetLevelUpDialogueKey(level, dialogueKey)) {
        std::optional<std::vector<DialogueLineData>> lines = LocalisationUtils::GetDialogFromLocalisation(dialogueKey);
        CanvasManager* canvases =
            kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
        // Shown directly, not through the canvas manager: the progression stays the current screen.
        engine::Ref<NarrativeCanvas> narrative(
            canvases != nullptr ? dynamic_cast<NarrativeCanvas*>(canvases->NarrativeCanvas()) : nullptr);
        if (lines && !lines->empty() && narrative) {
            co_await engine::WaitForSecondsRealtime{0.3f};
            narrative->Show();
            if (kestrel::Service<AudioManager>::IsValid()) {
                kestrel::Service<AudioManager>::Instance()->PlayDialogLevelUpSound();
            }
            const engine::Coroutine dialogue = narrative->ExecuteDialogue(*lines, false, false, true);
            co_await dialogue;
            // The canvas may have been destroyed while the dialogue ran, so the reference is asked
            // again before hiding it.
            if (NarrativeCanvas* live = narrative.get()) {
                live->Hide();
            }
        }
    }
    co_await engine::WaitForSecondsRealtime{0.3f};
    // Compares the level reached in the end, not the one being shown. Going from 3 to 5 with a
    // maximum of 5, the call for level 4 already reports it.
    if (definition != nullptr && result.CurrentLevel == definition->MaxLevel()) {
        if (AchievementsManager* achievements = Achievements()) {
            achievements->ReportMaxLevelCharacter(result.Character);
        }
    }
    // Shared with the fade's callback, which may come after this routine was stopped.
    struct Opening {
        bool done = false;
        engine::Ref<MainLevelUpScreen> popup;
    };
    auto opening = std::make_shared<Opening>();
    // Captures copies, since the result and the popup name are references that may be gone by the
    // time the fade calls this. The flag is set first, so the wait below ends even when no popup
    // could be opened.
    auto open = [opening, result, level, levelUpScreen] {
        opening->done = true;
        CanvasManager* canvases =
            kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
        MainLevelUpScreen* popup =
            canvases != nullptr ? canvases->ShowCustomPopup<MainLevelUpScreen>(levelUpScreen, nullptr) : nullptr;
        if (popup != nullptr) {
            popup->Show(result, level);
            opening->popup = popup;
        }
    };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(open);
    } else {
        // Without a fade manager the popup opens at once and the wait below finds the flag already
        // set.
        open();
    }
    co_await engine::WaitUntil([&opening] { return opening->done; });
    if (MainLevelUpScreen* popup = opening->popup.get()) {
        _openPopup = popup;
        co_await popup->WaitForClose();
    }
    _openPopup = nullptr;
}

// Uses the same popup template as the level-ups but opens it directly, without the fade. If it
// cannot be opened, the routine ends and the sequence moves on to the allies.
engine::Routine CharacterProgressCanvas::ShowMasteryLevelUp(const AbilityMasteryResult& result) {
    co_await engine::WaitForSecondsRealtime{_delayBeforeAnimation};
    CanvasManager* canvases =
        kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    MainLevelUpScreen* popup =
        canvases != nullptr ? canvases->ShowCustomPopup<MainLevelUpScreen>(_mainLevelUpPopup, nullptr) : nullptr;
    if (popup == nullptr) {
        co_return;
    }
    popup->ShowMasteryAbility(result);
    _openPopup = popup;
    co_await popup->WaitForClose();
    _openPopup = nullptr;
}

void CharacterProgressCanvas::SetButtonsInteractable(bool interactable) {
    if (_mainGroup) {
        _mainGroup->SetInteractable(interactable);
    }
    if (_continueButton) {
        // The continue button is hidden outright while locked, not just greyed with the group.
        _continueButton->gameObject()->SetActive(interactable);
    }
    if (_virelWidget) {
        _virelWidget->SetRewardButtonInteractable(interactable);
    }
    for (const engine::Ref<CharacterProgressWidget>& widget : _allyWidgets) {
        if (widget) {
            widget->SetRewardButtonInteractable(interactable);
        }
    }
    if (AchievementsManager* achievements = Achievements()) {
        achievements->CheckAllMasteryAchievement();
    }
    // Comes last because the gamepad's selection target is the continue button, which was shown or
    // hidden above.
    RefreshSelection();
}

void CharacterProgressCanvas::GoToCharacterRewardHint(const CharacterProgressionResult& result) {
    if (_rewardPreview) {
        _rewardPreview->Show(result);
    }
}

void CharacterProgressCanvas::OnContinueButtonPressed() {
    // Locking first hides the button, so a second press cannot come while the transition plays.
    // Resetting the state makes the next showing start again from the heroine's bar.
    SetButtonsInteractable(false);
    _state = State{};
    RunManager* run = Run();
    if (run == nullptr) {
        return;
    }
    // A loss ends the run straight away; only a win goes through the blink transition, which
    // continues the run from its callback.
    if (!run->LatestMatchResults().DidPlayerWin) {
        run->ExitRun();
        return;
    }
    if (!kestrel::Service<TransitionManager>::IsValid()) {
        run->ContinueRun();
        return;
    }
    // The callback runs later, so it holds a reference it can check and does nothing if the run
    // manager has gone by then.
    engine::Ref<RunManager> target(run);
    kestrel::Service<TransitionManager>::Instance()->PlayTransitionOutIn<BlinkTransition>(
        [target] {
            if (RunManager* live = target.get()) {
                live->ContinueRun();
            }
        },
        nullptr, nullptr);
}

} // namespace virel
