#pragma once
// Input action descriptions built into the program: every data/input/*.json is
// compiled in at build time (see EmbedInputData.cmake), so the action maps load
// without touching the file system. Files are named without folder or extension.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EmbeddedFile {
    const char* name;
    const char* data;
    std::size_t size;
};

class EmbeddedInputData {
public:
    static std::optional<std::string_view> Find(std::string_view name);
    static std::vector<std::string> names();
};

namespace embedded_input {
// Written by the build.
extern const EmbeddedFile kFiles[];
extern const std::size_t kFileCount;
} // namespace embedded_input

} // namespace engine
