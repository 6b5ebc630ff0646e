// The aim line over a running match: its pools, bounce markers, drawn points,
// head markers and when it hides.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/Controllers/HitCatchMarkerHandler.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "tests/controllers/ControllerFixture.h"

namespace vtest {
namespace {

using virel::BallThrowResult;
using virel::ThrowDecalType;

std::vector<engine::GameObject*> Active(const std::vector<engine::Ref<engine::GameObject>>& pool) {
    std::vector<engine::GameObject*> active;
    for (const auto& decal : pool) {
        if (decal && decal->activeSelf()) {
            active.push_back(decal.get());
        }
    }
    return active;
}

engine::GameObject* MarkerAt(const std::vector<engine::Ref<engine::GameObject>>& pool, const glm::vec3& position) {
    for (engine::GameObject* decal : Active(pool)) {
        if (glm::length(decal->transform()->position() - position) < 1e-4f) {
            return decal;
        }
    }
    return nullptr;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class AimLine : public ControllerMatch {
protected:
    // A short flight with the given contact marks.
    static BallThrowResult Flight(const std::vector<std::pair<ThrowDecalType, glm::vec3>>& decals,
                                  const glm::vec3& normal = glm::vec3(0.0f, 1.0f, 0.0f)) {
        BallThrowResult result;
        result.AddPathPoint({1.0f, 1.0f, 3.0f});
        result.AddPathPoint({2.0f, 0.6f, 3.0f});
        result.AddPathPoint({3.0f, 0.2f, 3.0f});
        for (const auto& [type, position] : decals) {
            result.AddDecalPoint(type, position, normal);
        }
        return result;
    }

    bool NoMarkerShown() const {
        return Active(aimLine->HitPassivePool()).empty() && Active(aimLine->FloorBouncePool()).empty();
    }
};

TEST_F(AimLine, StartsHiddenWithItsMarkerPoolsBuiltUnderTheContainer) {
    EXPECT_TRUE(_log.errors().empty()) << ::testing::PrintToString(_log.errors());
    EXPECT_FALSE(aimLine->Visible());
    EXPECT_FALSE(aimLine->Line()->enabled());
    EXPECT_FALSE(aimLine->ShadowLine()->enabled());
    struct Case {
        const std::vector<engine::Ref<engine::GameObject>>* pool;
        const char* type;
        std::size_t count;
    };
    for (const Case& c : {Case{&aimLine->HitPassivePool(), "HitFriendAndBounced", 6},
                          Case{&aimLine->FloorBouncePool(), "FloorBounce", 8}}) {
        ASSERT_EQ(c.pool->size(), c.count) << c.type;
        for (std::size_t i = 0; i < c.count; ++i) {
            engine::GameObject* decal = (*c.pool)[i].get();
            ASSERT_NE(decal, nullptr);
            EXPECT_EQ(decal->name(), std::string("decal_") + c.type + "_" + std::to_string(i));
            EXPECT_FALSE(decal->activeSelf());
            EXPECT_EQ(decal->transform()->parent()->gameObject()->name(), "Decals");
        }
    }
}

TEST_F(AimLine, BounceMarkersShrinkWithEachBounceAndStopAfterTheThird) {
    const glm::vec3 a{2, 0, 3}, floor{2.5f, 0, 3}, b{3, 0, 3}, friendHit{3.5f, 0, 3}, c{4, 0, 3}, d{5, 0, 3};
    const BallThrowResult flight = Flight({{ThrowDecalType::Bounce, a},
                                           {ThrowDecalType::FloorBounce, floor},
                                           {ThrowDecalType::Bounce, b},
                                           {ThrowDecalType::HitFriendAndBounced, friendHit},
                                           {ThrowDecalType::Bounce, c},
                                           {ThrowDecalType::Bounce, d}});
    aimLine->AimLineVisible(true);
    aimLine->SetThrowData(flight);

    const glm::vec3 lift(0.0f, 0.1f, 0.0f);  // normal x bounceDecalOffset
    EXPECT_EQ(Active(aimLine->HitPassivePool()).size(), 4u) << "three bounces and the friend's mark";
    EXPECT_EQ(Active(aimLine->FloorBouncePool()).size(), 1u);
    EXPECT_NE(MarkerAt(aimLine->FloorBouncePool(), floor + lift), nullptr);
    EXPECT_NE(MarkerAt(aimLine->HitPassivePool(), friendHit + lift), nullptr);
    EXPECT_EQ(MarkerAt(aimLine->HitPassivePool(), d + lift), nullptr) << "a fourth bounce shows nothing";
    struct Expected {
        glm::vec3 position;
        float scale;
    };
    for (const Expected& e : {Expected{a, 1.0f}, Expected{b, 0.5f}, Expected{c, 0.25f}}) {
        engine::GameObject* marker = MarkerAt(aimLine->HitPassivePool(), e.position + lift);
        ASSERT_NE(marker, nullptr) << e.scale;
        ExpectNear(marker->transform()->localScale(), glm::vec3(e.scale), "bounce scale");
    }
}

TEST_F(AimLine, MarkersSitOffTheSurfaceAndTurnTheirXAxisOntoTheNormal) {
    for (const glm::vec3 normal : {glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::normalize(glm::vec3(0, 1, -1))}) {
        const glm::vec3 contact(3.0f, 0.4f, 2.0f);
        aimLine->SetThrowData(Flight({{ThrowDecalType::DamagePillar, contact}}, normal));
        const std::vector<engine::GameObject*> shown = Active(aimLine->HitPassivePool());
        ASSERT_EQ(shown.size(), 1u);
        ExpectNear(shown[0]->transform()->position(), contact + normal * 0.1f, "offset along the normal");
        ExpectNear(shown[0]->transform()->rotation() * glm::vec3(1, 0, 0), normal, "x axis onto the normal");
    }
}

TEST_F(AimLine, DrawnPointsRepeatTheSecondPointJustBeforeItOnLongerPaths) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> path;
        std::vector<glm::vec3> drawn;
    };
    const glm::vec3 p0{1, 1, 3}, p1{2, 1.2f, 3}, p2{3, 0.5f, 3};
    const glm::vec3 fixed = p1 - glm::normalize(p1 - p0) * 0.005f;
    const std::vector<Case> cases = {
        {"two points", {p0, p1}, {p0, p1}},
        {"three points", {p0, p1, p2}, {p0, fixed, p1, p2}},
        {"zero first segment", {p0, p0, p2}, {p0, p0, p0, p2}},
    };
    for (const Case& c : cases) {
        BallThrowResult result;
        for (const glm::vec3& point : c.path) {
            result.AddPathPoint(point);
        }
        for (int pass = 0; pass < 2; ++pass) {
            aimLine->SetThrowData(result);
            const std::vector<glm::vec3>& line = aimLine->Line()->GetPositions();
            const std::vector<glm::vec3>& shadow = aimLine->ShadowLine()->GetPositions();
            ASSERT_EQ(line.size(), c.drawn.size()) << c.name << " pass " << pass;
            ASSERT_EQ(shadow.size(), c.drawn.size()) << c.name;
            for (std::size_t i = 0; i < c.drawn.size(); ++i) {
                ExpectNear(line[i], c.drawn[i], std::string(c.name) + " point " + std::to_string(i));
                ExpectNear(shadow[i], glm::vec3(c.drawn[i].x, 0.0f, c.drawn[i].z), std::string(c.name) + " shadow");
            }
            EXPECT_EQ(result.Path().size(), c.path.size()) << "the prediction keeps its own points";
        }
    }
}

TEST_F(AimLine, HidingClearsEveryMarkerAndShowingAgainShowsNoneUntilTheNextPrediction) {
    BallThrowResult flight = Flight({{ThrowDecalType::Bounce, {2, 0, 3}}, {ThrowDecalType::FloorBounce, {3, 0, 3}}});
    flight.AddPawnDecals(ThrowDecalType::HitEnemy, target);
    aimLine->AimLineVisible(true);
    aimLine->SetThrowData(flight);
    ASSERT_FALSE(NoMarkerShown());
    ASSERT_NE(aimLine->PawnMarker(target), nullptr);
    ASSERT_FALSE(aimLine->PawnMarker(target)->ShownSprite().empty());

    aimLine->AimLineVisible(false);
    EXPECT_FALSE(aimLine->Line()->enabled());
    EXPECT_FALSE(aimLine->ShadowLine()->enabled());
    EXPECT_TRUE(NoMarkerShown());
    EXPECT_EQ(aimLine->PawnMarker(target)->ShownSprite(), "");

    aimLine->AimLineVisible(true);
    EXPECT_TRUE(aimLine->Line()->enabled());
    EXPECT_TRUE(aimLine->ShadowLine()->enabled());
    EXPECT_TRUE(NoMarkerShown());
    EXPECT_EQ(aimLine->PawnMarker(target)->ShownSprite(), "");

    aimLine->SetThrowData(flight);
    EXPECT_FALSE(NoMarkerShown());
    EXPECT_EQ(aimLine->PawnMarker(target)->ShownSprite(), "aim_marker_hit");
}

TEST_F(AimLine, AnEmptyPredictionClearsTheMarkersAndKeepsTheLastLine) {
    aimLine->SetThrowData(Flight({{ThrowDecalType::Bounce, {2, 0, 3}}}));
    const std::vector<glm::vec3> before = aimLine->Line()->GetPositions();
    ASSERT_FALSE(before.empty());
    aimLine->SetThrowData(BallThrowResult());
    EXPECT_TRUE(NoMarkerShown());
    EXPECT_EQ(aimLine->Line()->GetPositions(), before);
}

TEST_F(AimLine, SurplusMarkersAreDroppedSilentlyAndUnpooledTypesAreLogged) {
    std::vector<std::pair<ThrowDecalType, glm::vec3>> decals;
    for (int i = 0; i < 7; ++i) {
        decals.push_back({ThrowDecalType::HitFriendAndBounced, {static_cast<float>(i), 0, 1}});
    }
    decals.push_back({ThrowDecalType::HitEnemy, {0, 0, 2}});
    aimLine->SetThrowData(Flight(decals));
    EXPECT_EQ(Active(aimLine->HitPassivePool()).size(), 6u) << "the pool holds six";
    const std::vector<std::string> errors = _log.errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("GetPooledDecal called for a nonpooled type HitEnemy"), std::string::npos);
}

TEST_F(AimLine, HeadMarkersAreMadeOnceUnderTheHeadAndShowHitOrCatch) {
    BallThrowResult flight = Flight({});
    flight.AddPawnDecals(ThrowDecalType::HitEnemy, target);
    flight.AddPawnDecals(ThrowDecalType::CatchByFriend, thrower);
    aimLine->SetThrowData(flight);

    virel::HitCatchMarkerHandler* targetMarker = aimLine->PawnMarker(target);
    virel::HitCatchMarkerHandler* throwerMarker = aimLine->PawnMarker(thrower);
    ASSERT_NE(targetMarker, nullptr);
    ASSERT_NE(throwerMarker, nullptr);
    EXPECT_EQ(targetMarker->transform()->parent()->gameObject()->name(), "head_jnt");
    EXPECT_TRUE(targetMarker->transform()->IsChildOf(target->transform()));
    EXPECT_EQ(targetMarker->ShownSprite(), "aim_marker_hit");
    EXPECT_EQ(throwerMarker->ShownSprite(), "aim_marker_catch");

    aimLine->SetThrowData(flight);
    EXPECT_EQ(aimLine->PawnMarker(target), targetMarker) << "made once, then reused";
    EXPECT_EQ(targetMarker->transform()->parent()->childCount(), 1);

    BallThrowResult wrongType = Flight({});
    wrongType.AddPawnDecals(ThrowDecalType::Bounce, target);
    aimLine->SetThrowData(wrongType);
    EXPECT_EQ(targetMarker->ShownSprite(), "");
    EXPECT_TRUE(AnyContains(_log.errors(), "ShowPawnDecal was called by a non character decal type Bounce"));
}

TEST_F(AimLine, APawnWithoutAHeadJointGetsNoMarkerAndTheRestStillShows) {
    engine::Transform* head = target->transform()->Find("head_jnt");
    ASSERT_NE(head, nullptr);
    head->gameObject()->SetName("neck");
    BallThrowResult flight = Flight({{ThrowDecalType::Bounce, {2, 0, 3}}});
    flight.AddPawnDecals(ThrowDecalType::HitEnemy, target);
    aimLine->SetThrowData(flight);
    EXPECT_EQ(aimLine->PawnMarker(target), nullptr);
    EXPECT_EQ(Active(aimLine->HitPassivePool()).size(), 1u);
    EXPECT_TRUE(AnyContains(_log.errors(),
                            target->gameObject()->name() + " does not have a head_jnt as head name in skeleton!"));
}

TEST_F(AimLine, APredictedThrowAtTheDummyMarksItsHead) {
    const virel::ThrowAimData aim(thrower, 0.0f, 1.0f, nullptr);
    const BallThrowResult& prediction = board->CalculateThrow(aim);
    ASSERT_GT(prediction.Path().size(), 2u);
    aimLine->AimLineVisible(true);
    aimLine->SetThrowData(prediction);
    ASSERT_NE(aimLine->PawnMarker(target), nullptr);
    EXPECT_EQ(aimLine->PawnMarker(target)->ShownSprite(), "aim_marker_hit");
    const std::vector<glm::vec3>& line = aimLine->Line()->GetPositions();
    ASSERT_EQ(line.size(), prediction.Path().size() + 1);
    ExpectNear(line.front(), prediction.Path().front(), "starts at the launch point");
    ExpectNear(line.back(), prediction.Path().back(), "ends where the flight ends");
}

TEST_F(AimLine, EveryTurnStartHidesTheLineAndItsMarkers) {
    BallThrowResult flight = Flight({{ThrowDecalType::Bounce, {2, 0, 3}}});
    flight.AddPawnDecals(ThrowDecalType::HitEnemy, target);
    aimLine->AimLineVisible(true);
    aimLine->SetThrowData(flight);
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(aimLine->Visible());
    EXPECT_FALSE(aimLine->Line()->enabled());
    EXPECT_TRUE(NoMarkerShown());
    EXPECT_EQ(aimLine->PawnMarker(target)->ShownSprite(), "");
}

TEST_F(AimLine, TheFlightTextureWalksOnlyWhileTheLineIsShown) {
    std::shared_ptr<engine::Material> material = aimLine->Line()->sharedMaterial();
    ASSERT_NE(material, nullptr);
    material->SetMainTextureOffset({0.5f, 0.3f});
    Frames(10);
    EXPECT_EQ(material->mainTextureOffset(), glm::vec2(0.5f, 0.3f)) << "still while hidden";
    aimLine->AimLineVisible(true);
    Frames(5);
    EXPECT_FLOAT_EQ(material->mainTextureOffset().x, engine::Time::time() * -2.0f);
    EXPECT_FLOAT_EQ(material->mainTextureOffset().y, 0.3f);
}

TEST_F(AimLine, ADestroyedLineNoLongerHearsTurnStarts) {
    engine::Object::DestroyImmediate(aimLine->gameObject());
    aimLine = nullptr;
    EXPECT_TRUE(EndTurnAndWait());
}

} // namespace
} // namespace vtest
