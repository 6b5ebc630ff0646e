#pragma once
// The fact keys of the quip memory: a hash of a fact's name that is the same in
// every process and on every platform (keys are saved), and the key-value record
// the fact lists hold.
#include <cstdint>
#include <string_view>

namespace virel {

class QuipUtils {
public:
    struct IntKVP {
        int Key = 0;
        int Value = 0;
        friend bool operator==(const IntKVP&, const IntKVP&) = default;
    };
    // Orders records by their keys alone, as signed integers.
    struct IntKVPKeyComparer {
        bool operator()(const IntKVP& a, const IntKVP& b) const { return a.Key < b.Key; }
        bool operator()(const IntKVP& a, int key) const { return a.Key < key; }
        bool operator()(int key, const IntKVP& b) const { return key < b.Key; }
    };

    // 0 for an empty text. The text's UTF-16 code units, up to the first 0 unit, are mixed in
    // pairs into two accumulators (the first of a pair into one, the second into the other).
    static int GetStableHashCode(std::string_view text);
};

} // namespace virel
