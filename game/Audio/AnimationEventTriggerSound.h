#pragma once
// Sounds fired by the animation events of a pawn's skin, by function name:
// footsteps on the floor surface under the foot, voice and movement sounds.
#include <string_view>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"

namespace virel {

class AnimationEventTriggerSound : public engine::Component, public engine::IAnimationEventReceiver {
public:
    void Serialize(engine::Archive& archive) override;
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

    void Footstep();
    void ThrowVO();
    void ThrowFoley();
    void HurtVO();
    void KnockoutVO();
    void PickUpEvent();
    void AbilityFoley();
    void AbilityFoley2();
    void AbilityFoley3();
    void Play(std::string_view eventName);

private:
    void Post(const engine::AudioEvent& audioEvent);

    engine::AudioEvent footstepEvent, throwVOEvent, throwFoleyEvent, hurtVOEvent, abilityFoleyEvent,
        abilityFoley2Event, abilityFoley3Event, knockoutVOEvent, pickUpEventEvent;
    float _footAudioStepOffset = 0.3f;
};

} // namespace virel
