#include "game/Quips/QuipConditionBase.h"

#include <limits>

#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Quips/PersonalCondition.h"
#include "game/Quips/QuipConditions.h"
#include "game/Quips/QuipData.h"
#include "kestrel/core/Service.h"

namespace virel {

namespace quipjson {

namespace {

void Bad(const std::string& context, const char* key, const engine::Json& value) {
    VirelLog::Error(context + ": field '" + key + "' cannot be used (" + value.dump() + "); the default is kept");
}

} // namespace

void ReadInt(const engine::Json& in, const char* key, int& out, const std::string& context) {
    auto it = in.find(key);
    if (it == in.end()) {
        return;
    }
    if (it->is_number_integer() && it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
        it->get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        out = it->get<int>();
    } else {
        Bad(context, key, *it);
    }
}

void ReadBool(const engine::Json& in, const char* key, bool& out, const std::string& context) {
    auto it = in.find(key);
    if (it == in.end()) {
        return;
    }
    if (it->is_boolean()) {
        out = it->get<bool>();
    } else {
        Bad(context, key, *it);
    }
}

void ReadString(const engine::Json& in, const char* key, std::string& out, const std::string& context) {
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) {
        return;
    }
    if (it->is_string()) {
        out = it->get<std::string>();
    } else {
        Bad(context, key, *it);
    }
}

void ReadEnum(const engine::Json& in, const char* key, int& out, const char* const* names, int count,
              const std::string& context) {
    auto it = in.find(key);
    if (it == in.end()) {
        return;
    }
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        for (int i = 0; i < count; ++i) {
            if (text == names[i]) {
                out = i;
                return;
            }
        }
    } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() < count) {
        out = it->get<int>();
        return;
    }
    Bad(context, key, *it);
}

void ReadCharacter(const engine::Json& in, const char* key, CharacterTypes& out, const std::string& context) {
    auto it = in.find(key);
    if (it == in.end()) {
        return;
    }
    std::optional<CharacterTypes> parsed;
    if (it->is_string()) {
        parsed = ParseCharacterType(it->get<std::string>());
    } else if (it->is_number_integer()) {
        parsed = ParseCharacterType(std::to_string(it->get<std::int64_t>()));
    }
    if (parsed) {
        out = *parsed;
    } else {
        Bad(context, key, *it);
    }
}

void ReadTeam(const engine::Json& in, const char* key, Team& out, const std::string& context) {
    static const char* const kTeams[] = {"Team1", "Team2"};
    ReadEnumAs(in, key, out, kTeams, 2, context);
}

} // namespace quipjson

bool QuipValueComparer::CheckValue(int x) const {
    switch (_condition) {
    case ConditionToCheck::Equals:
        return x == _value;
    case ConditionToCheck::GreaterThan:
        return x > _value;
    case ConditionToCheck::GreaterOrEqual:
        return x >= _value;
    case ConditionToCheck::LessOrEqual:
        return x <= _value;
    case ConditionToCheck::LessThan:
        return x < _value;
    case ConditionToCheck::NotEqual:
        return x != _value;
    }
    VirelLog::Error("QuipValueComparer shouldn't reach here");
    return false;
}

void QuipValueComparer::Read(const engine::Json& in, const std::string& context) {
    static const char* const kNames[] = {"Equals", "GreaterThan", "GreaterOrEqual", "LessOrEqual", "LessThan", "NotEqual"};
    quipjson::ReadInt(in, "_value", _value, context);
    quipjson::ReadEnumAs(in, "_condition", _condition, kNames, 6, context);
}

PawnHandler* QuipCharacterGetter::GetCharacter(const QuipCalculationData& calculation) const {
    TeamManager* teams = kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
    switch (_type) {
    case CharacterGetType::ActionTaker:
        return calculation.ActionTaker.get();
    case CharacterGetType::EffectedCharacter:
        return calculation.EffectedCharacter.get();
    case CharacterGetType::Speaker:
        if (teams == nullptr || calculation.QuipToCheck == nullptr) {
            return nullptr;
        }
        return teams->GetCharacterWithTypeAndTeam(calculation.QuipToCheck->Speaker(), calculation.QuipToCheck->SpeakerTeam());
    case CharacterGetType::CustomCharacter:
        return teams != nullptr ? teams->GetCharacterWithTypeAndTeam(_customCharacterType, _customCharacterTeam) : nullptr;
    }
    VirelLog::Error("QuipCharacterGetter shouldn't reach here " + std::to_string(static_cast<int>(_type)));
    return nullptr;
}

void QuipCharacterGetter::Read(const engine::Json& in, const std::string& context) {
    static const char* const kNames[] = {"ActionTaker", "EffectedCharacter", "Speaker", "CustomCharacter"};
    quipjson::ReadEnumAs(in, "_type", _type, kNames, 4, context);
    quipjson::ReadCharacter(in, "_customCharacterType", _customCharacterType, context);
    quipjson::ReadTeam(in, "_customCharacterTeam", _customCharacterTeam, context);
}

int QuipStatGetter::GetStat(const PawnHandler& pawn) const {
    switch (_statToGet) {
    case StatsToGet::HP:
        return pawn.HP();
    case StatsToGet::AP:
        return pawn.AP();
    case StatsToGet::HasBall:
        return pawn.IsHoldingBall() ? 1 : 0;
    case StatsToGet::MapPosX:
        return pawn.MapPos().x;
    case StatsToGet::MapPosY:
        return pawn.MapPos().y;
    }
    VirelLog::Error("QuipStatGetter shouldn't reach here");
    return 0;
}

void QuipStatGetter::Read(const engine::Json& in, const std::string& context) {
    static const char* const kNames[] = {"HP", "AP", "HasBall", "MapPosX", "MapPosY"};
    quipjson::ReadEnumAs(in, "_statToGet", _statToGet, kNames, 5, context);
}

std::unique_ptr<QuipConditionBase> QuipConditionBase::FromJson(const engine::Json& entry, const std::string& context,
                                                               bool& empty) {
    empty = entry.is_null() || (entry.is_object() && entry.empty());
    if (empty) {
        return nullptr;
    }
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        VirelLog::Error(context + ": a condition without a \"type\" is left out: " + entry.dump());
        return nullptr;
    }
    const std::string type = entry["type"].get<std::string>();
    std::unique_ptr<QuipConditionBase> condition;
    if (type == "ChapterCondition") {
        condition = std::make_unique<ChapterCondition>();
    } else if (type == "LevelCondition") {
        condition = std::make_unique<LevelCondition>();
    } else if (type == "TeamCondition") {
        condition = std::make_unique<TeamCondition>();
    } else if (type == "FactCondition") {
        condition = std::make_unique<FactCondition>();
    } else if (type == "KnockedOutCharacterCondition") {
        condition = std::make_unique<KnockedOutCharacterCondition>();
    } else if (type == "RandomChanceCondition") {
        condition = std::make_unique<RandomChanceCondition>();
    } else if (type == "ThrowCondition") {
        condition = std::make_unique<ThrowCondition>();
    } else if (type == "TurnCondition") {
        condition = std::make_unique<TurnCondition>();
    } else if (type == "PersonalCondition") {
        condition = std::make_unique<PersonalCondition>();
    } else {
        VirelLog::Error(context + ": unknown condition type '" + type + "' is left out");
        return nullptr;
    }
    condition->Read(entry, context + " " + type);
    return condition;
}

} // namespace virel
