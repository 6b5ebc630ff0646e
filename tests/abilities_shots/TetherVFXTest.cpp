// The tether effect between two objects: the marker's run, its hiding while
// an end is switched off and the tether's own removal once an end is gone.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

// Runs a shipped tether template frame by frame, its ends at x = 0 and x = 4, and judges it by the
// position and active flag of its trace object. SetUp builds the tether and both ends anew for
// each test, so destroying an end in one cannot disturb the other.
class Tether : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* object =
            engine::Templates::Instantiate("vfx/BallLightningTether", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(object, nullptr);
        tether = object->GetComponent<virel::TetherVFX>();
        ASSERT_NE(tether, nullptr);
        ASSERT_NE(tether->TraceObject(), nullptr);
        from = engine::GameObject::Create("From");
        to = engine::GameObject::Create("To");
        to->transform()->SetPosition(glm::vec3(4.0f, 0.0f, 0.0f));
        tether->Init(from->transform(), to->transform());
        // Enables the tether once more now that Init has given it both ends, so its run starts
        // from the enabling and not from the earlier instantiation.
        object->SetActive(false);
        object->SetActive(true);
    }
    virel::TetherVFX* tether = nullptr;
    engine::GameObject* from = nullptr;
    engine::GameObject* to = nullptr;
};

TEST_F(Tether, TheMarkerRunsOutAndBackAboveTheLine) {
    engine::GameObject* trace = tether->TraceObject();
    float farthest = 0.0f;
    float lastX = 0.0f;
    // lastX ends as the position of the final frame while farthest keeps the maximum, so a smaller
    // lastX proves that the marker turned back.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        lastX = trace->transform()->position().x;
        farthest = std::max(farthest, lastX);
        EXPECT_NEAR(trace->transform()->position().y, 0.4f, 1e-4f);
    }
    EXPECT_GT(farthest, 3.5f) << "the marker reaches the far end";
    EXPECT_LT(lastX, farthest) << "and comes back";
    EXPECT_TRUE(trace->activeSelf());
}

TEST_F(Tether, AnEndSwitchedOffHidesTheMarkerAndAnEndGoneRemovesTheTether) {
    Frames(2);
    to->SetActive(false);
    Frames(1);
    EXPECT_FALSE(tether->TraceObject()->activeSelf());
    to->SetActive(true);
    Frames(2);
    EXPECT_FALSE(tether->TraceObject()->activeSelf()) << "shown again only when the tether is next enabled";

    // The Ref turns false once its object is gone, which the raw pointer cannot show.
    engine::Ref<virel::TetherVFX> watched(tether);
    engine::Object::Destroy(from);
    Frames(3);
    EXPECT_FALSE(watched);
}

} // namespace
} // namespace vtest
