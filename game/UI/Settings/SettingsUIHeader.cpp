/*
 * Turns designer paths into widget references and writes the label, either bound to a localised
 * string or as fixed text.
 */
#include "game/UI/Settings/SettingsUIHeader.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

void SettingsUIHeader::Resolve(const engine::Component& owner, const Paths& paths) {
    icon = ResolveDesignerRef<engine::ui::Image>(owner, paths.icon, "_header.icon");
    label = ResolveDesignerRef<engine::ui::Text>(owner, paths.label, "_header.label");
    image = ResolveDesignerRef<engine::ui::Image>(owner, paths.image, "_header.image");
    localizeString = paths.localizeString;
    if (localizeString.IsEmpty() || !label) {
        return;
    }
    // A VirelText receives the string itself, while a plain text gets only the translation of this
    // moment and keeps it.
    if (auto* localised = dynamic_cast<VirelText*>(label.get())) {
        localised->SetLocalizedText(localizeString);
    } else {
        label->SetText(localizeString.GetLocalizedString());
    }
}

void SettingsUIHeader::SetText(const std::string& text) {
    if (!label) {
        return;
    }
    if (auto* localised = dynamic_cast<VirelText*>(label.get())) {
        localised->SetLocalizedText({});  // a written text stops following the string
    }
    // Written after the binding is cleared, so the new text is the last thing the label receives.
    label->SetText(text);
}

} // namespace virel
