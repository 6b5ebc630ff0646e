#pragma once
// A headless match over the shipped sound banks: the recording backend in
// front of the sound engine, which plays into the recording device, so a
// test reads both what the game posted and which voices the banks started.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SoundEngine.h"
#include "game/Audio/AudioManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class SoundMatch : public MatchHarness {
protected:
    void SetUp() override;

    // A match with the heroine on (1, 3) and two one-hit-point dummies east of her.
    bool LoadSoundMatch();

    engine::RecordingAudioBackend& recorder() const { return *engine::Audio::recorder(); }
    engine::SoundEngine& sound() const { return *dynamic_cast<engine::SoundEngine*>(recorder().inner()); }
    engine::RecordingAudioDevice& device() const {
        return dynamic_cast<engine::RecordingAudioDevice&>(sound().device());
    }
    virel::AudioManager* manager() const { return kestrel::Service<virel::AudioManager>::Instance(); }

    // Names of the events posted since the mark (records().size() taken before).
    std::vector<std::string> PostsSince(std::size_t mark) const;
    std::size_t Mark() const { return recorder().records().size(); }
    // Voices the banks started since the mark (device().records().size() taken before).
    std::vector<std::string> VoicesSince(std::size_t mark) const;
    bool Posted(const std::vector<std::string>& posts, const std::string& name) const;
};

} // namespace vtest
