#pragma once
// Readers of the dialogue and quip string tables. A dialogue K is the keys K1,
// K2, ... up to the first missing number, each with the metadata comment
// "<speaker> <side> <audio cue> <mood>"; a quip Q is the optional key Q and then
// Q1, Q2, ... up to the first missing number, each an alternative line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/localization/LocalizedString.h"
#include "game/UI/Localisation/DialogueLineData.h"

namespace virel {

class LocalisationUtils {
public:
    static constexpr const char* DIALOG_TABLE_NAME = "DialogTable";
    static constexpr const char* QUIP_TABLE_NAME = "QuipsTable";

    // None for an empty key; empty when K1 does not exist. Malformed metadata is logged and the
    // line keeps its defaults (or what parsed).
    static std::optional<std::vector<DialogueLineData>> GetDialogFromLocalisation(std::string_view dialogueKey);
    // The entries of the quip (table and key, to read the text and keep the key); none for an
    // empty key or when no entry exists.
    static std::optional<std::vector<engine::LocalizedString>> GetQuipTextsFromLocalisation(std::string_view quipKey);
    // The format with "{0}", "{1}", ... replaced by the arguments; a placeholder without an argument stays.
    static std::string FormatString(std::string_view format, const std::vector<std::string>& arguments);
};

} // namespace virel
