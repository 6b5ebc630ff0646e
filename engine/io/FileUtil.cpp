/*
 * File access that reports file system failures through the return value, with an optional
 * message, and not by exceptions. A write goes to a hidden temporary file beside the target and is
 * then renamed over it, so a reader finds the old content or the new, never a part. A durable
 * write also flushes the file before the rename and the folder after it. Listing returns sorted
 * results, or nothing at all if the folder cannot be read to its end.
 */
#include "engine/io/FileUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Callers that want no text pass null. The string is written only on failure, so success leaves
// its old content.
void SetError(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

std::string Describe(const fs::path& path, const std::string& what) { return path.string() + ": " + what; }

std::string ErrnoText(int code) { return std::strerror(code); }

// Closes the descriptor on every path out of WriteFileAtomic.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }
    // Can be called twice: the first call returns the result of close, and later ones, the
    // destructor's included, do nothing.
    bool Close() {
        if (_fd < 0) {
            return true;
        }
        const int result = ::close(_fd);
        // Cleared even when close fails, because Linux has released the number by then and a
        // second close could hit a file opened since.
        _fd = -1;
        return result == 0;
    }

private:
    int _fd;
};

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // write may take fewer bytes than offered: if 4 of 10 are taken, data moves on by 4 and 6
        // are left. On failure errno is still that of write when the caller reads it.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

fs::path TemporaryPathFor(const fs::path& path) {
    // Unique per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    // For "/x/save.json" in process 42 the first name is ".save.json", the marker, then "42-0". It
    // stays in the target's folder because rename cannot cross file systems.
    const std::string name = "." + path.filename().string() + FileUtil::kTemporaryMarker + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

void SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent, which means the current folder. A failure here is not
    // reported, as the new content is already in place.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    FileDescriptor dir(fd);
    ::fsync(fd);
}

} // namespace

std::optional<std::string> FileUtil::ReadFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    // Linux lets a folder be opened for reading and fails only at the read, so it is caught here
    // with a clearer message.
    if (fs::is_directory(path, ec)) {
        SetError(error, Describe(path, "is a directory"));
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, Describe(path, ErrnoText(errno)));
        return std::nullopt;
    }
    FileDescriptor file(fd);
    std::string content;
    char buffer[16384];
    // Reads until read returns 0 and does not ask for the size first, since system files such as
    // the one behind deviceModel() can report a size that differs from their content.
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetError(error, Describe(path, ErrnoText(errno)));
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

bool FileUtil::WriteFileAtomic(const fs::path& path, std::string_view content, std::string* error, FileSync sync) {
    // A path such as "saves/" names no file to rename onto.
    if (path.filename().empty()) {
        SetError(error, Describe(path, "no file name"));
        return false;
    }
    const fs::path temporary = TemporaryPathFor(path);
    // O_EXCL makes an existing file of this name an error, so no other content is overwritten.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, Describe(temporary, ErrnoText(errno)));
        return false;
    }
    FileDescriptor file(fd);
    // fsync before the rename: otherwise a crash can leave the new name on an empty file.
    if (!WriteAll(fd, content) || (sync == FileSync::Durable && ::fsync(fd) != 0)) {
        // Saved first, because close and unlink may change errno.
        const int code = errno;
        file.Close();
        ::unlink(temporary.c_str());
        SetError(error, Describe(temporary, ErrnoText(code)));
        return false;
    }
    // Some file systems report a write error only at close, so the rename has to wait for this
    // result.
    if (!file.Close()) {
        const int code = errno;
        ::unlink(temporary.c_str());
        SetError(error, Describe(temporary, ErrnoText(code)));
        return false;
    }
    // Replaces an existing target in one step; if it fails, the old file is untouched.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        SetError(error, Describe(path, ErrnoText(code)));
        return false;
    }
    // The rename lives in the folder; flush it too so it survives a power cut.
    if (sync == FileSync::Durable) {
        SyncFolder(path.parent_path());
    }
    return true;
}

bool FileUtil::Exists(const fs::path& path) {
    std::error_code ec;
    // An error, such as a folder that may not be searched, counts as false.
    return fs::exists(path, ec);
}

bool FileUtil::IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileUtil::CreateDirectories(const fs::path& path, std::string* error) {
    std::error_code ec;
    // An existing folder is no error, so ec is tested and not the return value.
    fs::create_directories(path, ec);
    if (ec) {
        SetError(error, Describe(path, ec.message()));
        return false;
    }
    if (!fs::is_directory(path, ec)) {
        SetError(error, Describe(path, "exists and is not a directory"));
        return false;
    }
    return true;
}

bool FileUtil::DeleteFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    // A missing file sets no error, so true means that nothing is left at the path. An empty
    // folder is removed too.
    fs::remove(path, ec);
    if (ec) {
        SetError(error, Describe(path, ec.message()));
        return false;
    }
    return true;
}

std::vector<fs::path> FileUtil::ListFiles(const fs::path& dir, std::string_view extension, std::string* error) {
    std::string wanted(extension);
    // "json" and ".json" ask for the same files; an empty extension matches every regular file.
    if (!wanted.empty() && wanted.front() != '.') {
        wanted.insert(wanted.begin(), '.');
    }
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        SetError(error, Describe(dir, ec.message()));
        return files;
    }
    // A failed increment turns the iterator into the end one, so the loop stops and ec is looked
    // at afterwards.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code typeError;
        // Uses its own error code, so an entry that vanishes meanwhile is skipped without ending
        // the listing. Subfolders are skipped and not entered.
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const fs::path& file = it->path();
        if (wanted.empty() || file.extension() == wanted) {
            files.push_back(file);
        }
    }
    if (ec) {
        SetError(error, Describe(dir, ec.message()));
        return {};
    }
    // Folder order is unspecified, so names are sorted by byte value: "B" comes before "a", and
    // "10" before "9".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

} // namespace engine
