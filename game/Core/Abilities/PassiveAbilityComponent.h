#pragma once
// An ability that acts only through its hooks; it is never used directly.
#include "engine/localization/LocalizedString.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IHintStringProvider.h"

namespace virel {

class PassiveAbilityComponent : public BaseAbilityComponent, public IHintStringProvider {
public:
    void Serialize(engine::Archive& archive) override;

    // None while the hint reference is empty, else its localised text.
    std::optional<std::string> GetHintString() override;

protected:
    engine::LocalizedString _hintLocalizedString;
};

} // namespace virel
