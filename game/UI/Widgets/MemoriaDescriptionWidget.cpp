#include "game/UI/Widgets/MemoriaDescriptionWidget.h"

#include <optional>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MemoriaDescriptionWidget);

namespace {

std::string TextOrEmpty(const engine::LocalizedString& value) {
    return value.IsEmpty() ? std::string() : value.TryGetLocalizedString().value_or(std::string());
}

} // namespace

void MemoriaDescriptionWidget::Serialize(engine::Archive& archive) {
    archive.Field("_name", _paths[0]);
    archive.Field("_description", _paths[1]);
    archive.Field("_storyText", _paths[2]);
}

void MemoriaDescriptionWidget::Awake() {
    engine::Ref<engine::ui::Text>* slots[3] = {&_name, &_description, &_storyText};
    for (int i = 0; i < 3; ++i) {
        if (_paths[i].empty()) {
            continue;
        }
        engine::Transform* found = engine::UiPath::Resolve(transform(), _paths[i]);
        *slots[i] = engine::Ref<engine::ui::Text>(found != nullptr ? found->gameObject()->GetComponent<engine::ui::Text>()
                                                                   : nullptr);
    }
}

void MemoriaDescriptionWidget::Set(MemoriaTypes memoria) {
    if (memoria == MemoriaTypes::None || !kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    const MemoriaDefinitions* definitions = kestrel::Service<TeamManager>::Instance()->MemoriaDefinitions();
    if (definitions != nullptr) {
        Set(definitions->GetMemoria(memoria));
    }
}

void MemoriaDescriptionWidget::Set(const MemoriaDefinition* memoriaDefinition) {
    if (memoriaDefinition == nullptr) {
        return;
    }
    if (engine::ui::Text* text = _name.get()) {
        text->SetText(TextOrEmpty(memoriaDefinition->Name));
    }
    if (engine::ui::Text* text = _description.get()) {
        text->SetText(TextOrEmpty(memoriaDefinition->GameplayDescription));
    }
    if (engine::ui::Text* text = _storyText.get()) {
        text->SetText(TextOrEmpty(memoriaDefinition->Narative));
    }
}

} // namespace virel
