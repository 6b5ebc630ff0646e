#include "game/Quips/PersonalCondition.h"

#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "kestrel/core/Service.h"

namespace virel {

namespace {

using kestrel::ServiceOrNull;

Team Opposing(Team team) { return team == Team::Team1 ? Team::Team2 : Team::Team1; }

// The path length to a tile, or INT_MAX when there is no path.
int PathLength(const PawnHandler& pawn, TilePos goal) {
    int distance = 0;
    if (Pathfinding::TryCalculateDistance(pawn.MapPos(), goal, pawn.PawnTeam, distance, true)) {
        return distance;
    }
    return INT_MAX;
}

bool BelongsTo(const engine::RaycastHit& hit, const PawnHandler& pawn) {
    const engine::Collider* collider = hit.collider.get();
    return collider != nullptr && collider->gameObject()->GetComponentInParent<PawnHandler>(true) == &pawn;
}

} // namespace

bool PersonalConditionData::HasSingleCastSight(const PawnHandler& from, const PawnHandler& to) {
    engine::RaycastHit hit;
    if (!ThrowHelper::ThrowCast(from.MapPos(), to.MapPos(), hit)) {
        return true;
    }
    return BelongsTo(hit, to);
}

int PersonalConditionData::GetTileDistance(PawnHandler& pawn, const QuipCalculationData& calculation) const {
    if (_distanceType == DistanceType::Character) {
        PawnHandler* target = _targetCharacter.GetCharacter(calculation);
        if (target == nullptr || target == &pawn) {
            return -1;
        }
        const int length = PathLength(pawn, target->MapPos());
        return length == INT_MAX ? -1 : length;
    }
    std::vector<TilePos> targets;
    if (_distanceType == DistanceType::NearestBall) {
        if (BoardManager* board = ServiceOrNull<BoardManager>()) {
            for (TilePos tile : board->GetTilesWithStaticBalls()) {
                targets.push_back(tile);
            }
        }
    } else if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        const Team team = _distanceType == DistanceType::NearestEnemy ? Opposing(pawn.PawnTeam) : pawn.PawnTeam;
        for (PawnHandler* other : teams->GetTeamList(team)) {
            if (other != nullptr && other != &pawn) {
                targets.push_back(other->MapPos());
            }
        }
    }
    if (targets.empty()) {
        return -1;
    }
    int best = INT_MAX;
    for (TilePos tile : targets) {
        best = std::min(best, PathLength(pawn, tile));
    }
    return best;
}

bool PersonalConditionData::ConditionMet(const QuipCalculationData& calculation) const {
    PawnHandler* pawn = _whoToCheck.GetCharacter(calculation);
    if (pawn == nullptr) {
        return false;
    }
    switch (_whatToCheck) {
    case WhatToCheckType::Stat:
        return _comparer.CheckValue(_stat.GetStat(*pawn));
    case WhatToCheckType::CharacterTypeIs:
        return pawn->CharacterType == _characterType;
    case WhatToCheckType::CharacterTypeIsNot:
        return pawn->CharacterType != _characterType;
    case WhatToCheckType::HasAbility:
        return pawn->GetAbilityType() == _abilityType;
    case WhatToCheckType::ActionDistanceTo: {
        const int d = GetTileDistance(*pawn, calculation);
        if (d < 0) {
            return false;
        }
        // A pawn that cannot walk needs no whole number of moves: compare as the division gives it.
        const double moves = std::ceil(static_cast<double>(d) / static_cast<double>(pawn->MovementRange));
        const int actions = std::isfinite(moves) ? static_cast<int>(moves) : INT_MAX;
        return _comparer.CheckValue(actions);
    }
    case WhatToCheckType::TileDistanceTo: {
        const int d = GetTileDistance(*pawn, calculation);
        return d >= 0 && _comparer.CheckValue(d);
    }
    case WhatToCheckType::HasLineOfSightTo: {
        PawnHandler* target = _targetCharacter.GetCharacter(calculation);
        if (target == nullptr) {
            return false;
        }
        if (target == pawn) {
            return true;
        }
        for (const engine::RaycastHit& hit : ThrowHelper::DirectThrowCastAll(pawn->MapPos(), target->MapPos())) {
            if (!BelongsTo(hit, *pawn) && !BelongsTo(hit, *target)) {
                return false;
            }
        }
        return true;
    }
    case WhatToCheckType::CanReceivePass: {
        if (pawn->AP() <= 0 || pawn->IsHoldingBall() || pawn->IsLocked()) {
            return false;
        }
        TeamManager* teams = ServiceOrNull<TeamManager>();
        if (teams == nullptr) {
            return false;
        }
        for (PawnHandler* mate : teams->GetTeamList(pawn->PawnTeam)) {
            if (mate != nullptr && mate != pawn && mate->AP() > 0 && mate->IsHoldingBall() && HasSingleCastSight(*pawn, *mate)) {
                return true;
            }
        }
        return false;
    }
    case WhatToCheckType::HasLineOfSightToOpponentWithBall: {
        TeamManager* teams = ServiceOrNull<TeamManager>();
        if (teams == nullptr) {
            return false;
        }
        for (PawnHandler* other : teams->GetAllActivePawns()) {
            if (other != nullptr && other->PawnTeam != pawn->PawnTeam && other->IsHoldingBall() &&
                HasSingleCastSight(*pawn, *other)) {
                return true;
            }
        }
        return false;
    }
    }
    VirelLog::Error("PersonalCondition was checking for " + std::to_string(static_cast<int>(_whatToCheck)) +
                    " and switch didn't have it");
    return false;
}

int PersonalConditionData::GetCalculationComplexity() const {
    switch (_whatToCheck) {
    case WhatToCheckType::ActionDistanceTo:
    case WhatToCheckType::TileDistanceTo:
        return _distanceType == DistanceType::Character ? 10 : 40;
    case WhatToCheckType::HasLineOfSightTo:
        return 5;
    case WhatToCheckType::CanReceivePass:
        return 6;
    case WhatToCheckType::HasLineOfSightToOpponentWithBall:
        return 10;
    default:
        return 1;
    }
}

void PersonalConditionData::Read(const engine::Json& in, const std::string& context) {
    static const char* const kWhat[] = {"Stat", "CharacterTypeIs", "HasAbility", "ActionDistanceTo", "HasLineOfSightTo",
                                        "TileDistanceTo", "CanReceivePass", "HasLineOfSightToOpponentWithBall",
                                        "CharacterTypeIsNot"};
    static const char* const kDistance[] = {"Character", "NearestBall", "NearestEnemy", "NearestAlly"};
    auto dataIt = in.find("_data");
    const engine::Json& data = dataIt != in.end() && dataIt->is_object() ? *dataIt : in;
    if (auto it = data.find("_whoToCheck"); it != data.end() && it->is_object()) {
        _whoToCheck.Read(*it, context + " _whoToCheck");
    }
    quipjson::ReadEnumAs(data, "_whatToCheck", _whatToCheck, kWhat, 9, context);
    if (auto it = data.find("_stat"); it != data.end() && it->is_object()) {
        _stat.Read(*it, context + " _stat");
    }
    if (auto it = data.find("_comparer"); it != data.end() && it->is_object()) {
        _comparer.Read(*it, context + " _comparer");
    }
    quipjson::ReadCharacter(data, "_characterType", _characterType, context);
    if (auto it = data.find("_abilityType"); it != data.end() && it->is_string()) {
        if (std::optional<AbilityTypes> ability = ParseAbilityType(it->get<std::string>())) {
            _abilityType = *ability;
        } else {
            VirelLog::Error(context + ": unknown ability '" + it->get<std::string>() + "'; the default is kept");
        }
    }
    quipjson::ReadEnumAs(data, "_distanceType", _distanceType, kDistance, 4, context);
    if (auto it = data.find("_targetCharacter"); it != data.end() && it->is_object()) {
        _targetCharacter.Read(*it, context + " _targetCharacter");
    }
}

} // namespace virel
