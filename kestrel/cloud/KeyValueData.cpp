#include "kestrel/cloud/KeyValueData.h"

namespace kestrel {

void KeyValueData::SetInt(const std::string& id, int value) { _intValues.Set(id, value); }
void KeyValueData::SetFloat(const std::string& id, float value) { _floatValues.Set(id, value); }
void KeyValueData::SetString(const std::string& id, const std::string& value) { _stringValues.Set(id, value); }

int KeyValueData::GetInt(const std::string& id, int defaultValue) const {
    int value = 0;
    return _intValues.TryGetValue(id, value) ? value : defaultValue;
}

float KeyValueData::GetFloat(const std::string& id, float defaultValue) const {
    float value = 0.0f;
    return _floatValues.TryGetValue(id, value) ? value : defaultValue;
}

std::string KeyValueData::GetString(const std::string& id, const std::string& defaultValue) const {
    std::string value;
    return _stringValues.TryGetValue(id, value) ? value : defaultValue;
}

bool KeyValueData::ContainsKey(const std::string& id) const {
    return _floatValues.ContainsKey(id) || _intValues.ContainsKey(id) || _stringValues.ContainsKey(id);
}

void KeyValueData::DeleteKey(const std::string& id) {
    _floatValues.Remove(id);
    _intValues.Remove(id);
    _stringValues.Remove(id);
}

void KeyValueData::ClearAll() {
    _floatValues.Clear();
    _intValues.Clear();
    _stringValues.Clear();
}

engine::Json KeyValueData::ToJsonValue() const {
    engine::Json out = engine::Json::object();
    out["_floatValues"] = engine::ToJsonValue(_floatValues);
    out["_intValues"] = engine::ToJsonValue(_intValues);
    out["_stringValues"] = engine::ToJsonValue(_stringValues);
    return out;
}

bool KeyValueData::ReadJsonValue(const engine::Json& json, std::string* error) {
    if (!json.is_object()) {
        if (error) {
            *error = "not a record";
        }
        return false;
    }
    SerializableDictionary_string_float floats;
    SerializableDictionary_string_int ints;
    SerializableDictionary_string_string strings;
    std::string problem;
    const auto readTable = [&](const char* key, auto& table) {
        const auto it = json.find(key);
        if (it == json.end() || !problem.empty()) {
            return;
        }
        if (!it->is_object()) {
            problem = std::string(key) + ": not a record";
            return;
        }
        std::string tableError;
        if (!engine::FromJsonValueOverwrite(*it, table, &tableError)) {
            problem = std::string(key) + ": " + tableError;
        }
    };
    readTable("_floatValues", floats);
    readTable("_intValues", ints);
    readTable("_stringValues", strings);
    if (!problem.empty()) {
        if (error) {
            *error = problem;
        }
        return false;
    }
    _floatValues = std::move(floats);
    _intValues = std::move(ints);
    _stringValues = std::move(strings);
    return true;
}

} // namespace kestrel
