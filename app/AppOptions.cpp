/*
 * Turns the argument list into an AppOptions value and judges the names, folder and video driver
 * that the caller passes in later. ParseAppOptions walks the arguments once, lets TakeValue
 * consume the one after a flag, and stops at the first error. Whether a level exists or a folder
 * can be written is no part of parsing: the caller runs LevelNameOf, then CheckLevel, and
 * CheckDataDir on the parsed values. Failures come back as a return value plus a message in
 * `error`, which may be null, so printing and exiting stay with the caller. No state is kept
 * between calls.
 */
#include "app/AppOptions.h"

#include "app/SettingsPageOption.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/io/FileUtil.h"

namespace app {

namespace {

// Copies the argument after position `i` into `out` and moves `i` onto it, so the caller's loop
// does not read the value as a flag. With {"--frames", "5"} and i = 0, `out` becomes "5" and `i`
// 1, and the loop's own ++i goes on to 2. On failure `i` and `out` stay as they were.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& flag, std::string& out,
               std::string* error) {
    // The bounds test has to come first, as the others read args[i + 1]. A value starting with
    // "--" counts as missing, so "--scene --headless" is an error and not a scene called
    // "--headless". A single dash passes, which lets "--seed -5" through.
    if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
        if (error != nullptr) {
            *error = flag + " needs a value";
        }
        return false;
    }
    out = args[++i];
    return true;
}

} // namespace

std::string AppUsage() {
    // The literals join into one string at compile time. The conditional line sits in the middle
    // of that expression, which is why the semicolon stands alone after the #endif.
    return "usage: virel [options]\n"
           "  --help             show this text\n"
           "  --headless         run without a window\n"
           "  --frames N         stop after N frames\n"
           "  --scene NAME       start in scene NAME\n"
           "  --level NAME       start a match on level NAME at once, for development (without --level or --scene\n"
           "                     the game starts as a player knows it: splash, sign-in, lobby)\n"
           "  --data-dir DIR     keep saves and settings in DIR\n"
           "  --cloud-dir DIR    keep the platform's cloud saves in DIR (default: $VIREL_CLOUD_DIR, else 'cloud' beside\n"
           "                     the data folder); game processes with different data folders share it\n"
           "  --screenshot FILE  write a PNG of the screen after the last frame (--frames N, 1 if not given) and exit\n"
           "  --grading MODE     grade colours by built-in, fullscreen, inline or none in place of the scene's choice\n"
           "  --seed N           play every match from seed N (a whole number), so it can be replayed\n"
           "  --settings PAGE    open the settings (in a match: the pause menu) on PAGE: main, audio, video, gameplay,\n"
           "                     languages, savedata, studio or controller (the pause menu's)\n"
#ifdef VIREL_DEVELOPMENT_TOOLS
           "  --developer-panel  open the developer panel at the start (shown in --screenshot too)\n"
#endif
           ;
}

// Options given twice keep the last value, as each branch simply assigns. On an error the
// half-filled options are dropped as a whole.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error) {
    AppOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Stays bound to the flag even after TakeValue has moved `i` on to the value.
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument next to --help is still reported as an
            // error.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!TakeValue(args, i, arg, value, error)) {
                return std::nullopt;
            }
            int frames = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
            // from_chars stops at the first character it cannot use, so "10x" parses as 10 but
            // `end` falls short of the text's end and the value is refused. A number too large for
            // an int sets `ec`. Negative counts are refused because -1 is the default that means
            // no limit.
            if (ec != std::errc() || end != value.data() + value.size() || frames < 0) {
                if (error != nullptr) {
                    *error = "--frames takes a whole number of 0 or more, not '" + value + "'";
                }
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--seed") {
            if (!TakeValue(args, i, arg, value, error)) {
                return std::nullopt;
            }
            int seed = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            // Negative seeds are fine here, unlike frame counts; text after the number or a value
            // outside int's range is not.
            if (ec != std::errc() || end != value.data() + value.size()) {
                if (error != nullptr) {
                    *error = "--seed takes a whole number, not '" + value + "'";
                }
                return std::nullopt;
            }
            // The field is an optional, so a seed of 0 stays distinct from no seed at all.
            options.seed = seed;
        } else if (arg == "--scene") {
            if (!TakeValue(args, i, arg, options.scene, error)) {
                return std::nullopt;
            }
        } else if (arg == "--level") {
            if (!TakeValue(args, i, arg, options.level, error)) {
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!TakeValue(args, i, arg, options.dataDir, error)) {
                return std::nullopt;
            }
        } else if (arg == "--grading") {
            if (!TakeValue(args, i, arg, options.grading, error)) {
                return std::nullopt;
            }
            const std::string& g = options.grading;
            // main.cpp maps these names to modes and treats whatever is not one of the first three
            // as none. A name added here needs a case there too, or it would quietly turn grading
            // off.
            if (g != "built-in" && g != "fullscreen" && g != "inline" && g != "none") {
                if (error != nullptr) {
                    *error = "--grading takes built-in, fullscreen, inline or none, not '" + g + "'";
                }
                return std::nullopt;
            }
        } else if (arg == "--cloud-dir") {
            if (!TakeValue(args, i, arg, options.cloudDir, error)) {
                return std::nullopt;
            }
        } else if (arg == "--settings") {
            if (!TakeValue(args, i, arg, options.settings, error)) {
                return std::nullopt;
            }
            // The page table in SettingsPageOption.cpp decides what is valid, but the message
            // below and the usage text spell the names out, so a new page has to be added in all
            // three.
            if (!SettingsPageType(options.settings)) {
                if (error != nullptr) {
                    *error = "--settings takes main, audio, video, gameplay, languages, savedata, studio or controller, not '" +
                             options.settings + "'";
                }
                return std::nullopt;
            }
#ifdef VIREL_DEVELOPMENT_TOOLS
        } else if (arg == "--developer-panel") {
            // In builds without the development tools this branch is not compiled, and the flag
            // ends up in the last branch as an unknown option.
            options.developerPanel = true;
#endif
        } else if (arg == "--screenshot") {
            if (!TakeValue(args, i, arg, options.screenshot, error)) {
                return std::nullopt;
            }
        } else {
            if (error != nullptr) {
                *error = "unknown option '" + arg + "'";
            }
            return std::nullopt;
        }
    }
    // Tested after the loop because the two flags can come in either order.
    if (!options.screenshot.empty() && options.headless) {
        if (error != nullptr) {
            *error = "--screenshot needs a window; leave out --headless";
        }
        return std::nullopt;
    }
    return options;
}

// A name that is itself in the list wins, so a level really called "Level_X" is kept whole. The
// prefix is cut only when the rest is in the list: "Level_Boss_Sun" becomes "Boss_Sun" if that is
// there. Other names come back unchanged, so CheckLevel can quote what was typed.
std::string LevelNameOf(const std::string& level, const std::vector<std::string>& shippedLevels) {
    constexpr std::string_view kScenePrefix = "Level_";
    if (std::find(shippedLevels.begin(), shippedLevels.end(), level) == shippedLevels.end() &&
        level.rfind(kScenePrefix, 0) == 0) {
        const std::string bare = level.substr(kScenePrefix.size());
        if (std::find(shippedLevels.begin(), shippedLevels.end(), bare) != shippedLevels.end()) {
            return bare;
        }
    }
    return level;
}

bool CheckLevel(const std::string& level, const std::vector<std::string>& shippedLevels, std::string* error) {
    if (std::find(shippedLevels.begin(), shippedLevels.end(), level) != shippedLevels.end()) {
        return true;
    }
    if (error != nullptr) {
        std::string names;
        for (const std::string& name : shippedLevels) {
            // The separator goes before every name but the first: "A" and "B" give "A, B".
            names += (names.empty() ? "" : ", ") + name;
        }
        *error = "there is no level named '" + level + "'; the levels are: " + (names.empty() ? "(none)" : names);
    }
    return false;
}

// Leaves the folder behind when it had to be created, even if the write test then fails.
bool CheckDataDir(const std::string& dir, std::string* error) {
    namespace fs = std::filesystem;
    // Returns false whether or not a message is wanted, so each check can end with `return
    // fail(...)`.
    auto fail = [&](const std::string& reason) {
        if (error != nullptr) {
            *error = "the data folder '" + dir + "' cannot be used: " + reason;
        }
        return false;
    };
    std::error_code ec;
    // The error_code forms do not throw on a filesystem error. If exists() fails it returns false,
    // and the creation step below gets to give the reason.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        return fail("it is not a folder");
    }
    std::string reason;
    if (!engine::FileUtil::CreateDirectories(dir, &reason)) {
        return fail(reason);
    }
    // Permissions say little (a read-only mount, another user): writing a file is the test.
    const fs::path probe = fs::path(dir) / ".virel-write-test";
    if (!engine::FileUtil::WriteFileAtomic(probe, "ok", &reason)) {
        return fail(reason);
    }
    engine::FileUtil::DeleteFile(probe);
    return true;
}

// A null or empty `requested` counts as not asked for. Any other request gives false, whichever
// driver it names, because the player then chose it.
bool IsSilentFallbackDriver(const char* chosen, const char* requested) {
    if (requested != nullptr && requested[0] != '\0') {
        return false;
    }
    // A std::string must not be built from a null pointer, so no driver becomes empty text, which
    // matches neither name.
    const std::string driver = chosen != nullptr ? chosen : "";
    return driver == "offscreen" || driver == "dummy";
}

} // namespace app
