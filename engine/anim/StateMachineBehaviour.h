#pragma once
// Behaviours that designers attach to states of an animator controller. Each
// animator gets its own instances; they hear their state entered, updated and
// left. Types register by name so controller files can name them:
//   ENGINE_REGISTER_STATE_BEHAVIOUR(NotifyOnStateEnter);
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

class Animator;
class Archive;

class StateMachineBehaviour {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    virtual ~StateMachineBehaviour() = default;

    // Designer fields from the controller file.
    virtual void Serialize(Archive& archive) {}
    // Once, after the fields are read and the animator is known.
    virtual void Awake(Animator& animator) {}
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}

    static bool Register(const std::string& name, Factory factory);
    template <typename T>
    static bool Register(const std::string& name) {
        return Register(name, [] { return std::make_unique<T>(); });
    }
    // Null when the name is not registered.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
    static bool Has(std::string_view name);
};

} // namespace engine

#define ENGINE_REGISTER_STATE_BEHAVIOUR(Type) \
    static const bool engine_behaviour_registered_##Type = ::engine::StateMachineBehaviour::Register<Type>(#Type)
