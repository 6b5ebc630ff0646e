#pragma once
// A hash dictionary for designer assets that is stored as two paired lists,
// "keyData" and "valueData": it copies itself into them before it is written
// and rebuilds itself from them after it is read.
#include <cstddef>
#include <unordered_map>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/io/Json.h"

namespace virel {

template <typename TKey, typename TValue>
class TesselSerializedDictionary : public std::unordered_map<TKey, TValue> {
public:
    using TesselSerializedDictionaryMarker = void;
    std::vector<TKey> keyData;
    std::vector<TValue> valueData;

    // Lists from the dictionary, in its walking order.
    void OnBeforeSerialize() {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : *this) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    // Dictionary from the lists: pairs up to the shorter list; a repeated key keeps its last value.
    void OnAfterDeserialize() {
        this->clear();
        const std::size_t count = keyData.size() < valueData.size() ? keyData.size() : valueData.size();
        for (std::size_t i = 0; i < count; ++i) {
            (*this)[keyData[i]] = valueData[i];
        }
    }

protected:
    // Used through a concrete table type, as assets name one.
    TesselSerializedDictionary() = default;

private:
    friend void engine_json_write_fields(engine::Json& out, const TesselSerializedDictionary& value) {
        std::vector<TKey> keys;
        std::vector<TValue> values;
        for (const auto& [key, item] : value) {
            keys.push_back(key);
            values.push_back(item);
        }
        out["keyData"] = engine::json_detail::Write(keys);
        out["valueData"] = engine::json_detail::Write(values);
    }
    friend void engine_json_read_fields(const engine::Json& in, TesselSerializedDictionary& value,
                                        engine::json_detail::ReadContext& context) {
        engine::json_detail::ReadField(in, "keyData", value.keyData, context);
        engine::json_detail::ReadField(in, "valueData", value.valueData, context);
        value.OnAfterDeserialize();
    }
};

template <typename T>
inline constexpr bool IsTesselSerializedDictionary = requires { typename T::TesselSerializedDictionaryMarker; };

} // namespace virel

// Plain nlohmann conversions (json.get<T>(), designer fields) use the same two-list form,
// not the container form the library would pick for a type with begin() and end().
namespace nlohmann {

template <typename T>
struct adl_serializer<T, std::enable_if_t<virel::IsTesselSerializedDictionary<T>>> {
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
