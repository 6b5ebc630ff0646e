#pragma once
// The per-device preference store: int, float and string values by key, kept as
// JSON in <persistentDataPath>/prefs.json. Loaded on first access (and again when
// the persistent folder changes); written only by Save. A value keeps its type:
// reading a key with another type's getter returns the default.
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Replaces the file atomically; false (and logged) when it cannot be written.
    static bool Save();

    // Forgets unsaved changes and reads the file again, as after a restart.
    static void Reload();

    static std::string filePath();
};

} // namespace engine
