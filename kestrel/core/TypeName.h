#pragma once
// Readable type names for log lines ("virel::BoardManager" rather than the
// compiler's mangled form).
#include <string>
#include <typeinfo>

namespace kestrel {

std::string TypeName(const std::type_info& type);
// For names taken from std::type_index::name().
std::string DemangledName(const char* mangled);

template <typename T>
std::string TypeName() {
    return TypeName(typeid(T));
}

} // namespace kestrel
