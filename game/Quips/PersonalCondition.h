#pragma once
// The condition on one pawn of the check: a stat, its kind or ability, how far it
// is from a pawn, a ball, the nearest enemy or ally (path lengths), and whether it
// sees a pawn, can receive a pass or sees an opponent holding the ball.
#include <string>

#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Quips/QuipConditionBase.h"

namespace virel {

struct PersonalConditionData {
    enum class WhatToCheckType : int {
        Stat = 0,
        CharacterTypeIs = 1,
        HasAbility = 2,
        ActionDistanceTo = 3,
        HasLineOfSightTo = 4,
        TileDistanceTo = 5,
        CanReceivePass = 6,
        HasLineOfSightToOpponentWithBall = 7,
        CharacterTypeIsNot = 8,
    };
    enum class DistanceType : int { Character = 0, NearestBall = 1, NearestEnemy = 2, NearestAlly = 3 };

    QuipCharacterGetter _whoToCheck;
    WhatToCheckType _whatToCheck = WhatToCheckType::Stat;
    QuipStatGetter _stat;
    QuipValueComparer _comparer;
    CharacterTypes _characterType = CharacterTypes::None;
    AbilityTypes _abilityType = AbilityTypes::None;
    DistanceType _distanceType = DistanceType::Character;
    QuipCharacterGetter _targetCharacter;

    bool ConditionMet(const QuipCalculationData& calculation) const;
    int GetCalculationComplexity() const;
    void Read(const engine::Json& in, const std::string& context);

    // The path length used by the distance kinds; -1 when there is nothing to measure to.
    int GetTileDistance(PawnHandler& pawn, const QuipCalculationData& calculation) const;
    // True when a single throw cast from one pawn's tile to the other's hits nothing or the other first.
    static bool HasSingleCastSight(const PawnHandler& from, const PawnHandler& to);
};

class PersonalCondition : public QuipConditionBase {
public:
    PersonalConditionData _data;
    bool ConditionMet(const QuipCalculationData& calculation) const override { return _data.ConditionMet(calculation); }
    int GetCalculationComplexity() const override { return _data.GetCalculationComplexity(); }
    void Read(const engine::Json& in, const std::string& context) override { _data.Read(in, context); }
};

} // namespace virel
