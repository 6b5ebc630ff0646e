/*
 * Gives tutorial scripts their field readers, a pawn spawn and the coroutine steps their lessons
 * are built from. The readers turn designer data into tiles, characters and texts when the script
 * is serialized. At run time a script spawns a pawn, makes a flag for the action it wants to see,
 * and passes that flag to a step that shows text and waits. A null flag is the shared signal for a
 * step that cannot happen: SafeFlag and FlagProfileShown log the reason and return null, and the
 * steps then end without showing their text.
 */
#include "game/LevelScripts/BaseTutorialLevelScript.h"

#include <array>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/BoardMovableState.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

namespace {

using kestrel::ServiceOrNull;

// {"Type": "DummyOneHP", "MapPos": [x, y]} read; none for a record of another shape.
std::optional<CharacterWithTile> ParseCharacterWithTile(const engine::Json& record) {
    // Each check guards the one after it: the record must be an object before a key is looked up,
    // and the key must be present before its type is read. {"Type": "DummyOneHP", "MapPos": [3,
    // 4]} gives x 3 and y 4, while [3], [3, 4, 5] and [3.5, 4] are all refused.
    std::optional<CharacterTypes> type;
    if (record.is_object() && record.contains("Type") && record["Type"].is_string()) {
        type = ParseCharacterType(record["Type"].get<std::string>());
    }
    const bool tileOk = record.is_object() && record.contains("MapPos") && record["MapPos"].is_array() &&
                        record["MapPos"].size() == 2 && record["MapPos"][0].is_number_integer() &&
                        record["MapPos"][1].is_number_integer();
    if (!type || !tileOk) {
        return std::nullopt;
    }
    return CharacterWithTile{*type, TilePos{record["MapPos"][0].get<int>(), record["MapPos"][1].get<int>()}};
}

} // namespace

void BaseTutorialLevelScript::Serialize(engine::Archive& archive) {
    BaseLevelScript::Serialize(archive);
    archive.Field("_spawnEffect", _spawnEffect);
}

void BaseTutorialLevelScript::ShowHud() {
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->ShowMatchHud();
    }
}

PawnHandler* BaseTutorialLevelScript::SpawnCharacter(CharacterTypes character, TilePos tile, Team team, int level) {
    if (!_spawnEffect.empty()) {
        // Tile x becomes world x and tile y becomes world z at height 0, so tile (2, 5) puts the
        // effect at (2, 0, 5). The quaternion has w first and means no rotation. A template that
        // yields no object costs only the effect; the pawn is still spawned.
        if (engine::GameObject* effect = engine::Templates::Instantiate(
                _spawnEffect, glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)), glm::quat(1, 0, 0, 0))) {
            effect->SetActive(true);
        }
    }
    TeamManager* teams = ServiceOrNull<TeamManager>();
    // Callers must expect null here; SafeFlag accepts such a pawn and turns its step into a
    // skipped one.
    if (teams == nullptr) {
        VirelLog::Error("Tutorial: no team service to spawn " + ToString(character));
        return nullptr;
    }
    return teams->CreatePawn(character, tile, team, level, false, true);
}

PawnHandler* BaseTutorialLevelScript::SpawnCharacter(const CharacterWithTile& characterWithTile, Team team, int level) {
    return SpawnCharacter(characterWithTile.Type, characterWithTile.MapPos, team, level);
}

void BaseTutorialLevelScript::SendEndOfTutorialAnalytics(int tutorialId) {
    // The step name is built from the id, so 3 is reported as "Tutorial3Completed".
    AnalyticsService::SendTutorialSteps(tutorialId, "Tutorial" + std::to_string(tutorialId) + "Completed");
}

std::string BaseTutorialLevelScript::TextOf(const engine::LocalizedString& text) {
    return text.IsEmpty() ? std::string() : text.GetLocalizedString();
}

void BaseTutorialLevelScript::ReadTile(engine::Archive& archive, const char* name, TilePos& out) {
    // Seeded with the current tile, so a field that leaves the array untouched gives the same tile
    // back, and a writing archive gets the real value.
    std::array<int, 2> tile{out.x, out.y};
    archive.Field(name, tile);
    out = TilePos{tile[0], tile[1]};
}

void BaseTutorialLevelScript::ReadTiles(engine::Archive& archive, const char* name, std::vector<TilePos>& out) {
    std::vector<std::array<int, 2>> tiles;
    // The present tiles are copied in first for the same reason as in ReadTile: the list is
    // rebuilt from this copy below, whatever the archive did with it.
    for (const TilePos& tile : out) {
        tiles.push_back({tile.x, tile.y});
    }
    archive.Field(name, tiles);
    out.clear();
    for (const auto& tile : tiles) {
        out.push_back(TilePos{tile[0], tile[1]});
    }
}

void BaseTutorialLevelScript::ReadCharacterWithTile(engine::Archive& archive, const char* name, CharacterWithTile& out) {
    // Only reading is handled; with a writing archive the field is neither emitted nor changed.
    if (!archive.IsReading() || archive.input() == nullptr) {
        return;
    }
    auto it = archive.input()->find(name);
    if (it == archive.input()->end()) {
        return;
    }
    // Parsed into a separate value first, so a bad record cannot leave the default half
    // overwritten.
    const std::optional<CharacterWithTile> read = ParseCharacterWithTile(*it);
    if (!read) {
        VirelLog::Error(archive.context() + ": field '" + name + "' is not {\"Type\", \"MapPos\"}; the default is kept");
        return;
    }
    out.Type = read->Type;
    out.MapPos = read->MapPos;
}

void BaseTutorialLevelScript::ReadCharacterWithTiles(engine::Archive& archive, const char* name,
                                                     std::vector<CharacterWithTile>& out) {
    if (!archive.IsReading() || archive.input() == nullptr) {
        return;
    }
    auto it = archive.input()->find(name);
    if (it == archive.input()->end()) {
        return;
    }
    // Returns before the list is cleared, so a field of the wrong shape leaves the entries that
    // were already there.
    if (!it->is_array()) {
        VirelLog::Error(archive.context() + ": field '" + name + "' is not a list; it stays empty");
        return;
    }
    // From here the field replaces the defaults and does not add to them; an empty list therefore
    // empties them.
    out.clear();
    for (const engine::Json& record : *it) {
        if (std::optional<CharacterWithTile> read = ParseCharacterWithTile(record)) {
            out.push_back(*read);
        } else {
            // Left-out entries leave no gap: of three records with a bad second one, the third
            // ends up at index 1, so positions may differ from those in the data.
            VirelLog::Error(archive.context() + ": an entry of '" + name + "' is not {\"Type\", \"MapPos\"}; it is left out");
        }
    }
}

void BaseTutorialLevelScript::ReadText(engine::Archive& archive, const char* name, engine::LocalizedString& out) {
    archive.Field(name, out);
}

engine::Routine BaseTutorialLevelScript::Announcement(std::string text) {
    // The popup has to be open before the wait for its closing starts, otherwise that wait could
    // end before the player saw the text.
    co_await OpenTutorialText(std::move(text), true, true);
    co_await WaitForTutorialClosed();
}

engine::Routine BaseTutorialLevelScript::HeroineAbilityLesson(
    engine::Ref<PawnHandler> heroine, std::string profileText, std::string taskText, std::string doneText,
    std::optional<engine::Routine> (BaseLevelScript::*waitForUse)(PawnHandler*)) {
    // The flag is made before the text asks for the profile, so a player who opens it at once is
    // still noticed.
    if (FlagPtr profile = FlagProfileShown()) {
        co_await OpenTutorialText(std::move(profileText), false, false);
        co_await WaitForFlagRaised(profile);
        // Made only now, after the profile wait, because a flag counts just the events after its
        // creation. The next showing of the match HUD is taken as the player coming back from the
        // profile.
        co_await WaitForFlagRaised(FlagScreenShown<MatchHudCanvas>());
        co_await CheckAndCloseTutorialText();
    }
    co_await OpenTutorialText(std::move(taskText), false, false);
    // The heroine is looked up again here because she may have gone while the earlier texts were
    // up. Both a missing heroine and a wait function that returns none skip the wait, and the
    // lesson goes on to the closing text.
    if (std::optional<engine::Routine> wait = heroine ? (this->*waitForUse)(heroine.get()) : std::nullopt) {
        co_await std::move(*wait);
    }
    co_await CheckAndCloseTutorialText();
    co_await OpenTutorialText(std::move(doneText), false, false);
    co_await WaitForVictory();
    co_await CheckAndCloseTutorialText();
}

engine::Routine BaseTutorialLevelScript::Lesson(FlagPtr flag, std::string text) {
    if (!flag) {
        co_return;
    }
    co_await OpenTutorialText(std::move(text), false, false);
    co_await WaitForFlagRaised(flag);
    co_await CheckAndCloseTutorialText();
}

engine::Routine BaseTutorialLevelScript::GraceStep(FlagPtr flag, float graceSeconds, std::string text) {
    if (!flag) {
        co_return;
    }
    // The flag must exist before this step begins, so that the action counts during the grace
    // time. With 5 seconds of grace, an action at second 3 ends the race and no text appears;
    // without one, the lesson starts at second 5 with the same flag.
    co_await Race(WaitForSeconds(graceSeconds), WaitForFlagRaised(flag));
    // The race does not tell which side ended it, so the flag itself is asked. The match check
    // keeps a lesson text from opening after the match has concluded.
    if (flag->isRaised || IsMatchOver()) {
        co_return;
    }
    co_await Lesson(flag, std::move(text));
}

engine::Routine BaseTutorialLevelScript::Dialogue(const std::string& key) {
    std::optional<engine::Coroutine> dialogue = ShowDialogue(GetDialogFromLocalisation(key));
    // None means there were no lines for the key, and the script moves straight on.
    if (dialogue) {
        co_await *dialogue;
    }
}

BaseLevelScript::FlagPtr BaseTutorialLevelScript::SafeFlag(PawnHandler* pawn, FlagPtr (BaseLevelScript::*make)(PawnHandler*),
                                                           const char* what) {
    if (pawn == nullptr || !engine::IsAlive(pawn)) {
        VirelLog::Error(std::string("Tutorial: no pawn for the step '") + what + "'; the step is skipped");
        return nullptr;
    }
    // The flag maker is a member pointer, so one null check and one log text serve every kind of
    // pawn flag.
    return (this->*make)(pawn);
}

BaseLevelScript::FlagPtr BaseTutorialLevelScript::FlagProfileShown() {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    GameScreenCanvas* profile = canvases != nullptr ? canvases->MatchProfileCanvas() : nullptr;
    if (profile == nullptr) {
        VirelLog::Error("Tutorial: no character profile screen to open; the step is skipped");
        return nullptr;
    }
    FlagPtr flag = std::make_shared<Flag>();
    // The listener is stored inside the flag, so it captures a plain pointer; a shared one would
    // make the flag own itself and never be freed.
    Flag* raw = flag.get();
    engine::Ref<GameScreenCanvas> watched(profile);
    flag->listener = canvases->OnCanvasShown.Subscribe([raw, watched](GameScreenCanvas* screen) {
        // Compares the very screen object, unlike FlagScreenShown, which compares types. The null
        // check keeps a null screen from matching an empty reference.
        if (screen != nullptr && screen == watched.get()) {
            raw->Raise();
        }
    });
    return flag;
}

bool BaseTutorialLevelScript::IsTileFree(TilePos tile) {
    BoardManager* board = ServiceOrNull<BoardManager>();
    return board != nullptr && board->GetBoardMovableStateForTile(tile) == BoardMovableState::Movable;
}

void BaseTutorialLevelScript::EnsureBallFor(PawnHandler* pawn) {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (pawn == nullptr || board == nullptr || pawn->IsHoldingBall()) {
        return;
    }
    auto resting = board->GetTilesWithStaticBalls();
    // One resting ball anywhere on the board is enough, however far it lies from the pawn.
    if (resting.begin() != resting.end()) {
        return;
    }
    for (PawnHandler* other : ServiceOrNull<TeamManager>() ? ServiceOrNull<TeamManager>()->GetAllActivePawns()
                                                           : std::vector<PawnHandler*>{}) {
        // A ball held by a teammate also counts as available, but one held by the other team does
        // not.
        if (other != nullptr && other->PawnTeam == pawn->PawnTeam && other->IsHoldingBall()) {
            return;
        }
    }
    VirelLog::Error("Tutorial: no ball on the board to pick up; one is placed beside " + ToString(pawn->CharacterType));
    // The wanted tile is one step up in y: a pawn on (3, 3) asks for (3, 4), and the search moves
    // on from there if it is taken.
    board->SpawnBallMidMatch(FreeTileNear(TilePos{pawn->MapPos().x, pawn->MapPos().y + 1}));
}

TilePos BaseTutorialLevelScript::FreeTileNear(TilePos wanted) {
    if (IsTileFree(wanted)) {
        return wanted;
    }
    // Searches square rings of growing radius, so a nearer ring always wins. Within a ring the
    // lowest x comes first, then the lowest y.
    for (int radius = 1; radius < BoardManager::BOARD_SIZE; ++radius) {
        for (int dx = -radius; dx <= radius; ++dx) {
            for (int dy = -radius; dy <= radius; ++dy) {
                const TilePos tile{wanted.x + dx, wanted.y + dy};
                // The larger of the two offsets must equal the radius, which leaves out the inner
                // tiles already tried. From a taken (0, 0), radius 1 drops the tiles off the board
                // and tries (0, 1), (1, 0), then (1, 1).
                if (std::max(std::abs(dx), std::abs(dy)) == radius && tile.x >= 0 && tile.y >= 0 &&
                    tile.x < BoardManager::BOARD_SIZE && tile.y < BoardManager::BOARD_SIZE && IsTileFree(tile)) {
                    return tile;
                }
            }
        }
    }
    // With no free tile found, or no board service, the wanted tile comes back unchanged, so the
    // result is not a promise that the tile is free.
    return wanted;
}

} // namespace virel
