#include "game/UI/Localisation/VirelText.h"

#include <locale>
#include <optional>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/text/Utf8.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(VirelText);

namespace {

// One code point from UTF-8 at `i` (advanced); U+FFFD for a broken sequence.
char32_t Decode(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    char32_t code = extra == 0 ? lead : (lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return code;
}

bool IsRightToLeftLetter(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

const std::ctype<wchar_t>* UnicodeCase() {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            static const std::locale unicode("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(unicode);
        } catch (const std::exception&) {
            return nullptr;  // only ASCII letters change case then
        }
    }();
    return facet;
}

} // namespace

bool VirelText::ContainsRightToLeft(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (IsRightToLeftLetter(Decode(text, i))) {
            return true;
        }
    }
    return false;
}

std::string VirelText::ToUpperForLocale(std::string_view text, std::string_view localeCode) {
    const bool dottedI = localeCode.substr(0, 2) == "tr" || localeCode.substr(0, 2) == "az";
    const std::ctype<wchar_t>* facet = UnicodeCase();
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = Decode(text, i);
        if (c == U'<') {
            inTag = true;
        } else if (c == U'>') {
            inTag = false;
        } else if (!inTag) {
            if (dottedI && c == U'i') {
                c = U'\u0130';
            } else if (c == U'\u00DF') {
                engine::Utf8::Append(U'S', out);  // no single capital: SS
                c = U'S';
            } else if (facet != nullptr && c <= 0xFFFF) {
                c = static_cast<char32_t>(facet->toupper(static_cast<wchar_t>(c)));
            } else if (c >= U'a' && c <= U'z') {
                c = c - U'a' + U'A';
            }
        }
        engine::Utf8::Append(c, out);
    }
    return out;
}

void VirelText::Serialize(engine::Archive& archive) {
    Text::Serialize(archive);
    archive.Field("_doNotRightAlignRTL", _doNotRightAlignRTL);
    archive.Field("fontStyle", _fontStyle);
    archive.Field("localizedText", _localizedText);
    if (archive.IsReading()) {
        _sourceText = text();
    }
}

void VirelText::Awake() {
    finalText.reserve(2048);
    if ((_fontStyle & kFontStyleBold) != 0 && !settings().bold) {
        engine::TextSettings bold = settings();
        bold.color = color();  // the graphic's colour is the designer's; settings keep only the default
        bold.bold = true;
        SetSettings(bold);
    }
}

void VirelText::Start() {
    EnsureHorizonalAlignmentCached();
    if (!_localizedText.IsEmpty()) {
        FollowLocale();
    } else if (!_sourceText.empty()) {
        UpdateText(_sourceText);
    }
}

void VirelText::OnDestroy() { _localeChanged.Reset(); }

void VirelText::EnsureHorizonalAlignmentCached() {
    if (!_haveCachedAlignment) {
        _startHorizontalAlignment = settings().alignment;
        _haveCachedAlignment = true;
    }
}

void VirelText::SetFontStyle(int style) {
    _fontStyle = style;
    engine::TextSettings changed = settings();
    changed.color = color();  // the graphic's colour is the designer's; settings keep only the default
    changed.bold = (style & kFontStyleBold) != 0;
    SetSettings(changed);
    UpdateText(_sourceText);
}

void VirelText::SetLocalizedText(engine::LocalizedString value) {
    _localizedText = std::move(value);
    if (_localizedText.IsEmpty()) {
        _localeChanged.Reset();
        return;
    }
    FollowLocale();
}

void VirelText::FollowLocale() {
    if (!_localeChanged.IsBound()) {
        _localeChanged = engine::LocalizationSettings::SelectedLocaleChanged().Subscribe([this](const engine::Locale&) {
            if (!_localizedText.IsEmpty()) {
                UpdateText(_localizedText.GetLocalizedString());
            }
        });
    }
    UpdateText(_localizedText.GetLocalizedString());
}

void VirelText::SetText(std::string newText) { UpdateText(newText); }

std::string VirelText::FixArabicText(std::string_view input) {
    // The text library shapes and orders right-to-left runs itself; it wants the logical order.
    finalText.assign(input);
    return finalText;
}

void VirelText::UpdateText(const std::string& newValue) {
    _sourceText = newValue;
    const engine::Locale locale = engine::LocalizationSettings::SelectedLocale();
    EnsureHorizonalAlignmentCached();
    if (!locale.IsValid()) {
        Text::SetText(newValue);
        return;
    }
    if (newValue.empty()) {
        Text::SetText(std::string());
        return;
    }
    engine::TextSettings shaped = settings();
    shaped.color = color();  // the graphic's colour is the designer's; settings keep only the default
    bool rightToLeft = locale.rightToLeft;
    shaped.alignment = _startHorizontalAlignment;
    std::string shown = newValue;
    if (locale.code == THAI_LOCALE_CODE) {
        // Thai marks are placed by the library's shaping; the direction stays the locale's.
    } else if (rightToLeft && ContainsRightToLeft(newValue)) {
        if (_startHorizontalAlignment != engine::TextAlignment::Center && !_doNotRightAlignRTL) {
            shaped.alignment = engine::TextAlignment::Right;
        }
        shown = FixArabicText(newValue);
    } else {
        rightToLeft = false;
    }
    shaped.direction = rightToLeft ? engine::TextDirection::RightToLeft : engine::TextDirection::Auto;
    SetSettings(shaped);
    if (_fontStyle == kFontStyleUpperCase) {
        shown = ToUpperForLocale(shown, locale.code);
    }
    Text::SetText(std::move(shown));
}

} // namespace virel
