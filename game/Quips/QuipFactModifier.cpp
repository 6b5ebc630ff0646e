/*
 * Changes one named fact as designer data describes and, when asked, gives it an expiry. The name
 * is hashed the same way as in FactCondition, so a fact written here is the one a condition with
 * that name reads. The data's Execute works on the store it is handed, while the modifier's own
 * finds the quip manager's store first.
 */
#include "game/Quips/QuipFactModifier.h"

#include "game/Quips/QuipConditionBase.h"
#include "game/Quips/QuipFacts.h"
#include "game/Quips/QuipManager.h"
#include "game/Quips/QuipUtils.h"
#include "kestrel/core/Service.h"

namespace virel {

void QuipFactModifierData::Execute(QuipFacts& facts) const {
    // A modifier without a name does nothing, rather than writing to the hash of an empty string.
    if (_factName.empty()) {
        return;
    }
    const int key = QuipUtils::GetStableHashCode(_factName);
    switch (_changeType) {
    case ValueChangeType::SetTo:
        facts.SetFact(key, _value);
        break;
    case ValueChangeType::Add:
        facts.ModifyFact(key, _value);
        break;
    case ValueChangeType::Subtract:
        facts.ModifyFact(key, -_value);
        break;
    case ValueChangeType::Delete:
        facts.RemoveFact(key);
        break;
    }
    // An expiry of 0 or less sets no limit, whatever type is named. Add with 1 and
    // ExpireAfterTurnChanges with 2 first adds 1, then sets 2 turns.
    if (_expiry <= 0) {
        return;
    }
    switch (_expiryType) {
    case ExpiryType::NeverExpire:
        break;
    case ExpiryType::ExpireAfterTurnChanges:
        facts.SetExpireAfterTurns(key, _expiry);
        break;
    case ExpiryType::ExpireAfterMatchChanges:
        facts.SetExpireAfterMatches(key, _expiry);
        break;
    case ExpiryType::ExpireAfterChapterChanges:
        facts.SetExpireAfterChapters(key, _expiry);
        break;
    }
}

void QuipFactModifierData::Read(const engine::Json& in, const std::string& context) {
    // The order of both lists must match the enumerators' values, as the index of a name becomes
    // the value.
    static const char* const kChanges[] = {"SetTo", "Add", "Subtract", "Delete"};
    static const char* const kExpiries[] = {"NeverExpire", "ExpireAfterTurnChanges", "ExpireAfterMatchChanges",
                                            "ExpireAfterChapterChanges"};
    quipjson::ReadString(in, "_factName", _factName, context);
    quipjson::ReadEnumAs(in, "_changeType", _changeType, kChanges, 4, context);
    quipjson::ReadInt(in, "_value", _value, context);
    quipjson::ReadEnumAs(in, "_expiryType", _expiryType, kExpiries, 4, context);
    quipjson::ReadInt(in, "_expiry", _expiry, context);
}

// Does nothing, without logging, while there is no quip manager.
void QuipFactModifier::Execute() const {
    if (kestrel::Service<QuipManager>::IsValid()) {
        _data.Execute(kestrel::Service<QuipManager>::Instance()->Facts());
    }
}

} // namespace virel
