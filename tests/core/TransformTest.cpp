#include <gtest/gtest.h>

#include <cstdint>

#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

class Transforms : public vtest::EngineTest {};

TEST_F(Transforms, ParentingKeepsOrTakesTheWorldPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(glm::vec3(10, 0, 0));
    parent->transform()->SetEulerAngles(glm::vec3(0, 90, 0));
    GameObject* kept = GameObject::Create("Kept");
    kept->transform()->SetPosition(glm::vec3(10, 0, 1));
    kept->transform()->SetParent(parent->transform(), true);
    EXPECT_TRUE(Near(kept->transform()->position(), glm::vec3(10, 0, 1)));
    EXPECT_TRUE(Near(kept->transform()->localPosition(), glm::vec3(-1, 0, 0)));

    GameObject* local = GameObject::Create("Local");
    local->transform()->SetLocalPosition(glm::vec3(0, 0, 1));
    local->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(Near(local->transform()->position(), glm::vec3(11, 0, 0))) << "+90 about y turns +z into +x";
    EXPECT_EQ(parent->transform()->GetChild(1), local->transform());
    local->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), local->transform());
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->SetPosition(glm::vec3(1, 1, 1));
    eye->transform()->LookAt(glm::vec3(4, 1, 5));
    EXPECT_TRUE(Near(eye->transform()->forward(), glm::vec3(0.6f, 0, 0.8f)));
    EXPECT_TRUE(Near(eye->transform()->up(), glm::vec3(0, 1, 0)));
    eye->transform()->LookAt(glm::vec3(1, 5, 1));  // straight up: still a valid rotation
    EXPECT_TRUE(Near(eye->transform()->forward(), glm::vec3(0, 1, 0)));
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 10}, {350, 200, 90}, {10, 270, 0}};
    for (const glm::vec3& euler : cases) {
        const glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(euler));
        const glm::quat a = engine::EulerToQuat(euler);
        const glm::quat b = engine::EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << euler.x << "," << euler.y << "," << euler.z;
    }
}

TEST_F(Transforms, FindWalksPathsAndRefusesCycles) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
    EXPECT_EQ(a->transform()->Find("B/X"), nullptr);
    a->transform()->SetParent(c->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_FALSE(_log.errors().empty());
}

TEST_F(Transforms, MatricesAskedAfterPositionsAloneEqualTheComposedChain) {
    // Positions are read without working the matrices out; asked for later, they must be the
    // chain composed now, to the bit, at every level.
    GameObject* root = GameObject::Create("Root");
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->transform()->SetParent(root->transform(), false);
    root->transform()->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    root->transform()->SetEulerAngles(glm::vec3(10.0f, 35.0f, 0.0f));
    root->transform()->SetLocalScale(glm::vec3(1.5f));
    leaf->transform()->SetLocalPosition(glm::vec3(0.3f, -0.2f, 0.7f));
    leaf->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 20.0f));
    auto composed = [](engine::Transform* t) {
        glm::mat4 m(1.0f);
        std::vector<engine::Transform*> chain;
        for (engine::Transform* at = t; at != nullptr; at = at->parent()) {
            chain.insert(chain.begin(), at);
        }
        for (engine::Transform* at : chain) {
            m = m * (glm::translate(glm::mat4(1.0f), at->localPosition()) * glm::mat4_cast(at->localRotation()) *
                     glm::scale(glm::mat4(1.0f), at->localScale()));
        }
        return m;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Round 0 reads nothing first; later rounds read positions between the moves.
        if (round > 0) {
            (void)leaf->transform()->position();
        }
        root->transform()->Translate(glm::vec3(0.25f * static_cast<float>(round), 0.0f, -0.5f));
        (void)leaf->transform()->position();
        leaf->transform()->SetLocalPosition(glm::vec3(0.3f, -0.2f, 0.7f + 0.1f * static_cast<float>(round)));
        (void)leaf->transform()->rotation();
        EXPECT_EQ(leaf->transform()->localToWorldMatrix(), composed(leaf->transform()));
        EXPECT_EQ(root->transform()->localToWorldMatrix(), composed(root->transform()));
        EXPECT_EQ(leaf->transform()->position(), glm::vec3(composed(root->transform()) *
                                                          glm::vec4(leaf->transform()->localPosition(), 1.0f)));
        EXPECT_TRUE(Near(leaf->transform()->InverseTransformPoint(leaf->transform()->position()), glm::vec3(0.0f)));
    }
}

} // namespace

namespace {

// A three-level chain; the leaf's world pose is compared with the same chain composed by hand.
TEST_F(Transforms, KeptWorldPosesFollowEveryChangeAboveThem) {
    GameObject* root = GameObject::Create("Root");
    GameObject* middle = GameObject::Create("Middle");
    GameObject* leaf = GameObject::Create("Leaf");
    middle->transform()->SetParent(root->transform(), false);
    leaf->transform()->SetParent(middle->transform(), false);
    leaf->transform()->SetLocalPosition(glm::vec3(0, 0, 1));
    middle->transform()->SetLocalPosition(glm::vec3(0, 1, 0));
    EXPECT_TRUE(Near(leaf->transform()->position(), glm::vec3(0, 1, 1)));

    const std::uint64_t before = leaf->transform()->worldVersion();
    root->transform()->SetEulerAngles(glm::vec3(0, 90, 0));
    EXPECT_NE(leaf->transform()->worldVersion(), before) << "a turn two levels up changes the leaf";
    EXPECT_TRUE(Near(leaf->transform()->position(), glm::vec3(1, 1, 0)));
    root->transform()->SetLocalScale(glm::vec3(2));
    EXPECT_TRUE(Near(leaf->transform()->lossyScale(), glm::vec3(2)));
    EXPECT_TRUE(Near(leaf->transform()->position(), glm::vec3(2, 2, 0)));
    // Two changes in a row before anything is read: the second still counts.
    middle->transform()->SetLocalPosition(glm::vec3(0, 0, 0));
    middle->transform()->SetLocalPosition(glm::vec3(0, 3, 0));
    EXPECT_TRUE(Near(leaf->transform()->position(), glm::vec3(2, 6, 0)));
    EXPECT_TRUE(Near(leaf->transform()->InverseTransformPoint(glm::vec3(2, 6, 0)), glm::vec3(0)));

    const std::uint64_t settled = leaf->transform()->worldVersion();
    GameObject* sibling = GameObject::Create("Sibling");
    sibling->transform()->SetParent(middle->transform(), false);
    sibling->transform()->SetLocalPosition(glm::vec3(5, 0, 0));
    EXPECT_EQ(leaf->transform()->worldVersion(), settled) << "a sibling's move is not the leaf's";
}

TEST_F(Transforms, ABranchMovedUnderAnotherParentTakesThatParentsPose) {
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    GameObject* branch = GameObject::Create("Branch");
    GameObject* tip = GameObject::Create("Tip");
    tip->transform()->SetParent(branch->transform(), false);
    tip->transform()->SetLocalPosition(glm::vec3(1, 0, 0));
    branch->transform()->SetParent(first->transform(), false);
    EXPECT_TRUE(Near(tip->transform()->position(), glm::vec3(1, 0, 0)));
    second->transform()->SetPosition(glm::vec3(0, 0, 10));
    // Read the second parent's pose first, so that only the move itself can make the tip stale.
    EXPECT_TRUE(Near(second->transform()->position(), glm::vec3(0, 0, 10)));
    branch->transform()->SetParent(second->transform(), false);
    EXPECT_TRUE(Near(tip->transform()->position(), glm::vec3(1, 0, 10)));
    branch->transform()->SetParent(nullptr, false);
    EXPECT_TRUE(Near(tip->transform()->position(), glm::vec3(1, 0, 0)));
}

} // namespace
