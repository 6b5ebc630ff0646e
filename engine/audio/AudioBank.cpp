#include "engine/audio/AudioBank.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace engine {
namespace {

bool ReadNumber(const Json& object, const char* key, float& out, std::string& error, float min, float max) {
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("'") + key + "' must be a number";
        return false;
    }
    const float value = it->get<float>();
    if (value < min || value > max) {
        error = std::string("'") + key + "' is out of range";
        return false;
    }
    out = value;
    return true;
}

bool ReadString(const Json& object, const char* key, std::string& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    if (!it->is_string()) {
        error = std::string("'") + key + "' must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadNames(const Json& json, std::vector<std::string>& out, std::string& error) {
    out.clear();
    if (json.is_string()) {
        out.push_back(json.get<std::string>());
        return true;
    }
    if (json.is_array()) {
        for (const Json& name : json) {
            if (!name.is_string()) {
                error = "a sound list holds sound names";
                return false;
            }
            out.push_back(name.get<std::string>());
        }
        return true;
    }
    if (json.is_null()) {
        return true;
    }
    error = "a sound is a name or a list of names";
    return false;
}

bool ReadChoice(const Json& json, AudioSoundChoice& out, std::string& error) {
    out = AudioSoundChoice();
    if (!json.is_object()) {
        return ReadNames(json, out.sounds, error);
    }
    const bool bySwitch = json.contains("switch");
    if (bySwitch == json.contains("state")) {
        error = "a sound table names either a switch or a state";
        return false;
    }
    out.kind = bySwitch ? AudioSoundChoice::Kind::Switch : AudioSoundChoice::Kind::State;
    if (!ReadString(json, bySwitch ? "switch" : "state", out.group, error) || out.group.empty()) {
        error = error.empty() ? "a sound table needs its group" : error;
        return false;
    }
    if (auto it = json.find("cases"); it != json.end()) {
        if (!it->is_object()) {
            error = "'cases' maps values to sounds";
            return false;
        }
        for (const auto& [value, names] : it->items()) {
            if (!ReadNames(names, out.cases[value], error)) {
                return false;
            }
        }
    }
    if (auto it = json.find("default"); it != json.end() && !ReadNames(*it, out.fallback, error)) {
        return false;
    }
    return true;
}

bool ReadVolumeBinding(const Json& json, std::string& parameter, AudioCurve& curve, std::string& error) {
    if (!json.is_object() || !ReadString(json, "parameter", parameter, error) || parameter.empty()) {
        error = error.empty() ? "a volume binding is {\"parameter\": ..., \"curve\": ...}" : error;
        return false;
    }
    auto it = json.find("curve");
    if (it == json.end()) {
        curve = AudioCurve({{0.0f, 0.0f}, {100.0f, 1.0f}});
        return true;
    }
    return AudioCurve::FromJson(*it, curve, error);
}

const std::map<std::string, AudioAction::Type, std::less<>>& ActionTypes() {
    static const std::map<std::string, AudioAction::Type, std::less<>> types = {
        {"play", AudioAction::Type::Play},         {"stop", AudioAction::Type::Stop},
        {"pause", AudioAction::Type::Pause},       {"resume", AudioAction::Type::Resume},
        {"pauseBus", AudioAction::Type::PauseBus}, {"resumeBus", AudioAction::Type::ResumeBus},
        {"music", AudioAction::Type::Music},       {"setState", AudioAction::Type::SetState},
        {"stopAll", AudioAction::Type::StopAll},
    };
    return types;
}

bool ReadAction(const Json& json, AudioAction& action, std::string& error) {
    if (!json.is_object()) {
        error = "an action is an object";
        return false;
    }
    std::string typeName;
    if (!ReadString(json, "action", typeName, error)) {
        return false;
    }
    auto type = ActionTypes().find(typeName);
    if (type == ActionTypes().end()) {
        error = "unknown action '" + typeName + "'";
        return false;
    }
    action.type = type->second;
    if (action.type == AudioAction::Type::Music) {
        action.bus = "Music";
        action.loop = true;
    }
    if (auto it = json.find("sound"); it != json.end() && !ReadChoice(*it, action.sound, error)) {
        return false;
    }
    if (!ReadString(json, "bus", action.bus, error) || !ReadString(json, "event", action.event, error) ||
        !ReadString(json, "group", action.group, error) || !ReadString(json, "state", action.state, error) ||
        !ReadNumber(json, "volume", action.volume, error, 0.0f, 4.0f) ||
        !ReadNumber(json, "pitch", action.pitch, error, 0.25f, 4.0f) ||
        !ReadNumber(json, "pitchVariation", action.pitchVariation, error, 0.0f, 0.5f) ||
        !ReadNumber(json, "fade", action.fade, error, 0.0f, 60.0f)) {
        return false;
    }
    if (auto it = json.find("loop"); it != json.end()) {
        if (!it->is_boolean()) {
            error = "'loop' must be true or false";
            return false;
        }
        action.loop = it->get<bool>();
    }
    if (auto it = json.find("scope"); it != json.end()) {
        if (!it->is_string() || (*it != "object" && *it != "global")) {
            error = "'scope' is \"object\" or \"global\"";
            return false;
        }
        action.globalScope = *it == "global";
    }
    if (auto it = json.find("attenuation"); it != json.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            (*it)[0].get<float>() < 0.0f || (*it)[1].get<float>() <= (*it)[0].get<float>()) {
            error = "'attenuation' is [min, max] with 0 <= min < max";
            return false;
        }
        action.minDistance = (*it)[0].get<float>();
        action.maxDistance = (*it)[1].get<float>();
    }
    if (auto it = json.find("parameters"); it != json.end()) {
        if (!it->is_array()) {
            error = "'parameters' is a list";
            return false;
        }
        for (const Json& entry : *it) {
            AudioParameterBinding binding;
            if (!ReadVolumeBinding(entry, binding.parameter, binding.curve, error)) {
                return false;
            }
            std::string target = "volume";
            if (!ReadString(entry, "target", target, error) || (target != "volume" && target != "pitch")) {
                error = error.empty() ? "a parameter's target is \"volume\" or \"pitch\"" : error;
                return false;
            }
            binding.target = target == "pitch" ? AudioTarget::Pitch : AudioTarget::Volume;
            action.parameters.push_back(std::move(binding));
        }
    }
    switch (action.type) {
    case AudioAction::Type::Play:
        if (action.sound.empty()) {
            error = "a play action needs a sound";
            return false;
        }
        break;
    case AudioAction::Type::Stop:
    case AudioAction::Type::Pause:
    case AudioAction::Type::Resume:
        if (action.event.empty()) {
            error = "a stop, pause or resume action names its event";
            return false;
        }
        break;
    case AudioAction::Type::SetState:
        if (action.group.empty()) {
            error = "a setState action names its group";
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

} // namespace

void AudioBank::Error(const std::string& bankName, const std::string& what) {
    ++_errors;
    Debug::LogError("Audio bank '" + bankName + "': " + what);
}

bool AudioBank::Load(const Json& json, const std::string& bankName) {
    if (!json.is_object()) {
        Error(bankName, "a bank is a JSON object");
        return false;
    }
    std::string error;
    if (auto it = json.find("buses"); it != json.end() && it->is_object()) {
        for (const auto& [name, entry] : it->items()) {
            AudioBusDef bus;
            error.clear();
            bool ok = entry.is_object() && ReadString(entry, "parent", bus.parent, error) &&
                      ReadNumber(entry, "gain", bus.volume, error, 0.0f, 4.0f);
            if (ok && entry.contains("volume")) {
                ok = ReadVolumeBinding(entry["volume"], bus.volumeParameter, bus.volumeCurve, error);
            }
            if (!ok) {
                Error(bankName, "bus '" + name + "': " + (error.empty() ? "a bus is an object" : error));
                continue;
            }
            _buses[name] = std::move(bus);
        }
    }
    if (auto it = json.find("states"); it != json.end() && it->is_object()) {
        for (const auto& [group, values] : it->items()) {
            if (!values.is_object()) {
                Error(bankName, "state group '" + group + "' maps values to bus gains");
                continue;
            }
            for (const auto& [value, effect] : values.items()) {
                AudioStateEffect gains;
                bool ok = effect.is_object();
                for (auto g = ok ? effect.begin() : effect.end(); ok && g != effect.end(); ++g) {
                    ok = g->is_number() && g->get<float>() >= 0.0f && g->get<float>() <= 4.0f;
                    gains[g.key()] = ok ? g->get<float>() : 1.0f;
                }
                if (!ok) {
                    Error(bankName, "state '" + group + "'/'" + value + "' maps buses to gains from 0 to 4");
                    continue;
                }
                _states[group][value] = std::move(gains);
            }
        }
    }
    if (auto it = json.find("sounds"); it != json.end() && it->is_object()) {
        for (const auto& [name, entry] : it->items()) {
            AudioSoundDef sound;
            error.clear();
            const bool ok = entry.is_object() && ReadString(entry, "file", sound.file, error) && !sound.file.empty() &&
                            sound.file.find("..") == std::string::npos && sound.file.front() != '/' &&
                            ReadNumber(entry, "volume", sound.volume, error, 0.0f, 4.0f);
            if (!ok) {
                Error(bankName, "sound '" + name + "': " +
                                    (error.empty() ? "needs a \"file\" inside the audio folder" : error));
                continue;
            }
            _sounds[name] = std::move(sound);
        }
    }
    if (auto it = json.find("events"); it != json.end() && it->is_object()) {
        for (const auto& [name, entry] : it->items()) {
            AudioEventDef event;
            event.name = name;
            const Json& actions = entry.is_object() && entry.contains("actions") ? entry["actions"] : entry;
            if (!actions.is_array()) {
                Error(bankName, "event '" + name + "': a list of actions");
                continue;
            }
            bool ok = true;
            for (const Json& actionJson : actions) {
                AudioAction action;
                error.clear();
                if (!ReadAction(actionJson, action, error)) {
                    Error(bankName, "event '" + name + "': " + error);
                    ok = false;
                    break;
                }
                event.actions.push_back(std::move(action));
            }
            if (ok) {
                _events[name] = std::move(event);
            }
        }
    }
    for (const char* section : {"buses", "states", "sounds", "events"}) {
        if (json.contains(section) && !json[section].is_object()) {
            Error(bankName, std::string("'") + section + "' must be an object");
        }
    }
    return true;
}

} // namespace engine
