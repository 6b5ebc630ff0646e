#include "engine/io/PlayerPrefs.h"

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

namespace engine {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    std::string loadedFrom;
    Values values;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string PrefsFile() { return (fs::path(Application::persistentDataPath()) / "prefs.json").string(); }

// Empty when the value has a kind the store keeps, else what is wrong with it.
std::string ParseValue(const Json& value, Value& out) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return "is out of the integer range";
        }
        out = static_cast<int>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return "is out of the integer range";
        }
        out = static_cast<int>(number);
    } else if (value.is_number_float()) {
        const std::optional<float> number = json_detail::NumberToFloat(value.get<double>());
        if (!number) {
            return "is out of the float range";
        }
        out = *number;
    } else if (value.is_string()) {
        out = value.get<std::string>();
    } else {
        return std::string("holds ") + value.type_name() + ", not an int, float or string";
    }
    return std::string();
}

// Empty when the document is an object; each entry that does not read is logged and dropped alone.
std::string ParseValues(const Json& document, const std::string& path, Values& values) {
    if (!document.is_object()) {
        return std::string("the top level is ") + document.type_name() + ", not an object";
    }
    for (const auto& [key, value] : document.items()) {
        Value parsed;
        const std::string problem = ParseValue(value, parsed);
        if (!problem.empty()) {
            Debug::LogError("PlayerPrefs: " + path + ": '" + key + "' " + problem + "; that preference is dropped");
            continue;
        }
        values[key] = std::move(parsed);
    }
    return std::string();
}

void SetAside(const std::string& path, const std::string& reason) {
    const std::string backup = path + ".corrupt";
    Debug::LogError("PlayerPrefs: " + path + " is corrupt (" + reason +
                    "); starting with empty preferences, the old file is kept as " + backup);
    if (std::rename(path.c_str(), backup.c_str()) != 0) {
        Debug::LogError("PlayerPrefs: cannot keep " + path + " as " + backup + ": " + std::strerror(errno));
    }
}

void Load(PrefsState& state, const std::string& path) {
    state.values.clear();
    state.loaded = true;
    state.loadedFrom = path;
    if (!FileUtil::Exists(path)) {
        return;
    }
    std::string error;
    const std::optional<std::string> text = FileUtil::ReadFile(path, &error);
    if (!text) {
        Debug::LogError("PlayerPrefs: cannot read preferences: " + error);
        return;
    }
    const std::optional<Json> document = ParseJson(*text, &error);
    if (!document) {
        SetAside(path, error);
        return;
    }
    Values values;
    const std::string problem = ParseValues(*document, path, values);
    if (!problem.empty()) {
        SetAside(path, problem);
        return;
    }
    state.values = std::move(values);
}

// Locks the store, loaded from the current persistent folder.
class Access {
public:
    Access() : _state(State()), _lock(_state.mutex) {
        const std::string path = PrefsFile();
        if (!_state.loaded || _state.loadedFrom != path) {
            Load(_state, path);
        }
    }
    Values& values() { return _state.values; }
    const std::string& path() const { return _state.loadedFrom; }

private:
    PrefsState& _state;
    std::lock_guard<std::mutex> _lock;
};

template <class T>
T Get(std::string_view key, T defaultValue) {
    Access access;
    const auto it = access.values().find(key);
    if (it == access.values().end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

void Set(std::string_view key, Value value) {
    Access access;
    Values& values = access.values();
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity: the file would not read back.
    if (!std::isfinite(value)) {
        Debug::LogError("PlayerPrefs::SetFloat('" + std::string(key) + "') ignored a value that is not finite");
        return;
    }
    Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) {
    Access access;
    return access.values().find(key) != access.values().end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Access access;
    const auto it = access.values().find(key);
    if (it != access.values().end()) {
        access.values().erase(it);
    }
}

void PlayerPrefs::DeleteAll() {
    Access access;
    access.values().clear();
}

bool PlayerPrefs::Save() {
    Access access;
    Json document = Json::object();
    for (const auto& [key, value] : access.values()) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            // Written with a decimal point even when whole, so it reads back as a float.
            document[key] = json_detail::FloatToNumber(*real);
        } else {
            document[key] = std::get<std::string>(value);
        }
    }
    std::string error;
    if (!FileUtil::WriteFileAtomic(access.path(), DumpJson(document, true) + "\n", &error)) {
        Debug::LogError("PlayerPrefs: cannot save preferences: " + error);
        return false;
    }
    return true;
}

void PlayerPrefs::Reload() {
    PrefsState& state = State();
    const std::string path = PrefsFile();
    std::lock_guard<std::mutex> lock(state.mutex);
    Load(state, path);
}

std::string PlayerPrefs::filePath() { return PrefsFile(); }

} // namespace engine
