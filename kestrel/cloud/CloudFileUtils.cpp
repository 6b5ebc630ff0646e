#include "kestrel/cloud/CloudFileUtils.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/io/Application.h"
#include "kestrel/cloud/CloudConstant.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

bool WriteAtomic(const fs::path& target, const std::uint8_t* data, std::size_t size, FileSync sync) {
    return engine::FileUtil::WriteFileAtomic(target, std::string_view(reinterpret_cast<const char*>(data), size),
                                             nullptr, sync);
}

} // namespace

bool CloudFileUtils::FileExist(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool CloudFileUtils::FileCopy(const std::string& from, const std::string& to, bool overwrite) {
    if (from.empty() || to.empty()) {
        return false;
    }
    if (!overwrite && FileExist(to)) {
        return false;
    }
    Bytes bytes;
    if (!FileReadBytes(from, bytes)) {
        return false;
    }
    return FileWriteBytes(to, bytes);
}

bool CloudFileUtils::FileDelete(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

bool CloudFileUtils::FileReadBytes(const std::string& path, Bytes& bytes) {
    bytes.clear();
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return false;
    }
    const std::optional<std::string> content = engine::FileUtil::ReadFile(path);
    if (!content) {
        return false;
    }
    bytes.assign(content->begin(), content->end());
    return true;
}

bool CloudFileUtils::FileWriteBytes(const std::string& path, const Bytes& bytes, FileSync sync) {
    if (path.empty()) {
        return false;
    }
    return WriteAtomic(path, bytes.data(), bytes.size(), sync);
}

bool CloudFileUtils::FileReadText(const std::string& path, std::string& text) {
    text.clear();
    Bytes bytes;
    if (!FileReadBytes(path, bytes)) {
        return false;
    }
    text = ByteArrayToString(bytes);
    return true;
}

bool CloudFileUtils::FileWriteText(const std::string& path, const std::string& text) {
    if (path.empty()) {
        return false;
    }
    return WriteAtomic(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), FileSync::Durable);
}

bool CloudFileUtils::CreateFolder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec && fs::is_directory(path, ec);
}

bool CloudFileUtils::DeleteFolder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool CloudFileUtils::DirectoryCopy(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (from.empty() || to.empty() || !fs::is_directory(from, ec)) {
        return false;
    }
    std::vector<fs::path> files;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    if (ec || files.empty()) {
        return false;
    }
    if (!DeleteFolder(to) || !CreateFolder(to)) {
        return false;
    }
    bool ok = true;
    for (const fs::path& file : files) {
        ok = FileCopy(file.string(), (fs::path(to) / file.filename()).string(), true) && ok;
    }
    return ok;
}

std::vector<std::string> CloudFileUtils::GetAllFileByExt(const std::string& path, const std::string& ext) {
    std::vector<std::string> files;
    if (path.empty()) {
        return files;
    }
    const std::string suffix = "." + ext;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            files.push_back(it->path().string());
        }
    }
    if (ec) {
        return {};
    }
    std::sort(files.begin(), files.end());
    return files;
}

Bytes CloudFileUtils::StringToByteArray(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string CloudFileUtils::ByteArrayToString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string CloudFileUtils::GetRootPersistentData() {
    return Combine(engine::Application::persistentDataPath(), CloudConstant::CLOUD_PERSISTENT_FOLDER);
}

std::string CloudFileUtils::GetDefaultAccountPersistentData() {
    return Combine(GetRootPersistentData(), CloudConstant::DEFAULT_ACCOUNT_FOLDER);
}

bool CloudFileUtils::IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void CloudFileUtils::DeleteStaleTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!name.empty() && name.front() == '.' && name.find(engine::FileUtil::kTemporaryMarker) != std::string::npos &&
            it->is_regular_file(typeError)) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& file : stale) {
        fs::remove(file, ec);
    }
}

std::string CloudFileUtils::Combine(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

} // namespace kestrel
