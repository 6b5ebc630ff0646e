#pragma once
// The quip memory: remembered facts (integer key, integer value) and how many turn
// starts, match ends or chapter ends each still has to live. Every list is sorted
// by key and holds a key at most once. Every change raises a flag that tells the
// owner to write the store into the save record.
//
// As JSON (the save record's text): {"FactValues":[{"Key":k,"Value":v},...],
// "TurnExpirations":[...],"MatchExpirations":[...],"ChapterExpirations":[...]},
// no white space, entries by ascending key; the flag is not written.
#include <string>
#include <vector>

#include "game/Quips/QuipUtils.h"

namespace virel {

class QuipFacts {
public:
    using List = std::vector<QuipUtils::IntKVP>;

    List FactValues;
    List TurnExpirations;
    List MatchExpirations;
    List ChapterExpirations;
    bool HasStateChangedSinceLastSerialization = false;

    int GetFact(int id) const { return GetValueOrDefault(FactValues, id, 0); }
    void SetFact(int id, int value);
    void ModifyFact(int id, int delta);
    void RemoveFact(int id);
    void SetExpireAfterTurns(int id, int turns);
    void SetExpireAfterMatches(int id, int matches);
    void SetExpireAfterChapters(int id, int chapters);
    void OnTurnStarted() { DecrementExpiryValue(TurnExpirations); }
    void OnMatchConcluded() { DecrementExpiryValue(MatchExpirations); }
    void OnChapterConcluded() { DecrementExpiryValue(ChapterExpirations); }
    void Reset();

    static int GetValueOrDefault(const List& list, int id, int defaultValue);
    // Each returns whether the list changed.
    static bool Set(List& list, int id, int value);
    static bool Modify(List& list, int id, int delta);
    static bool Remove(List& list, int id);
    // Counts every entry above 0 down by one; an entry at 1 ends its fact in all four lists.
    void DecrementExpiryValue(List& list);

    // The save text of the store.
    std::string ToJson() const;
    // Overwrites the lists the text names, in the order stored; false with the reason when the
    // text cannot be read, the store then unchanged. A malformed entry is dropped with a logged
    // error and the rest kept; the lists are put back in key order without repeated keys.
    bool ReadJson(const std::string& text, std::string& error);
};

} // namespace virel
