#pragma once
// A dictionary addressed by two keys: an outer map from the first key to an
// inner map from the second key to the value. The outer map's own operations
// (count of first keys, erasing a first key with its entries, walking) stay.
#include <map>
#include <utility>

#include "engine/core/Debug.h"
#include "game/HelperClasses/Sequence.h"

namespace virel {

template <typename K1, typename K2, typename V>
class TwoKeyDictionary : public std::map<K1, std::map<K2, V>> {
public:
    using Outer = std::map<K1, std::map<K2, V>>;

    // The stored value; a missing pair is logged and gives default V.
    V Get(const K1& key1, const K2& key2) const {
        const auto outer = Outer::find(key1);
        if (outer != Outer::end()) {
            const auto inner = outer->second.find(key2);
            if (inner != outer->second.end()) {
                return inner->second;
            }
        }
        engine::Debug::LogError("TwoKeyDictionary: no value for this pair of keys");
        return V{};
    }
    // Creates the inner dictionary when missing, then stores or replaces the value.
    void Set(const K1& key1, const K2& key2, V value) { (*this)[key1][key2] = std::move(value); }
    void Add(const K1& key1, const K2& key2, V value) { Set(key1, key2, std::move(value)); }

    bool ContainsKey(const K1& key1, const K2& key2) const {
        const auto outer = Outer::find(key1);
        return outer != Outer::end() && outer->second.find(key2) != outer->second.end();
    }
    bool TryGetValue(const K1& key1, const K2& key2, V& value) const {
        const auto outer = Outer::find(key1);
        if (outer != Outer::end()) {
            const auto inner = outer->second.find(key2);
            if (inner != outer->second.end()) {
                value = inner->second;
                return true;
            }
        }
        value = V{};
        return false;
    }

    // Every value, inner dictionaries in first-key order (lazy; walks this dictionary, which must outlive it).
    Sequence<V> Values() const {
        return Sequence<V>([this] { return ValuesWalk(this); });
    }
    // Every second key of every inner dictionary, once per first key it is stored under (lazy, as Values).
    Sequence<K2> KeyTwos() const {
        return Sequence<K2>([this] { return KeyTwosWalk(this); });
    }

private:
    static Generator<V> ValuesWalk(const TwoKeyDictionary* self) {
        for (const auto& [key1, inner] : *self) {
            for (const auto& [key2, value] : inner) {
                co_yield value;
            }
        }
    }
    static Generator<K2> KeyTwosWalk(const TwoKeyDictionary* self) {
        for (const auto& [key1, inner] : *self) {
            for (const auto& [key2, value] : inner) {
                co_yield key2;
            }
        }
    }
};

} // namespace virel
