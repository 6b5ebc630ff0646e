#pragma once
// The per-engine audio state behind the Audio facade, so every engine (and so
// every test) starts with no states, no parameters and a fresh recording backend.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();

    // The current engine's system, created on first use; null (logged) without an engine.
    static AudioSystem* Current();
    // As Current, but never creates one (for teardown paths).
    static AudioSystem* Existing();

    IAudioBackend& backend() { return *_backend; }
    void SetBackend(std::unique_ptr<IAudioBackend> backend);

    PlayingId NextPlayingId();
    // Advances the backend's sounds and delivers its end callbacks, after the frame's other work.
    void EndFrame() override;

    AudioListener* listener() const { return _listener.get(); }
    void SetListener(AudioListener* listener);
    std::map<std::string, std::string, std::less<>>& states() { return _states; }
    std::map<std::string, float, std::less<>>& globalParameters() { return _globalParameters; }

private:
    std::unique_ptr<IAudioBackend> _backend;
    std::map<std::string, std::string, std::less<>> _states;
    std::map<std::string, float, std::less<>> _globalParameters;
    PlayingId _lastPlayingId = kInvalidPlayingId;
    Ref<AudioListener> _listener;
};

} // namespace engine
