#pragma once
// Picks one of _numValues variants of a state (an integer parameter) each time it is entered.
#include <string>

#include "engine/anim/StateMachineBehaviour.h"

namespace virel {

class RandomizeParameterOnStateEnter final : public engine::StateMachineBehaviour {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake(engine::Animator& animator) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

private:
    std::string _parameterName;
    int _numValues = 1;
    int _parameterHash = 0;
};

} // namespace virel
