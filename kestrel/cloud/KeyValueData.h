#pragma once
// Three small typed tables (float, int, string) kept in insertion order. Their
// JSON form is the one save-file metadata and the cloud preferences are stored
// in: {"_floatValues":{"_keys":[..],"_values":[..]},"_intValues":{..},"_stringValues":{..}}.
#include <string>

#include "engine/io/Json.h"
#include "kestrel/core/SerializableDictionary.h"

namespace kestrel {

class KeyValueData {
public:
    virtual ~KeyValueData() = default;

    virtual void SetInt(const std::string& id, int value);
    virtual void SetFloat(const std::string& id, float value);
    virtual void SetString(const std::string& id, const std::string& value);
    virtual int GetInt(const std::string& id, int defaultValue) const;
    virtual float GetFloat(const std::string& id, float defaultValue) const;
    virtual std::string GetString(const std::string& id, const std::string& defaultValue) const;
    virtual bool ContainsKey(const std::string& id) const;
    virtual void DeleteKey(const std::string& id);

    void ClearAll();

    engine::Json ToJsonValue() const;
    // Replaces the three tables from a record; false (tables untouched) when the
    // value is not an object or a member does not fit.
    bool ReadJsonValue(const engine::Json& json, std::string* error = nullptr);

    const SerializableDictionary_string_float& floatValues() const { return _floatValues; }
    const SerializableDictionary_string_int& intValues() const { return _intValues; }
    const SerializableDictionary_string_string& stringValues() const { return _stringValues; }

protected:
    SerializableDictionary_string_float _floatValues;
    SerializableDictionary_string_int _intValues;
    SerializableDictionary_string_string _stringValues;
};

} // namespace kestrel
