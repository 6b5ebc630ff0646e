#include "game/UI/Widgets/AbilityDescriptionWidget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"
#include "kestrel/core/Service.h"

namespace virel {

namespace {

std::string TextOrEmpty(const engine::LocalizedString& value) {
    return value.IsEmpty() ? std::string() : value.TryGetLocalizedString().value_or(std::string());
}

} // namespace

void AbilityDescriptionWidget::Bind(const engine::Component& owner, const Paths& paths) {
    _name = ResolveDesignerRef<engine::ui::Text>(owner, paths._name, "_name");
    _description = ResolveDesignerRef<engine::ui::Text>(owner, paths._description, "_description");
    _videoPlayer = ResolveDesignerRef<engine::VideoPlayer>(owner, paths._videoPlayer, "_videoPlayer");
}

bool AbilityDescriptionWidget::FindDescription(AbilityTypes ability, UIAbilityDescription& out) {
    const CanvasManager* canvases = kestrel::ServiceOrNull<CanvasManager>();
    std::optional<UIAbilityDescription> found =
        AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability);
    if (!found) {
        return false;
    }
    out = std::move(*found);
    return true;
}

void AbilityDescriptionWidget::Set(AbilityTypes ability) {
    if (ability == AbilityTypes::None) {
        return;
    }
    UIAbilityDescription description;
    Set(FindDescription(ability, description) ? &description : nullptr, true);
}

void AbilityDescriptionWidget::Set(const UIAbilityDescription* definition, bool startPlayingTheVideo) {
    if (_name) {
        _name->SetText(definition != nullptr ? TextOrEmpty(definition->abilityName) : std::string());
    }
    if (_description) {
        _description->SetText(definition != nullptr ? definition->GetAbilityDescription() : std::string());
    }
    if (_videoPlayer && definition != nullptr) {
        _videoPlayer->SetClip(definition->abilityVideo);
        if (definition->abilityVideo.empty()) {
            return;
        }
        if (startPlayingTheVideo && _videoPlayer->gameObject()->activeInHierarchy()) {
            _videoPlayer->Play();
        } else {
            _videoPlayer->Prepare();
        }
    }
}

void AbilityDescriptionWidget::Set(const MemoriaDefinition* memoriaDefinition) {
    if (memoriaDefinition == nullptr) {
        return;
    }
    if (_name) {
        _name->SetText(TextOrEmpty(memoriaDefinition->Name));
    }
    if (_description) {
        _description->SetText(TextOrEmpty(memoriaDefinition->GameplayDescription));
    }
    if (_videoPlayer) {
        _videoPlayer->Stop();
        _videoPlayer->SetClip("");
    }
}

void AbilityDescriptionWidget::UpdateAbilityDescription(const UIAbilityDescription* definition) {
    if (_description) {
        _description->SetText(definition != nullptr ? definition->GetAbilityDescription() : std::string());
    }
}

void AbilityDescriptionWidget::UpdateAbilityDescription(AbilityTypes ability) {
    if (ability == AbilityTypes::None) {
        return;
    }
    UIAbilityDescription description;
    UpdateAbilityDescription(FindDescription(ability, description) ? &description : nullptr);
}

void AbilityDescriptionWidget::RestartVideo() {
    if (_videoPlayer && _videoPlayer->gameObject()->activeInHierarchy()) {
        _videoPlayer->Stop();
        _videoPlayer->Play();
    }
}

} // namespace virel
