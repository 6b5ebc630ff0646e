#pragma once
// Plays an animator controller on its object. Parameters and triggers are set
// by name or by hash (StringToHash once, then the hash). Each frame the
// animator advances by the scaled frame time x speed x the state's speed,
// delivers the clip events it passed to the object's IAnimationEventReceiver
// components, then takes the first transition whose conditions hold (any-state
// transitions first). An animator without a controller does nothing.
//
// States that name a pose clip move the object's children: every joint that
// any clip of the controller keys takes the current clip's pose, or its rest
// pose (as the template built it) where that clip leaves it out, cross-fading
// over kCrossFade seconds after each change of state.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator final : public Component {
public:
    // Play's default time: keep the state's time when it is already playing, else start at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    static constexpr float kCrossFade = 0.12f;

    static int StringToHash(std::string_view name);

    const AnimatorController* runtimeAnimatorController() const { return _controller.get(); }
    bool hasController() const { return _controller != nullptr; }
    // Replaces the controller (null removes it) and starts over from its default state.
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);
    // Loads a controller by name; false (and no controller) when it cannot be read.
    bool LoadRuntimeAnimatorController(std::string_view name);

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    // Off (the default): disabling the animator resets its state and parameters.
    bool keepAnimatorStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepAnimatorStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    // Takes effect at the animator's next update (Update(0) applies it at once).
    // layer -1 or 0; normalizedTime kKeepTime keeps a state that is already playing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    bool HasState(int layer, int stateHash) const;

    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    // Whether a trigger is set and not yet used by a transition.
    bool IsTriggerSet(int id) const;

    // The current state of the layer (0); before the first update, the default state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int layerCount() const { return _controller ? 1 : 0; }

    // Back to the default state with default parameters; the state is entered at the next update.
    void Rebind();
    // Advances by deltaTime seconds (x speed); Update(0) enters or applies a pending Play now.
    void Update(float deltaTime);

    // The state behaviours of this animator (one set of instances per animator).
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& list : _behaviours) {
            for (const auto& behaviour : list) {
                if (T* match = dynamic_cast<T*>(behaviour.get())) {
                    return match;
                }
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> found;
        for (const auto& list : _behaviours) {
            for (const auto& behaviour : list) {
                if (T* match = dynamic_cast<T*>(behaviour.get())) {
                    found.push_back(match);
                }
            }
        }
        return found;
    }
    // Attaches a behaviour to a state from code; null (logged) when the state does not exist.
    StateMachineBehaviour* AddBehaviour(std::string_view stateName, std::unique_ptr<StateMachineBehaviour> behaviour);

    void Serialize(Archive& archive) override;
    void Update() override;
    void OnDisable() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct PoseJoint {
        std::string path;
        bool resolved = false;
        Ref<GameObject> object;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 fromPosition{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct PendingPlay {
        int state = -1;
        float normalizedTime = kKeepTime;
    };

    // The parameter with the id and type, or null (warned once) when there is none.
    int ParameterIndex(int id, AnimatorParameterType type, std::string_view name) const;
    void SetValue(int id, std::string_view name, AnimatorParameterType type, ParameterValue value);
    ParameterValue GetValue(int id, std::string_view name, AnimatorParameterType type) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    void CreateBehaviours();
    AnimatorStateInfo InfoOf(int state, float stateTime) const;
    void EnterState(int state, float stateTime);
    void ExitState();
    void FireEvents(const AnimatorState& state, float from, float to, bool includeFrom);
    bool Deliver(const AnimationEvent& event);
    bool ExitTimeReached(const AnimatorState& state, const AnimatorTransition& transition, float from, float to,
                         bool includeFrom) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void TakeTransition(const AnimatorTransition& transition);
    bool Interrupted(unsigned generation) const { return generation != _generation; }
    void Step(float deltaTime);
    void CollectJoints();
    void ApplyPose(float deltaTime);

    std::shared_ptr<const AnimatorController> _controller;
    bool _inlineController = false;
    std::vector<ParameterValue> _values;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;  // per state
    int _current = -1;
    float _stateTime = 0.0f;
    // True until the first step after entering: events at the entry time already fired.
    bool _fresh = false;
    PendingPlay _pending;
    float _speed = 1.0f;
    bool _keepStateOnDisable = false;
    bool _updating = false;
    // Bumped by Rebind and controller changes, so a step started before them stops.
    unsigned _generation = 0;
    mutable std::unordered_set<std::string> _warned;
    std::vector<PoseJoint> _joints;
    float _blendElapsed = kCrossFade;
};

} // namespace engine
