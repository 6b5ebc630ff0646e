#pragma once
// One string table in one locale: entries from key to text, read from
// data/localization/<locale>/<table>.json ({"key": "text", ...}).
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace engine {

class StringTable {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    StringTable(std::string name, std::string localeCode, Entries entries)
        : _name(std::move(name)), _localeCode(std::move(localeCode)), _entries(std::move(entries)) {}

    // Null (logged with source) when the document is not an object; entries that are not text are logged and skipped.
    static std::shared_ptr<StringTable> FromJson(const Json& document, std::string name, std::string localeCode,
                                                 const std::string& source);

    const std::string& name() const { return _name; }
    const std::string& localeCode() const { return _localeCode; }
    // The entry's text; null when the table has no such key.
    const std::string* GetEntry(std::string_view key) const;
    bool Contains(std::string_view key) const { return GetEntry(key) != nullptr; }
    std::size_t size() const { return _entries.size(); }
    const Entries& entries() const { return _entries; }

private:
    std::string _name;
    std::string _localeCode;
    Entries _entries;
};

} // namespace engine
