#pragma once
// A pose clip from designer data (data/clips/<name>.json): keyed local
// rotations (Euler degrees, applied z, x, y) and positions of the animated
// object's children by path, its length and loop flag, and the animation
// events it calls by function name. Between keys the pose eases in and out;
// outside the keys it holds the end values. A state of an animator controller
// names its clip with "clip".
//
//   {"length": 0.8, "loop": false,
//    "joints": {"Root/Torso/ArmR": {"rotation": [[0, 0, 0, 0], [0.3, -120, 0, 0]]},
//               "Root": {"position": [[0, 0, 0, 0], [0.4, 0, 0.1, 0]]}},
//    "events": [{"time": 0.3, "function": "ThrowFireBallEvent"}]}
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationEvent.h"
#include "engine/io/Json.h"

namespace engine {

struct JointKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct JointTrack {
    std::string path;
    std::vector<JointKey> rotation;  // Euler degrees
    std::vector<JointKey> position;
};

class AnimationClip {
public:
    // The clip of that name in the current engine, read once; null (logged once) when missing or unusable.
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
    // Null when the description is not an object; bad parts are logged and skipped.
    static std::shared_ptr<const AnimationClip> FromJson(const Json& description, std::string name,
                                                         const std::string& source);

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    bool loop() const { return _loop; }
    const std::vector<JointTrack>& tracks() const { return _tracks; }
    const std::vector<AnimationEvent>& events() const { return _events; }

    // The keyed value at clip seconds (not wrapped); none when the track has no keys of that kind.
    static std::optional<glm::vec3> Sample(const std::vector<JointKey>& keys, float time);

private:
    std::string _name;
    float _length = 1.0f;
    bool _loop = false;
    std::vector<JointTrack> _tracks;
    std::vector<AnimationEvent> _events;
};

} // namespace engine
