/*
 * Keeps each of the four lists sorted by key, so lookups and edits bisect instead of scanning. The
 * member setters pass their list to the static helpers and merge the returned "changed" result
 * into the flag, which means a write that alters nothing causes no save. The three countdowns
 * share DecrementExpiryValue, which ends in RemoveFact, so a fact and its remaining counters go
 * together. ToJson and ReadJson convert the whole store and leave the flag alone; the owner
 * decides when to raise or lower it around them.
 */
#include "game/Quips/QuipFacts.h"

#include <algorithm>
#include <limits>

#include "engine/io/Json.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

// lower_bound yields the first entry not below the id, which may be another key: with keys 2, 5
// and 9, id 4 lands on 5. The key is therefore compared again, and a miss is reported as end().
QuipFacts::List::iterator Find(QuipFacts::List& list, int id) {
    auto it = std::lower_bound(list.begin(), list.end(), id, QuipUtils::IntKVPKeyComparer{});
    return it != list.end() && it->Key == id ? it : list.end();
}

engine::Json ListToJson(const QuipFacts::List& list) {
    engine::Json out = engine::Json::array();
    for (const QuipUtils::IntKVP& entry : list) {
        engine::Json item = engine::Json::object();
        item["Key"] = entry.Key;
        item["Value"] = entry.Value;
        out.push_back(std::move(item));
    }
    return out;
}

// Unsigned numbers are tested on their own because a value above the signed 64-bit range would
// wrap when read as int64. 3000000000 fails here, -5 passes through the signed branch, and 5.0 is
// refused as it is not an integer.
bool IsInt32(const engine::Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        }
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    }
    return false;
}

// The entries that read as {"Key": int, "Value": int}; others are logged and left out. Kept in key
// order with the first of a repeated key, so lookups by bisection stay right.
QuipFacts::List ReadList(const engine::Json& array, const char* name) {
    QuipFacts::List list;
    for (size_t i = 0; i < array.size(); ++i) {
        const engine::Json& item = array[i];
        // The order matters: the members may be indexed on a const object only once contains() has
        // confirmed them, and the && chain stops before that otherwise.
        const bool valid = item.is_object() && item.contains("Key") && item.contains("Value") && IsInt32(item["Key"]) &&
                           IsInt32(item["Value"]);
        if (!valid) {
            VirelLog::Error(std::string("Quip saves: entry ") + std::to_string(i) + " of " + name +
                            " is not a key and a value; it is dropped: " + item.dump());
            continue;
        }
        list.push_back({item["Key"].get<int>(), item["Value"].get<int>()});
    }
    // Stability keeps equal keys in text order, and unique keeps the first of each run. Keys and
    // values 7:1, 3:2, 7:9 sort to 3:2, 7:1, 7:9 and end as 3:2, 7:1.
    std::stable_sort(list.begin(), list.end(), QuipUtils::IntKVPKeyComparer{});
    const auto repeated = std::unique(list.begin(), list.end(),
                                      [](const QuipUtils::IntKVP& a, const QuipUtils::IntKVP& b) { return a.Key == b.Key; });
    if (repeated != list.end()) {
        VirelLog::Error(std::string("Quip saves: ") + name + " holds a key more than once; the first is kept");
        list.erase(repeated, list.end());
    }
    return list;
}

} // namespace

// With the default 0 that GetFact passes, a missing fact and a fact stored as 0 read the same.
int QuipFacts::GetValueOrDefault(const List& list, int id, int defaultValue) {
    auto it = std::lower_bound(list.begin(), list.end(), id, QuipUtils::IntKVPKeyComparer{});
    return it != list.end() && it->Key == id ? it->Value : defaultValue;
}

// The place found by the search is also the insertion point that keeps the order: setting 5 in a
// list with keys 2 and 9 inserts it before 9. An equal value returns false, so the store is not
// marked as changed.
bool QuipFacts::Set(List& list, int id, int value) {
    auto it = std::lower_bound(list.begin(), list.end(), id, QuipUtils::IntKVPKeyComparer{});
    if (it != list.end() && it->Key == id) {
        if (it->Value == value) {
            return false;
        }
        it->Value = value;
        return true;
    }
    list.insert(it, QuipUtils::IntKVP{id, value});
    return true;
}

// Changes existing entries only. A delta for an absent key returns false and creates nothing, so a
// fact has to be set before it can be added to.
bool QuipFacts::Modify(List& list, int id, int delta) {
    if (delta == 0) {
        return false;
    }
    auto it = Find(list, id);
    if (it == list.end()) {
        return false;
    }
    it->Value += delta;
    return true;
}

bool QuipFacts::Remove(List& list, int id) {
    auto it = Find(list, id);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// The result is merged with |= in all these setters, because plain assignment would let a write
// without effect wipe out an earlier change that is still waiting to be saved.
void QuipFacts::SetFact(int id, int value) { HasStateChangedSinceLastSerialization |= Set(FactValues, id, value); }
void QuipFacts::ModifyFact(int id, int delta) { HasStateChangedSinceLastSerialization |= Modify(FactValues, id, delta); }
void QuipFacts::SetExpireAfterTurns(int id, int turns) {
    HasStateChangedSinceLastSerialization |= Set(TurnExpirations, id, turns);
}
void QuipFacts::SetExpireAfterMatches(int id, int matches) {
    HasStateChangedSinceLastSerialization |= Set(MatchExpirations, id, matches);
}
void QuipFacts::SetExpireAfterChapters(int id, int chapters) {
    HasStateChangedSinceLastSerialization |= Set(ChapterExpirations, id, chapters);
}

// |= on a bool does not short-circuit, so all four removals run even when the flag is already up.
void QuipFacts::RemoveFact(int id) {
    HasStateChangedSinceLastSerialization |= Remove(FactValues, id);
    HasStateChangedSinceLastSerialization |= Remove(TurnExpirations, id);
    HasStateChangedSinceLastSerialization |= Remove(MatchExpirations, id);
    HasStateChangedSinceLastSerialization |= Remove(ChapterExpirations, id);
}

// For example, counters 3, 1 and 0 become 2, removed together with its fact, and 0. Entries below
// 1 are skipped, so they never run out here.
void QuipFacts::DecrementExpiryValue(List& list) {
    std::vector<int> expired;
    // Walking from the back means an erase shifts only entries already visited. The test comes
    // before the decrement, so an empty list never enters the loop and the unsigned index never
    // wraps inside it.
    for (size_t i = list.size(); i-- > 0;) {
        QuipUtils::IntKVP& entry = list[i];
        if (entry.Value < 1) {
            continue;
        }
        if (entry.Value == 1) {
            expired.push_back(entry.Key);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            --entry.Value;
        }
        // A mere countdown is a change too, since the remaining lifetime is part of the saved
        // text.
        HasStateChangedSinceLastSerialization = true;
    }
    // Facts are removed only after the walk, because RemoveFact also erases from the list being
    // walked.
    for (int key : expired) {
        RemoveFact(key);
    }
}

// The flag is lowered, so emptying the store does not by itself cause a write to the save record.
void QuipFacts::Reset() {
    FactValues.clear();
    TurnExpirations.clear();
    MatchExpirations.clear();
    ChapterExpirations.clear();
    HasStateChangedSinceLastSerialization = false;
}

std::string QuipFacts::ToJson() const {
    // Written member by member: the order of the members is part of the format.
    return std::string("{\"FactValues\":") + ListToJson(FactValues).dump() +
           ",\"TurnExpirations\":" + ListToJson(TurnExpirations).dump() +
           ",\"MatchExpirations\":" + ListToJson(MatchExpirations).dump() +
           ",\"ChapterExpirations\":" + ListToJson(ChapterExpirations).dump() + "}";
}

bool QuipFacts::ReadJson(const std::string& text, std::string& error) {
    // With exceptions turned off, bad text gives a discarded value that is tested next instead of
    // a throw.
    engine::Json document = engine::Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "the text is not JSON";
        return false;
    }
    if (!document.is_object()) {
        error = "the text is not a JSON object";
        return false;
    }
    struct Member {
        const char* name;
        List* list;
    };
    const Member members[] = {{"FactValues", &FactValues},
                              {"TurnExpirations", &TurnExpirations},
                              {"MatchExpirations", &MatchExpirations},
                              {"ChapterExpirations", &ChapterExpirations}};
    // All members are checked before the first list is overwritten. A number under
    // "ChapterExpirations" thus fails the read while "FactValues" is still untouched.
    for (const Member& member : members) {
        auto it = document.find(member.name);
        if (it != document.end() && !it->is_array() && !it->is_null()) {
            error = std::string("\"") + member.name + "\" is not a list";
            return false;
        }
    }
    // An absent member leaves its list as it was, whereas an explicit null empties it.
    for (const Member& member : members) {
        auto it = document.find(member.name);
        if (it == document.end()) {
            continue;
        }
        *member.list = it->is_null() ? List{} : ReadList(*it, member.name);
    }
    return true;
}

} // namespace virel
