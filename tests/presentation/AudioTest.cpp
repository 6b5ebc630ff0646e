/*
 * Drives the static Audio calls and the small value types that wrap event, switch and parameter
 * names, then checks what reached the recording backend. A call that is accepted becomes a record
 * with a kind, a name and, where it concerns one, an object, and the tests read these back through
 * posts(), Of() and CountPosts(). Audio state belongs to the running engine, so the exact counts
 * below assume that nothing remains from an earlier test. The last test takes another path and
 * reads the same value types from JSON through an Archive and a template.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioParameter.h"
#include "engine/audio/AudioSwitch.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Audio;
using engine::AudioEmitter;
using engine::AudioEvent;
using engine::AudioRecord;
using engine::GameObject;
using engine::Json;

class AudioTest : public vtest::EngineTest {
protected:
    // Asks Audio for the backend on every call instead of keeping a pointer, so a test that
    // rebuilds the engine gets the current backend afterwards.
    engine::RecordingAudioBackend& recorder() {
        engine::RecordingAudioBackend* r = Audio::recorder();
        EXPECT_NE(r, nullptr) << "the headless default is the recording backend";
        return *r;
    }
};

TEST_F(AudioTest, PostedEventIsRecordedWithItsObjectAndUnsetOnesAreNot) {
    GameObject* pawn = GameObject::Create("Pawn");
    GameObject* ball = GameObject::Create("Ball");
    const AudioEvent pickup("Play_BallPickup");

    const engine::PlayingId first = pickup.Post(pawn);
    const engine::PlayingId second = Audio::PostEvent("Play_BallBounce", ball);
    EXPECT_NE(first, engine::kInvalidPlayingId);
    EXPECT_NE(second, first);

    // A default AudioEvent and an empty name both count as unset: they return the invalid id and
    // leave no record. That is why four calls so far give two posts below.
    EXPECT_EQ(Audio::PostEvent(AudioEvent(), pawn), engine::kInvalidPlayingId);
    EXPECT_EQ(Audio::PostEvent("", ball), engine::kInvalidPlayingId);

    const auto posts = recorder().posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].name, "Play_BallPickup");
    EXPECT_EQ(posts[0].object.object.get(), pawn);
    EXPECT_EQ(posts[0].object.name, "Pawn");
    EXPECT_EQ(posts[0].playingId, first);
    EXPECT_EQ(posts[1].object.object.get(), ball);
    // The count filters on name and object together. The ball has a post of its own, but under
    // Play_BallBounce, so it scores 0 here.
    EXPECT_EQ(recorder().CountPosts("Play_BallPickup", pawn), 1u);
    EXPECT_EQ(recorder().CountPosts("Play_BallPickup", ball), 0u);
    EXPECT_TRUE(_log.errors().empty()) << "an unset event is silent";

    EXPECT_NE(pawn->GetComponent<AudioEmitter>(), nullptr) << "posting gives the object an emitter";
    // Another post on the same object must reuse the emitter found above, so the count stays at
    // one.
    pickup.Post(pawn);
    EXPECT_EQ(pawn->GetComponents<AudioEmitter>().size(), 1u);
}

TEST_F(AudioTest, PostWithoutObjectIsAnErrorAndPlaysNothing) {
    // Unlike an unset event, a missing object is reported: the error carries the event name so the
    // caller can be found. The check uses records(), which would also show entries of other kinds.
    EXPECT_EQ(Audio::PostEvent("Play_Undo", nullptr), engine::kInvalidPlayingId);
    EXPECT_TRUE(recorder().records().empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Play_Undo"));
}

TEST_F(AudioTest, RecordsOutliveTheirObject) {
    GameObject* pawn = GameObject::Create("Doomed");
    Audio::PostEvent("Play_PawnRemoved", pawn);
    engine::Object::Destroy(pawn);
    Frames(1);
    const auto posts = recorder().posts();
    ASSERT_EQ(posts.size(), 1u);
    // The object reference reads null once the object is gone, but the record still has the name,
    // so an entry can tell which object made the sound.
    EXPECT_EQ(posts[0].object.object.get(), nullptr);
    EXPECT_EQ(posts[0].object.name, "Doomed");
}

TEST_F(AudioTest, SwitchesArePerObjectAndNeedBothNames) {
    GameObject* pawn = GameObject::Create("Pawn");
    GameObject* other = GameObject::Create("Other");
    const engine::AudioSwitch grass("Footsteps", "Grass");
    struct Case {
        engine::AudioSwitch value;
        bool valid;
    };
    // SetValue must return the same answer as IsValid. Only the first row has both a group and a
    // value, so only that one may change the pawn.
    const Case cases[] = {{grass, true},
                          {engine::AudioSwitch("Footsteps", ""), false},
                          {engine::AudioSwitch("", "Grass"), false},
                          {engine::AudioSwitch(), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.IsValid(), c.valid) << c.value.group << "/" << c.value.value;
        EXPECT_EQ(c.value.SetValue(pawn), c.valid);
    }
    // Grass survives the three rejected rows, so an invalid switch does not clear an earlier one.
    // An object whose group was never set reads as an empty string.
    EXPECT_EQ(Audio::GetSwitch("Footsteps", pawn), "Grass");
    EXPECT_EQ(Audio::GetSwitch("Footsteps", other), "");
    Audio::SetSwitch("Footsteps", "Stone", pawn);
    EXPECT_EQ(Audio::GetSwitch("Footsteps", pawn), "Stone");

    const auto switches = recorder().Of(AudioRecord::Kind::Switch);
    // The two records are Grass from the table and Stone from the direct call.
    ASSERT_EQ(switches.size(), 2u) << "invalid switches never reach the backend";
    EXPECT_EQ(switches[0].name, "Footsteps");
    EXPECT_EQ(switches[0].value, "Grass");
    EXPECT_EQ(switches[0].object.object.get(), pawn);
}

TEST_F(AudioTest, StatesAreGlobalAndParametersFallBackToTheGlobalValue) {
    GameObject* pawn = GameObject::Create("Pawn");
    GameObject* other = GameObject::Create("Other");
    Audio::SetState("Biome", "Forest");
    Audio::SetState("Mute", "False");
    EXPECT_EQ(Audio::GetState("Biome"), "Forest");
    EXPECT_EQ(Audio::GetState("Weather"), "");

    const engine::AudioParameter aimPower("AimPower");
    // With neither an object value nor a global one the result is empty, which keeps "never set"
    // distinct from 0.
    EXPECT_FALSE(Audio::GetRTPCValue("AimPower", pawn).has_value());
    aimPower.SetGlobalValue(10.0f);
    aimPower.SetValue(pawn, 0.75f);
    // The object's own value wins over the global one: the pawn reads 0.75, while the other object
    // has none and falls back to 10.
    EXPECT_EQ(Audio::GetRTPCValue("AimPower", pawn), 0.75f);
    EXPECT_EQ(Audio::GetRTPCValue("AimPower", other), 10.0f);
    EXPECT_EQ(Audio::GetRTPCValue("AimPower"), 10.0f);
    engine::AudioParameter().SetGlobalValue(3.0f);  // unset: nothing

    const auto states = recorder().Of(AudioRecord::Kind::State);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].value, "Forest");
    const auto parameters = recorder().Of(AudioRecord::Kind::Parameter);
    ASSERT_EQ(parameters.size(), 2u);
    // Records keep call order, so index 0 is the global 10 and index 1 is the pawn's 0.75.
    EXPECT_TRUE(parameters[0].global);
    EXPECT_FALSE(parameters[1].global);
    EXPECT_EQ(parameters[1].object.object.get(), pawn);
    EXPECT_FLOAT_EQ(parameters[1].number, 0.75f);
}

TEST_F(AudioTest, EachEngineStartsWithFreshAudioState) {
    Audio::SetState("Biome", "Home");
    // The old engine is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the first was still alive.
    _engine.reset();
    _engine = std::make_unique<engine::Engine>();
    EXPECT_EQ(Audio::GetState("Biome"), "");
    EXPECT_TRUE(recorder().records().empty());
}

TEST_F(AudioTest, DesignerValuesReadFromTemplates) {
    Json fields = Json::parse(R"({"_hitSFX": "Play_Hit", "_missingSFX": null, "_floor": {"group": "Floor", "value": "Wood"},
                                  "_other": {"name": "Play_Other"}, "_bad": 4})");
    // This one starts with a name so that a failed read, which must leave the field alone, can be
    // told from one that clears it.
    AudioEvent hit, missing, other, bad("Keep");
    engine::AudioSwitch floor;
    engine::Archive archive = engine::Archive::Reader(fields, "test");
    archive.Field("_hitSFX", hit);
    archive.Field("_missingSFX", missing);
    archive.Field("_other", other);
    archive.Field("_floor", floor);
    archive.Field("_bad", bad);
    EXPECT_EQ(hit.name, "Play_Hit");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(other.name, "Play_Other");
    EXPECT_EQ(floor, engine::AudioSwitch("Floor", "Wood"));
    EXPECT_EQ(bad.name, "Keep");
    // Only the number 4 counts as an error. Null is accepted as unset, and an event may be given
    // as a plain string or as an object with a name.
    EXPECT_EQ(archive.errorCount(), 1);
    EXPECT_EQ(AudioEvent("Play_Hit").Id(), Audio::GetIDFromString("play_hit")) << "ids ignore case";

    engine::Templates::Register("Pawn", Json::parse(R"({"name": "Pawn",
        "components": [{"type": "AudioEmitter", "fields": {"environmentAware": false}}]})"));
    GameObject* pawn = engine::Templates::Instantiate("Pawn", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(pawn, nullptr);
    // The template already supplies an emitter, so GetOrAdd must return that one. The count of one
    // below would become two if it added its own.
    AudioEmitter* emitter = AudioEmitter::GetOrAdd(pawn);
    EXPECT_FALSE(emitter->environmentAware());
    EXPECT_EQ(pawn->GetComponents<AudioEmitter>().size(), 1u);
}

} // namespace
