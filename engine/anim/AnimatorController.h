#pragma once
// An animation state machine described by designers in data/animators/<name>.json:
// parameters, states (clip length, loop, speed, events, behaviours) and
// transitions on bools, triggers and numbers, with optional exit times. One
// layer, "Base Layer". Controllers are immutable once read and shared by every
// animator that plays them.
//
//   {"defaultState": "Idle",
//    "parameters": [{"name": "throwBall", "type": "trigger"}, {"name": "hasBall", "type": "bool", "default": false}],
//    "states": [{"name": "Idle", "length": 2, "loop": true},
//               {"name": "Throw", "length": 1, "events": [{"time": 0.4, "function": "ThrowFireBallEvent"}],
//                "behaviours": [{"type": "SomeBehaviour", "fields": {}}]}],
//    "transitions": [{"from": "Idle", "to": "Throw", "conditions": [{"parameter": "throwBall"}]},
//                    {"from": "Throw", "to": "Idle", "exitTime": 1},
//                    {"from": "Any", "to": "Idle", "conditions": [{"parameter": "hasBall", "value": false}]}]}
//
// A state may name a pose clip, {"name": "Idle", "clip": "PawnIdle"} (see AnimationClip.h).
// Conditions: bools take "value" (true/false); triggers need nothing; floats take
// "mode" "greater"/"less" and a "threshold"; ints also "equals"/"notEqual".
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/io/Json.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised
    // Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorBehaviourDescription {
    std::string type;
    Json fields = Json::object();
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;  // by time
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorBehaviourDescription> behaviours;
    // The pose it plays; its length, loop flag and events apply unless the state gives its own.
    std::shared_ptr<const AnimationClip> clip;
};

class AnimatorController {
public:
    static constexpr const char* kLayerName = "Base Layer";

    // data/animators/<name>.json, read once per engine; null (logged) when missing or unusable.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    // Makes `name` load from this description in the current engine (test fixtures, generated data).
    static void Register(const std::string& name, const Json& description);
    // Null when the description has no usable state; other faults are logged and the part skipped.
    static std::shared_ptr<const AnimatorController> FromJson(const Json& description, std::string name,
                                                              const std::string& source);

    const std::string& name() const { return _name; }
    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorState>& states() const { return _states; }
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return _anyStateTransitions; }
    int defaultState() const { return _defaultState; }
    // By the hash of the short name or of the full path; -1 when absent.
    int FindState(int hash) const;
    int FindParameter(int nameHash) const;
    // The description it was read from (written back for inline controllers).
    const Json& description() const { return _description; }

private:
    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _anyStateTransitions;
    int _defaultState = 0;
    std::unordered_map<int, int> _stateByHash;
    std::unordered_map<int, int> _parameterByHash;
    Json _description;
};

} // namespace engine
