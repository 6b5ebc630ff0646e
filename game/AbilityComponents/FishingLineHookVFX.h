#pragma once
// The fishing line: Play turns and stretches the line toward the throw vector
// and shows it; its animator's clip calls ImpactEvent when the hook strikes and
// CompleteEvent at the end (which hides the line). Meanwhile the hook tip
// travels along the line by the designer's reach curve over the clip's time,
// so the fishing ability can carry the hooked ball on HookTransform.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace virel {

class FishingLineHookVFX : public engine::Component, public engine::IAnimationEventReceiver {
public:
    static constexpr float UNSCALED_LENGTH = 5.0f;
    static constexpr float UNIT_SCALE = 1.0f / UNSCALED_LENGTH;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;
    // Callbacks still owed when the line is hidden early are delivered, so no caller waits forever.
    void OnDisable() override;
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

    // The throw vector runs from the hooked end to the line's owner.
    void Play(glm::vec3 throwVector, std::function<void()> onImpact, std::function<void()> onComplete);
    void ImpactEvent();
    void CompleteEvent();

    // The moving hook's transform (this object's when the designer names none).
    engine::Transform* HookTransform() const;
    bool IsPlaying() const { return _playing; }

private:
    void PlaceHook();

    std::string _hookTransformPath;
    // Clip seconds to the share of the line the hook has gone out (0 at the owner, 1 at the far end).
    engine::AnimationCurve _hookReach =
        engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.35f, 1.0f), engine::Keyframe(1.0f, 0.0f)});
    // Height of the line above this object.
    float _hookHeight = 1.0f;

    engine::Ref<engine::GameObject> _hook;
    engine::Ref<engine::Animator> _animator;
    std::function<void()> _onImpact;
    std::function<void()> _onComplete;
    glm::vec3 _throwVector{0.0f};
    float _elapsed = 0.0f;
    bool _playing = false;
};

} // namespace virel
