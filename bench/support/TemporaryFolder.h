#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "virel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace bench
