/*
 * Reads and checks the quip conditions that depend on the run, the teams, the facts, chance or the
 * last throw. Read fills the fields from one JSON entry. ConditionMet later fetches the live
 * figure from a service and compares it, so nothing but a fact's hashed ID is kept between checks.
 * Only the knocked-out condition looks at the calculation it is given. Services are looked up at
 * check time and may be null; what that means differs by condition, from not met to a figure of 0.
 */
#include "game/Quips/QuipConditions.h"

#include "engine/core/Random.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/Quips/QuipManager.h"
#include "game/Quips/QuipRandom.h"
#include "game/Quips/QuipUtils.h"
#include "kestrel/core/Service.h"

namespace virel {

namespace {

using kestrel::ServiceOrNull;

// A missing key or one that does not hold an object leaves the comparer untouched without logging,
// so a fresh condition then tests for equal to 0.
void ReadComparer(const engine::Json& in, const char* key, QuipValueComparer& out, const std::string& context) {
    auto it = in.find(key);
    if (it != in.end() && it->is_object()) {
        out.Read(*it, context + " " + key);
    }
}

// Lets the fields sit either in a nested "_data" object or straight in the entry. The result
// refers into the argument, so it must not outlive it.
const engine::Json& DataOf(const engine::Json& in) {
    auto it = in.find("_data");
    return it != in.end() && it->is_object() ? *it : in;
}

// A figure of the run compared: `known` is the one stat the data can name, `value` reads the run's figure.
template <class Data>
bool RunStatMet(const Data& data, typename Data::Stat known, const char* dataName, int (RunManager::*value)() const) {
    // The stat is checked before the service is touched, so an unknown stat is reported even when
    // no run exists. Both failures return false whatever the comparer says, so NotEqual does not
    // pass by accident.
    if (data._stat != known) {
        VirelLog::Error(std::string(dataName) + " doesn't know how to check condition for stat: " +
                        std::to_string(static_cast<int>(data._stat)));
        return false;
    }
    RunManager* run = ServiceOrNull<RunManager>();
    if (run == nullptr) {
        VirelLog::Error("RunManager is not valid!");
        return false;
    }
    return data._comparer.CheckValue((run->*value)());
}

// Shared by the chapter and level conditions, whose data types both have a _stat and a _comparer.
template <class Data>
void ReadRunStat(const engine::Json& in, const std::string& context, Data& out) {
    const engine::Json& data = DataOf(in);
    // Any number is kept: a stat the check does not know is reported when it is checked.
    int stat = static_cast<int>(out._stat);
    quipjson::ReadInt(data, "_stat", stat, context);
    out._stat = static_cast<decltype(out._stat)>(stat);
    ReadComparer(data, "_comparer", out._comparer, context);
}

} // namespace

bool ChapterCondition::ConditionMet(const QuipCalculationData&) const {
    return RunStatMet(_data, ChapterConditionData::Stat::ChapterIndex, "ChapterConditionData", &RunManager::CurrentChapterIndex);
}

void ChapterCondition::Read(const engine::Json& in, const std::string& context) { ReadRunStat(in, context, _data); }

bool LevelCondition::ConditionMet(const QuipCalculationData&) const {
    return RunStatMet(_data, LevelConditionData::Stat::LevelIndex, "LevelConditionData", &RunManager::CurrentLevelIndex);
}

void LevelCondition::Read(const engine::Json& in, const std::string& context) { ReadRunStat(in, context, _data); }

// Without a TeamManager the size is taken as 0 and still compared, so a test for LessOrEqual 1 is
// met then.
bool TeamCondition::ConditionMet(const QuipCalculationData&) const {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    int value = 0;
    if (_data._stat == TeamConditionData::Stat::CurrentSize) {
        value = teams != nullptr ? teams->GetCurrentPawnCountForTeam(_data._team) : 0;
    } else if (_data._stat == TeamConditionData::Stat::InitialSize) {
        value = teams != nullptr ? teams->GetInitialPawnCountForTeam(_data._team) : 0;
    } else {
        VirelLog::Error("TeamConditionData doesn't know how to find value for stat: " +
                        std::to_string(static_cast<int>(_data._stat)));
    }
    return _data._comparer.CheckValue(value);
}

void TeamCondition::Read(const engine::Json& in, const std::string& context) {
    static const char* const kStats[] = {"CurrentSize", "InitialSize"};
    const engine::Json& data = DataOf(in);
    quipjson::ReadTeam(data, "_team", _data._team, context);
    quipjson::ReadEnumAs(data, "_stat", _data._stat, kStats, 2, context);
    ReadComparer(data, "_comparer", _data._comparer, context);
}

// The name is hashed on the first check and the ID reused, which is why this const method writes
// mutable fields. Without a QuipManager the fact counts as 0.
bool FactCondition::ConditionMet(const QuipCalculationData&) const {
    if (!_hasFactID) {
        _factID = QuipUtils::GetStableHashCode(_factName);
        _hasFactID = true;
    }
    QuipManager* quips = ServiceOrNull<QuipManager>();
    const int value = quips != nullptr ? quips->Facts().GetFact(_factID) : 0;
    return _factValue.CheckValue(value);
}

void FactCondition::Read(const engine::Json& in, const std::string& context) {
    quipjson::ReadString(in, "_factName", _factName, context);
    ReadComparer(in, "_factValue", _factValue, context);
    // Forces a new hash at the next check, since the name may just have changed.
    _hasFactID = false;
}

bool KnockedOutCharacterCondition::ConditionMet(const QuipCalculationData& calculation) const {
    // The inequality flips the match when _invert is set: a matching character gives true != true,
    // so false, and any other gives false != true, so true.
    return (calculation.KnockedOutCharacter == _character) != _invert;
}

void KnockedOutCharacterCondition::Read(const engine::Json& in, const std::string& context) {
    quipjson::ReadCharacter(in, "_character", _character, context);
    quipjson::ReadBool(in, "_invert", _invert, context);
}

bool RandomChanceCondition::ConditionMet(const QuipCalculationData&) const {
    // Draws start at 0 and the comparison is strict: with 30, a draw of 29 is met and a draw of 30
    // is not. A chance of 0 or less is never met. Each check draws anew, so repeating a check can
    // change the answer.
    return QuipRandom::Range(0, 100) < _percentChanceToTrigger;
}

void RandomChanceCondition::Read(const engine::Json& in, const std::string& context) {
    quipjson::ReadInt(in, "_percentChanceToTrigger", _percentChanceToTrigger, context);
}

// Looks at the ball's last flight, so without a board or a ball the condition is not met, even
// with both minimums at 0.
bool ThrowCondition::ConditionMet(const QuipCalculationData&) const {
    BoardManager* board = ServiceOrNull<BoardManager>();
    DynamicBallHandler* ball = board != nullptr ? board->DynamicBallInstance() : nullptr;
    if (ball == nullptr) {
        return false;
    }
    return ball->NumberOfHitsInLastFlight() >= _minHits && ball->NumberOfKOsInLastFlight() >= _minKnockouts &&
           (!_requireBounceBeforeHit || ball->BallBounceHitLastFlight());
}

void ThrowCondition::Read(const engine::Json& in, const std::string& context) {
    quipjson::ReadInt(in, "_minHits", _minHits, context);
    quipjson::ReadInt(in, "_minKnockouts", _minKnockouts, context);
    quipjson::ReadBool(in, "_requireBounceBeforeHit", _requireBounceBeforeHit, context);
}

// Not met while there is no MatchManager, whichever team is named.
bool TurnCondition::ConditionMet(const QuipCalculationData&) const {
    MatchManager* match = ServiceOrNull<MatchManager>();
    return match != nullptr && match->CurrentActiveTeam() == _currentTeam;
}

void TurnCondition::Read(const engine::Json& in, const std::string& context) {
    quipjson::ReadTeam(in, "_currentTeam", _currentTeam, context);
}

} // namespace virel
