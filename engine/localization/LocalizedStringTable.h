#pragma once
// A designer reference to a whole string table, by name.
#include <memory>
#include <string>
#include <utility>

#include "engine/io/Json.h"

namespace engine {

class StringTable;

struct LocalizedStringTable {
    std::string table;

    LocalizedStringTable() = default;
    explicit LocalizedStringTable(std::string tableName) : table(std::move(tableName)) {}

    bool IsEmpty() const { return table.empty(); }
    // The table in the selected locale; null when empty or unreadable.
    std::shared_ptr<const StringTable> GetTable() const;

    friend bool operator==(const LocalizedStringTable&, const LocalizedStringTable&) = default;
};

// The table's name, or {"table": name}; null is an empty reference.
void to_json(Json& out, const LocalizedStringTable& value);
void from_json(const Json& in, LocalizedStringTable& value);

} // namespace engine
