#pragma once
// The memoria (passive traits). A value names an entry of the memoria table;
// the table is designer data, so only the values code refers to are named here.
#include <string>

namespace virel {

enum class MemoriaTypes : int {
    None = 0,
    AdvanceYogi = 29,
};

// The enumeration name; the number as text for a value without a name.
std::string ToString(MemoriaTypes type);

} // namespace virel
