/*
 * Teaches action points and ending a turn in two routine parts, joined by the heroine in
 * _virelPawn. PartA lets her fetch a ball with unlimited points while the match is kept from
 * ending. PartB makes her points finite, spawns the opponent, allows the match to end and hands
 * over the turn by script. From there the lessons follow points spent and turns ended until the
 * victory.
 */
#include "game/LevelScripts/ChapterZeroStageTwo_TutorialScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Manager/CanvasManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChapterZeroStageTwo_TutorialScript);

namespace {

using kestrel::ServiceOrNull;

} // namespace

void ChapterZeroStageTwo_TutorialScript::Serialize(engine::Archive& archive) {
    BaseTutorialLevelScript::Serialize(archive);
    archive.Field("_keyForDialog_Intro", _keyForDialog_Intro);
    archive.Field("_keyForDialog_Mid", _keyForDialog_Mid);
    archive.Field("_keyForDialog_Mid2", _keyForDialog_Mid2);
    archive.Field("_keyForDialog_Outro", _keyForDialog_Outro);
    archive.Field("_tutorialWait005", _tutorialWait005);
    ReadText(archive, "TUT_TEXT_02", TUT_TEXT_02);
    ReadText(archive, "TUT_TEXT_03", TUT_TEXT_03);
    ReadText(archive, "TUT_TEXT_04", TUT_TEXT_04);
    ReadText(archive, "TUT_TEXT_05", TUT_TEXT_05);
    ReadText(archive, "TUT_TEXT_03_MOUSE", TUT_TEXT_03_MOUSE);
    ReadText(archive, "TUT_TEXT_03_GAMEPAD", TUT_TEXT_03_GAMEPAD);
    ReadCharacterWithTile(archive, "opponentToSpawn", opponentToSpawn);
}

std::optional<std::vector<BaseLevelScript::PartFactory>> ChapterZeroStageTwo_TutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }};
}

engine::Routine ChapterZeroStageTwo_TutorialScript::PartA() {
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        // In force until PartB has put the opponent on the board, so the match cannot end before
        // the fight has been set up.
        match->SetDisallowMatchEnd(true);
    }
    PawnHandler* virel = FindCharactersPawn(CharacterTypes::Virel);
    _virelPawn = virel;
    if (virel != nullptr) {
        // Points must not run out while she fetches the ball; PartB switches this off before any
        // lesson that counts points.
        virel->SetInfiniteAP(true);
    }
    co_await WaitForMatchIntroDismissed();
    co_await Dialogue(_keyForDialog_Intro);
    ShowHud();
    if (virel != nullptr) {
        EnsureBallFor(virel);
        co_await WaitForPawnToHoldBall(virel);
    }
}

engine::Routine ChapterZeroStageTwo_TutorialScript::PartB() {
    PawnHandler* virel = _virelPawn.get();
    MatchManager* match = ServiceOrNull<MatchManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (virel == nullptr || match == nullptr || board == nullptr) {
        // The ban from PartA has to be lifted even when the part gives up, or the match could
        // never end.
        if (match != nullptr) {
            match->SetDisallowMatchEnd(false);
        }
        co_return;
    }
    virel->SetInfiniteAP(false);
    CharacterWithTile opponent = opponentToSpawn;
    // The free tile is worked out once, and the ball and the opponent are both spawned on it, the
    // ball first.
    opponent.MapPos = FreeTileNear(opponent.MapPos);
    board->SpawnBallMidMatch(opponent.MapPos);
    SpawnCharacter(opponent, Team::Team2, 1);
    {
        // The braces bound the section's lifetime: input stays off through the frame, the
        // deselection and the 0.1 second wait, so the player cannot select the heroine again just
        // before the dialogue.
        DisabledInputSection section = DisabledInputSection::Begin();
        co_await engine::NextFrame{};
        PlayerInputController::RequestDeselectCharacter();
        DeselectCharacter();
        co_await WaitForSeconds(0.1f);
    }
    co_await Dialogue(_keyForDialog_Mid);
    ShowHud();
    match->SetDisallowMatchEnd(false);
    // Taken before EndTurn, so the turn change that call sets off cannot be missed.
    FlagPtr opponentsTurn = FlagEndTurn();
    match->EndTurn(Team::Team1);
    co_await WaitForFlagRaised(opponentsTurn);
    co_await Dialogue(_keyForDialog_Mid2);
    ShowHud();
    // Points spent are counted from the player's own turn: in the opponent's the heroine may have none.
    co_await WaitForCondition([] {
        // The service is fetched on each check instead of captured. Being the active team is not
        // enough: the turn change must also have finished.
        MatchManager* live = ServiceOrNull<MatchManager>();
        return live != nullptr && live->CurrentActiveTeam() == Team::Team1 && !live->IsTurnChangeInProgress;
    });
    co_await WaitForAPUsed(virel);

    // Made before the text opens, so a player who ends the turn while it appears is noticed.
    FlagPtr turnEnded = FlagEndTurn();
    co_await OpenTutorialText(TextOf(TUT_TEXT_02), false, false);
    // The player may spend more points or end the turn at once. In the second case the flag is
    // already up, and the text that accompanies ending a turn is skipped.
    co_await Race(WaitForAPUsed(virel), WaitForFlagRaised(turnEnded));
    if (!turnEnded->isRaised) {
        co_await OpenInputSpecificTutorialText(TextOf(TUT_TEXT_03), TextOf(TUT_TEXT_03_MOUSE),
                                               TextOf(TUT_TEXT_03_GAMEPAD), false, false);
        co_await WaitForFlagRaised(turnEnded);
        co_await CheckAndCloseTutorialText();
    }
    // Each call makes a new flag, so one further turn end goes by without a text, and TUT_TEXT_04
    // belongs to the one after it.
    co_await WaitForFlagRaised(FlagEndTurn());
    co_await Lesson(FlagEndTurn(), TextOf(TUT_TEXT_04));

    FlagPtr victory = FlagVictory();
    co_await Race(WaitForSeconds(_tutorialWait005), WaitForFlagRaised(victory));
    // The hint is only for a match still undecided after _tutorialWait005 seconds; a match that is
    // won or otherwise over goes straight to closing the text.
    if (!victory->isRaised && !IsMatchOver()) {
        co_await OpenTutorialText(TextOf(TUT_TEXT_05), false, false);
        co_await WaitForVictory();
    }
    co_await CheckAndCloseTutorialText();
}

engine::Routine ChapterZeroStageTwo_TutorialScript::PlayerWonOutroRoutine() {
    SendEndOfTutorialAnalytics(2);
    co_await Dialogue(_keyForDialog_Outro);
}

} // namespace virel
