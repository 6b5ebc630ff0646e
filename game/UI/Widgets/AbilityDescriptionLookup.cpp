#include "game/UI/Widgets/AbilityDescriptionLookup.h"

#include "engine/core/Templates.h"
#include "game/Core/Abilities/AbilityDefinitions.h"

namespace virel {

namespace {

const engine::Json* FindDescription(const engine::Json& object) {
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) {
        return nullptr;
    }
    for (const engine::Json& component : *components) {
        if (!component.is_object() || component.value("type", std::string()) != "AbilityComposition") {
            continue;
        }
        const auto fields = component.find("fields");
        if (fields != component.end() && fields->is_object()) {
            const auto found = fields->find("_uiAbilityDescription");
            if (found != fields->end()) {
                return &*found;
            }
        }
    }
    return nullptr;
}

} // namespace

std::optional<UIAbilityDescription> AbilityDescriptionLookup::Find(const AbilityDefinitions* definitions,
                                                                   AbilityTypes ability) {
    const std::string* templateName = definitions != nullptr ? definitions->FindTemplate(ability) : nullptr;
    if (templateName == nullptr || !engine::Templates::Exists(*templateName)) {
        return std::nullopt;
    }
    // The composition may sit on a base template; bases are bounded by the template loader's own checks.
    const engine::TemplateAsset* asset = engine::Templates::Find(*templateName);
    for (int depth = 0; asset != nullptr && depth < engine::Templates::kMaxNestingDepth; ++depth) {
        if (const engine::Json* found = FindDescription(asset->description)) {
            UIAbilityDescription description;
            std::string error;
            if (!ReadUIAbilityDescription(*found, description, &error)) {
                return std::nullopt;
            }
            return description;
        }
        const auto base = asset->description.find("template");
        if (base == asset->description.end() || !base->is_string() || !engine::Templates::Exists(base->get<std::string>())) {
            break;
        }
        asset = engine::Templates::Find(base->get<std::string>());
    }
    return std::nullopt;
}

std::string AbilityDescriptionLookup::Name(const AbilityDefinitions* definitions, AbilityTypes ability) {
    const std::optional<UIAbilityDescription> description = Find(definitions, ability);
    return description ? description->abilityName.GetLocalizedString() : std::string();
}

} // namespace virel
