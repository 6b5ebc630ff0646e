#pragma once
// What was made of a designer asset, kept while its file stays the same, so that every match
// does not read and check the same definitions again. Each caller gets its own copy: a table
// one match changes never reaches the next.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/io/Resources.h"

namespace engine {

template <typename T>
class ParsedAssetCache {
public:
    // `parse` reads the asset itself (and logs what is wrong with it); it runs again only when
    // the file the name finds is another one, or its size or modification time changed.
    std::shared_ptr<T> Load(std::string_view name, const std::function<std::shared_ptr<T>()>& parse) {
        const std::optional<Stamp> stamp = StampOf(name);
        if (!stamp) {
            return parse();  // missing: the parser reports it and falls back, every time
        }
        const std::string key(name);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            const auto it = _entries.find(key);
            if (it != _entries.end() && it->second.stamp == *stamp) {
                return std::make_shared<T>(*it->second.value);
            }
        }
        std::shared_ptr<T> made = parse();
        if (made) {
            std::lock_guard<std::mutex> lock(_mutex);
            _entries[key] = Entry{*stamp, std::make_shared<const T>(*made)};
        }
        return made;
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _entries.clear();
    }

private:
    struct Stamp {
        std::string path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::shared_ptr<const T> value;
    };

    static std::optional<Stamp> StampOf(std::string_view name) {
        const std::optional<std::string> path = Resources::FindFile(name);
        if (!path) {
            return std::nullopt;
        }
        std::error_code error;
        Stamp stamp;
        stamp.path = *path;
        stamp.size = std::filesystem::file_size(*path, error);
        if (error) {
            return std::nullopt;
        }
        stamp.modified = std::filesystem::last_write_time(*path, error);
        if (error) {
            return std::nullopt;
        }
        return stamp;
    }

    std::mutex _mutex;
    std::map<std::string, Entry, std::less<>> _entries;
};

} // namespace engine
