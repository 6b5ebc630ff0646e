#pragma once
// File helpers that report failure as a result instead of throwing. They do not
// log: the caller knows what the file was for and words the message.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Durable flushes the file and its folder before reporting success (a power cut keeps
// either the old or the new content); NoSync leaves flushing to the system.
enum class FileSync { Durable, NoSync };

class FileUtil {
public:
    // The whole file, or nullopt (with the reason in *error) when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

    // Writes a temporary file beside the target and renames it over the target, so a
    // reader sees either the old content or the new, never a half-written file.
    static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr,
                                FileSync sync = FileSync::Durable);

    // Marks the temporary files WriteFileAtomic leaves behind when the process dies mid-write.
    static constexpr const char* kTemporaryMarker = ".tmp-";

    static bool Exists(const std::filesystem::path& path);
    static bool IsDirectory(const std::filesystem::path& path);
    static bool CreateDirectories(const std::filesystem::path& path, std::string* error = nullptr);

    // False only on an error; a file that is already absent counts as deleted.
    static bool DeleteFile(const std::filesystem::path& path, std::string* error = nullptr);

    // Regular files directly inside dir whose extension matches ("json" or ".json";
    // empty matches all), sorted by file name. Empty with *error set when dir cannot be listed.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir, std::string_view extension,
                                                        std::string* error = nullptr);
};

} // namespace engine
