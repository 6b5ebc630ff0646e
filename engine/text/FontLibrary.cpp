#include "engine/text/FontLibrary.h"

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/Resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigName = "fonts/fonts";
constexpr const char* kDefaultFamily = "Default";

// The folders a font file is looked for in after data/fonts: the user's and the system's font
// folders as the XDG base directories name them.
std::vector<fs::path> SystemFontFolders() {
    std::vector<fs::path> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome != '\0') {
        folders.emplace_back(fs::path(dataHome) / "fonts");
    } else if (home != nullptr && *home != '\0') {
        folders.emplace_back(fs::path(home) / ".local/share/fonts");
    }
    if (home != nullptr && *home != '\0') {
        folders.emplace_back(fs::path(home) / ".fonts");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = (dataDirs != nullptr && *dataDirs != '\0') ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) {
            folders.emplace_back(fs::path(dirs.substr(start, end - start)) / "fonts");
        }
        start = end + 1;
    }
    return folders;
}

} // namespace

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&_library) != 0) {
        _library = nullptr;
        Debug::LogError("FontLibrary: FreeType could not be initialised; no text will be drawn");
    }
}

FontLibrary::~FontLibrary() {
    _fontsByFile.clear();  // faces before the library that made them
    if (_library != nullptr) {
        FT_Done_FreeType(_library);
    }
}

Json FontLibrary::DefaultConfiguration() {
    return Json::parse(R"({
        "families": {
            "Default": {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"},
            "Thai": {"regular": "Garuda.ttf", "bold": "Garuda-Bold.ttf"}
        },
        "scriptFallbacks": {"Thai": ["Thai"], "Arab": ["Default"], "Hebr": ["Default"]},
        "fallbacks": ["Default", "Thai"]
    })");
}

void FontLibrary::EnsureConfigured() {
    if (_configured) {
        return;
    }
    std::optional<Json> document = Resources::LoadJson(kConfigName);
    if (!document) {
        Debug::LogError("FontLibrary: data/fonts/fonts.json is missing or unreadable; using the built-in fonts");
        Configure(DefaultConfiguration());
        return;
    }
    Configure(*document);
}

void FontLibrary::Configure(const Json& document) {
    std::string error;
    if (!Apply(document, error)) {
        Debug::LogError("FontLibrary: " + error + "; using the built-in fonts");
        std::string ignored;
        Apply(DefaultConfiguration(), ignored);
    }
    _configured = true;
    _warnedFamilies.clear();
    ++_revision;
}

void FontLibrary::Reset() {
    _configured = false;
    _families.clear();
    _scriptFallbacks.clear();
    _fallbacks.clear();
    _warnedFamilies.clear();
    ++_revision;
}

bool FontLibrary::Apply(const Json& document, std::string& error) {
    std::map<std::string, Family, std::less<>> families;
    std::map<std::uint32_t, std::vector<std::string>> scriptFallbacks;
    std::vector<std::string> fallbacks;

    if (!document.is_object() || !document.contains("families") || !document["families"].is_object()) {
        error = "fonts.json needs a \"families\" object";
        return false;
    }
    for (const auto& [name, entry] : document["families"].items()) {
        if (!entry.is_object() || !entry.contains("regular") || !entry["regular"].is_string()) {
            error = "font family \"" + name + "\" needs a \"regular\" file name";
            return false;
        }
        Family family;
        family.regular = entry["regular"].get<std::string>();
        family.bold = family.regular;
        if (entry.contains("bold")) {
            if (!entry["bold"].is_string()) {
                error = "font family \"" + name + "\" has a \"bold\" that is not a file name";
                return false;
            }
            family.bold = entry["bold"].get<std::string>();
        }
        families[name] = family;
    }
    if (families.find(kDefaultFamily) == families.end()) {
        error = "fonts.json has no \"Default\" family";
        return false;
    }
    auto readList = [&](const Json& list, const std::string& where, std::vector<std::string>& out) {
        if (!list.is_array()) {
            error = where + " is not a list of family names";
            return false;
        }
        for (const Json& item : list) {
            if (!item.is_string() || families.find(item.get<std::string>()) == families.end()) {
                error = where + " names " + item.dump() + ", which is not a family";
                return false;
            }
            out.push_back(item.get<std::string>());
        }
        return true;
    };
    if (document.contains("scriptFallbacks")) {
        const Json& scripts = document["scriptFallbacks"];
        if (!scripts.is_object()) {
            error = "\"scriptFallbacks\" is not an object";
            return false;
        }
        for (const auto& [tag, list] : scripts.items()) {
            const hb_script_t script = hb_script_from_string(tag.c_str(), static_cast<int>(tag.size()));
            if (tag.size() != 4 || script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INVALID) {
                error = "\"scriptFallbacks\" key \"" + tag + "\" is not a script tag such as \"Thai\"";
                return false;
            }
            if (!readList(list, "fallbacks of " + tag, scriptFallbacks[static_cast<std::uint32_t>(script)])) {
                return false;
            }
        }
    }
    if (document.contains("fallbacks") && !readList(document["fallbacks"], "\"fallbacks\"", fallbacks)) {
        return false;
    }
    if (std::find(fallbacks.begin(), fallbacks.end(), kDefaultFamily) == fallbacks.end()) {
        fallbacks.push_back(kDefaultFamily);
    }
    _families = std::move(families);
    _scriptFallbacks = std::move(scriptFallbacks);
    _fallbacks = std::move(fallbacks);
    return true;
}

std::string FontLibrary::FindFontFile(const std::string& file) {
    const fs::path asGiven(file);
    std::error_code ec;
    if (asGiven.is_absolute()) {
        return fs::is_regular_file(asGiven, ec) ? file : std::string();
    }
    const fs::path shipped = fs::path(Application::dataPath()) / "fonts" / asGiven;
    if (fs::is_regular_file(shipped, ec)) {
        return shipped.string();
    }
    if (!_systemIndexed) {
        _systemIndexed = true;
        for (const fs::path& folder : SystemFontFolders()) {
            if (!fs::is_directory(folder, ec)) {
                continue;
            }
            for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
                 it != end; it.increment(ec)) {
                if (ec) {
                    break;
                }
                if (it->is_regular_file(ec)) {
                    _systemFiles.emplace(it->path().filename().string(), it->path().string());
                }
            }
        }
    }
    auto found = _systemFiles.find(asGiven.filename().string());
    return found != _systemFiles.end() ? found->second : std::string();
}

const Font* FontLibrary::Open(const std::string& file) {
    auto existing = _fontsByFile.find(file);
    if (existing != _fontsByFile.end()) {
        return existing->second.get();
    }
    std::unique_ptr<Font> font;
    const std::string path = FindFontFile(file);
    if (path.empty()) {
        Debug::LogError("FontLibrary: font file \"" + file + "\" was not found in data/fonts or the system's fonts");
    } else {
        font = Font::Load(_library, path, static_cast<int>(_fontsByFile.size()) + 1);
    }
    const Font* result = font.get();
    _fontsByFile.emplace(file, std::move(font));
    return result;
}

const Font* FontLibrary::FaceOf(const std::string& family, bool bold) {
    auto found = _families.find(family);
    if (found == _families.end()) {
        return nullptr;
    }
    const Font* font = Open(bold ? found->second.bold : found->second.regular);
    if (font == nullptr && bold) {
        font = Open(found->second.regular);
    }
    return font;
}

const Font* FontLibrary::Resolve(std::string_view family, bool bold) {
    EnsureConfigured();
    std::string name(family);
    if (_families.find(name) == _families.end()) {
        if (std::find(_warnedFamilies.begin(), _warnedFamilies.end(), name) == _warnedFamilies.end()) {
            _warnedFamilies.push_back(name);
            Debug::LogWarning("FontLibrary: unknown font family \"" + name + "\"; using \"Default\"");
        }
        name = kDefaultFamily;
    }
    if (const Font* font = FaceOf(name, bold)) {
        return font;
    }
    for (const std::string& fallback : _fallbacks) {
        if (const Font* font = FaceOf(fallback, bold)) {
            return font;
        }
    }
    return nullptr;
}

const Font* FontLibrary::FontFor(char32_t codepoint, std::uint32_t script, const Font* preferred, bool bold) {
    EnsureConfigured();
    if (preferred != nullptr && preferred->HasGlyph(codepoint)) {
        return preferred;
    }
    auto scriptList = _scriptFallbacks.find(script);
    if (scriptList != _scriptFallbacks.end()) {
        for (const std::string& family : scriptList->second) {
            const Font* font = FaceOf(family, bold);
            if (font != nullptr && font->HasGlyph(codepoint)) {
                return font;
            }
        }
    }
    for (const std::string& family : _fallbacks) {
        const Font* font = FaceOf(family, bold);
        if (font != nullptr && font->HasGlyph(codepoint)) {
            return font;
        }
    }
    return preferred;
}

} // namespace engine
