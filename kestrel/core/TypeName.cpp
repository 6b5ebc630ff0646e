#include "kestrel/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kestrel {

std::string DemangledName(const char* mangled) {
    if (mangled == nullptr) {
        return std::string();
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    if (status != 0 || !demangled) {
        return mangled;
    }
    return demangled.get();
}

std::string TypeName(const std::type_info& type) { return DemangledName(type.name()); }

} // namespace kestrel
