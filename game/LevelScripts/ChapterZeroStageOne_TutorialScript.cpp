/*
 * Teaches the opening moves as three routine parts, which share the heroine in _virelPawn. The
 * splash runs in its own coroutine from OnPreStart, and PartA holds the intro dialogue back until
 * _waitingForSplash falls. PartB goes through selecting, moving, holding a ball and throwing it at
 * the first dummy, and PartC brings in the second dummy. PartA forbids a player victory and PartC
 * allows it again, so both must run for the match to be winnable.
 */
#include "game/LevelScripts/ChapterZeroStageOne_TutorialScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/LevelScripts/FirstTimeSplash.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChapterZeroStageOne_TutorialScript);

namespace {

using kestrel::ServiceOrNull;

} // namespace

// The base class reads its own fields first. The strings are the keys of the level data: a member
// can be renamed freely, but a changed string no longer matches the stored field.
void ChapterZeroStageOne_TutorialScript::Serialize(engine::Archive& archive) {
    BaseTutorialLevelScript::Serialize(archive);
    archive.Field("_keyForDialog_Intro_P1", _keyForDialog_Intro_P1);
    archive.Field("_keyForDialog_Outro", _keyForDialog_Outro);
    archive.Field("_tutorialWait001", _tutorialWait001);
    archive.Field("_tutorialWait002", _tutorialWait002);
    archive.Field("_tutorialWait005", _tutorialWait005);
    ReadText(archive, "TUT_TEXT_01", TUT_TEXT_01);
    ReadText(archive, "TUT_TEXT_02", TUT_TEXT_02);
    ReadText(archive, "TUT_TEXT_03", TUT_TEXT_03);
    ReadText(archive, "TUT_TEXT_03_ACCESSIBLE", TUT_TEXT_03_ACCESSIBLE);
    ReadText(archive, "TUT_TEXT_04", TUT_TEXT_04);
    ReadText(archive, "TUT_TEXT_05", TUT_TEXT_05);
    ReadText(archive, "TUT_TEXT_01_MOUSE", TUT_TEXT_01_MOUSE);
    ReadText(archive, "TUT_TEXT_02_MOUSE", TUT_TEXT_02_MOUSE);
    ReadText(archive, "TUT_TEXT_03_MOUSE", TUT_TEXT_03_MOUSE);
    ReadText(archive, "TUT_TEXT_03_ACCESSIBLE_MOUSE", TUT_TEXT_03_ACCESSIBLE_MOUSE);
    ReadText(archive, "TUT_TEXT_01_GAMEPAD", TUT_TEXT_01_GAMEPAD);
    ReadText(archive, "TUT_TEXT_02_GAMEPAD", TUT_TEXT_02_GAMEPAD);
    ReadText(archive, "TUT_TEXT_03_GAMEPAD", TUT_TEXT_03_GAMEPAD);
    archive.Field("_firstTimeSplash", _firstTimeSplash);
    ReadCharacterWithTile(archive, "dummyToSpawn", dummyToSpawn);
    ReadCharacterWithTile(archive, "secondDummyToSpawn", secondDummyToSpawn);
    ReadCharacterWithTile(archive, "backupSecondDummyToSpawn", backupSecondDummyToSpawn);
    ReadTiles(archive, "ballSpawnLocation", ballSpawnLocation);
}

// Each factory starts its part only when called, and the lambdas capture this, so the script has
// to outlive the routines they make.
std::optional<std::vector<BaseLevelScript::PartFactory>> ChapterZeroStageOne_TutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }, [this] { return PartC(); }};
}

void ChapterZeroStageOne_TutorialScript::OnPreStart() { StartCoroutine(FirstTimeSplash()); }

// Shows the splash with effects and dialogue muted. Once the flag is raised, each way out lowers
// it again, because PartA waits on it without a time limit. With no template named the flag is
// never raised and PartA passes straight through.
engine::Routine ChapterZeroStageOne_TutorialScript::FirstTimeSplash() {
    if (_firstTimeSplash.empty()) {
        co_return;
    }
    // Raised before the first co_await, so that no frame passes in which the splash is under way
    // and PartA sees the flag down.
    _waitingForSplash = true;
    engine::GameObject* instance = engine::Templates::Instantiate(_firstTimeSplash, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // A failed instantiation and a template without the component both end up as null here and
    // share the error branch below.
    virel::FirstTimeSplash* splash = instance != nullptr ? instance->GetComponentInChildren<virel::FirstTimeSplash>(true) : nullptr;
    if (splash == nullptr) {
        VirelLog::Error("Tutorial: the splash template '" + _firstTimeSplash + "' holds no FirstTimeSplash");
        _waitingForSplash = false;
        co_return;
    }
    // The audio service may not be registered yet this early, so this asks again every frame. The
    // volumes below need it.
    while (ServiceOrNull<AudioManager>() == nullptr) {
        co_await engine::NextFrame{};
    }
    AudioManager* audio = ServiceOrNull<AudioManager>();
    // Music plays at the player's own setting during the splash; only effects and dialogue are set
    // to zero.
    audio->SetMusicVolume(SettingsPref::MusicVolume());
    audio->SetSfxVolume(0.0f);
    audio->SetDialogueVolume(0.0f);
    co_await splash->Run();
    // The service is looked up again because the splash spans many frames. The volumes come from
    // the settings, not from values remembered before the mute, so a setting changed in the
    // meantime is respected.
    if (AudioManager* after = ServiceOrNull<AudioManager>()) {
        after->SetSfxVolume(SettingsPref::SfxVolume());
        after->SetDialogueVolume(SettingsPref::DialogueVolume());
    }
    _waitingForSplash = false;
}

// Can be called repeatedly: once the pawn is found, later calls return at once. PartB's call is
// therefore a second try for when PartA found no heroine. Infinite action points are granted on
// the first find and not taken back in this stage.
void ChapterZeroStageOne_TutorialScript::EnsureVirelPawn() {
    if (_virelPawn) {
        return;
    }
    PawnHandler* pawn = FindCharactersPawn(CharacterTypes::Virel);
    _virelPawn = pawn;
    if (pawn != nullptr) {
        pawn->SetInfiniteAP(true);
    }
}

engine::Routine ChapterZeroStageOne_TutorialScript::PartA() {
    // Stays in force through PartB, so knocking out the first dummy cannot win the match before
    // PartC has spawned the second.
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowPlayerVictory(true);
    }
    EnsureVirelPawn();
    co_await WaitForMatchIntroDismissed();
    co_await WaitForCondition([this] { return !_waitingForSplash; });
    co_await Dialogue(_keyForDialog_Intro_P1);
    ShowHud();
}

engine::Routine ChapterZeroStageOne_TutorialScript::PartB() {
    EnsureVirelPawn();
    PawnHandler* virel = _virelPawn.get();
    BoardManager* board = ServiceOrNull<BoardManager>();
    // Leaving here skips only this part's lessons. PartC makes its own null checks and still lifts
    // the ban on victory.
    if (virel == nullptr || board == nullptr) {
        co_return;
    }
    // A player who already has a pawn selected has nothing to learn from this step and goes
    // straight to movement.
    if (board->SelectedPawn() == nullptr) {
        co_await GraceStep(FlagSelection(virel), _tutorialWait001, TextOf(TUT_TEXT_01));
    }
    co_await GraceStep(FlagMovement(virel), _tutorialWait002, TextOf(TUT_TEXT_02));

    // The heroine is asked to walk onto a ball: there must be one to walk to.
    EnsureBallFor(virel);
    co_await WaitForPawnToHoldBall(virel);

    // A level that already shows the dummy (a match needs an opponent from its start) gets no second one.
    PawnHandler* present = nullptr;
    if (!TryFindCharactersPawn(dummyToSpawn.Type, present)) {
        // A copy, so that the tile found by FreeTileNear does not overwrite the designer's field.
        CharacterWithTile dummy = dummyToSpawn;
        dummy.MapPos = FreeTileNear(dummy.MapPos);
        SpawnCharacter(dummy, Team::Team2, 1);
    }
    if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
        audio->PlayVirelInquisitiveSound(virel);
    }
    PawnHandler* target = nullptr;
    TryFindCharactersPawn(CharacterTypes::DummyOneHP, target);
    // Both flags are made before the throwing text opens, so a quick throw, and a knock-out by
    // that same throw, are already being watched for.
    FlagPtr knockedOut = SafeFlag(target, &BaseLevelScript::FlagKnockedOut, "knock out the first dummy");
    FlagPtr thrown = FlagBallThrow(virel);

    // The control setting picks the touch and mouse texts; the gamepad text is the same for both
    // kinds of control.
    const bool buttons = SettingsPref::ThrowControlType() == ThrowControlType::Buttons;
    co_await OpenInputSpecificTutorialText(TextOf(buttons ? TUT_TEXT_03_ACCESSIBLE : TUT_TEXT_03),
                                           TextOf(buttons ? TUT_TEXT_03_ACCESSIBLE_MOUSE : TUT_TEXT_03_MOUSE),
                                           TextOf(TUT_TEXT_03_GAMEPAD), false, false);
    co_await WaitForFlagRaised(thrown);
    co_await CheckAndCloseTutorialText();
    // The step above waits for the throw, not for a hit. If the first ball knocks the dummy out,
    // the flag is up and this lesson is skipped; after a miss it runs until the knock-out. A null
    // flag, with nothing to watch, skips it too.
    if (knockedOut && !knockedOut->isRaised) {
        co_await Lesson(knockedOut, TextOf(TUT_TEXT_04));
    }
    ShowHud();
}

// Places the extra balls before choosing the dummy's tile, then allows victory and waits for the
// second knock-out.
engine::Routine ChapterZeroStageOne_TutorialScript::PartC() {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (board != nullptr) {
        for (const TilePos& tile : ballSpawnLocation) {
            board->SpawnBallMidMatch(tile);
        }
    }
    PawnHandler* virel = _virelPawn.get();
    // The backup is used only when the heroine herself stands on the preferred tile. With the
    // defaults, a heroine on {4, 6} sends the dummy to {2, 6}; anywhere else it keeps {4, 6}.
    // FreeTileNear then adjusts whichever was chosen.
    CharacterWithTile second =
        virel != nullptr && virel->MapPos() == secondDummyToSpawn.MapPos ? backupSecondDummyToSpawn : secondDummyToSpawn;
    second.MapPos = FreeTileNear(second.MapPos);
    SpawnCharacter(second, Team::Team2, 1);
    PawnHandler* target = nullptr;
    TryFindCharactersPawn(CharacterTypes::DummyThreeHP, target);
    FlagPtr knockedOut = SafeFlag(target, &BaseLevelScript::FlagKnockedOut, "knock out the second dummy");
    // Lifted after the second dummy is spawned and before the wait for its knock-out, so that this
    // knock-out can end the match.
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowPlayerVictory(false);
    }
    co_await GraceStep(knockedOut, _tutorialWait005, TextOf(TUT_TEXT_05));
    ShowHud();
}

engine::Routine ChapterZeroStageOne_TutorialScript::PlayerWonOutroRoutine() {
    // The number is the stage's place in the chapter; stages two and three send 2 and 3.
    SendEndOfTutorialAnalytics(1);
    co_await Dialogue(_keyForDialog_Outro);
}

} // namespace virel
