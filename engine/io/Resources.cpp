#include "engine/io/Resources.h"

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"

#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Names stay inside the data folder: no absolute paths, no "..".
bool IsSafeName(std::string_view name) {
    const fs::path path(name);
    if (path.is_absolute()) {
        return false;
    }
    for (const fs::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

bool CheckName(std::string_view name, const char* what) {
    if (IsSafeName(name)) {
        return true;
    }
    Debug::LogError(std::string("Resources: refused ") + what + " '" + std::string(name) +
                    "': names are relative to the data folder");
    return false;
}

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

std::optional<std::string> Resources::FindFile(std::string_view name) {
    if (name.empty() || !CheckName(name, "resource")) {
        return std::nullopt;
    }
    // The build's own resources first, so a stale copy left in the data folder never wins.
    const std::string generated = Application::generatedDataPath();
    for (const std::string& folder : {generated, Application::dataPath()}) {
        if (folder.empty()) {
            continue;
        }
        const fs::path base = fs::path(folder) / fs::path(name);
        for (const char* extension : {"", ".json", ".txt"}) {
            fs::path candidate = base;
            candidate += extension;
            if (IsRegularFile(candidate)) {
                return candidate.string();
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    const std::optional<std::string> path = FindFile(name);
    if (!path) {
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> text = FileUtil::ReadFile(*path, &error);
    if (!text) {
        // It exists but cannot be read: that is worth a line, unlike a missing file.
        Debug::LogError("Resources: cannot read " + error);
    }
    return text;
}

std::optional<Json> Resources::LoadJson(std::string_view name) {
    const std::optional<std::string> path = FindFile(name);
    if (!path) {
        return std::nullopt;
    }
    std::string error;
    const std::optional<std::string> text = FileUtil::ReadFile(*path, &error);
    if (!text) {
        Debug::LogError("Resources: cannot read " + error);
        return std::nullopt;
    }
    std::optional<Json> document = ParseJson(*text, &error);
    if (!document) {
        Debug::LogError("Resources: " + *path + ": " + error);
    }
    return document;
}

std::vector<std::pair<std::string, Json>> Resources::LoadAllJson(std::string_view folder) {
    std::vector<std::pair<std::string, Json>> documents;
    if (!CheckName(folder, "folder")) {
        return documents;
    }
    const fs::path dir = fs::path(Application::dataPath()) / fs::path(folder);
    if (!FileUtil::IsDirectory(dir)) {
        return documents;
    }
    std::string error;
    const std::vector<fs::path> files = FileUtil::ListFiles(dir, "json", &error);
    if (!error.empty()) {
        Debug::LogError("Resources: cannot list " + error);
    }
    for (const fs::path& file : files) {
        const std::optional<std::string> text = FileUtil::ReadFile(file, &error);
        if (!text) {
            Debug::LogError("Resources: cannot read " + error);
            continue;
        }
        std::optional<Json> document = ParseJson(*text, &error);
        if (!document) {
            Debug::LogError("Resources: " + file.string() + ": " + error);
            continue;
        }
        documents.emplace_back(file.stem().string(), std::move(*document));
    }
    return documents;
}

} // namespace engine
