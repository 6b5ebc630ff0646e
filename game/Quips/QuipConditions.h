/*
 * Declares conditions as plain public fields plus the two overrides, so they can be filled by Read
 * or set directly in code. The initial values matter, because a field that is absent or unreadable
 * in the data keeps them. None of these classes overrides GetCalculationComplexity, so they share
 * the base cost of 1 and keep their listed order when a quip sorts its conditions.
 */
#pragma once
// The quip condition kinds other than the personal one: chapter, level, team size,
// remembered fact, knocked-out character, random chance, the last throw and whose
// turn it is. Each is met or not for one candidate check; failures are logged.
#include <string>

#include "game/Quips/QuipConditionBase.h"

namespace virel {

// The stat may hold a number other than its one enumerator, because the reader casts whatever
// integer it finds; the check then logs it and fails.
struct ChapterConditionData {
    enum class Stat : int { ChapterIndex = 0 };
    Stat _stat = Stat::ChapterIndex;
    QuipValueComparer _comparer;
};

struct LevelConditionData {
    enum class Stat : int { LevelIndex = 0 };
    Stat _stat = Stat::LevelIndex;
    QuipValueComparer _comparer;
};

// Here the stat is read by name or by a number below 2, unlike the chapter and level stats, which
// take any number.
struct TeamConditionData {
    enum class Stat : int { CurrentSize = 0, InitialSize = 1 };
    Team _team = Team::Team1;
    Stat _stat = Stat::CurrentSize;
    QuipValueComparer _comparer;
};

class ChapterCondition : public QuipConditionBase {
public:
    ChapterConditionData _data;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

class LevelCondition : public QuipConditionBase {
public:
    LevelConditionData _data;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

class TeamCondition : public QuipConditionBase {
public:
    TeamConditionData _data;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

// Compares a stored fact, found by the hash of its name, with a designer value.
class FactCondition : public QuipConditionBase {
public:
    std::string _factName;
    QuipValueComparer _factValue;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;

private:
    // Mutable so that the const check can fill them once. Read clears the flag; code that changes
    // _factName after a check would still get the old ID.
    mutable bool _hasFactID = false;
    mutable int _factID = 0;
};

class KnockedOutCharacterCondition : public QuipConditionBase {
public:
    CharacterTypes _character = CharacterTypes::None;
    bool _invert = false;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

class RandomChanceCondition : public QuipConditionBase {
public:
    // The default of 100 lets a condition without this field pass.
    int _percentChanceToTrigger = 100;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

// The minimums are inclusive and joined with the bounce rule by "and"; with the defaults, any last
// flight qualifies as long as a ball exists.
class ThrowCondition : public QuipConditionBase {
public:
    int _minHits = 0;
    int _minKnockouts = 0;
    bool _requireBounceBeforeHit = false;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

class TurnCondition : public QuipConditionBase {
public:
    Team _currentTeam = Team::Team1;
    bool ConditionMet(const QuipCalculationData& calculation) const override;
    void Read(const engine::Json& in, const std::string& context) override;
};

} // namespace virel
