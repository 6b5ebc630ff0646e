#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// More loops than this in one step means a broken clip length; the rest are dropped.
constexpr long long kMaxLoopsPerStep = 10000;

} // namespace

int Animator::StringToHash(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash == 0 ? 1u : hash);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _inlineController = false;
    _warned.clear();
    CollectJoints();
    CreateBehaviours();
    Rebind();
}

bool Animator::LoadRuntimeAnimatorController(std::string_view name) {
    std::shared_ptr<const AnimatorController> controller = AnimatorController::Load(name);
    SetRuntimeAnimatorController(controller);
    return controller != nullptr;
}

void Animator::CreateBehaviours() {
    _behaviours.clear();
    if (!_controller) {
        return;
    }
    _behaviours.resize(_controller->states().size());
    for (std::size_t i = 0; i < _controller->states().size(); ++i) {
        const AnimatorState& state = _controller->states()[i];
        for (const AnimatorBehaviourDescription& description : state.behaviours) {
            std::unique_ptr<StateMachineBehaviour> behaviour = StateMachineBehaviour::Create(description.type);
            if (!behaviour) {
                // The controller reported the unknown type when it was read.
                continue;
            }
            Archive archive = Archive::Reader(description.fields, "animator controller '" + _controller->name() +
                                                                      "' state '" + state.name + "' " +
                                                                      description.type);
            behaviour->Serialize(archive);
            behaviour->Awake(*this);
            _behaviours[i].push_back(std::move(behaviour));
        }
    }
}

StateMachineBehaviour* Animator::AddBehaviour(std::string_view stateName,
                                              std::unique_ptr<StateMachineBehaviour> behaviour) {
    const int state = _controller ? _controller->FindState(StringToHash(stateName)) : -1;
    if (state < 0 || !behaviour) {
        Debug::LogError("Animator on '" + name() + "': no state '" + std::string(stateName) +
                        "' to attach a behaviour to",
                        this);
        return nullptr;
    }
    StateMachineBehaviour* raw = behaviour.get();
    raw->Awake(*this);
    _behaviours[state].push_back(std::move(behaviour));
    return raw;
}

void Animator::Rebind() {
    ++_generation;
    _current = -1;
    _stateTime = 0.0f;
    _fresh = false;
    _pending = PendingPlay{};
    _values.clear();
    if (!_controller) {
        return;
    }
    _values.resize(_controller->parameters().size());
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const AnimatorParameter& parameter = _controller->parameters()[i];
        _values[i].f = parameter.defaultFloat;
        _values[i].i = parameter.defaultInt;
        _values[i].b = parameter.type == AnimatorParameterType::Trigger ? false : parameter.defaultBool;
    }
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (_warned.insert(key).second) {
        Debug::LogWarning("Animator on '" + name() + "': " + message, this);
    }
}

int Animator::ParameterIndex(int id, AnimatorParameterType type, std::string_view parameterName) const {
    if (!_controller) {
        return -1;
    }
    const std::string label = parameterName.empty() ? "#" + std::to_string(id) : std::string(parameterName);
    const int index = _controller->FindParameter(id);
    if (index < 0) {
        WarnOnce("missing:" + label, "parameter '" + label + "' does not exist");
        return -1;
    }
    const AnimatorParameter& parameter = _controller->parameters()[index];
    if (parameter.type != type) {
        WarnOnce("type:" + label, "parameter '" + parameter.name + "' is a " + ParameterTypeName(parameter.type) +
                                      ", not a " + ParameterTypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetValue(int id, std::string_view parameterName, AnimatorParameterType type, ParameterValue value) {
    const int index = ParameterIndex(id, type, parameterName);
    if (index >= 0) {
        _values[index] = value;
    }
}

Animator::ParameterValue Animator::GetValue(int id, std::string_view parameterName, AnimatorParameterType type) const {
    const int index = ParameterIndex(id, type, parameterName);
    return index >= 0 ? _values[index] : ParameterValue{};
}

void Animator::SetBool(std::string_view n, bool value) {
    SetValue(StringToHash(n), n, AnimatorParameterType::Bool, ParameterValue{0.0f, 0, value});
}
void Animator::SetBool(int id, bool value) { SetValue(id, {}, AnimatorParameterType::Bool, ParameterValue{0.0f, 0, value}); }
bool Animator::GetBool(std::string_view n) const { return GetValue(StringToHash(n), n, AnimatorParameterType::Bool).b; }
bool Animator::GetBool(int id) const { return GetValue(id, {}, AnimatorParameterType::Bool).b; }

void Animator::SetFloat(std::string_view n, float value) {
    SetValue(StringToHash(n), n, AnimatorParameterType::Float, ParameterValue{value, 0, false});
}
void Animator::SetFloat(int id, float value) {
    SetValue(id, {}, AnimatorParameterType::Float, ParameterValue{value, 0, false});
}
float Animator::GetFloat(std::string_view n) const { return GetValue(StringToHash(n), n, AnimatorParameterType::Float).f; }
float Animator::GetFloat(int id) const { return GetValue(id, {}, AnimatorParameterType::Float).f; }

void Animator::SetInteger(std::string_view n, int value) {
    SetValue(StringToHash(n), n, AnimatorParameterType::Int, ParameterValue{0.0f, value, false});
}
void Animator::SetInteger(int id, int value) {
    SetValue(id, {}, AnimatorParameterType::Int, ParameterValue{0.0f, value, false});
}
int Animator::GetInteger(std::string_view n) const { return GetValue(StringToHash(n), n, AnimatorParameterType::Int).i; }
int Animator::GetInteger(int id) const { return GetValue(id, {}, AnimatorParameterType::Int).i; }

void Animator::SetTrigger(std::string_view n) {
    SetValue(StringToHash(n), n, AnimatorParameterType::Trigger, ParameterValue{0.0f, 0, true});
}
void Animator::SetTrigger(int id) { SetValue(id, {}, AnimatorParameterType::Trigger, ParameterValue{0.0f, 0, true}); }
void Animator::ResetTrigger(std::string_view n) {
    SetValue(StringToHash(n), n, AnimatorParameterType::Trigger, ParameterValue{});
}
void Animator::ResetTrigger(int id) { SetValue(id, {}, AnimatorParameterType::Trigger, ParameterValue{}); }
bool Animator::IsTriggerSet(int id) const { return GetValue(id, {}, AnimatorParameterType::Trigger).b; }

// ---------------------------------------------------------------- states

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const int hash = StringToHash(stateName);
    if (_controller && _controller->FindState(hash) < 0) {
        WarnOnce("play:" + std::string(stateName), "Play: state '" + std::string(stateName) + "' does not exist");
        return;
    }
    Play(hash, layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!_controller) {
        return;
    }
    if (layer != -1 && layer != 0) {
        WarnOnce("layer:" + std::to_string(layer), "Play: layer " + std::to_string(layer) + " does not exist");
        return;
    }
    const int state = _controller->FindState(stateHash);
    if (state < 0) {
        WarnOnce("play:#" + std::to_string(stateHash), "Play: state #" + std::to_string(stateHash) + " does not exist");
        return;
    }
    _pending = PendingPlay{state, normalizedTime};
}

bool Animator::HasState(int layer, int stateHash) const {
    return _controller && layer == 0 && _controller->FindState(stateHash) >= 0;
}

AnimatorStateInfo Animator::InfoOf(int state, float stateTime) const {
    AnimatorStateInfo info;
    if (!_controller || state < 0) {
        return info;
    }
    const AnimatorState& s = _controller->states()[state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.normalizedTime = stateTime / s.length;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!_controller) {
        return AnimatorStateInfo{};
    }
    if (layer != 0) {
        WarnOnce("layer:" + std::to_string(layer), "layer " + std::to_string(layer) + " does not exist");
        return AnimatorStateInfo{};
    }
    if (_current < 0) {
        return InfoOf(_controller->defaultState(), 0.0f);
    }
    return InfoOf(_current, _stateTime);
}

void Animator::EnterState(int state, float stateTime) {
    const unsigned generation = _generation;
    for (PoseJoint& joint : _joints) {
        if (GameObject* object = joint.object.get()) {
            joint.fromPosition = object->transform()->localPosition();
            joint.fromRotation = object->transform()->localRotation();
        }
    }
    _blendElapsed = 0.0f;
    _current = state;
    _stateTime = stateTime;
    _fresh = true;
    const AnimatorStateInfo info = InfoOf(state, stateTime);
    // By index: a behaviour may add another to the same state while being called.
    for (std::size_t i = 0; i < _behaviours[state].size(); ++i) {
        _behaviours[state][i]->OnStateEnter(*this, info, 0);
        if (Interrupted(generation)) {
            return;
        }
    }
    FireEvents(_controller->states()[state], stateTime, stateTime, true);
}

void Animator::ExitState() {
    if (_current < 0) {
        return;
    }
    const unsigned generation = _generation;
    const int state = _current;
    const AnimatorStateInfo info = InfoOf(state, _stateTime);
    for (std::size_t i = 0; i < _behaviours[state].size(); ++i) {
        _behaviours[state][i]->OnStateExit(*this, info, 0);
        if (Interrupted(generation)) {
            return;
        }
    }
}

void Animator::FireEvents(const AnimatorState& state, float from, float to, bool includeFrom) {
    if (state.events.empty() || to < from) {
        return;
    }
    const unsigned generation = _generation;
    const double length = state.length;
    // Loop numbers stay doubles: a tiny length or a huge speed gives counts no integer holds.
    double firstLoop = 0.0;
    long long extraLoops = 0;
    if (state.loop) {
        firstLoop = std::floor(from / length);
        const double span = std::floor(to / length) - firstLoop;
        if (!std::isfinite(firstLoop) || !std::isfinite(span)) {
            WarnOnce("loops:" + state.name, "state '" + state.name + "' loops beyond counting; its events are skipped");
            return;
        }
        extraLoops = static_cast<long long>(std::clamp(span, 0.0, static_cast<double>(kMaxLoopsPerStep)));
    }
    for (long long extra = 0; extra <= extraLoops; ++extra) {
        const double loop = firstLoop + static_cast<double>(extra);
        for (const AnimationEvent& event : state.events) {
            const double at = loop * length + event.time;
            const bool afterStart = includeFrom ? at >= from : at > from;
            if (afterStart && at <= to) {
                Deliver(event);
                if (Interrupted(generation)) {
                    return;
                }
            }
        }
    }
}

bool Animator::Deliver(const AnimationEvent& event) {
    AnimationEvent delivered = event;
    delivered.animatorStateInfo = InfoOf(_current, _stateTime);
    bool answered = false;
    for (IAnimationEventReceiver* receiver : gameObject()->GetComponents<IAnimationEventReceiver>()) {
        answered = receiver->OnAnimationEvent(delivered) || answered;
    }
    if (!answered) {
        WarnOnce("event:" + event.functionName, "animation event '" + event.functionName + "' has no receiver");
    }
    return answered;
}

// ---------------------------------------------------------------- transitions

bool Animator::ExitTimeReached(const AnimatorState& state, const AnimatorTransition& transition, float from, float to,
                               bool includeFrom) const {
    if (!transition.hasExitTime) {
        return true;
    }
    const double begin = from / state.length;
    const double end = to / state.length;
    const double exit = transition.exitTime;
    if (!state.loop || exit >= 1.0) {
        return end >= exit;
    }
    // A looping state passes an exit time below 1 once per loop: the first pass in this step counts.
    double at = std::ceil(begin - exit) + exit;
    if (!includeFrom && at <= begin) {
        at += 1.0;
    }
    return at <= end;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const AnimatorParameter& parameter = _controller->parameters()[condition.parameter];
        const ParameterValue& value = _values[condition.parameter];
        bool holds = false;
        switch (condition.mode) {
        case AnimatorConditionMode::If:
            holds = value.b;
            break;
        case AnimatorConditionMode::IfNot:
            holds = !value.b;
            break;
        case AnimatorConditionMode::Greater:
            holds = parameter.type == AnimatorParameterType::Int ? value.i > condition.threshold
                                                                 : value.f > condition.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = parameter.type == AnimatorParameterType::Int ? value.i < condition.threshold
                                                                 : value.f < condition.threshold;
            break;
        case AnimatorConditionMode::Equals:
            holds = static_cast<double>(value.i) == std::trunc(static_cast<double>(condition.threshold));
            break;
        case AnimatorConditionMode::NotEqual:
            holds = static_cast<double>(value.i) != std::trunc(static_cast<double>(condition.threshold));
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

void Animator::TakeTransition(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        if (_controller->parameters()[condition.parameter].type == AnimatorParameterType::Trigger) {
            _values[condition.parameter].b = false;
        }
    }
    const unsigned generation = _generation;
    ExitState();
    if (Interrupted(generation)) {
        return;
    }
    EnterState(transition.destination, 0.0f);
}

// ---------------------------------------------------------------- stepping

void Animator::Update(float deltaTime) {
    if (!_controller || _updating) {
        return;
    }
    Step(deltaTime);
    ApplyPose(deltaTime);
}

void Animator::CollectJoints() {
    // Joints stay where the last clip left them when the controller changes.
    _joints.clear();
    _blendElapsed = kCrossFade;
    if (!_controller) {
        return;
    }
    for (const AnimatorState& state : _controller->states()) {
        if (!state.clip) {
            continue;
        }
        for (const JointTrack& track : state.clip->tracks()) {
            const bool known = std::any_of(_joints.begin(), _joints.end(),
                                           [&](const PoseJoint& joint) { return joint.path == track.path; });
            if (!known) {
                PoseJoint joint;
                joint.path = track.path;
                _joints.push_back(std::move(joint));
            }
        }
    }
}

void Animator::ApplyPose(float deltaTime) {
    if (!_controller || _current < 0 || _joints.empty()) {
        return;
    }
    const AnimatorState& state = _controller->states()[_current];
    const AnimationClip* clip = state.clip.get();
    float clipTime = 0.0f;
    if (clip != nullptr) {
        const float phase = state.loop ? std::fmod(std::max(_stateTime, 0.0f), state.length) : std::min(_stateTime, state.length);
        clipTime = phase / state.length * clip->length();
    }
    _blendElapsed += std::abs(deltaTime * _speed * state.speed);
    const float weight = std::clamp(_blendElapsed / kCrossFade, 0.0f, 1.0f);
    for (PoseJoint& joint : _joints) {
        if (!joint.resolved) {
            joint.resolved = true;
            if (Transform* found = transform()->Find(joint.path)) {
                joint.object = found->gameObject();
                joint.restPosition = joint.fromPosition = found->localPosition();
                joint.restRotation = joint.fromRotation = found->localRotation();
            } else {
                WarnOnce("joint:" + joint.path, "no child '" + joint.path + "' for the clips to move");
            }
        }
        GameObject* object = joint.object.get();
        if (object == nullptr) {
            continue;
        }
        glm::vec3 position = joint.restPosition;
        glm::quat rotation = joint.restRotation;
        if (clip != nullptr) {
            for (const JointTrack& track : clip->tracks()) {
                if (track.path != joint.path) {
                    continue;
                }
                if (std::optional<glm::vec3> p = AnimationClip::Sample(track.position, clipTime)) {
                    position = *p;
                }
                if (std::optional<glm::vec3> r = AnimationClip::Sample(track.rotation, clipTime)) {
                    rotation = EulerToQuat(*r);
                }
                break;
            }
        }
        Transform* t = object->transform();
        t->SetLocalPosition(glm::mix(joint.fromPosition, position, weight));
        t->SetLocalRotation(glm::slerp(joint.fromRotation, rotation, weight));
    }
}

void Animator::Step(float deltaTime) {
    if (!_controller || _updating) {
        return;
    }
    // Held for the step: a receiver may replace the controller while it runs.
    const std::shared_ptr<const AnimatorController> controller = _controller;
    _updating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_updating};
    const unsigned generation = _generation;

    if (_pending.state >= 0) {
        const PendingPlay play = _pending;
        _pending = PendingPlay{};
        const float length = controller->states()[play.state].length;
        if (play.state == _current) {
            if (play.normalizedTime != kKeepTime) {
                _stateTime = play.normalizedTime * length;
                _fresh = true;
            }
        } else {
            ExitState();
            if (Interrupted(generation)) {
                return;
            }
            EnterState(play.state, play.normalizedTime == kKeepTime ? 0.0f : play.normalizedTime * length);
        }
    } else if (_current < 0) {
        EnterState(controller->defaultState(), 0.0f);
    }
    if (Interrupted(generation) || _current < 0) {
        return;
    }

    const AnimatorState& state = controller->states()[_current];
    const float from = _stateTime;
    const bool includeFrom = _fresh;
    _stateTime = from + deltaTime * _speed * state.speed;
    _fresh = false;
    FireEvents(state, from, _stateTime, false);
    if (Interrupted(generation)) {
        return;
    }
    const AnimatorStateInfo info = InfoOf(_current, _stateTime);
    const int current = _current;
    for (std::size_t i = 0; i < _behaviours[current].size(); ++i) {
        _behaviours[current][i]->OnStateUpdate(*this, info, 0);
        if (Interrupted(generation)) {
            return;
        }
    }

    // One transition per step, any-state transitions first.
    for (const AnimatorTransition& transition : controller->anyStateTransitions()) {
        if (transition.destination == _current && !transition.canTransitionToSelf) {
            continue;
        }
        if (ExitTimeReached(state, transition, from, _stateTime, includeFrom) && ConditionsHold(transition)) {
            TakeTransition(transition);
            return;
        }
    }
    for (const AnimatorTransition& transition : state.transitions) {
        if (ExitTimeReached(state, transition, from, _stateTime, includeFrom) && ConditionsHold(transition)) {
            TakeTransition(transition);
            return;
        }
    }
}

void Animator::Update() { Update(Time::deltaTime()); }

void Animator::OnDisable() {
    if (_controller && !_keepStateOnDisable) {
        Rebind();
    }
}

void Animator::Serialize(Archive& archive) {
    if (archive.IsWriting()) {
        Json& out = *archive.output();
        if (!_controller) {
            out["controller"] = nullptr;
        } else if (_inlineController) {
            out["controller"] = _controller->description();
        } else {
            out["controller"] = _controller->name();
        }
    } else if (const Json* in = archive.input(); in != nullptr && in->is_object()) {
        if (auto it = in->find("controller"); it != in->end()) {
            if (it->is_null()) {
                SetRuntimeAnimatorController(nullptr);
            } else if (it->is_string()) {
                LoadRuntimeAnimatorController(it->get<std::string>());
            } else if (it->is_object()) {
                SetRuntimeAnimatorController(AnimatorController::FromJson(*it, "inline", archive.context()));
                _inlineController = _controller != nullptr;
            } else {
                Debug::LogError(archive.context() + ": \"controller\" is a name or a controller description", this);
            }
        }
    }
    archive.Field("speed", _speed);
    archive.Field("keepAnimatorStateOnDisable", _keepStateOnDisable);
}

} // namespace engine
