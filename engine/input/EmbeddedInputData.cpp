#include "engine/input/EmbeddedInputData.h"

namespace engine {

std::optional<std::string_view> EmbeddedInputData::Find(std::string_view name) {
    for (std::size_t i = 0; i < embedded_input::kFileCount; ++i) {
        const EmbeddedFile& file = embedded_input::kFiles[i];
        if (name == file.name) {
            return std::string_view(file.data, file.size);
        }
    }
    return std::nullopt;
}

std::vector<std::string> EmbeddedInputData::names() {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < embedded_input::kFileCount; ++i) {
        result.emplace_back(embedded_input::kFiles[i].name);
    }
    return result;
}

} // namespace engine
