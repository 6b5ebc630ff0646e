#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

// Controllers read by the current engine, so each engine (each test) reads data afresh.
class ControllerCache final : public EngineSystem {
public:
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded;
    std::map<std::string, Json, std::less<>> registered;
};

ControllerCache* Cache() {
    if (!Engine::HasCurrent()) {
        return nullptr;
    }
    Engine& engine = Engine::Current();
    if (ControllerCache* cache = engine.FindSystem<ControllerCache>()) {
        return cache;
    }
    return engine.CreateSystem<ControllerCache>();
}

class Reader {
public:
    explicit Reader(const std::string& source) : _source(source) {}

    void Error(const std::string& message) const { Debug::LogError(_source + ": " + message); }

    std::string String(const Json& object, const char* key, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            return std::string();
        }
        if (!it->is_string()) {
            Error(where + ": \"" + key + "\" is not a string");
            return std::string();
        }
        return it->get<std::string>();
    }

    float Number(const Json& object, const char* key, float fallback, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_number()) {
            Error(where + ": \"" + key + "\" is not a number");
            return fallback;
        }
        const std::optional<float> number = json_detail::NumberToFloat(it->get<double>());
        if (!number) {
            Error(where + ": \"" + key + "\" " + it->dump() + " is out of the float range");
            return fallback;
        }
        return *number;
    }

    int Int(const Json& object, const char* key, int fallback, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        const std::optional<int> number = JsonInteger<int>(*it);
        if (!number) {
            Error(where + ": \"" + key + "\" " + it->dump() + " is not a whole number in the int range");
            return fallback;
        }
        return *number;
    }

    bool Bool(const Json& object, const char* key, bool fallback, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_boolean()) {
            Error(where + ": \"" + key + "\" is not true or false");
            return fallback;
        }
        return it->get<bool>();
    }

    const Json* List(const Json& object, const char* key) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            return nullptr;
        }
        if (!it->is_array()) {
            Error(std::string("\"") + key + "\" is not a list");
            return nullptr;
        }
        return &*it;
    }

private:
    const std::string& _source;
};

bool ParseParameterType(const std::string& text, AnimatorParameterType& out) {
    if (text == "bool") {
        out = AnimatorParameterType::Bool;
    } else if (text == "float") {
        out = AnimatorParameterType::Float;
    } else if (text == "int") {
        out = AnimatorParameterType::Int;
    } else if (text == "trigger") {
        out = AnimatorParameterType::Trigger;
    } else {
        return false;
    }
    return true;
}

bool ParseNumberMode(const std::string& text, AnimatorParameterType type, AnimatorConditionMode& out) {
    if (text == "greater") {
        out = AnimatorConditionMode::Greater;
    } else if (text == "less") {
        out = AnimatorConditionMode::Less;
    } else if (type == AnimatorParameterType::Int && text == "equals") {
        out = AnimatorConditionMode::Equals;
    } else if (type == AnimatorParameterType::Int && text == "notEqual") {
        out = AnimatorConditionMode::NotEqual;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name) {
    ControllerCache* cache = Cache();
    if (cache == nullptr) {
        Debug::LogError("Animator controller '" + std::string(name) + "' asked for without a running engine");
        return nullptr;
    }
    if (auto it = cache->loaded.find(name); it != cache->loaded.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> controller;
    if (auto it = cache->registered.find(name); it != cache->registered.end()) {
        controller = FromJson(it->second, std::string(name), "animator controller '" + std::string(name) + "'");
    } else {
        const std::string resource = "animators/" + std::string(name);
        std::optional<Json> description = Resources::LoadJson(resource);
        if (!description) {
            Debug::LogError("Animator controller '" + std::string(name) + "' not found in the data folder");
        } else {
            controller = FromJson(*description, std::string(name), resource + ".json");
        }
    }
    // Failures are cached too: one error line per controller, not one per animator.
    cache->loaded.emplace(std::string(name), controller);
    return controller;
}

void AnimatorController::Register(const std::string& name, const Json& description) {
    ControllerCache* cache = Cache();
    if (cache == nullptr) {
        Debug::LogError("Animator controller '" + name + "' registered without a running engine");
        return;
    }
    cache->registered[name] = description;
    cache->loaded.erase(name);
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& description, std::string name,
                                                                       const std::string& source) {
    const Reader read(source);
    if (!description.is_object()) {
        read.Error("an animator controller is a JSON object");
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->_name = std::move(name);
    controller->_description = description;

    if (const Json* parameters = read.List(description, "parameters")) {
        for (const Json& entry : *parameters) {
            if (!entry.is_object()) {
                read.Error("a parameter is not an object");
                continue;
            }
            AnimatorParameter parameter;
            parameter.name = read.String(entry, "name", "parameter");
            const std::string where = "parameter '" + parameter.name + "'";
            if (parameter.name.empty()) {
                read.Error("a parameter has no name");
                continue;
            }
            parameter.nameHash = Animator::StringToHash(parameter.name);
            if (controller->_parameterByHash.count(parameter.nameHash) != 0) {
                read.Error(where + " is declared twice");
                continue;
            }
            if (!ParseParameterType(read.String(entry, "type", where), parameter.type)) {
                read.Error(where + ": \"type\" must be bool, float, int or trigger");
                continue;
            }
            if (parameter.type == AnimatorParameterType::Bool) {
                parameter.defaultBool = read.Bool(entry, "default", false, where);
            } else if (parameter.type == AnimatorParameterType::Float) {
                parameter.defaultFloat = read.Number(entry, "default", 0.0f, where);
            } else if (parameter.type == AnimatorParameterType::Int) {
                parameter.defaultInt = read.Int(entry, "default", 0, where);
            }
            controller->_parameterByHash.emplace(parameter.nameHash, static_cast<int>(controller->_parameters.size()));
            controller->_parameters.push_back(std::move(parameter));
        }
    }

    const std::string layerPrefix = std::string(kLayerName) + ".";
    if (const Json* states = read.List(description, "states")) {
        for (const Json& entry : *states) {
            if (!entry.is_object()) {
                read.Error("a state is not an object");
                continue;
            }
            AnimatorState state;
            state.name = read.String(entry, "name", "state");
            const std::string where = "state '" + state.name + "'";
            if (state.name.empty()) {
                read.Error("a state has no name");
                continue;
            }
            state.nameHash = Animator::StringToHash(state.name);
            state.fullPathHash = Animator::StringToHash(layerPrefix + state.name);
            if (controller->_stateByHash.count(state.nameHash) != 0) {
                read.Error(where + " is declared twice");
                continue;
            }
            const std::string clipName = read.String(entry, "clip", where);
            if (!clipName.empty()) {
                state.clip = AnimationClip::Load(clipName);
            }
            const float clipLength = state.clip ? state.clip->length() : 1.0f;
            state.length = read.Number(entry, "length", clipLength, where);
            if (!(state.length > 0.0f)) {
                read.Error(where + ": \"length\" must be above 0; 1 is used");
                state.length = 1.0f;
            }
            state.loop = read.Bool(entry, "loop", state.clip ? state.clip->loop() : false, where);
            if (state.clip) {
                for (AnimationEvent event : state.clip->events()) {
                    event.time = std::min(event.time, state.length);
                    state.events.push_back(std::move(event));
                }
            }
            state.speed = read.Number(entry, "speed", 1.0f, where);
            if (const Json* events = read.List(entry, "events")) {
                for (const Json& e : *events) {
                    if (!e.is_object()) {
                        read.Error(where + ": an event is not an object");
                        continue;
                    }
                    AnimationEvent event;
                    event.functionName = read.String(e, "function", where);
                    if (event.functionName.empty()) {
                        read.Error(where + ": an event has no \"function\"");
                        continue;
                    }
                    event.time = read.Number(e, "time", 0.0f, where);
                    if (event.time < 0.0f || event.time > state.length) {
                        read.Error(where + ": event '" + event.functionName + "' lies outside the clip; it is clamped");
                        event.time = std::clamp(event.time, 0.0f, state.length);
                    }
                    event.stringParameter = read.String(e, "string", where);
                    event.intParameter = read.Int(e, "int", 0, where);
                    event.floatParameter = read.Number(e, "float", 0.0f, where);
                    state.events.push_back(std::move(event));
                }
                std::stable_sort(state.events.begin(), state.events.end(),
                                 [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            }
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            if (const Json* behaviours = read.List(entry, "behaviours")) {
                for (const Json& b : *behaviours) {
                    if (!b.is_object()) {
                        read.Error(where + ": a behaviour is not an object");
                        continue;
                    }
                    AnimatorBehaviourDescription behaviour;
                    behaviour.type = read.String(b, "type", where);
                    if (behaviour.type.empty()) {
                        read.Error(where + ": a behaviour has no \"type\"");
                        continue;
                    }
                    if (auto fields = b.find("fields"); fields != b.end() && fields->is_object()) {
                        behaviour.fields = *fields;
                    }
                    state.behaviours.push_back(std::move(behaviour));
                }
            }
            const int index = static_cast<int>(controller->_states.size());
            controller->_stateByHash.emplace(state.nameHash, index);
            controller->_stateByHash.emplace(state.fullPathHash, index);
            controller->_states.push_back(std::move(state));
        }
    }
    if (controller->_states.empty()) {
        read.Error("an animator controller needs at least one state");
        return nullptr;
    }

    const std::string defaultName = read.String(description, "defaultState", "controller");
    if (!defaultName.empty()) {
        const int index = controller->FindState(Animator::StringToHash(defaultName));
        if (index < 0) {
            read.Error("default state '" + defaultName + "' does not exist; the first state is used");
        } else {
            controller->_defaultState = index;
        }
    }

    if (const Json* transitions = read.List(description, "transitions")) {
        for (const Json& entry : *transitions) {
            if (!entry.is_object()) {
                read.Error("a transition is not an object");
                continue;
            }
            const std::string from = read.String(entry, "from", "transition");
            const std::string to = read.String(entry, "to", "transition");
            const std::string where = "transition " + from + " -> " + to;
            const bool fromAny = from == "Any";
            const int source = fromAny ? -1 : controller->FindState(Animator::StringToHash(from));
            AnimatorTransition transition;
            transition.destination = controller->FindState(Animator::StringToHash(to));
            if ((!fromAny && source < 0) || transition.destination < 0) {
                read.Error(where + " names a state that does not exist");
                continue;
            }
            if (auto exit = entry.find("exitTime"); exit != entry.end() && !exit->is_null()) {
                transition.hasExitTime = true;
                transition.exitTime = read.Number(entry, "exitTime", 1.0f, where);
            }
            transition.canTransitionToSelf = read.Bool(entry, "canTransitionToSelf", false, where);
            bool usable = true;
            if (const Json* conditions = read.List(entry, "conditions")) {
                for (const Json& c : *conditions) {
                    const std::string parameterName = c.is_object() ? read.String(c, "parameter", where) : "";
                    const int parameterIndex = controller->FindParameter(Animator::StringToHash(parameterName));
                    if (parameterIndex < 0) {
                        read.Error(where + ": condition on unknown parameter '" + parameterName + "'");
                        usable = false;
                        break;
                    }
                    const AnimatorParameter& parameter = controller->_parameters[parameterIndex];
                    AnimatorCondition condition;
                    condition.parameter = parameterIndex;
                    if (parameter.type == AnimatorParameterType::Bool) {
                        condition.mode = read.Bool(c, "value", true, where) ? AnimatorConditionMode::If
                                                                            : AnimatorConditionMode::IfNot;
                    } else if (parameter.type == AnimatorParameterType::Trigger) {
                        condition.mode = AnimatorConditionMode::If;
                    } else {
                        if (!ParseNumberMode(read.String(c, "mode", where), parameter.type, condition.mode)) {
                            read.Error(where + ": condition on '" + parameterName + "' has no usable \"mode\"");
                            usable = false;
                            break;
                        }
                        condition.threshold = read.Number(c, "threshold", 0.0f, where);
                    }
                    transition.conditions.push_back(condition);
                }
            }
            if (!usable) {
                continue;
            }
            if (transition.conditions.empty() && !transition.hasExitTime) {
                read.Error(where + " has neither conditions nor an exit time");
                continue;
            }
            if (fromAny) {
                controller->_anyStateTransitions.push_back(std::move(transition));
            } else {
                controller->_states[source].transitions.push_back(std::move(transition));
            }
        }
    }

    for (const AnimatorState& state : controller->_states) {
        for (const AnimatorBehaviourDescription& behaviour : state.behaviours) {
            if (!StateMachineBehaviour::Has(behaviour.type)) {
                read.Error("state '" + state.name + "': unknown behaviour type '" + behaviour.type + "'");
            }
        }
    }
    return controller;
}

int AnimatorController::FindState(int hash) const {
    auto it = _stateByHash.find(hash);
    return it == _stateByHash.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(int nameHash) const {
    auto it = _parameterByHash.find(nameHash);
    return it == _parameterByHash.end() ? -1 : it->second;
}

} // namespace engine
