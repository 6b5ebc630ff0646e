/*
 * Serves process-wide answers from one mutex-guarded state that lives as long as the process. For
 * the folders an override comes first, then an environment variable where one is read, then a
 * default; paths are worked out on each call, so a new override takes effect at once. The folder
 * beside the executable and the device model are looked up once, and the device id is kept per
 * storage folder. The device id needs the persistent folder, so that call comes before the lock is
 * taken. Quitting only records a request and raises an event, and opening an address checks it
 * before any process is started.
 */
#include "engine/io/Application.h"

#include "engine/core/Debug.h"
#include "engine/io/FileUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <ifaddrs.h>
#include <sys/socket.h>
#include <net/if.h>
#include <mutex>
#include <pwd.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef VIREL_VERSION
#define VIREL_VERSION "0.0.0"
#endif
#ifndef VIREL_DATA_DIR
// Relative, so without a build definition the last resort of dataPath() depends on the working
// directory.
#define VIREL_DATA_DIR "data"
#endif
#ifndef VIREL_GENERATED_DATA_DIR
#define VIREL_GENERATED_DATA_DIR ""
#endif

// POSIX leaves this declaration to the program. LaunchDetached passes it on so that the child
// inherits the environment.
extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultFrameRate = -1;

// The mutex guards every field but quitting, which is handed out by reference and is raised and
// cleared without the lock. It is not recursive: code that holds it must not call a public method
// that locks it too.
struct AppState {
    std::mutex mutex;
    std::string persistentOverride;
    std::string dataOverride;
    std::string generatedOverride;
    // The last folder created with success. While the resolved path equals it,
    // persistentDataPath() leaves the disk alone.
    std::string createdPersistentPath;
    // The last folder whose failure was logged; it limits the log, not the attempts.
    std::string failedPersistentPath;
    // The file that deviceId belongs to. When the persistent folder changes this no longer
    // matches, and the id is read or made again.
    std::string deviceIdPath;
    std::string deviceId;
    // Without a value, NDEBUG decides.
    std::optional<bool> debugBuild;
    std::optional<bool> internetOverride;
    // The last answer from the system; internetAskedAt means something only while this holds a
    // value.
    std::optional<bool> internetAnswer;
    std::chrono::steady_clock::time_point internetAskedAt;
    int targetFrameRate = kDefaultFrameRate;
    bool quitRequested = false;
    Application::Launcher launcher;
    Event<> quitting;
};

// Built on first use, so even a static initializer elsewhere can call the facade. The language
// makes that first construction thread-safe.
AppState& State() {
    static AppState state;
    return state;
}

// An unset variable and an empty one both give "", so callers treat them alike.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) {
        return home;
    }
    // getpwuid_r puts the strings that entry points to in this buffer, so pw_dir has to be copied
    // into the returned string before the function ends.
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is reported as 0 with found left null, so the return code alone is not
    // enough.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return std::string();
}

// Only works out the name and creates nothing; the caller holds the mutex. The two overrides are
// used as given, without a "virel" folder added. XDG_DATA_HOME=/srv/d gives /srv/d/virel; with
// "srv/d" it is skipped, and HOME=/home/u gives /home/u/.local/share/virel.
std::string ResolvePersistentPath(const AppState& state) {
    if (!state.persistentOverride.empty()) {
        return state.persistentOverride;
    }
    std::string dir = Env("VIREL_DATA_DIR_OVERRIDE");
    if (!dir.empty()) {
        return dir;
    }
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute()) {
        return (fs::path(xdg) / "virel").string();
    }
    const std::string home = HomeFolder();
    if (!home.empty()) {
        return (fs::path(home) / ".local" / "share" / "virel").string();
    }
    // Reached only when no home folder is known. The error_code overload reports a missing
    // temporary folder without throwing.
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return ((ec ? fs::path("/tmp") : temp) / "virel").string();
}

// The executable's folder is fixed for the life of the process, so look once.
const std::string& DataFolderBesideExecutable() {
    static const std::string found = [] {
        std::error_code ec;
        // The kernel's link to the running binary, so the result depends on neither the working
        // directory nor argv[0].
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) {
            return std::string();
        }
        const fs::path dir = exe.parent_path();
        // For /opt/app/bin/game this tries /opt/app/bin/data, then /opt/app/data. Finding neither
        // is remembered as well.
        for (const fs::path& candidate : {dir / "data", dir.parent_path() / "data"}) {
            if (FileUtil::IsDirectory(candidate)) {
                return candidate.string();
            }
        }
        return std::string();
    }();
    return found;
}

std::string Trim(std::string text) {
    // isspace is undefined for negative values, hence the unsigned char here and in the other
    // character tests.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && isSpace(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    return text.substr(start);
}

// Accepts exactly the form NewDeviceId() makes: 32 lowercase hex digits. isxdigit also takes A to
// F, so capitals are ruled out separately.
bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string NewDeviceId() {
    std::random_device source;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    // Four 32-bit words of eight hex digits each give the 32 characters. The lowest four bits come
    // first, so 0x1234ABCD is written "dcba4321".
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        for (int nibble = 0; nibble < 8; ++nibble) {
            id += digits[bits & 0xF];
            bits >>= 4;
        }
    }
    return id;
}

// "pt_BR.UTF-8" -> "pt"; the C locale speaks English; anything else unusable gives "".
std::string LanguageOfLocale(std::string_view locale) {
    // Tested before the loop, which would cut "C.UTF-8" down to the single letter "c" and drop it.
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
        return "en";
    }
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        // One odd character before the separator rejects the whole name: "e1_US" gives "".
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return std::string();
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Only two-letter codes pass. "fil_PH" gives "", and systemLanguage() moves on to its next
    // source.
    return code.size() == 2 ? code : std::string();
}

// The characters a scheme may contain after its first; UrlProblem() checks separately that the
// first is a letter.
bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Empty when the address may be opened, else why not.
std::string UrlProblem(std::string_view url) {
    if (url.empty()) {
        return "the address is empty";
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses line breaks and tabs anywhere in the address. Bytes from 0x80 up pass, so UTF-8
        // text is let through.
        if (byte < 0x20 || byte == 0x7F) {
            return "the address contains control characters";
        }
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return "the address has no scheme";
    }
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!IsSchemeChar(c)) {
            return "the address has no scheme";
        }
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/') {
            return "the address has no host";
        }
        return std::string();
    }
    if (scheme == "mailto") {
        return rest.empty() ? "the address has no recipient" : std::string();
    }
    // Anything not listed above is refused, so a file: address never reaches the opener.
    return "scheme '" + scheme + "' is not allowed (only http, https and mailto)";
}

// Starts argv[0] (searched on PATH) without a shell and without waiting for it.
bool LaunchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        // posix_spawnp wants char* but does not change the text. The pointers refer to the strings
        // in argv, which outlive the call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // The argument array must end in a null pointer; the reserve above counts it.
    args.push_back(nullptr);
    pid_t child = 0;
    // The error number is the return value and not errno, so result is what goes to strerror.
    const int result = ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (result != 0) {
        Debug::LogError("Application: cannot start " + argv[0] + ": " + std::strerror(result));
        return false;
    }
    // Reap the opener when it exits so it does not linger as a zombie; nobody waits for its answer.
    std::thread([child] {
        // Waits for this one pid, so the exit status of other children is left to whoever started
        // them. A signal only restarts the wait.
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

// Returns the path even when the folder cannot be created; the caller then meets the failure on
// its own file access.
std::string Application::persistentDataPath() {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string path = ResolvePersistentPath(state);
    if (path != state.createdPersistentPath) {
        std::string error;
        if (FileUtil::CreateDirectories(path, &error)) {
            state.createdPersistentPath = path;
        } else if (path != state.failedPersistentPath) {
            // Retried on every call, but reported once: the preference store asks often.
            state.failedPersistentPath = path;
            Debug::LogError("Application: cannot create the persistent data folder: " + error);
        }
    }
    return path;
}

// Only stores the override. The next persistentDataPath() call sees a path other than the created
// one and makes the folder.
void Application::SetPersistentDataPath(const std::string& dir) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.persistentOverride = dir;
}

std::string Application::dataPath() {
    AppState& state = State();
    {
        // The lock covers only the override; the remaining sources are the environment and a value
        // that is set once.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.dataOverride.empty()) {
            return state.dataOverride;
        }
    }
    // Taken as given, without looking whether the folder exists, unlike the candidates beside the
    // executable.
    std::string dir = Env("VIREL_RESOURCES_DIR");
    if (!dir.empty()) {
        return dir;
    }
    const std::string& beside = DataFolderBesideExecutable();
    if (!beside.empty()) {
        return beside;
    }
    return VIREL_DATA_DIR;
}

void Application::SetDataPath(const std::string& dir) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.dataOverride = dir;
}

std::string Application::generatedDataPath() {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.generatedOverride.empty() ? std::string(VIREL_GENERATED_DATA_DIR) : state.generatedOverride;
}

void Application::SetGeneratedDataPath(const std::string& dir) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.generatedOverride = dir;
}

std::string Application::version() { return VIREL_VERSION; }

bool Application::isDebugBuild() {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.debugBuild) {
        return *state.debugBuild;
    }
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Application::SetDebugBuild(bool debug) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.debugBuild = debug;
}

std::string Application::deviceModel() {
    static const std::string model = [] {
        // The text in this system file ends in a line break, so it is trimmed before the
        // comparisons. An unreadable or blank file gives "PC".
        const std::optional<std::string> text = FileUtil::ReadFile("/sys/devices/virtual/dmi/id/product_name");
        const std::string name = text ? Trim(*text) : std::string();
        // Boards without a filled-in product name report these placeholders.
        for (const char* placeholder : {"To Be Filled By O.E.M.", "To be filled by O.E.M.", "System Product Name",
                                        "Default string", "None"}) {
            if (name == placeholder) {
                return std::string("PC");
            }
        }
        return name.empty() ? std::string("PC") : name;
    }();
    return model;
}

std::string Application::deviceUniqueIdentifier() {
    // persistentDataPath() takes the same mutex, so it has to run before the lock below or the
    // thread would deadlock on itself.
    const fs::path file = fs::path(persistentDataPath()) / "device-id";
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.deviceIdPath == file.string() && !state.deviceId.empty()) {
        return state.deviceId;
    }
    std::string id;
    if (const std::optional<std::string> stored = FileUtil::ReadFile(file)) {
        id = Trim(*stored);
        if (!IsDeviceId(id)) {
            Debug::LogWarning("Application: " + file.string() + " does not hold a device id; making a new one");
            id.clear();
        }
    }
    if (id.empty()) {
        // The new id is kept in memory even when storing it fails: it stays the same for this
        // folder during the run, but the next start makes another.
        id = NewDeviceId();
        std::string error;
        if (!FileUtil::WriteFileAtomic(file, id + "\n", &error)) {
            Debug::LogError("Application: cannot store the device id: " + error);
        }
    }
    state.deviceIdPath = file.string();
    state.deviceId = id;
    return id;
}

std::string Application::systemLanguage() {
    const std::string languages = Env("LANGUAGE");
    std::size_t start = 0;
    while (start <= languages.size() && !languages.empty()) {
        // LANGUAGE is a colon-separated list in order of preference. With "fil:de_DE" the first
        // part ends at 3 and gives "", the second runs from 4 to 9 and gives "de". On the last
        // part end is the length, so start passes it and the loop stops.
        const std::size_t end = std::min(languages.find(':', start), languages.size());
        const std::string code = LanguageOfLocale(std::string_view(languages).substr(start, end - start));
        if (!code.empty()) {
            return code;
        }
        start = end + 1;
    }
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. A value that yields no code falls through
    // to the next variable.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string locale = Env(name);
        if (locale.empty()) {
            continue;
        }
        const std::string code = LanguageOfLocale(locale);
        if (!code.empty()) {
            return code;
        }
    }
    return "en";
}

int Application::targetFrameRate() {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.targetFrameRate;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.targetFrameRate = framesPerSecond;
}

void Application::Quit() {
    AppState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Test and set happen under one lock, so of several threads calling at once only one goes
        // on to raise the event.
        if (state.quitRequested) {
            return;
        }
        state.quitRequested = true;
    }
    // Raised outside the lock: listeners may read the facade.
    state.quitting.Invoke();
}

bool Application::QuitRequested() {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.quitRequested;
}

Event<>& Application::quitting() { return State().quitting; }

bool Application::OpenURL(std::string_view url) {
    const std::string problem = UrlProblem(url);
    if (!problem.empty()) {
        Debug::LogError("Application::OpenURL refused '" + std::string(url) + "': " + problem);
        return false;
    }
    // Copied under the lock and called after it is released, so a launcher may itself use the
    // facade.
    Launcher launcher;
    {
        AppState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        launcher = state.launcher;
    }
    // No shell reads the address, so characters such as & in a query need no quoting.
    const std::vector<std::string> argv{"xdg-open", std::string(url)};
    const bool started = launcher ? launcher(argv) : LaunchDetached(argv);
    // LaunchDetached() has already logged the system's reason; this line adds the address. Success
    // means only that the opener started, not that it showed the page.
    if (!started) {
        Debug::LogError("Application::OpenURL could not start the desktop opener for '" + std::string(url) + "'");
    }
    return started;
}

void Application::SetLauncher(Launcher launcher) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.launcher = std::move(launcher);
}

namespace {

bool AnyNetworkUp() {
    ifaddrs* interfaces = nullptr;
    // A failed query counts as no network.
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !up; entry = entry->ifa_next) {
        // An interface without an address is listed with a null ifa_addr, so this test must come
        // before the family is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        // An interface is listed once per address, link-level ones included; only an IPv4 or IPv6
        // entry counts. IFF_UP says the interface is enabled, IFF_RUNNING that it is operational,
        // and both are needed.
        const int family = entry->ifa_addr->sa_family;
        up = (family == AF_INET || family == AF_INET6) && (entry->ifa_flags & IFF_UP) != 0 &&
             (entry->ifa_flags & IFF_RUNNING) != 0;
    }
    freeifaddrs(interfaces);
    return up;
}

} // namespace

bool Application::internetReachable() {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.internetOverride) {
        return *state.internetOverride;
    }
    const auto now = std::chrono::steady_clock::now();
    // An answer from second 10.0 serves a call at 10.4, and a call at 11.0 asks again. The steady
    // clock keeps this independent of changes to the system time. The lock stays held during the
    // query, so other threads wait and share the result.
    if (!state.internetAnswer || now - state.internetAskedAt >= std::chrono::seconds(1)) {
        state.internetAnswer = AnyNetworkUp();
        state.internetAskedAt = now;
    }
    return *state.internetAnswer;
}

void Application::SetInternetReachableOverride(std::optional<bool> reachable) {
    AppState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The cached answer stays, so clearing the override can return one that is less than a second
    // old.
    state.internetOverride = reachable;
}

void Application::ResetForTests() {
    AppState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.persistentOverride.clear();
        state.dataOverride.clear();
        state.generatedOverride.clear();
        // Forgetting the created folder makes the next persistentDataPath() call create it again,
        // even if a test has deleted it.
        state.createdPersistentPath.clear();
        state.failedPersistentPath.clear();
        state.deviceIdPath.clear();
        state.deviceId.clear();
        state.debugBuild.reset();
        state.internetOverride.reset();
        // Enough to force a new query; internetAskedAt is not read without an answer.
        state.internetAnswer.reset();
        state.targetFrameRate = kDefaultFrameRate;
        state.quitRequested = false;
        state.launcher = nullptr;
    }
    // Outside the lock, as in Quit(). The device model and the folder found beside the executable
    // are not reset.
    state.quitting.Clear();
}

} // namespace engine
