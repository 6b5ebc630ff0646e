#pragma once
// The localisation facade: the shipped locales (data/localization/locales.json:
// {"default": "en", "locales": [{"code": "en", "name": "English", "rightToLeft": false}]}),
// the selected locale and its change event, and string tables by name for the
// selected locale, read synchronously on first use. State is per engine; the
// selected locale starts as the file's default.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/localization/Locale.h"
#include "engine/localization/StringTable.h"

namespace engine {

class LocalizationSettings {
public:
    static std::vector<Locale> AvailableLocales();
    static std::optional<Locale> GetLocale(std::string_view code);

    static Locale SelectedLocale();
    // False (logged) for a locale that is not shipped; raises SelectedLocaleChanged on a change.
    static bool SetSelectedLocale(std::string_view code);
    static Event<const Locale&>& SelectedLocaleChanged();

    // The table in the selected (or given) locale; null when it cannot be read (logged once).
    static std::shared_ptr<const StringTable> GetStringTable(std::string_view table);
    static std::shared_ptr<const StringTable> GetStringTable(std::string_view table, std::string_view localeCode);

    // The entry's text in the selected locale; nullopt when the table or the entry is missing.
    static std::optional<std::string> TryGetLocalizedString(std::string_view table, std::string_view key);
    // The entry's text, or MissingEntryText when it is missing: *found tells which. A
    // missing entry of a readable table is logged as a warning once per locale, table and key.
    static std::string GetLocalizedString(std::string_view table, std::string_view key, bool* found = nullptr);
    static std::string MissingEntryText(std::string_view table, std::string_view key);
};

} // namespace engine
