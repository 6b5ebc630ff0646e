#include "game/UI/Localisation/LocalisationUtils.h"

#include <algorithm>
#include <cctype>

#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/SharedTableData.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

// Split at every single blank: a doubled blank gives an empty word.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == ' ') {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    return words;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<DialogMoods> ParseMood(const std::string& word) {
    if (word == "Normal") return DialogMoods::Normal;
    if (word == "Happy") return DialogMoods::Happy;
    if (word == "Sad") return DialogMoods::Sad;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<DialogueLineData>> LocalisationUtils::GetDialogFromLocalisation(std::string_view dialogueKey) {
    if (dialogueKey.empty()) {
        return std::nullopt;
    }
    std::vector<DialogueLineData> lines;
    const std::shared_ptr<const engine::SharedTableData> shared = engine::SharedTableData::Load(DIALOG_TABLE_NAME);
    for (int n = 1;; ++n) {
        const std::string key = std::string(dialogueKey) + std::to_string(n);
        if (!shared->Contains(key)) {
            break;
        }
        DialogueLineData line;
        if (const std::vector<std::string>* metadata = shared->Metadata(key)) {
            const std::string& comment = metadata->front();
            const std::vector<std::string> words = SplitAtBlanks(comment);
            if (words.size() == 4) {
                if (const std::optional<CharacterTypes> speaker = ParseCharacterType(words[0])) {
                    line.Character = *speaker;
                } else {
                    VirelLog::Error("The dialog entry for " + key + " has invalid character type : " + words[0] +
                                    " Check localisation table, make sure character names are correct with no space");
                    line.Character = CharacterTypes::Virel;
                }
                line.AppearScreenLeft = Lower(words[1]) == "left";
                line.HasAudioCue = Lower(words[2]) == "true";
                line.DialogMood = ParseMood(words[3]).value_or(DialogMoods::Normal);
            } else {
                VirelLog::Error("The dialog entry for " + key + " has invalid character / side definition : " +
                                comment + " Check localisation table!");
            }
        } else {
            VirelLog::Error("The dialog entry for " + key +
                            " doesn't have character / side definitions! Check localisation table!");
        }
        line.DialogKey = key;
        line.Text = engine::LocalizationSettings::GetLocalizedString(DIALOG_TABLE_NAME, key);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::vector<engine::LocalizedString>> LocalisationUtils::GetQuipTextsFromLocalisation(
    std::string_view quipKey) {
    if (quipKey.empty()) {
        return std::nullopt;
    }
    const auto table = engine::LocalizationSettings::GetStringTable(QUIP_TABLE_NAME);
    if (!table) {
        return std::nullopt;
    }
    std::vector<engine::LocalizedString> entries;
    for (int i = 0;; ++i) {
        const std::string key = i == 0 ? std::string(quipKey) : std::string(quipKey) + std::to_string(i);
        if (table->Contains(key)) {
            entries.emplace_back(QUIP_TABLE_NAME, key);
        } else if (i > 0) {
            break;
        }
    }
    if (entries.empty()) {
        return std::nullopt;
    }
    return entries;
}

std::string LocalisationUtils::FormatString(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                size_t index = 0;
                bool digits = true;
                for (size_t d = i + 1; d < close; ++d) {
                    digits = digits && format[d] >= '0' && format[d] <= '9';
                    index = index * 10 + static_cast<size_t>(format[d] - '0');
                }
                if (digits && index < arguments.size()) {
                    out += arguments[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += format[i];
        ++i;
    }
    return out;
}

} // namespace virel
