#pragma once
// Loads a JSON data asset from the resources into a record, for the build and
// version assets.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace kestrel {

// Null when the resources hold no such asset or it is not a record (a JSON object).
template <typename T>
std::unique_ptr<T> LoadResourceAsset(const char* name) {
    std::optional<engine::Json> json = engine::Resources::LoadJson(name);
    if (!json || !json->is_object()) {
        return nullptr;
    }
    auto asset = std::make_unique<T>();
    std::string error;
    if (!engine::FromJsonValueOverwrite(*json, *asset, &error)) {
        engine::Debug::LogWarning(std::string("Resource ") + name + ": " + error);
    }
    return asset;
}

} // namespace kestrel
