#pragma once
// The fonts the interface draws with: families and per-script fallbacks from data/fonts/fonts.json,
// font files found by name in the data folder and the system's font folders, opened on first use.
// Main thread only, like the rest of the interface.
#include "engine/io/Json.h"
#include "engine/text/Font.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;

namespace engine {

class FontLibrary {
public:
    static FontLibrary& Get();
    ~FontLibrary();

    // The regular or bold face of a family; an unknown family is logged once and reads as
    // "Default". nullptr only when no font of the configuration can be opened.
    const Font* Resolve(std::string_view family, bool bold);

    // The face that draws `codepoint` (of script `script`, an ISO 15924 tag such as "Thai"):
    // `preferred` when it has the glyph, else the script's fallback families in order, else the
    // general fallbacks. `preferred` when none has it, so the text still shows the missing glyph box.
    const Font* FontFor(char32_t codepoint, std::uint32_t script, const Font* preferred, bool bold);

    // Replaces the configuration (tests, tools). A malformed document is logged and the built-in
    // configuration is used instead. Opened fonts are kept.
    void Configure(const Json& document);
    // Forgets the configuration: the next use reads data/fonts/fonts.json again.
    void Reset();

    // Bumps whenever the configuration changes, so shaped texts cached elsewhere can be dropped.
    std::uint64_t revision() const { return _revision; }

    // The built-in configuration, the same as the shipped data file.
    static Json DefaultConfiguration();

private:
    FontLibrary();
    struct Family {
        std::string regular;
        std::string bold;
    };
    void EnsureConfigured();
    bool Apply(const Json& document, std::string& error);
    const Font* Open(const std::string& file);
    std::string FindFontFile(const std::string& file);
    const Font* FaceOf(const std::string& family, bool bold);

    FT_LibraryRec_* _library = nullptr;
    bool _configured = false;
    std::uint64_t _revision = 1;
    std::map<std::string, Family, std::less<>> _families;
    std::map<std::uint32_t, std::vector<std::string>> _scriptFallbacks;
    std::vector<std::string> _fallbacks;
    std::map<std::string, std::unique_ptr<Font>> _fontsByFile;  // null entries: files that failed
    std::map<std::string, std::string> _systemFiles;             // file name -> path
    bool _systemIndexed = false;
    std::vector<std::string> _warnedFamilies;
};

} // namespace engine
