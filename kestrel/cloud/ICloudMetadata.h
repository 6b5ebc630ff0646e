#pragma once
// The key-value metadata at the head of every save file.
#include <chrono>
#include <optional>
#include <string>

namespace kestrel {

class ICloudMetadata {
public:
    virtual ~ICloudMetadata() = default;
    virtual int GetInt(const std::string& id, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& id, float defaultValue) const = 0;
    virtual std::string GetString(const std::string& id, const std::string& defaultValue) const = 0;
    virtual bool ContainsKey(const std::string& id) const = 0;
    virtual void SetInt(const std::string& id, int value) = 0;
    virtual void SetFloat(const std::string& id, float value) = 0;
    virtual void SetString(const std::string& id, const std::string& value) = 0;
    // The "TimeStamp" instant (UTC); the epoch of the ticks when the key is missing or unreadable.
    virtual std::chrono::system_clock::time_point GetDateTime() const = 0;
    virtual std::optional<std::string> VersionString() const = 0;
    virtual void SetVersionString(const std::string& version) = 0;
    virtual void DeleteKey(const std::string& id) = 0;
    virtual std::string DeviceUniqueID() const = 0;
};

} // namespace kestrel
