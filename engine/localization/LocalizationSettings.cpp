#include "engine/localization/LocalizationSettings.h"

#include <map>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

class LocalizationState final : public EngineSystem {
public:
    bool localesRead = false;
    std::vector<Locale> locales;
    std::string selected;
    Event<const Locale&> selectedChanged;
    // By "<locale>/<table>"; null for a table that could not be read, so it is reported once.
    std::map<std::string, std::shared_ptr<const StringTable>, std::less<>> tables;
    std::set<std::string, std::less<>> warned;
};

void ReadLocales(LocalizationState& state) {
    state.localesRead = true;
    const char* resource = "localization/locales";
    std::optional<Json> document = Resources::LoadJson(resource);
    std::string defaultCode;
    if (!document || !document->is_object()) {
        Debug::LogError(std::string(resource) + ".json is missing or not an object; only English is available");
    } else {
        if (auto it = document->find("default"); it != document->end() && it->is_string()) {
            defaultCode = it->get<std::string>();
        }
        auto list = document->find("locales");
        if (list == document->end() || !list->is_array()) {
            Debug::LogError(std::string(resource) + ".json has no \"locales\" list");
        } else {
            for (const Json& entry : *list) {
                Locale locale;
                std::string error;
                if (!entry.is_object() || !FromJsonValueOverwrite(entry, locale, &error) || !locale.IsValid()) {
                    Debug::LogError(std::string(resource) + ".json: a locale needs a \"code\"" +
                                    (error.empty() ? std::string() : " (" + error + ")"));
                    continue;
                }
                state.locales.push_back(std::move(locale));
            }
        }
    }
    if (state.locales.empty()) {
        state.locales.push_back(Locale{"en", "English", false});
    }
    state.selected = state.locales.front().code;
    for (const Locale& locale : state.locales) {
        if (locale.code == defaultCode) {
            state.selected = defaultCode;
        }
    }
    if (!defaultCode.empty() && state.selected != defaultCode) {
        Debug::LogError(std::string(resource) + ".json: default locale '" + defaultCode + "' is not in the list");
    }
}

LocalizationState* State() {
    if (!Engine::HasCurrent()) {
        Debug::LogError("Localization used without a running engine");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    LocalizationState* state = engine.FindSystem<LocalizationState>();
    if (state == nullptr) {
        state = engine.CreateSystem<LocalizationState>();
    }
    if (!state->localesRead) {
        ReadLocales(*state);
    }
    return state;
}

} // namespace

std::vector<Locale> LocalizationSettings::AvailableLocales() {
    LocalizationState* state = State();
    return state ? state->locales : std::vector<Locale>{};
}

std::optional<Locale> LocalizationSettings::GetLocale(std::string_view code) {
    if (LocalizationState* state = State()) {
        for (const Locale& locale : state->locales) {
            if (locale.code == code) {
                return locale;
            }
        }
    }
    return std::nullopt;
}

Locale LocalizationSettings::SelectedLocale() {
    LocalizationState* state = State();
    if (state == nullptr) {
        return Locale{};
    }
    return GetLocale(state->selected).value_or(Locale{});
}

bool LocalizationSettings::SetSelectedLocale(std::string_view code) {
    LocalizationState* state = State();
    if (state == nullptr) {
        return false;
    }
    const std::optional<Locale> locale = GetLocale(code);
    if (!locale) {
        Debug::LogError("Localization: locale '" + std::string(code) + "' is not available");
        return false;
    }
    if (state->selected == code) {
        return true;
    }
    state->selected = locale->code;
    state->selectedChanged.Invoke(*locale);
    return true;
}

Event<const Locale&>& LocalizationSettings::SelectedLocaleChanged() {
    if (LocalizationState* state = State()) {
        return state->selectedChanged;
    }
    // Listeners added without an engine hear nothing; the error was logged above.
    static Event<const Locale&> detached;
    return detached;
}

std::shared_ptr<const StringTable> LocalizationSettings::GetStringTable(std::string_view table) {
    LocalizationState* state = State();
    if (state == nullptr) {
        return nullptr;
    }
    return GetStringTable(table, state->selected);
}

std::shared_ptr<const StringTable> LocalizationSettings::GetStringTable(std::string_view table,
                                                                         std::string_view localeCode) {
    LocalizationState* state = State();
    if (state == nullptr || table.empty()) {
        return nullptr;
    }
    const std::string key = std::string(localeCode) + "/" + std::string(table);
    if (auto it = state->tables.find(key); it != state->tables.end()) {
        return it->second;
    }
    const std::string resource = "localization/" + key;
    std::shared_ptr<const StringTable> loaded;
    if (std::optional<Json> document = Resources::LoadJson(resource)) {
        loaded = StringTable::FromJson(*document, std::string(table), std::string(localeCode), resource + ".json");
    } else {
        Debug::LogError("Localization: string table '" + std::string(table) + "' for locale '" +
                        std::string(localeCode) + "' is missing or unreadable");
    }
    state->tables.emplace(key, loaded);
    return loaded;
}

std::optional<std::string> LocalizationSettings::TryGetLocalizedString(std::string_view table, std::string_view key) {
    const std::shared_ptr<const StringTable> strings = GetStringTable(table);
    if (!strings) {
        return std::nullopt;
    }
    const std::string* text = strings->GetEntry(key);
    if (text == nullptr) {
        return std::nullopt;
    }
    return *text;
}

std::string LocalizationSettings::GetLocalizedString(std::string_view table, std::string_view key, bool* found) {
    const std::shared_ptr<const StringTable> strings = GetStringTable(table);
    const std::string* text = strings ? strings->GetEntry(key) : nullptr;
    if (found != nullptr) {
        *found = text != nullptr;
    }
    if (text != nullptr) {
        return *text;
    }
    if (strings) {
        const std::string id = strings->localeCode() + "/" + std::string(table) + "/" + std::string(key);
        LocalizationState* state = State();
        if (state != nullptr && state->warned.insert(id).second) {
            Debug::LogWarning("Localization: no entry '" + std::string(key) + "' in table '" + std::string(table) +
                              "' for locale '" + strings->localeCode() + "'");
        }
    }
    return MissingEntryText(table, key);
}

std::string LocalizationSettings::MissingEntryText(std::string_view table, std::string_view key) {
    return "No translation found for '" + std::string(key) + "' in " + std::string(table);
}

} // namespace engine
