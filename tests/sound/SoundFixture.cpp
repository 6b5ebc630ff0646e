#include "tests/sound/SoundFixture.h"

#include <algorithm>

namespace vtest {

void SoundMatch::SetUp() {
    MatchHarness::SetUp();
    ASSERT_TRUE(engine::Audio::UseSoundEngine(false, true));
}

bool SoundMatch::LoadSoundMatch() {
    AddSaveService();
    const engine::Json level = engine::Json::parse(R"({
        "PlayerStartTiles": [[1, 3]],
        "OpponentStartTiles": [[3, 3], [6, 6]],
        "OpponentTeams": [{"Team": ["DummyOneHP", "DummyOneHP"]}],
        "BallTiles": []})");
    if (!LoadMatch(level) || !StartMatch()) {
        return false;
    }
    AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
    AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
    return kestrel::Service<virel::AudioManager>::IsValid();
}

std::vector<std::string> SoundMatch::PostsSince(std::size_t mark) const {
    std::vector<std::string> names;
    const auto& records = recorder().records();
    for (std::size_t i = mark; i < records.size(); ++i) {
        if (records[i].kind == engine::AudioRecord::Kind::Post) {
            names.push_back(records[i].name);
        }
    }
    return names;
}

std::vector<std::string> SoundMatch::VoicesSince(std::size_t mark) const {
    std::vector<std::string> names;
    const auto& records = device().records();
    for (std::size_t i = mark; i < records.size(); ++i) {
        if (records[i].kind == engine::VoiceRecord::Kind::Start) {
            names.push_back(records[i].sound);
        }
    }
    return names;
}

bool SoundMatch::Posted(const std::vector<std::string>& posts, const std::string& name) const {
    return std::find(posts.begin(), posts.end(), name) != posts.end();
}

} // namespace vtest
