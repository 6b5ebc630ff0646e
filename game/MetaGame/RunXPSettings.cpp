#include "game/MetaGame/RunXPSettings.h"

#include <limits>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::shared_ptr<RunXPSettings> RunXPSettings::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The run experience settings " + std::string(assetName) + " cannot be read");
        return std::make_shared<RunXPSettings>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<RunXPSettings> RunXPSettings::FromJson(const engine::Json& document, const std::string& source) {
    auto settings = std::make_shared<RunXPSettings>();
    if (!document.is_object()) {
        VirelLog::Error(source + ": the run experience settings must be an object");
        return settings;
    }
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
        const auto found = document.find(kFieldNames[i]);
        if (found == document.end() || !found->is_number_integer() || found->get<long long>() < 0 ||
            found->get<long long>() > std::numeric_limits<int>::max()) {
            VirelLog::Error(source + ": " + kFieldNames[i] + " must be a base experience of 0 or more; it is left out");
            continue;
        }
        settings->_bases[i] = static_cast<int>(found->get<long long>());
    }
    for (const auto& [key, value] : document.items()) {
        bool known = false;
        for (const char* name : kFieldNames) {
            known = known || key == name;
        }
        if (!known) {
            VirelLog::Error(source + ": unknown field " + key + " is ignored");
        }
    }
    return settings;
}

int RunXPSettings::BaseForChapter(int chapter) const {
    if (chapter < 1 || chapter > static_cast<int>(_bases.size())) {
        return 0;
    }
    return _bases[static_cast<std::size_t>(chapter - 1)];
}

} // namespace virel
