#pragma once
// A designer reference to one localised text: a string table and a key in it.
#include <optional>
#include <string>
#include <utility>

#include "engine/io/Json.h"

namespace engine {

struct LocalizedString {
    std::string table;
    std::string key;

    LocalizedString() = default;
    LocalizedString(std::string tableName, std::string entryKey) : table(std::move(tableName)), key(std::move(entryKey)) {}

    // No table or no key: there is nothing to look up.
    bool IsEmpty() const { return table.empty() || key.empty(); }
    // The text in the selected locale; "" when empty; the missing-entry text (logged once) when absent.
    std::string GetLocalizedString() const;
    std::optional<std::string> TryGetLocalizedString() const;

    friend bool operator==(const LocalizedString&, const LocalizedString&) = default;
};

// {"table": ..., "key": ...}; null is an empty reference.
void to_json(Json& out, const LocalizedString& value);
void from_json(const Json& in, LocalizedString& value);

} // namespace engine
