#include "game/LevelScripts/ChapterZeroBoss_TutorialScript.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Controllers/GamepadInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Tutorial/TutorialPopupService.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChapterZeroBoss_TutorialScript);

namespace {

using kestrel::ServiceOrNull;

void SetMaskActive(const std::vector<engine::Ref<engine::GameObject>>& mask, bool active) {
    for (const engine::Ref<engine::GameObject>& object : mask) {
        if (object) {
            object->SetActive(active);
        }
    }
}

MatchHudCanvas* Hud() {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    return canvases != nullptr ? dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
}

// No pausing away from the profile lesson. The standard buttons stay: the profile button is one of them.
void SetPauseButtonActive(bool active) {
    if (MatchHudCanvas* hud = Hud()) {
        hud->SetPauseButtonActive(active);
    }
}

} // namespace

void ChapterZeroBoss_TutorialScript::Serialize(engine::Archive& archive) {
    BaseTutorialLevelScript::Serialize(archive);
    archive.Field("_keyForDialog_Intro", _keyForDialog_Intro);
    archive.Field("_keyForDialog_Mid_01", _keyForDialog_Mid_01);
    archive.Field("_keyForDialog_Mid_02", _keyForDialog_Mid_02);
    archive.Field("_keyForDialog_Outro", _keyForDialog_Outro);
    archive.Field("_tutorialWait001b", _tutorialWait001b);
    archive.Field("_tutorialWait002", _tutorialWait002);
    archive.Field("_tutorialWait004", _tutorialWait004);
    ReadText(archive, "TUT_TEXT_01", TUT_TEXT_01);
    ReadText(archive, "TUT_TEXT_01b", TUT_TEXT_01b);
    ReadText(archive, "TUT_TEXT_02", TUT_TEXT_02);
    ReadText(archive, "TUT_TEXT_03", TUT_TEXT_03);
    ReadText(archive, "TUT_TEXT_04", TUT_TEXT_04);
    ReadText(archive, "TUT_TEXT_01b_MOUSE", TUT_TEXT_01b_MOUSE);
    ReadText(archive, "TUT_TEXT_01b_GAMEPAD", TUT_TEXT_01b_GAMEPAD);
    ReadText(archive, "TUT_TEXT_03_MOUSE", TUT_TEXT_03_MOUSE);
    ReadText(archive, "TUT_TEXT_03_GAMEPAD", TUT_TEXT_03_GAMEPAD);
    archive.Field("_profileMaskCanvas", _profileMaskCanvas);
    ReadCharacterWithTile(archive, "opponentDummyToSpawn", opponentDummyToSpawn);
    ReadCharacterWithTile(archive, "opponentBossToSpawn", opponentBossToSpawn);
    ReadCharacterWithTile(archive, "opponentMinionAToSpawn", opponentMinionAToSpawn);
    ReadCharacterWithTile(archive, "opponentMinionBToSpawn", opponentMinionBToSpawn);
    ReadTile(archive, "altDummySpawnPos", altDummySpawnPos);
    ReadTile(archive, "altBossSpawnPos", altBossSpawnPos);
    ReadTile(archive, "altMinionASpawnPos", altMinionASpawnPos);
    ReadTile(archive, "altMinionBSpawnPos", altMinionBSpawnPos);
}

std::optional<std::vector<BaseLevelScript::PartFactory>> ChapterZeroBoss_TutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }, [this] { return PartC(); },
                                    [this] { return PartD(); }};
}

void ChapterZeroBoss_TutorialScript::MoveOffTakenTile(CharacterWithTile& record, TilePos alternative) {
    if (!IsTileFree(record.MapPos)) {
        record.MapPos = alternative;
    }
    // Both taken: the nearest free tile, so the pawn still enters.
    record.MapPos = FreeTileNear(record.MapPos);
}

engine::Routine ChapterZeroBoss_TutorialScript::PartA() {
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowMatchEnd(true);
    }
    co_await WaitForMatchIntroDismissed();
    co_await Dialogue(_keyForDialog_Intro);
    ShowHud();
}

engine::Routine ChapterZeroBoss_TutorialScript::PartB() {
    PawnHandler* mate = FindCharactersPawn(CharacterTypes::ChapterZeroTeammate);
    PawnHandler* dummy = FindCharactersPawn(CharacterTypes::KidTutorialHarmlessOneHP);
    FlagPtr thrown = SafeFlag(mate, &BaseLevelScript::FlagBallThrow, "the team-mate's throw");
    FlagPtr knockedOut = SafeFlag(dummy, &BaseLevelScript::FlagKnockedOut, "knock out the first dummy");
    FlagPtr selected = SafeFlag(mate, &BaseLevelScript::FlagSelection, "select the team-mate");
    co_await Announcement(TextOf(TUT_TEXT_01));
    co_await GraceStep(selected, _tutorialWait001b, TextOf(TUT_TEXT_01b));
    if (mate != nullptr) {
        EnsureBallFor(mate);
    }
    // Once the dummy is down there is nothing left to throw at: its fall ends the throw step too.
    std::vector<FlagPtr> throwOrFall;
    for (const FlagPtr& flag : {thrown, knockedOut}) {
        if (flag) {
            throwOrFall.push_back(flag);
        }
    }
    if (thrown) {
        co_await Race(WaitForSeconds(_tutorialWait002), WaitForFirstFlagRaised(throwOrFall));
        const bool done = std::any_of(throwOrFall.begin(), throwOrFall.end(), [](const FlagPtr& f) { return f->isRaised; });
        if (!done && !IsMatchOver()) {
            co_await OpenTutorialText(TextOf(TUT_TEXT_02), false, false);
            co_await WaitForFirstFlagRaised(throwOrFall);
            co_await CheckAndCloseTutorialText();
        }
    }
    if (knockedOut) {
        co_await WaitForFlagRaised(knockedOut);
    }
}

engine::Routine ChapterZeroBoss_TutorialScript::PartC() {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    {
        DisabledInputSection section = DisabledInputSection::Begin();
        co_await WaitForCondition([] {
            TeamManager* live = ServiceOrNull<TeamManager>();
            return live == nullptr || !live->AreDeadPawnsPendingCleanUp();
        });
        co_await WaitForCondition([] {
            BoardManager* live = ServiceOrNull<BoardManager>();
            return live == nullptr || !live->MovementOnBoardInProgress();
        });
        co_await WaitForSeconds(0.5f);
        DeselectCharacter();
        co_await WaitForSeconds(0.2f);
        MoveOffTakenTile(opponentDummyToSpawn, altDummySpawnPos);
    }
    PawnHandler* second = SpawnCharacter(opponentDummyToSpawn, Team::Team2, 1);
    FlagPtr knockedOut = SafeFlag(second, &BaseLevelScript::FlagKnockedOut, "knock out the second dummy");
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    if (canvases != nullptr && canvases->MatchProfileCanvas() != nullptr && second != nullptr) {
        FlagPtr profileShown = FlagScreenShown<MatchProfileCanvas>();
        co_await WaitForSeconds(0.7f);
        SetPauseButtonActive(false);
        co_await OpenInputSpecificTutorialText(TextOf(TUT_TEXT_03), TextOf(TUT_TEXT_03_MOUSE),
                                               TextOf(TUT_TEXT_03_GAMEPAD), false, false);
        // An end-turn question left open would give the pause button back when answered.
        if (MatchHudCanvas* hud = Hud()) {
            hud->ForceRemoveEndTurnPopup();
        }
        SetPauseButtonActive(false);
        DeselectCharacter();
        if (board != nullptr) {
            board->SetSelectedCharacter(second);
        }
        const std::vector<engine::Ref<engine::GameObject>> mask =
            _profileMaskCanvas.empty() ? std::vector<engine::Ref<engine::GameObject>>{} : FindObjects({_profileMaskCanvas});
        SetMaskActive(mask, true);
        GamepadInputController::InCharacterProfileTutorial = true;
        co_await WaitForFlagRaised(profileShown);
        GamepadInputController::InCharacterProfileTutorial = false;
        if (TutorialPopupService* popup = ServiceOrNull<TutorialPopupService>()) {
            popup->Close();
        }
        SetMaskActive(mask, false);
        DeselectCharacter();
        SetPauseButtonActive(true);
        co_await CheckAndCloseTutorialText();
    }
    if (knockedOut && !knockedOut->isRaised) {
        co_await WaitForSeconds(_tutorialWait004);
        co_await Lesson(knockedOut, TextOf(TUT_TEXT_04));
    }
    if (second != nullptr) {
        std::vector<PawnHandler*> dummies{second};
        co_await WaitForPawnsDead(dummies);
        co_await WaitForPawnsCleanup(dummies);
    }
    DeselectCharacter();
    (void)teams;
}

engine::Routine ChapterZeroBoss_TutorialScript::PartD() {
    PawnHandler* virel = FindCharactersPawn(CharacterTypes::Virel);
    FlagPtr heroineDown = SafeFlag(virel, &BaseLevelScript::FlagKnockedOut, "the heroine's fall");
    co_await Dialogue(_keyForDialog_Mid_01);
    DeselectCharacter();
    std::vector<engine::Ref<engine::GameObject>> none;
    co_await BlinkTransition(none, none, nullptr);
    BoardManager* board = ServiceOrNull<BoardManager>();
    struct Entry {
        CharacterWithTile* record;
        TilePos alternative;
    };
    const std::vector<Entry> entries{Entry{&opponentBossToSpawn, altBossSpawnPos},
                                     Entry{&opponentMinionAToSpawn, altMinionASpawnPos},
                                     Entry{&opponentMinionBToSpawn, altMinionBSpawnPos}};
    for (const Entry& entry : entries) {
        MoveOffTakenTile(*entry.record, entry.alternative);
        if (board != nullptr) {
            board->SpawnBallMidMatch(entry.record->MapPos);
        }
        SpawnCharacter(*entry.record, Team::Team2, 1);
    }
    MatchManager* match = ServiceOrNull<MatchManager>();
    // The fight closes chapter zero only through its scripted defeat: a win would leave the player
    // in chapter zero for good, so beating the boss's side ends it the same way.
    FlagPtr opponentsDown = FlagTeamEliminated(Team::Team2);
    if (match != nullptr) {
        match->SetDisallowPlayerVictory(true);
        match->SetDisallowMatchEnd(false);
    }
    co_await TransitionCameraToAngle(90.0f);
    co_await Dialogue(_keyForDialog_Mid_02);
    ShowHud();
    if (match != nullptr) {
        match->EndTurn(Team::Team1);
    }
    std::vector<FlagPtr> endings{opponentsDown};
    if (heroineDown) {
        endings.push_back(heroineDown);
    }
    co_await WaitForFirstFlagRaised(endings);
    if (IsMatchOver()) {
        co_return;
    }
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        camera->SetConfessionBossChange(virel);
    }
    if (match != nullptr) {
        match->ForcePlayerLoseMatch();
    }
}

engine::Routine ChapterZeroBoss_TutorialScript::PlayerLostOutroRoutine() {
    SendEndOfTutorialAnalytics(4);
    co_await Dialogue(_keyForDialog_Outro);
    if (RunManager* run = ServiceOrNull<RunManager>()) {
        run->SetEndOfChapter0();
    }
}

} // namespace virel
