#pragma once
// File helpers of the cloud framework. None of them throws or logs: each
// reports failure by its result. Whole-file writes are atomic and durable: a
// temporary file in the same folder is written, flushed to disk, renamed over
// the target and the folder flushed, so after a crash at any moment the target
// holds the old content or the new, never a mix.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/FileUtil.h"

namespace kestrel {

using Bytes = std::vector<std::uint8_t>;

// Whether an atomic write waits for the disk (fsync of the file and its folder).
using FileSync = engine::FileSync;

class CloudFileUtils {
public:
    static bool FileExist(const std::string& path);
    static bool FileCopy(const std::string& from, const std::string& to, bool overwrite);
    static bool FileDelete(const std::string& path);
    static bool FileReadBytes(const std::string& path, Bytes& bytes);
    static bool FileWriteBytes(const std::string& path, const Bytes& bytes, FileSync sync = FileSync::Durable);
    static bool FileReadText(const std::string& path, std::string& text);
    static bool FileWriteText(const std::string& path, const std::string& text);
    static bool CreateFolder(const std::string& path);
    static bool DeleteFolder(const std::string& path);
    static bool DirectoryCopy(const std::string& from, const std::string& to);
    // Full paths of the top-level files whose name ends in "." + ext, sorted by name.
    static std::vector<std::string> GetAllFileByExt(const std::string& path, const std::string& ext);
    static Bytes StringToByteArray(const std::string& text);
    static std::string ByteArrayToString(const Bytes& bytes);
    static std::string GetRootPersistentData();
    static std::string GetDefaultAccountPersistentData();

    // An id may become one file or folder name: not empty, not "." or "..", and
    // free of path separators and NUL, so it can never name a place elsewhere.
    static bool IsSafeName(const std::string& name);
    // Removes the temporaries that a write cut short by a crash left in the folder.
    static void DeleteStaleTemporaryFiles(const std::string& folder);

    static std::string Combine(const std::string& folder, const std::string& name);
};

} // namespace kestrel
