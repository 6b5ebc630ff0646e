#pragma once
// An ability the player switches on (aiming or picking a target) and off.
// Switching on spends nothing: the concrete ability pays its cost when it
// carries the action out. An undo switches it off.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IActionPointCostProvider.h"
#include "game/Core/Abilities/IHintStringProvider.h"

namespace virel {

class ToggleableAbilityComponent : public BaseAbilityComponent,
                                   public IActionPointCostProvider,
                                   public IHintStringProvider {
public:
    static constexpr const char* HELD_BALL_HINT = "abil_hint_held_ball";

    void Serialize(engine::Archive& archive) override;

    // Makes both toggle effects (hidden) under the pawn's skin and listens for undo.
    void Init(PawnHandler* pawnHandler) override;
    int APCost() const override { return _apCost; }
    // The held-ball hint, else none when the pawn can pay, else the insufficient-AP hint.
    std::optional<std::string> GetHintString() override;
    void OnDestroy() override;

    // The pawn can pay and, when the ability needs free hands, holds no ball.
    virtual bool CanToggleOn();
    // False when already in that state or (switching on) when it cannot be switched on.
    bool TrySetToggle(bool state);
    // Off without sound, notices or events: a picked target starts the execution.
    void ToggleOffSilently();
    // The board's undo: off, with sound and events (nothing when already off).
    void HandleUndoDone();

    bool IsToggledOn() const { return _isToggledOn; }
    void SetAPCost(int cost) { _apCost = cost; }
    bool RequireHandsFree() const { return _requireHandsFree; }
    void SetRequireHandsFree(bool value) { _requireHandsFree = value; }
    engine::GameObject* ToggledOnVfxInstance() const { return _toggledOnVfxInstance.get(); }
    engine::GameObject* ToggledOffVfxInstance() const { return _toggledOffVfxInstance.get(); }

protected:
    // Tile-select abilities highlight or clear their targets here; empty here.
    virtual void OnToggleChanged() {}

    int _apCost = 1;
    bool _requireHandsFree = false;
    engine::AudioEvent _toggledOnSfx;
    engine::AudioEvent _toggledOffSfx;
    std::string _toggledOnVfx;
    std::string _toggledOffVfx;
    glm::vec3 _toggleVFX_offset{0.0f};
    engine::Ref<engine::GameObject> _toggledOnVfxInstance;
    engine::Ref<engine::GameObject> _toggledOffVfxInstance;

private:
    engine::GameObject* MakeEffect(const std::string& templateName);
    static void Show(engine::GameObject* effect, bool shown);

    bool _isToggledOn = false;
    engine::ListenerId _undoHook = 0;
};

} // namespace virel
