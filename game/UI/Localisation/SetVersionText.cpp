#include "game/UI/Localisation/SetVersionText.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/Core/Logging/VirelLog.h"
#include "kestrel/core/VersionInfo.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SetVersionText);

void SetVersionText::Start() {
    engine::ui::Text* text = gameObject()->GetComponent<engine::ui::Text>();
    if (text == nullptr) {
        VirelLog::Error(gameObject()->name() + ": SetVersionText needs a text on its object");
        return;
    }
    const kestrel::VersionInfo* version = kestrel::VersionInfo::Current();
    text->SetText(version != nullptr ? version->version : std::string());
}

} // namespace virel
