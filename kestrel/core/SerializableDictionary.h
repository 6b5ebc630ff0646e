#pragma once
// A small dictionary kept as two parallel lists, so that its JSON form is the
// two arrays "_keys" and "_values" paired by index. Keys keep their insertion
// order; look-ups are linear scans (the tables hold a few dozen keys).
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/io/Json.h"

namespace kestrel {

template <typename TKey, typename TValue>
class SerializableDictionary {
public:
    using SerializableDictionaryMarker = void;
    SerializableDictionary() = default;
    virtual ~SerializableDictionary() = default;
    SerializableDictionary(const SerializableDictionary&) = default;
    SerializableDictionary& operator=(const SerializableDictionary&) = default;
    SerializableDictionary(SerializableDictionary&&) noexcept = default;
    SerializableDictionary& operator=(SerializableDictionary&&) noexcept = default;

    int Count() const { return static_cast<int>(_keys.size()); }

    virtual std::vector<TKey> GetKeys() const { return _keys; }
    // The index must be below Count.
    virtual TValue GetValue(int index) const { return _values[static_cast<std::size_t>(index)]; }
    virtual TKey GetKey(int index) const { return _keys[static_cast<std::size_t>(index)]; }
    virtual bool ContainsKey(const TKey& key) const { return Find(key) >= 0; }
    virtual void Remove(const TKey& key) {
        const int index = Find(key);
        if (index >= 0) {
            _keys.erase(_keys.begin() + index);
            _values.erase(_values.begin() + index);
        }
    }

    // The key's value, or TValue's default when it is absent (the indexer's read).
    TValue operator[](const TKey& key) const {
        const int index = Find(key);
        return index >= 0 ? _values[static_cast<std::size_t>(index)] : TValue{};
    }
    TValue GetValue(const TKey& key) const
        requires(!std::is_convertible_v<TKey, int>)
    {
        return (*this)[key];
    }
    bool TryGetValue(const TKey& key, TValue& value) const {
        const int index = Find(key);
        if (index < 0) {
            value = TValue{};
            return false;
        }
        value = _values[static_cast<std::size_t>(index)];
        return true;
    }
    // Replaces the value of a present key in place, otherwise appends the pair (the indexer's write).
    void Set(const TKey& key, TValue value) {
        const int index = Find(key);
        if (index >= 0) {
            _values[static_cast<std::size_t>(index)] = std::move(value);
        } else {
            _keys.push_back(key);
            _values.push_back(std::move(value));
        }
    }
    // The same as Set: an existing key is never refused.
    void Add(const TKey& key, TValue value) { Set(key, std::move(value)); }
    void Clear() {
        _keys.clear();
        _values.clear();
    }
    bool ContainsValue(const TValue& value) const {
        return std::find(_values.begin(), _values.end(), value) != _values.end();
    }

    // Walking the dictionary yields its values in order.
    auto begin() const { return _values.cbegin(); }
    auto end() const { return _values.cend(); }

    // The stored lists, for the JSON form.
    const std::vector<TKey>& keys() const { return _keys; }
    const std::vector<TValue>& values() const { return _values; }

    // Reads the two arrays; pairs beyond the shorter list and repeated keys are
    // dropped so that the lists stay paired and the keys unique.
    void AssignLists(std::vector<TKey> keys, std::vector<TValue> values) {
        Clear();
        const std::size_t count = std::min(keys.size(), values.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (Find(keys[i]) < 0) {
                _keys.push_back(std::move(keys[i]));
                _values.push_back(std::move(values[i]));
            }
        }
    }

private:
    int Find(const TKey& key) const {
        for (std::size_t i = 0; i < _keys.size(); ++i) {
            if (_keys[i] == key) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::vector<TKey> _keys;
    std::vector<TValue> _values;

    friend void engine_json_write_fields(engine::Json& out, const SerializableDictionary& value) {
        out["_keys"] = engine::json_detail::Write(value._keys);
        out["_values"] = engine::json_detail::Write(value._values);
    }
    friend void engine_json_read_fields(const engine::Json& in, SerializableDictionary& value,
                                        engine::json_detail::ReadContext& context) {
        std::vector<TKey> keys = value._keys;
        std::vector<TValue> values = value._values;
        engine::json_detail::ReadField(in, "_keys", keys, context);
        engine::json_detail::ReadField(in, "_values", values, context);
        value.AssignLists(std::move(keys), std::move(values));
    }
};

class SerializableDictionary_string_string : public SerializableDictionary<std::string, std::string> {};
class SerializableDictionary_string_float : public SerializableDictionary<std::string, float> {};
class SerializableDictionary_string_int : public SerializableDictionary<std::string, int> {};
class SerializableDictionary_string_bool : public SerializableDictionary<std::string, bool> {};

template <typename T>
inline constexpr bool IsSerializableDictionary = requires { typename T::SerializableDictionaryMarker; };

} // namespace kestrel

// Plain nlohmann conversions (json.get<T>(), designer fields) use the same two-list form,
// not the container form the library would pick for a type with begin() and end().
namespace nlohmann {

template <typename T>
struct adl_serializer<T, std::enable_if_t<kestrel::IsSerializableDictionary<T>>> {
    template <typename BasicJson>
    static void to_json(BasicJson& out, const T& value) {
        out = ::engine::json_detail::Write(value);
    }
    template <typename BasicJson>
    static void from_json(const BasicJson& in, T& value) {
        ::engine::json_detail::ReadRoot(in, value);
    }
};

} // namespace nlohmann
