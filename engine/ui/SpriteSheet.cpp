#include "engine/ui/SpriteSheet.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Resources.h"
#include "engine/render/gl/Image.h"

namespace engine::ui {

namespace {

struct Sheet {
    std::map<std::string, SpriteRef, std::less<>> sprites;
};

struct Cache {
    // Null entries are sheets that failed, so they are reported once.
    std::map<std::string, std::shared_ptr<Sheet>, std::less<>> sheets;
    std::set<std::string, std::less<>> reported;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

void ReportOnce(const std::string& key, const std::string& message) {
    if (TheCache().reported.insert(key).second) {
        Debug::LogError(message);
    }
}

bool ReadRect(const Json& value, float* out, int count) {
    if (!value.is_array() || static_cast<int>(value.size()) != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

std::shared_ptr<Sheet> Parse(const std::string& sheetName, const Json& description, const std::string& folder,
                             const std::string& source) {
    if (!description.is_object() || !description.contains("texture") || !description["texture"].is_string() ||
        !description.contains("sprites") || !description["sprites"].is_object()) {
        Debug::LogError("Sprite sheet " + source + " needs a \"texture\" name and a \"sprites\" object");
        return nullptr;
    }
    const std::string texture = (std::filesystem::path(folder) / description["texture"].get<std::string>()).string();
    // The texture's size comes from its header; the pixels are decoded only by the renderer.
    std::filesystem::path file(texture);
    if (!file.is_absolute()) {
        file = std::filesystem::path(Application::dataPath()) / file;
    }
    std::string error;
    const std::optional<std::string> bytes = FileUtil::ReadFile(file, &error);
    int width = 0;
    int height = 0;
    if (!bytes || !ReadImageSize(*bytes, &width, &height)) {
        Debug::LogError("Sprite sheet " + source + ": its texture '" + texture + "' cannot be read" +
                        (error.empty() ? std::string() : " (" + error + ")"));
        return nullptr;
    }
    float pixelsPerUnit = 100.0f;
    if (description.contains("pixelsPerUnit") && description["pixelsPerUnit"].is_number() &&
        description["pixelsPerUnit"].get<float>() > 0.0f) {
        pixelsPerUnit = description["pixelsPerUnit"].get<float>();
    }
    auto sheet = std::make_shared<Sheet>();
    for (const auto& [name, entry] : description["sprites"].items()) {
        float rect[4];
        if (!entry.is_object() || !entry.contains("rect") || !ReadRect(entry["rect"], rect, 4) || rect[2] <= 0.0f ||
            rect[3] <= 0.0f || rect[0] < 0.0f || rect[1] < 0.0f || rect[0] + rect[2] > width ||
            rect[1] + rect[3] > height) {
            Debug::LogError("Sprite sheet " + source + ": sprite '" + name +
                            "' needs a \"rect\" [x, y, width, height] inside its " + std::to_string(width) + " x " +
                            std::to_string(height) + " texture; it is left out");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = sheetName + "/" + name;
        sprite->texture = texture;
        sprite->textureSize = glm::vec2(static_cast<float>(width), static_cast<float>(height));
        // From the top-left rows of the picture to the bottom-left texture coordinates.
        sprite->rect = Rect(rect[0], static_cast<float>(height) - rect[1] - rect[3], rect[2], rect[3]);
        sprite->pixelsPerUnit = pixelsPerUnit;
        float border[4] = {0, 0, 0, 0};
        if (entry.contains("border")) {
            if (!ReadRect(entry["border"], border, 4) || border[0] < 0 || border[1] < 0 || border[2] < 0 ||
                border[3] < 0 || border[0] + border[2] > rect[2] || border[1] + border[3] > rect[3]) {
                Debug::LogError("Sprite sheet " + source + ": sprite '" + name +
                                "' has a \"border\" that is not [left, bottom, right, top] within the sprite; none is used");
                std::fill(border, border + 4, 0.0f);
            }
        }
        sprite->border = glm::vec4(border[0], border[1], border[2], border[3]);
        sheet->sprites.emplace(name, std::move(sprite));
    }
    return sheet;
}

const Sheet* Load(std::string_view sheetName) {
    Cache& cache = TheCache();
    auto it = cache.sheets.find(sheetName);
    if (it == cache.sheets.end()) {
        const std::string name(sheetName);
        const std::string resource = "ui/sprites/" + name;
        std::shared_ptr<Sheet> sheet;
        if (const std::optional<Json> description = Resources::LoadJson(resource)) {
            const std::string folder = std::filesystem::path(resource).parent_path().string();
            sheet = Parse(name, *description, folder, "data/" + resource + ".json");
        } else {
            Debug::LogError("Sprite sheet '" + name + "' has no readable file data/" + resource + ".json");
        }
        it = cache.sheets.emplace(name, std::move(sheet)).first;
    }
    return it->second.get();
}

} // namespace

SpriteRef SpriteSheet::Find(std::string_view spriteName) {
    if (spriteName.empty()) {
        return nullptr;
    }
    const std::size_t slash = spriteName.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == spriteName.size()) {
        ReportOnce(std::string(spriteName), "Sprite '" + std::string(spriteName) + "' is not named \"<sheet>/<sprite>\"");
        return nullptr;
    }
    const Sheet* sheet = Load(spriteName.substr(0, slash));
    if (sheet == nullptr) {
        return nullptr;
    }
    auto it = sheet->sprites.find(spriteName.substr(slash + 1));
    if (it == sheet->sprites.end()) {
        ReportOnce(std::string(spriteName), "Sprite sheet '" + std::string(spriteName.substr(0, slash)) +
                                                "' has no sprite '" + std::string(spriteName.substr(slash + 1)) + "'");
        return nullptr;
    }
    return it->second;
}

bool SpriteSheet::Register(const std::string& sheetName, const Json& description, const std::string& folder) {
    std::shared_ptr<Sheet> sheet = Parse(sheetName, description, folder, "'" + sheetName + "'");
    if (!sheet) {
        return false;
    }
    TheCache().sheets[sheetName] = std::move(sheet);
    return true;
}

void SpriteSheet::ClearCache() {
    TheCache().sheets.clear();
    TheCache().reported.clear();
}

std::vector<std::string> SpriteSheet::SpriteNames(std::string_view sheetName) {
    std::vector<std::string> names;
    if (const Sheet* sheet = Load(sheetName)) {
        for (const auto& [name, sprite] : sheet->sprites) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace engine::ui
