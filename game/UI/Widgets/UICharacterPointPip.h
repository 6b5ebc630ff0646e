#pragma once
// One point of a pip row: its "active" object shows a point the character has, its "hidden" object a
// lost point within the maximum; the primary image takes the team's colour from the colour-blind
// preset and follows its changes. Effects play only on a real change.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace engine {
class GameObject;
class ParticleSystem;
namespace ui {
class Image;
}
}

namespace virel {

enum class Team : int;

class UICharacterPointPip : public engine::Component {
public:
    // The pip's parts, for pips made in code (designer pips name them by path).
    void SetParts(engine::GameObject* active, engine::GameObject* hidden, engine::ui::Image* primaryImage);
    void Start() override;
    void OnDestroy() override;

    void SetPipActive(bool withEffect, Team team);
    void SetPipInactive(bool withEffect, bool showHidden);
    void Recolor();

    engine::GameObject* PipActive() const { return _pipActive.get(); }
    engine::GameObject* PipHidden() const { return _pipHidden.get(); }
    engine::ui::Image* PrimaryImage() const { return _primaryImage.get(); }

private:
    engine::Ref<engine::GameObject> _pipActive;
    engine::Ref<engine::GameObject> _pipHidden;
    engine::Ref<engine::ParticleSystem> _pipDissapearsEffect;
    engine::Ref<engine::ParticleSystem> _pipAppearsEffect;
    engine::Ref<engine::ui::Image> _primaryImage;
    Team _currTeam{};
    engine::Subscription _presetChanged;
};

} // namespace virel
