/*
 * Teaches a throw that hits several opponents, as two parts run one after the other by the base
 * class. The first part holds the match open while a practice batch is knocked out, and the second
 * lets the match end on a fresh batch. Flags made early in a part record events while texts are on
 * screen, and later steps wait on those flags.
 */
#include "game/LevelScripts/AOETutorialScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AOETutorialScript);

void AOETutorialScript::Serialize(engine::Archive& archive) {
    BaseTutorialLevelScript::Serialize(archive);
    ReadCharacterWithTiles(archive, "firstDummyBatch", firstDummyBatch);
    ReadCharacterWithTiles(archive, "secondDummyBatch", secondDummyBatch);
}

std::optional<std::vector<BaseLevelScript::PartFactory>> AOETutorialScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }, [this] { return PartB(); }};
}

engine::Routine AOETutorialScript::PartA() {
    MatchManager* match = kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    if (match != nullptr) {
        // Set before the spawn, since knocking out this whole batch would otherwise count as a win
        // and end the match before the second part.
        match->SetDisallowMatchEnd(true);
    }
    for (const CharacterWithTile& record : firstDummyBatch) {
        // The record is copied because the tile is adjusted to a free one; the designer's list
        // stays intact for a rerun after a match reset.
        CharacterWithTile placed = record;
        placed.MapPos = FreeTileNear(placed.MapPos);
        SpawnCharacter(placed, Team::Team2, 1);
    }
    // Both flags are made before the first announcement, so a catch or a knock-out during the
    // texts still counts.
    _enemyTeamEliminatedFlag = FlagTeamEliminated(Team::Team2);
    _luPawn = FindCharactersPawn(CharacterTypes::Lu);
    FlagPtr caught = SafeFlag(_luPawn.get(), &BaseLevelScript::FlagBallCatch, "a pass to Lu");
    co_await Announcement(TUT_TEXT_001);
    co_await Lesson(caught, TUT_TEXT_002);
    if (!_enemyTeamEliminatedFlag->isRaised) {
        if (FlagPtr profile = FlagProfileShown()) {
            FlagPtr hud = FlagScreenShown<MatchHudCanvas>();
            co_await OpenTutorialText(TUT_TEXT_003, false, false);
            // The elimination flag is in both lists, so a player who clears the batch without
            // opening the profile is not held here.
            std::vector<FlagPtr> opened{profile, _enemyTeamEliminatedFlag};
            co_await WaitForFirstFlagRaised(opened);
            co_await CheckAndCloseTutorialText();
            std::vector<FlagPtr> back{hud, _enemyTeamEliminatedFlag};
            co_await WaitForFirstFlagRaised(back);
        }
        co_await Lesson(_enemyTeamEliminatedFlag, TUT_TEXT_004);
    }
    // Looked up again because the manager may have gone during the waits above.
    if (MatchManager* live = kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr) {
        live->SetDisallowMatchEnd(false);
    }
}

engine::Routine AOETutorialScript::PartB() {
    for (const CharacterWithTile& record : secondDummyBatch) {
        CharacterWithTile placed = record;
        placed.MapPos = FreeTileNear(placed.MapPos);
        SpawnCharacter(placed, Team::Team2, 1);
    }
    co_await OpenTutorialText(TUT_TEXT_005, false, false);
    co_await WaitForVictory();
    co_await CheckAndCloseTutorialText();
}

} // namespace virel
