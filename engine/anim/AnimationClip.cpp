#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

class ClipCache final : public EngineSystem {
public:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> loaded;
};

bool ReadKeys(const Json& list, std::vector<JointKey>& keys, float length, const std::string& where) {
    if (!list.is_array()) {
        Debug::LogError(where + " is not a list of [time, x, y, z] keys");
        return false;
    }
    for (const Json& key : list) {
        if (!key.is_array() || key.size() != 4 ||
            !std::all_of(key.begin(), key.end(), [](const Json& n) { return n.is_number(); })) {
            Debug::LogError(where + ": a key is not [time, x, y, z]; it is skipped");
            continue;
        }
        JointKey k;
        k.time = std::clamp(key[0].get<float>(), 0.0f, length);
        k.value = glm::vec3(key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
        keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const JointKey& a, const JointKey& b) { return a.time < b.time; });
    return true;
}

} // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view name) {
    if (!Engine::HasCurrent()) {
        Debug::LogError("Animation clip '" + std::string(name) + "' asked for without a running engine");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    ClipCache* cache = engine.FindSystem<ClipCache>();
    if (cache == nullptr) {
        cache = engine.CreateSystem<ClipCache>();
    }
    if (auto it = cache->loaded.find(name); it != cache->loaded.end()) {
        return it->second;
    }
    const std::string resource = "clips/" + std::string(name);
    std::shared_ptr<const AnimationClip> clip;
    if (std::optional<Json> description = Resources::LoadJson(resource)) {
        clip = FromJson(*description, std::string(name), resource + ".json");
    } else {
        Debug::LogError("Animation clip '" + std::string(name) + "' not found in the data folder");
    }
    cache->loaded.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const Json& description, std::string name,
                                                             const std::string& source) {
    if (!description.is_object()) {
        Debug::LogError(source + ": an animation clip is a JSON object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->_name = std::move(name);
    if (auto it = description.find("length"); it != description.end()) {
        if (it->is_number() && it->get<float>() > 0.0f) {
            clip->_length = it->get<float>();
        } else {
            Debug::LogError(source + ": \"length\" must be a number above 0; 1 is used");
        }
    }
    if (auto it = description.find("loop"); it != description.end()) {
        if (it->is_boolean()) {
            clip->_loop = it->get<bool>();
        } else {
            Debug::LogError(source + ": \"loop\" is not true or false");
        }
    }
    if (auto joints = description.find("joints"); joints != description.end()) {
        if (!joints->is_object()) {
            Debug::LogError(source + ": \"joints\" is not an object of paths");
        } else {
            for (auto it = joints->begin(); it != joints->end(); ++it) {
                const std::string where = source + ": joint '" + it.key() + "'";
                if (!it->is_object()) {
                    Debug::LogError(where + " is not an object");
                    continue;
                }
                JointTrack track;
                track.path = it.key();
                if (auto r = it->find("rotation"); r != it->end()) {
                    ReadKeys(*r, track.rotation, clip->_length, where + " rotation");
                }
                if (auto p = it->find("position"); p != it->end()) {
                    ReadKeys(*p, track.position, clip->_length, where + " position");
                }
                if (!track.rotation.empty() || !track.position.empty()) {
                    clip->_tracks.push_back(std::move(track));
                }
            }
        }
    }
    if (auto events = description.find("events"); events != description.end()) {
        if (!events->is_array()) {
            Debug::LogError(source + ": \"events\" is not a list");
        } else {
            for (const Json& e : *events) {
                const auto function = e.is_object() ? e.find("function") : e.end();
                const auto time = e.is_object() ? e.find("time") : e.end();
                if (!e.is_object() || function == e.end() || !function->is_string() || function->get<std::string>().empty()) {
                    Debug::LogError(source + ": an event has no \"function\"; it is skipped");
                    continue;
                }
                AnimationEvent event;
                event.functionName = function->get<std::string>();
                event.time = time != e.end() && time->is_number() ? std::clamp(time->get<float>(), 0.0f, clip->_length) : 0.0f;
                if (auto s = e.find("string"); s != e.end() && s->is_string()) {
                    event.stringParameter = s->get<std::string>();
                }
                clip->_events.push_back(std::move(event));
            }
            std::stable_sort(clip->_events.begin(), clip->_events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
    }
    return clip;
}

std::optional<glm::vec3> AnimationClip::Sample(const std::vector<JointKey>& keys, float time) {
    if (keys.empty()) {
        return std::nullopt;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const JointKey& key) { return t < key.time; });
    const JointKey& b = *next;
    const JointKey& a = *(next - 1);
    const float span = b.time - a.time;
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    f = f * f * (3.0f - 2.0f * f);
    return glm::mix(a.value, b.value, f);
}

} // namespace engine
