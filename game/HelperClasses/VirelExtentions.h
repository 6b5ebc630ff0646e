#pragma once
// Generic helpers over sequences, lists, dictionaries and strings. A sequence
// is any range; a list is a std::vector; lazy results are Sequence<T>, which
// hold a copy of their source and walk it afresh each time. Random helpers
// draw from the given generator, or from the calling thread's own one.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/HelperClasses/RandomExtensions.h"
#include "game/HelperClasses/Sequence.h"
#include "game/HelperClasses/ThreadSafeRandom.h"

namespace engine {
class Transform;
}

namespace virel {

class VirelExtentions {
public:
    // ---- random choice and shuffles

    // A uniformly chosen element; default T for an empty sequence.
    template <std::ranges::input_range R>
    static std::ranges::range_value_t<R> RandomItem(const R& sequence, engine::SeededRandom& random) {
        using T = std::ranges::range_value_t<R>;
        if constexpr (std::ranges::random_access_range<const R> && std::ranges::sized_range<const R>) {
            return PickFrom<T>(sequence, random);
        } else {
            std::vector<T> items(std::ranges::begin(sequence), std::ranges::end(sequence));
            return PickFrom<T>(items, random);
        }
    }
    template <std::ranges::input_range R>
    static std::ranges::range_value_t<R> RandomItem(const R& sequence) {
        return RandomItem(sequence, ThreadSafeRandom::ThisThreadsRandom());
    }

    // The first `count` items of ShuffleASync (lazy). The generator must outlive every walk.
    template <std::ranges::input_range R>
    static Sequence<std::ranges::range_value_t<R>> GetRandomXItems(const R& sequence, int count,
                                                                   engine::SeededRandom& random) {
        return TakeShuffled(ToVector(sequence), count, &random);
    }
    template <std::ranges::input_range R>
    static Sequence<std::ranges::range_value_t<R>> GetRandomXItems(const R& sequence, int count) {
        return TakeShuffled(ToVector(sequence), count, nullptr);
    }

    // Fisher-Yates over the whole list.
    template <typename T>
    static void Shuffle(std::vector<T>& list, engine::SeededRandom& random) {
        ShuffleRange(list, list.size(), random);
    }
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list, ThreadSafeRandom::ThisThreadsRandom());
    }

    // Fisher-Yates over positions 0 to countToShuffle - 1 only; nothing below 2.
    template <typename T>
    static void ShuffleFirstX(std::vector<T>& list, int countToShuffle, engine::SeededRandom& random) {
        if (countToShuffle > static_cast<int>(list.size())) {
            engine::Debug::LogError("ShuffleFirstX: countToShuffle is larger than the list; shuffling the whole list");
            countToShuffle = static_cast<int>(list.size());
        }
        if (countToShuffle < 2) {
            return;
        }
        ShuffleRange(list, static_cast<std::size_t>(countToShuffle), random);
    }
    template <typename T>
    static void ShuffleFirstX(std::vector<T>& list, int countToShuffle) {
        ShuffleFirstX(list, countToShuffle, ThreadSafeRandom::ThisThreadsRandom());
    }

    // Every item once in random order, drawn as the walk goes (lazy). Without a
    // generator each walk takes the walking thread's own; a given one must outlive every walk.
    template <std::ranges::input_range R>
    static Sequence<std::ranges::range_value_t<R>> ShuffleASync(const R& source, engine::SeededRandom& random) {
        return TakeShuffled(ToVector(source), -1, &random);
    }
    template <std::ranges::input_range R>
    static Sequence<std::ranges::range_value_t<R>> ShuffleASync(const R& source) {
        return TakeShuffled(ToVector(source), -1, nullptr);
    }

    // ---- selection by key

    // The item with the smallest key (int or float); the first of equal keys wins;
    // default T when empty. A key equal to the starting bound, or NaN, is never chosen.
    template <std::ranges::input_range R, typename Key>
    static std::ranges::range_value_t<R> MinElement(const R& sequence, Key key) {
        return SelectBy(sequence, key, std::less<>{}, true);
    }
    template <std::ranges::input_range R, typename Key>
    static std::ranges::range_value_t<R> MaxElement(const R& sequence, Key key) {
        return SelectBy(sequence, key, std::greater<>{}, false);
    }

    // The product of every key, starting from 1.
    template <std::ranges::input_range R, typename Key>
    static float Multipy(const R& sequence, Key key) {
        float product = 1.0f;
        for (const auto& item : sequence) {
            product *= static_cast<float>(std::invoke(key, item));
        }
        return product;
    }

    // ---- dictionaries (std::map, std::unordered_map and alike)

    // The stored value, else DefaultValue; a null pointer key counts as absent.
    template <typename Map>
    static typename Map::mapped_type GetOrDefault(const Map& Dict, const typename Map::key_type& key,
                                                  typename Map::mapped_type DefaultValue) {
        if constexpr (std::is_pointer_v<typename Map::key_type>) {
            if (key == nullptr) {
                return DefaultValue;
            }
        }
        const auto it = Dict.find(key);
        return it != Dict.end() ? it->second : DefaultValue;
    }

    // The stored value, removed from the dictionary; default V when the key is missing.
    template <typename Map>
    static typename Map::mapped_type PopOrDefault(Map& Dict, const typename Map::key_type& key) {
        if constexpr (std::is_pointer_v<typename Map::key_type>) {
            if (key == nullptr) {
                return typename Map::mapped_type{};
            }
        }
        const auto it = Dict.find(key);
        if (it == Dict.end()) {
            return typename Map::mapped_type{};
        }
        typename Map::mapped_type value = std::move(it->second);
        Dict.erase(it);
        return value;
    }

    // ---- list searches

    template <typename T, typename U>
        requires std::equality_comparable_with<const T&, const U&>
    static int IndexOf(const std::vector<T>& list, const U& item) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    template <typename T, typename Predicate>
        requires std::predicate<Predicate&, const T&> && (!std::equality_comparable_with<const T&, const Predicate&>)
    static int IndexOf(const std::vector<T>& list, Predicate predicate) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (predicate(list[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Removes the first element that satisfies the predicate; true when one was removed.
    template <typename T, typename Predicate>
    static bool Remove(std::vector<T>& list, Predicate predicate) {
        const int index = IndexOf(list, std::ref(predicate));
        if (index < 0) {
            return false;
        }
        list.erase(list.begin() + index);
        return true;
    }
    // Removes every element that satisfies the predicate, searching again from the start after each removal.
    template <typename T, typename Predicate>
    static void RemoveAll(std::vector<T>& list, Predicate predicate) {
        while (Remove(list, std::ref(predicate))) {
        }
    }

    // ---- lazy concatenation and filtering

    // The items not equal to ObjectToRemove, in order (lazy).
    template <std::ranges::input_range R, typename U>
    static Sequence<std::ranges::range_value_t<R>> Except(const R& sequence, const U& ObjectToRemove) {
        using T = std::ranges::range_value_t<R>;
        return Sequence<T>([items = ToVector(sequence), removed = T(ObjectToRemove)] {
            return ExceptWalk(items, removed);
        });
    }
    // Every item followed by singleItem (lazy).
    template <std::ranges::input_range R, typename U>
    static Sequence<std::ranges::range_value_t<R>> Concat(const R& sequence, const U& singleItem) {
        using T = std::ranges::range_value_t<R>;
        return Sequence<T>([items = ToVector(sequence), last = T(singleItem)] { return ConcatWalk(items, last); });
    }

    // A new list: the given one's elements followed by the item.
    template <typename T>
    static std::vector<T> AddOneToArray(const std::vector<T>& originalArray, T item) {
        std::vector<T> result;
        result.reserve(originalArray.size() + 1);
        result.insert(result.end(), originalArray.begin(), originalArray.end());
        result.push_back(std::move(item));
        return result;
    }

    // Every member of an enumeration once (lazy). The enumeration lists its members
    // through a function found by argument lookup: std::span<const E> EnumMembers(E).
    template <typename E>
        requires std::is_enum_v<E>
    static Sequence<E> GetAllItems(E = E{}) {
        std::span<const E> members = EnumMembers(E{});
        return Sequence<E>([items = std::vector<E>(members.begin(), members.end())] { return ConcatWalk(items); });
    }

    // ---- counting tests (a negative count is logged and answers false)

    template <std::ranges::input_range R>
    static bool ContainsExactly(const R& source, int count) {
        if (count < 0) {
            engine::Debug::LogError("ContainsExactly: count must not be negative (count)");
            return false;
        }
        int found = 0;
        for (auto it = std::ranges::begin(source); it != std::ranges::end(source) && found <= count; ++it) {
            ++found;
        }
        return found == count;
    }
    template <std::ranges::input_range R>
    static bool ContainsAtLeast(const R& source, int count) {
        if (count < 0) {
            engine::Debug::LogError("ContainsAtLeast: count must not be negative (count)");
            return false;
        }
        int found = 0;
        for (auto it = std::ranges::begin(source); it != std::ranges::end(source) && found < count; ++it) {
            ++found;
        }
        return found == count;
    }

    // ---- strings

    // A blank at each word boundary of a camel-case name: "HTMLParser" -> "HTML Parser".
    static std::string SplitCamelCase(std::string_view text);
    // The parts between separators, empty parts dropped.
    static std::vector<std::string> Split(std::string_view text, char separator);
    static std::vector<std::string> Split(std::string_view text, std::string_view separator);
    static bool StartsWith(std::string_view st, std::string_view value, bool ignoreCase);

    // "/Root/Child/Object".
    static std::string GetPath(const engine::Transform* transform);

private:
    template <std::ranges::input_range R>
    static std::vector<std::ranges::range_value_t<R>> ToVector(const R& sequence) {
        return std::vector<std::ranges::range_value_t<R>>(std::ranges::begin(sequence), std::ranges::end(sequence));
    }

    template <typename T, typename List>
    static T PickFrom(const List& items, engine::SeededRandom& random) {
        const int count = static_cast<int>(std::ranges::size(items));
        if (count == 0) {
            return T{};
        }
        return items[static_cast<std::size_t>(RandomExtensions::GetRandomRange(random, 0, count))];
    }

    template <typename T>
    static void ShuffleRange(std::vector<T>& list, std::size_t n, engine::SeededRandom& random) {
        if (n < 2) {
            return;
        }
        for (std::size_t i = n - 1; i >= 1; --i) {
            const std::size_t k = static_cast<std::size_t>(random.Next(static_cast<int>(i) + 1));
            std::swap(list[k], list[i]);
        }
    }

    // count < 0 yields every item.
    template <typename T>
    static Sequence<T> TakeShuffled(std::vector<T> items, int count, engine::SeededRandom* random) {
        return Sequence<T>([items = std::move(items), count, random] { return ShuffleWalk(items, count, random); });
    }
    template <typename T>
    static Generator<T> ShuffleWalk(std::vector<T> buffer, int count, engine::SeededRandom* random) {
        engine::SeededRandom& rng = random != nullptr ? *random : ThreadSafeRandom::ThisThreadsRandom();
        const int n = static_cast<int>(buffer.size());
        const int limit = count < 0 ? n : std::min(count, n);
        for (int i = 0; i < limit; ++i) {
            const int j = rng.Next(i, n);
            co_yield buffer[static_cast<std::size_t>(j)];
            buffer[static_cast<std::size_t>(j)] = buffer[static_cast<std::size_t>(i)];
        }
    }

    template <typename T>
    static Generator<T> ExceptWalk(std::vector<T> items, T removed) {
        for (T& item : items) {
            if (!(item == removed)) {
                co_yield item;
            }
        }
    }
    template <typename T>
    static Generator<T> ConcatWalk(std::vector<T> items) {
        for (T& item : items) {
            co_yield item;
        }
    }
    template <typename T>
    static Generator<T> ConcatWalk(std::vector<T> items, T last) {
        for (T& item : items) {
            co_yield item;
        }
        co_yield last;
    }

    template <std::ranges::input_range R, typename Key, typename Better>
    static std::ranges::range_value_t<R> SelectBy(const R& sequence, Key& key, Better better, bool smallest) {
        using T = std::ranges::range_value_t<R>;
        using K = std::decay_t<std::invoke_result_t<Key&, const T&>>;
        static_assert(std::is_integral_v<K> || std::is_floating_point_v<K>, "keys are int or float");
        using Bound = std::conditional_t<std::is_integral_v<K>, int, float>;
        // int: 2147483647 / -2147483648; float: +/-3.4028235e38.
        Bound bestKey = smallest ? std::numeric_limits<Bound>::max() : std::numeric_limits<Bound>::lowest();
        T best{};
        for (const auto& item : sequence) {
            const Bound k = static_cast<Bound>(std::invoke(key, item));
            if (better(k, bestKey)) {
                bestKey = k;
                best = item;
            }
        }
        return best;
    }
};

// A sequence of exactly one item.
class IEnumerableExtensions {
public:
    template <typename T>
    static Sequence<T> Yield(T item) {
        return Sequence<T>([item] { return Once(item); });
    }

private:
    template <typename T>
    static Generator<T> Once(T item) {
        co_yield item;
    }
};

} // namespace virel
