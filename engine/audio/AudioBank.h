#pragma once
// Sound banks as designers write them (data/audio/banks/*.json): the sounds
// (OGG files under data/audio/), the bus tree with volume parameters, what
// each state value does to the buses, and the events with their actions.
//
//   {"buses": {"Master": {"volume": {"parameter": "MainVolume", "curve": [[0, 0], [100, 1]]}},
//              "SFX": {"parent": "Master"}},
//    "states": {"Mute": {"True": {"Master": 0}}},
//    "sounds": {"click": {"file": "sfx/click.ogg", "volume": 0.8}},
//    "events": {"Play_Click": [{"action": "play", "sound": "click", "bus": "SFX"}]}}
//
// A sound choice is a name, a list (one drawn at random), or a switch or state
// table: {"switch": "Surface", "cases": {"Stone": "bounce_stone"}, "default": "bounce"}.
// Actions: play, stop, pause, resume (of another event: "event", on the same
// object or "scope": "global"), pauseBus, resumeBus ("bus"), music (a looping
// track that cross-fades over "fade" seconds; no sound stops the music),
// setState ("group", "state") and stopAll.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioCurve.h"
#include "engine/io/Json.h"

namespace engine {

struct AudioSoundDef {
    std::string file;  // under data/audio/
    float volume = 1.0f;
};

struct AudioSoundChoice {
    enum class Kind { List, Switch, State };
    Kind kind = Kind::List;
    std::vector<std::string> sounds;  // List
    std::string group;                // Switch or State
    std::map<std::string, std::vector<std::string>, std::less<>> cases;
    std::vector<std::string> fallback;

    bool empty() const { return sounds.empty() && cases.empty() && fallback.empty(); }
};

enum class AudioTarget { Volume, Pitch };

struct AudioParameterBinding {
    std::string parameter;
    AudioTarget target = AudioTarget::Volume;
    AudioCurve curve;
};

struct AudioAction {
    enum class Type { Play, Stop, Pause, Resume, PauseBus, ResumeBus, Music, SetState, StopAll };
    Type type = Type::Play;

    AudioSoundChoice sound;  // Play, Music
    std::string bus = "SFX";
    float volume = 1.0f;
    float pitch = 1.0f;
    float pitchVariation = 0.0f;  // a random factor within 1 +- this
    bool loop = false;
    float fade = 0.0f;  // fade in (play, music) or out (stop, music, stopAll), seconds
    // Distance attenuation: full gain up to min, silent from max; 0/0 plays everywhere alike.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    std::vector<AudioParameterBinding> parameters;

    std::string event;           // Stop, Pause, Resume
    bool globalScope = false;    // Stop, Pause, Resume: every object, not only the poster's
    std::string group, state;    // SetState
};

struct AudioEventDef {
    std::string name;
    std::vector<AudioAction> actions;
};

struct AudioBusDef {
    std::string parent;  // empty for the root
    float volume = 1.0f;
    std::string volumeParameter;
    AudioCurve volumeCurve;
};

// A state value's effect: a gain factor per bus.
using AudioStateEffect = std::map<std::string, float, std::less<>>;

class AudioBank {
public:
    // Reads one bank; every malformed entry is logged with the bank's name and
    // skipped, so the rest still loads. False only when the file is not an object.
    bool Load(const Json& json, const std::string& bankName);

    const std::map<std::string, AudioSoundDef, std::less<>>& sounds() const { return _sounds; }
    const std::map<std::string, AudioEventDef, std::less<>>& events() const { return _events; }
    const std::map<std::string, AudioBusDef, std::less<>>& buses() const { return _buses; }
    const std::map<std::string, std::map<std::string, AudioStateEffect, std::less<>>, std::less<>>& states() const {
        return _states;
    }
    int errorCount() const { return _errors; }

private:
    void Error(const std::string& bankName, const std::string& what);

    std::map<std::string, AudioSoundDef, std::less<>> _sounds;
    std::map<std::string, AudioEventDef, std::less<>> _events;
    std::map<std::string, AudioBusDef, std::less<>> _buses;
    std::map<std::string, std::map<std::string, AudioStateEffect, std::less<>>, std::less<>> _states;
    int _errors = 0;
};

} // namespace engine
