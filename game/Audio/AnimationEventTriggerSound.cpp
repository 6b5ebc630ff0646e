#include "game/Audio/AnimationEventTriggerSound.h"

#include "engine/audio/AudioSwitch.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Managers/MatchManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AnimationEventTriggerSound);

namespace {

AudioManager* Sound() {
    return kestrel::Service<AudioManager>::IsValid() ? kestrel::Service<AudioManager>::Instance() : nullptr;
}

} // namespace

void AnimationEventTriggerSound::Serialize(engine::Archive& archive) {
    archive.Field("footstepEvent", footstepEvent);
    archive.Field("throwVOEvent", throwVOEvent);
    archive.Field("throwFoleyEvent", throwFoleyEvent);
    archive.Field("hurtVOEvent", hurtVOEvent);
    archive.Field("abilityFoleyEvent", abilityFoleyEvent);
    archive.Field("abilityFoley2Event", abilityFoley2Event);
    archive.Field("abilityFoley3Event", abilityFoley3Event);
    archive.Field("knockoutVOEvent", knockoutVOEvent);
    archive.Field("pickUpEventEvent", pickUpEventEvent);
    archive.Field("_footAudioStepOffset", _footAudioStepOffset);
}

bool AnimationEventTriggerSound::OnAnimationEvent(const engine::AnimationEvent& event) {
    const std::string& name = event.functionName;
    if (name == "Footstep") {
        Footstep();
    } else if (name == "ThrowVO") {
        ThrowVO();
    } else if (name == "ThrowFoley") {
        ThrowFoley();
    } else if (name == "HurtVO") {
        HurtVO();
    } else if (name == "KnockoutVO") {
        KnockoutVO();
    } else if (name == "PickUpEvent") {
        PickUpEvent();
    } else if (name == "AbilityFoley") {
        AbilityFoley();
    } else if (name == "AbilityFoley2") {
        AbilityFoley2();
    } else if (name == "AbilityFoley3") {
        AbilityFoley3();
    } else if (name == "Play") {
        Play(event.stringParameter);
    } else {
        return false;
    }
    return true;
}

void AnimationEventTriggerSound::Post(const engine::AudioEvent& audioEvent) {
    if (AudioManager* sound = Sound()) {
        sound->PlaySpecificEvent(audioEvent, gameObject());
    }
}

void AnimationEventTriggerSound::Footstep() {
    AudioManager* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    const engine::Transform* t = gameObject()->transform();
    const glm::vec3 foot = t->position() + t->forward() * _footAudioStepOffset;
    if (kestrel::Service<MatchManager>::IsValid()) {
        if (const LevelData* level = kestrel::Service<MatchManager>::Instance()->CurrentLevel()) {
            engine::AudioSwitch surface;
            level->GetAudioOverrideForPosition(foot, surface);
            if (surface.IsValid()) {
                sound->SetSwitch(surface, gameObject());
            }
        }
    }
    sound->PlaySpecificEvent(footstepEvent, gameObject());
}

void AnimationEventTriggerSound::ThrowVO() { Post(throwVOEvent); }
void AnimationEventTriggerSound::ThrowFoley() { Post(throwFoleyEvent); }
void AnimationEventTriggerSound::HurtVO() { Post(hurtVOEvent); }
void AnimationEventTriggerSound::KnockoutVO() { Post(knockoutVOEvent); }
void AnimationEventTriggerSound::PickUpEvent() { Post(pickUpEventEvent); }
void AnimationEventTriggerSound::AbilityFoley() { Post(abilityFoleyEvent); }
void AnimationEventTriggerSound::AbilityFoley2() { Post(abilityFoley2Event); }
void AnimationEventTriggerSound::AbilityFoley3() { Post(abilityFoley3Event); }

void AnimationEventTriggerSound::Play(std::string_view eventName) {
    if (AudioManager* sound = Sound()) {
        sound->PostEvent(eventName, gameObject());
    }
}

} // namespace virel
