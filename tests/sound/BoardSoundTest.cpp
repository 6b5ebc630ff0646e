// Sounds that read the board: footsteps on the level's floor surfaces and
// loose props knocked by the ball or by anything else.
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "game/Audio/AnimationEventTriggerSound.h"
#include "game/Audio/PhysicalFluffObjectAudioHandler.h"
#include "tests/sound/SoundFixture.h"

namespace vtest {
namespace {

using engine::GameObject;
using engine::Json;

template <typename T>
T* AddWithFields(GameObject* object, const char* fields) {
    T* component = object->AddComponent<T>();
    const Json parsed = Json::parse(fields);
    engine::Archive reader = engine::Archive::Reader(parsed, "test");
    component->Serialize(reader);
    return component;
}

class BoardSound : public SoundMatch {
protected:
    bool LoadLevel(const char* audioFields) {
        AddSaveService();
        Json level = Json::parse(R"({
            "PlayerStartTiles": [[1, 3]], "OpponentStartTiles": [[6, 6]],
            "OpponentTeams": [{"Team": ["DummyOneHP"]}], "BallTiles": []})");
        level.update(Json::parse(audioFields));
        return LoadMatch(level) && StartMatch();
    }
    // The footstep's switch and sound for a foot placed at the position (facing +z).
    std::pair<std::string, std::string> StepAt(const glm::vec3& position) {
        GameObject* skin = GameObject::Create("Skin");
        skin->transform()->SetPosition(position);
        auto* sounds = AddWithFields<virel::AnimationEventTriggerSound>(skin, R"({"footstepEvent": "Play_Footstep"})");
        const std::size_t voices = device().records().size();
        engine::AnimationEvent event;
        event.functionName = "Footstep";
        EXPECT_TRUE(sounds->OnAnimationEvent(event));
        const std::vector<std::string> started = VoicesSince(voices);
        return {engine::Audio::GetSwitch("Footsteps", skin), started.empty() ? "" : started.front()};
    }
};

TEST_F(BoardSound, FootstepsTakeTheSurfaceUnderTheFootOrTheLevelsDefault) {
    ASSERT_TRUE(LoadLevel(R"({
        "_defaultAudioSwitch": {"group": "Footsteps", "value": "Grass"},
        "_audioOverrides": [{"AudioOverride": {"group": "Footsteps", "value": "Wood"}, "MapPositions": [[2, 3]]}]})"));
    struct Case {
        glm::vec3 position;
        const char* surface;
        const char* sound;
    };
    // The foot is 0.3 ahead: (1.9, 0, 2.8) reaches the override cell (2, 3).
    for (const Case& c : {Case{{1.9f, 0, 2.8f}, "Wood", "step_wood"}, Case{{5.0f, 0, 5.0f}, "Grass", "step_grass"}}) {
        EXPECT_EQ(StepAt(c.position), std::make_pair(std::string(c.surface), std::string(c.sound))) << c.surface;
    }
}

TEST_F(BoardSound, AFootstepWithoutAnySurfaceSetsNoSwitchAndStillPlays) {
    ASSERT_TRUE(LoadLevel("{}"));
    EXPECT_EQ(StepAt({4, 0, 4}), std::make_pair(std::string(), std::string("step_concrete")));
}

TEST_F(BoardSound, APropSoundsEveryBallHitAndOtherKnocksOncePerCooldown) {
    ASSERT_TRUE(LoadLevel("{}"));
    Frames(10);  // past the HUD's announcement of the first turn
    GameObject* prop = GameObject::Create("Crate");
    AddWithFields<virel::PhysicalFluffObjectAudioHandler>(
        prop, R"({"_ballHitEvent": "Play_Prop_BallHit", "_environmentHitEvent": "Play_Prop_Hit"})");
    GameObject* ball = GameObject::Create("FluffBall");
    ball->SetLayer(10);  // the board's fluff-ball mask is 1024
    GameObject* wall = GameObject::Create("Wall");
    engine::Collision byBall;
    byBall.collider = ball->AddComponent<engine::SphereCollider>();
    engine::Collision byWall;
    byWall.collider = wall->AddComponent<engine::SphereCollider>();

    struct Step {
        engine::Collision* hit;
        int framesAfter;
    };
    const std::size_t mark = Mark();
    for (const Step& step : {Step{&byBall, 1}, Step{&byBall, 1}, Step{&byWall, 6}, Step{&byWall, 30}, Step{&byWall, 0}}) {
        prop->GetComponent<virel::PhysicalFluffObjectAudioHandler>()->OnCollisionEnter(*step.hit);
        Frames(step.framesAfter);
    }
    // The second knock came 0.1 s after the first, the third 0.6 s after it.
    EXPECT_EQ(PostsSince(mark), (std::vector<std::string>{"Play_Prop_BallHit", "Play_Prop_BallHit", "Play_Prop_Hit",
                                                          "Play_Prop_Hit"}));
}

} // namespace
} // namespace vtest
