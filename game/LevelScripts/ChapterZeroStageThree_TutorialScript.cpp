/*
 * Teaches turning the camera and then throwing back, in three routine parts. When the match
 * starts, a one-time handler turns the heroine into an unselectable silhouette, and PartB gives
 * her back once the camera step is over. PartC then follows a hit, the end of that turn, a throw
 * and the victory. SetVirelSilhouette keeps her own materials between the two calls, so each
 * hiding call has to be paired with a showing one.
 */
#include "game/LevelScripts/ChapterZeroStageThree_TutorialScript.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/UI/Match/PawnHUDManager.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Tutorial/TutorialPopupService.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChapterZeroStageThree_TutorialScript);

namespace {

using kestrel::ServiceOrNull;

} // namespace

void ChapterZeroStageThree_TutorialScript::Serialize(engine::Archive& archive) {
    BaseTutorialLevelScript::Serialize(archive);
    archive.Field("_keyForDialog_Intro", _keyForDialog_Intro);
    archive.Field("_keyForDialog_Mid", _keyForDialog_Mid);
    archive.Field("_keyForDialog_Outro", _keyForDialog_Outro);
    archive.Field("rotateCameraThreshold", rotateCameraThreshold);
    archive.Field("_tutorialWait003", _tutorialWait003);
    ReadText(archive, "TUT_TEXT_01", TUT_TEXT_01);
    ReadText(archive, "TUT_TEXT_01_ACCESSIBLE", TUT_TEXT_01_ACCESSIBLE);
    ReadText(archive, "TUT_TEXT_02", TUT_TEXT_02);
    ReadText(archive, "TUT_TEXT_03", TUT_TEXT_03);
    ReadText(archive, "TUT_TEXT_01_MOUSE", TUT_TEXT_01_MOUSE);
    ReadText(archive, "TUT_TEXT_01_ACCESSIBLE_MOUSE", TUT_TEXT_01_ACCESSIBLE_MOUSE);
    ReadText(archive, "TUT_TEXT_01_GAMEPAD", TUT_TEXT_01_GAMEPAD);
    engine::Renderer::MaterialField(archive, "_noOcclusionVirelMaterial", _noOcclusionVirelMaterial);
}

void ChapterZeroStageThree_TutorialScript::Awake() {
    BaseTutorialLevelScript::Awake();
    // Subscribed in Awake so the handler is in place before the match begins. The event's bool is
    // not used.
    _matchStarted = MatchManager::OnMatchStarted.Subscribe([this](bool) { HandleMatchStarted(); });
}

void ChapterZeroStageThree_TutorialScript::HandleMatchStarted() {
    // Dropping the subscription makes this a one-time step: a later match start event will not
    // hide the heroine again.
    _matchStarted.Reset();
    if (TutorialPopupService* popup = ServiceOrNull<TutorialPopupService>()) {
        popup->Close();
    }
    SetVirelSilhouette(false);
}

// The argument speaks of the heroine, not of the silhouette: false puts the silhouette material on
// her, true restores her own look. She is looked up by type and team because _virelPawn is not
// filled until PartB.
void ChapterZeroStageThree_TutorialScript::SetVirelSilhouette(bool isVisible) {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    PawnHandler* pawn = teams != nullptr ? teams->GetCharacterWithTypeAndTeam(CharacterTypes::Virel, Team::Team1) : nullptr;
    if (pawn == nullptr) {
        return;
    }
    // Our figures are made of several pieces: each piece takes the silhouette, and gets its own look back.
    if (!isVisible && _noOcclusionVirelMaterial && _defaultVirelMaterial.empty()) {
        // This branch runs only while no materials are stored. Without that check a second hiding
        // call would store the silhouette as her own look, and the real one would be lost.
        for (engine::MeshRenderer* piece : pawn->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            _defaultVirelMaterial.emplace_back(engine::Ref<engine::Renderer>(piece), piece->sharedMaterials());
            piece->SetSharedMaterials({_noOcclusionVirelMaterial, _noOcclusionVirelMaterial});
        }
    } else if (isVisible) {
        for (auto& [piece, materials] : _defaultVirelMaterial) {
            // A piece may have been destroyed since its materials were stored; its reference is
            // then empty and it is passed over.
            if (piece) {
                piece->SetSharedMaterials(materials);
            }
        }
        // Emptying the list lets a later hiding call store the materials afresh.
        _defaultVirelMaterial.clear();
    }
    // Happens even when no silhouette material is set: the heroine then keeps her look but still
    // cannot be selected and has no HUD until the call with true.
    pawn->IsUnselectable = !isVisible;
    if (PawnHUDManager* huds = engine::FindObjectOfType<PawnHUDManager>()) {
        huds->SetActiveForPawnHUD(pawn, isVisible);
    }
}

std::optional<std::vector<BaseLevelScript::PartFactory>> ChapterZeroStageThree_TutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }, [this] { return PartC(); }};
}

engine::Routine ChapterZeroStageThree_TutorialScript::PartA() {
    co_await WaitForMatchIntroDismissed();
    co_await Dialogue(_keyForDialog_Intro);
    ShowHud();
}

engine::Routine ChapterZeroStageThree_TutorialScript::PartB() {
    _virelPawn = FindCharactersPawn(CharacterTypes::Virel);
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    // Without a save service or loaded save data this is false, and the standard camera texts are
    // shown.
    const bool buttons = save != nullptr && save->saveData() != nullptr &&
                         save->saveData()->Settings.CameraControlType == CameraControlType::Buttons;
    co_await OpenInputSpecificTutorialText(TextOf(buttons ? TUT_TEXT_01_ACCESSIBLE : TUT_TEXT_01),
                                           TextOf(buttons ? TUT_TEXT_01_ACCESSIBLE_MOUSE : TUT_TEXT_01_MOUSE),
                                           TextOf(TUT_TEXT_01_GAMEPAD), false, false);
    if (ServiceOrNull<CameraController>() == nullptr) {
        // Without a match camera there is nothing to turn.
        VirelLog::Error("Tutorial: no match camera to turn; the camera step is skipped");
    } else {
        FlagPtr turned = FlagCameraRotated(rotateCameraThreshold);
        // Null when no heroine was found; the gamepad branch below then falls back to waiting for
        // the camera alone.
        FlagPtr moved = _virelPawn ? FlagMovement(_virelPawn.get()) : nullptr;
        // On a gamepad, moving the heroine also completes the step, so whichever flag rises first
        // is enough. With other input only a camera turn past rotateCameraThreshold, 30 degrees by
        // default, counts.
        if (VirelInput::InGamepadMode() && moved) {
            std::vector<FlagPtr> either{turned, moved};
            co_await WaitForFirstFlagRaised(std::move(either));
        } else {
            co_await WaitForFlagRaised(turned);
        }
    }
    // Sits after both branches on purpose: if the camera step is skipped, the heroine must still
    // become selectable, or the player could not go on.
    SetVirelSilhouette(true);
    co_await CheckAndCloseTutorialText();
}

engine::Routine ChapterZeroStageThree_TutorialScript::PartC() {
    PawnHandler* virel = _virelPawn.get();
    if (virel == nullptr) {
        co_return;
    }
    // Made before the waits below, so a throw during the hit or the dialogue already counts and
    // the later lesson finds its flag raised.
    FlagPtr thrown = FlagBallThrow(virel);
    co_await WaitForPawnDamage(virel);
    // This flag is created only after the damage, so turn ends from before the hit do not count.
    co_await WaitForFlagRaised(FlagEndTurn());
    co_await Dialogue(_keyForDialog_Mid);
    ShowHud();
    // The reference is checked again because the heroine may have gone during the waits; the raw
    // pointer from the top would not show that.
    if (_virelPawn) {
        EnsureBallFor(_virelPawn.get());
    }
    co_await Lesson(thrown, TextOf(TUT_TEXT_02));
    FlagPtr victory = FlagVictory();
    // The player gets _tutorialWait003 seconds, 80 by default, to win unaided. A win after 50
    // seconds ends the race early and no hint opens; at 80 the hint appears and stays until the
    // victory.
    co_await Race(WaitForSeconds(_tutorialWait003), WaitForFlagRaised(victory));
    // IsMatchOver covers a match that ended without raising the victory flag, where waiting for a
    // victory would make no sense.
    if (!victory->isRaised && !IsMatchOver()) {
        co_await OpenTutorialText(TextOf(TUT_TEXT_03), false, false);
        co_await WaitForVictory();
    }
    co_await CheckAndCloseTutorialText();
}

engine::Routine ChapterZeroStageThree_TutorialScript::PlayerWonOutroRoutine() {
    SendEndOfTutorialAnalytics(3);
    co_await Dialogue(_keyForDialog_Outro);
}

} // namespace virel
