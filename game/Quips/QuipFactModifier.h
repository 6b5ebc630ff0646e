#pragma once
// One write into the quip memory made just before a quip is shown: set, add to,
// subtract from or delete a named fact, and optionally give it a lifetime in turn
// starts, match ends or chapter ends.
#include <string>

#include "engine/io/Json.h"

namespace virel {

class QuipFacts;

struct QuipFactModifierData {
    enum class ValueChangeType : int { SetTo = 0, Add = 1, Subtract = 2, Delete = 3 };
    enum class ExpiryType : int { NeverExpire = 0, ExpireAfterTurnChanges = 1, ExpireAfterMatchChanges = 2, ExpireAfterChapterChanges = 3 };

    std::string _factName;
    ValueChangeType _changeType = ValueChangeType::SetTo;
    int _value = 0;
    ExpiryType _expiryType = ExpiryType::NeverExpire;
    int _expiry = 0;

    void Execute(QuipFacts& facts) const;
    void Read(const engine::Json& in, const std::string& context);
};

class QuipFactModifier {
public:
    QuipFactModifierData _data;

    // On the quip manager's store; nothing without a quip manager.
    void Execute() const;
    void Execute(QuipFacts& facts) const { _data.Execute(facts); }
};

} // namespace virel
