#pragma once
// The base of the quip conditions and the building blocks they are made of: a
// comparison with a designer value, a way to name a pawn of the check, and a stat
// of a pawn. Conditions are designer data: a list entry {"type": "<class>", ...}
// (null or {} is an empty entry, dropped when the quips are sorted). Enumerations
// are written by name or number; what cannot be read is logged and the field keeps
// its default.
#include <memory>
#include <string>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Quips/QuipCalculationData.h"

namespace virel {

class PawnHandler;

struct QuipValueComparer {
    enum class ConditionToCheck : int { Equals = 0, GreaterThan = 1, GreaterOrEqual = 2, LessOrEqual = 3, LessThan = 4, NotEqual = 5 };

    int _value = 0;
    ConditionToCheck _condition = ConditionToCheck::Equals;

    bool CheckValue(int x) const;
    void Read(const engine::Json& in, const std::string& context);
};

struct QuipCharacterGetter {
    enum class CharacterGetType : int { ActionTaker = 0, EffectedCharacter = 1, Speaker = 2, CustomCharacter = 3 };

    CharacterGetType _type = CharacterGetType::ActionTaker;
    CharacterTypes _customCharacterType = CharacterTypes::None;
    Team _customCharacterTeam = Team::Team1;

    // May be none.
    PawnHandler* GetCharacter(const QuipCalculationData& calculation) const;
    void Read(const engine::Json& in, const std::string& context);
};

struct QuipStatGetter {
    enum class StatsToGet : int { HP = 0, AP = 1, HasBall = 2, MapPosX = 3, MapPosY = 4 };

    StatsToGet _statToGet = StatsToGet::HP;

    int GetStat(const PawnHandler& pawn) const;
    void Read(const engine::Json& in, const std::string& context);
};

class QuipConditionBase {
public:
    virtual ~QuipConditionBase() = default;
    virtual bool ConditionMet(const QuipCalculationData& calculation) const = 0;
    virtual int GetCalculationComplexity() const { return 1; }
    virtual void Read(const engine::Json& in, const std::string& context) = 0;

    // The condition a list entry describes; null for an empty entry or one that cannot be read
    // (logged; `empty` tells them apart).
    static std::unique_ptr<QuipConditionBase> FromJson(const engine::Json& entry, const std::string& context,
                                                       bool& empty);
};

namespace quipjson {

// Helpers for the quip assets' fields: each keeps the default and logs when the value does not fit.
void ReadInt(const engine::Json& in, const char* key, int& out, const std::string& context);
void ReadBool(const engine::Json& in, const char* key, bool& out, const std::string& context);
void ReadString(const engine::Json& in, const char* key, std::string& out, const std::string& context);
// An enumeration by one of `names` (index = value) or by number below `count`.
void ReadEnum(const engine::Json& in, const char* key, int& out, const char* const* names, int count,
              const std::string& context);
void ReadCharacter(const engine::Json& in, const char* key, CharacterTypes& out, const std::string& context);
void ReadTeam(const engine::Json& in, const char* key, Team& out, const std::string& context);

template <typename E>
void ReadEnumAs(const engine::Json& in, const char* key, E& out, const char* const* names, int count,
                const std::string& context) {
    int value = static_cast<int>(out);
    ReadEnum(in, key, value, names, count, context);
    out = static_cast<E>(value);
}

} // namespace quipjson

} // namespace virel
