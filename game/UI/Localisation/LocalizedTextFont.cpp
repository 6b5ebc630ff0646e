#include "game/UI/Localisation/LocalizedTextFont.h"

namespace virel {

const std::string& LocalizedTextFont::GetFont(std::string_view localeCode) const {
    auto found = locales.find(std::string(localeCode));
    return found != locales.end() && !found->second.empty() ? found->second : defaultFont;
}

} // namespace virel
