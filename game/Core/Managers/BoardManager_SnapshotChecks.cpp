// Whether a snapshot can stand on the loaded board. A saved record is outside input:
// one that reads well may still describe a match this board cannot hold.
#include "game/Core/Managers/BoardManager.h"

#include <algorithm>
#include <cstdint>

#include "game/Core/BoardItems/TileHandler.h"

namespace virel {

namespace {

std::uint64_t TileBit(TilePos tile) { return std::uint64_t{1} << (tile.y * BoardManager::BOARD_SIZE + tile.x); }

} // namespace

std::string BoardManager::ValidateSnapShotOnBoard(const SnapShotData& snapshot) const {
    std::string fault = ValidateSnapShot(snapshot);
    if (!fault.empty()) {
        return fault;
    }
    if (_boardLoaded) {
        // Every tile of the level but its pillars got a floor tile when the board was built.
        std::uint64_t floor = 0;
        for (const engine::Ref<engine::GameObject>& object : _tileObjects) {
            if (const TileHandler* tile = object ? object->GetComponent<TileHandler>() : nullptr) {
                if (OnBoard(tile->MapPos())) {
                    floor |= TileBit(tile->MapPos());
                }
            }
        }
        auto onPillar = [floor](TilePos tile) { return (floor & TileBit(tile)) == 0; };
        for (std::size_t i = 0; i < snapshot.PawnData.size(); ++i) {
            if (onPillar(snapshot.PawnData[i].MapPos)) {
                return "pawn entry " + std::to_string(i) + ": tile " + ToText(snapshot.PawnData[i].MapPos) +
                       " is a pillar of this board";
            }
        }
        const std::pair<const char*, const std::vector<TilePos>*> lists[] = {
            {"a ball", &snapshot.StaticBallPos},
            {"a healing tile", &snapshot.HealingTilePos},
            {"a damage trap", &snapshot.DamageTrapPos},
            {"a present", &snapshot.ChristmasPresentPos},
            {"a slow trap", &snapshot.SlowTrapPos}};
        for (const auto& [what, tiles] : lists) {
            for (const TilePos& tile : *tiles) {
                if (onPillar(tile)) {
                    return std::string(what) + " on tile " + ToText(tile) + ", a pillar of this board";
                }
            }
        }
    }
    bool opponents = false;
    bool heroineStands = false;
    for (std::size_t i = 0; i < snapshot.PawnData.size(); ++i) {
        const PawnData& pawn = snapshot.PawnData[i];
        const std::string which = "pawn entry " + std::to_string(i) + ": ";
        if (pawn.HP > pawn.MaxHP) {
            return which + "hit points " + std::to_string(pawn.HP) + " above the maximum " +
                   std::to_string(pawn.MaxHP);
        }
        if (pawn.HP == 0) {
            return which + "a knocked-out pawn is left standing";
        }
        opponents = opponents || pawn.Team == Team::Team2;
        heroineStands = heroineStands || pawn.CharacterType == CharacterTypes::Virel;
    }
    if (!opponents) {
        return "no opponent pawn is left: the match would be over";
    }
    if (snapshot.KoedVirelTile != InvalidMapPos && heroineStands) {
        return "the knocked-out marker lies on " + ToText(snapshot.KoedVirelTile) + " while the heroine stands";
    }
    return {};
}

} // namespace virel
