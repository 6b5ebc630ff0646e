// The grappling hook: where the rope lands on boards with walls, team-mates
// and opponents in the way, the move it makes, its undo and its refusals, and
// the rope effect's reel timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "game/AbilityComponents/GrapplingHookAbility.h"
#include "game/AbilityComponents/GrapplingHookVFXContoller.h"
#include "engine/render/LineRenderer.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "tests/abilities_ropes/RopesFixture.h"

namespace ropes {
namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::GrapplingHookAbility;

struct LandingCase {
    const char* name;
    Layout layout;
    TilePos aimAt;
    TilePos expected;  // the user's own tile: no landing
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class GrapplingHook : public RopesTest, public ::testing::WithParamInterface<LandingCase> {};

const LandingCase kLandingCases[] = {
    {"WallThreeTilesAwayLandsInFrontOfIt", {{{1, 3}}, {{6, 6}}, {{4, 3}}, {}, {}}, {4, 3}, {3, 3}},
    {"AdjacentWallLeavesThePawnWhereItIs", {{{1, 3}}, {{6, 6}}, {{2, 3}}, {}, {}}, {2, 3}, {1, 3}},
    {"TeamMatesArePassedUpToTheBoardsEdge", {{{1, 3}, {3, 3}}, {{6, 6}}, {}, {}, {}}, {3, 3}, {7, 3}},
    {"AnOpponentStopsTheRopeInFrontOfIt", {{{1, 3}}, {{5, 3}}, {}, {}, {}}, {5, 3}, {4, 3}},
    {"AnOccupiedTileBeforeTheWallIsSkipped", {{{1, 3}, {3, 3}}, {{6, 6}}, {{4, 3}}, {}, {}}, {4, 3}, {2, 3}},
    {"DiagonalRopeLandsOnTheLastFreeTileOnTheLine", {{{1, 1}}, {{6, 6}}, {{4, 4}}, {}, {}}, {4, 4}, {3, 3}},
};

TEST_P(GrapplingHook, AimSelectsTheLastFreeTileBeforeTheObstacle) {
    const LandingCase& c = GetParam();
    ASSERT_TRUE(Load(c.layout));
    auto* hook = Equip<GrapplingHookAbility>(user, AbilityTypes::GrapplingHook);
    ASSERT_NE(hook, nullptr) << "the shipped template carries the ability";
    std::vector<TilePos> announced;
    AbilityEvents::GrapplingHookTargetChanged.Add(this, [&](TilePos tile) { announced.push_back(tile); });

    ASSERT_TRUE(hook->TrySetToggle(true));
    AimAt(hook, c.aimAt);
    ASSERT_TRUE(hook->SelectedTile().has_value());
    EXPECT_EQ(*hook->SelectedTile(), c.expected);
    EXPECT_TRUE(SelectionShownOn(c.expected));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front(), c.expected);

    virel::AbilityAimLineRenderer* line = kestrel::Service<virel::AbilityAimLineRenderer>::Instance();
    ASSERT_NE(line->Line(), nullptr);
    EXPECT_TRUE(line->Line()->enabled()) << "the rope's aim line is shown, positive or negative";
    AimAt(hook, c.aimAt);
    EXPECT_EQ(announced.size(), 1u) << "the same landing is not announced again";
}

INSTANTIATE_TEST_SUITE_P(Boards, GrapplingHook, ::testing::ValuesIn(kLandingCases),
                         [](const ::testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

class GrapplingHookUse : public RopesTest {};

TEST_F(GrapplingHookUse, ConfirmPullsThePawnAcrossAndSpendsTheCost) {
    ASSERT_TRUE(Load({{{1, 3}}, {{6, 6}}, {{5, 3}}, {}, {}}));
    auto* hook = Equip<GrapplingHookAbility>(user, AbilityTypes::GrapplingHook);
    ASSERT_NE(hook, nullptr);
    user->SetAP(1);
    std::vector<PawnHandler*> used;
    AbilityEvents::GrapplingHookUsed.Add(this, [&](PawnHandler* pawn) { used.push_back(pawn); });
    int ropeThrown = 0;
    int ropeEnded = 0;
    user->OnAbilityThrowRope.Add(this, [&] { ++ropeThrown; });
    user->OnAbilityThrowRopeEnded.Add(this, [&] { ++ropeEnded; });

    ASSERT_TRUE(hook->TrySetToggle(true));
    AimAt(hook, {5, 3});
    ASSERT_TRUE(hook->ConfirmAim());
    EXPECT_EQ(user->AP(), 0);
    EXPECT_EQ(board->SnapShotCount(), 1);
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    Frames(3);
    const float midway = user->transform()->position().x;
    ASSERT_TRUE(SettleBoard());

    EXPECT_EQ(user->MapPos(), (TilePos{4, 3}));
    EXPECT_EQ(user->transform()->position(), glm::vec3(4.0f, 0.0f, 3.0f));
    EXPECT_EQ(board->GetPawnOnMapPos({4, 3}), user);
    EXPECT_EQ(board->GetBoardMovableStateForTile({1, 3}), virel::BoardMovableState::Movable);
    EXPECT_LT(midway, 4.0f) << "the pawn travels with the rope";
    EXPECT_EQ(used, std::vector<PawnHandler*>{user});
    EXPECT_EQ(ropeThrown, 1);
    EXPECT_EQ(ropeEnded, 1);
    EXPECT_FALSE(hook->IsToggledOn());
    EXPECT_EQ(board->SnapShotCount(), 1) << "the move pushes no second snapshot";
    ASSERT_NE(hook->HookController(), nullptr);
    EXPECT_FALSE(hook->HookController()->IsMoving());
    EXPECT_FALSE(hook->HookController()->gameObject()->activeInHierarchy());
    ASSERT_NE(hook->TrailInstance(), nullptr);
    EXPECT_FALSE(hook->TrailInstance()->activeSelf()) << "the trail is hidden once its particles are gone";
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(GrapplingHookUse, UndoPutsThePawnAndItsPointsBack) {
    ASSERT_TRUE(Load({{{1, 3}}, {{6, 6}}, {{5, 3}}, {}, {}}));
    auto* hook = Equip<GrapplingHookAbility>(user, AbilityTypes::GrapplingHook);
    const int ap = user->AP();
    ASSERT_TRUE(hook->TrySetToggle(true));
    AimAt(hook, {5, 3});
    ASSERT_TRUE(hook->ConfirmAim());
    ASSERT_TRUE(SettleBoard());
    ASSERT_EQ(user->MapPos(), (TilePos{4, 3}));

    board->Undo();
    Frames(2);
    EXPECT_EQ(user->MapPos(), (TilePos{1, 3}));
    EXPECT_EQ(board->GetPawnOnMapPos({1, 3}), user);
    EXPECT_EQ(board->GetPawnOnMapPos({4, 3}), nullptr);
    EXPECT_EQ(user->AP(), ap);
    EXPECT_FALSE(hook->IsToggledOn());
}

TEST_F(GrapplingHookUse, RefusalsLeaveBoardAndPointsUntouched) {
    ASSERT_TRUE(Load({{{1, 3}}, {{6, 6}}, {{2, 3}, {1, 5}}, {}, {}}));
    auto* hook = Equip<GrapplingHookAbility>(user, AbilityTypes::GrapplingHook);
    const int ap = user->AP();

    // Off: aiming and confirming do nothing.
    AimAt(hook, {1, 7});
    EXPECT_FALSE(hook->SelectedTile().has_value());
    EXPECT_FALSE(hook->ConfirmAim());

    // An adjacent wall: no landing tile; the ability stays on.
    ASSERT_TRUE(hook->TrySetToggle(true));
    AimAt(hook, {2, 3});
    EXPECT_FALSE(hook->ConfirmAim());
    EXPECT_TRUE(hook->IsToggledOn());

    // Aim, then cancel: nothing selected any more, nothing spent.
    AimAt(hook, {1, 0});
    ASSERT_TRUE(hook->SelectedTile().has_value());
    hook->CancelAim();
    EXPECT_FALSE(hook->SelectedTile().has_value());
    EXPECT_FALSE(hook->ConfirmAim());
    EXPECT_TRUE(hook->IsToggledOn());

    Frames(5);
    EXPECT_EQ(user->MapPos(), (TilePos{1, 3}));
    EXPECT_EQ(user->AP(), ap);
    EXPECT_EQ(board->SnapShotCount(), 0);
    EXPECT_FALSE(board->MovementOnBoardInProgress());

    // Without the points it cannot be switched on.
    hook->TrySetToggle(false);
    user->SetAP(0);
    EXPECT_FALSE(hook->TrySetToggle(true));
    AimAt(hook, {1, 0});
    EXPECT_FALSE(hook->ConfirmAim());
    EXPECT_EQ(user->MapPos(), (TilePos{1, 3}));
    EXPECT_EQ(board->SnapShotCount(), 0);
}

class HookReel : public vtest::EngineTest {};

TEST_F(HookReel, ExtendsThenContractsRaisingProgressEveryFrameOfTheReturn) {
    engine::GameObject* object = engine::GameObject::Create("Hook");
    object->SetActive(false);
    auto* reel = object->AddComponent<virel::GrapplingHookVFXContoller>();
    reel->distance = 2.0f;
    reel->SetTimes(0.5f, 1.0f);
    std::vector<int> contractionFrames;
    std::vector<float> values;
    reel->ContractionUpdated.Add([&](float f) {
        contractionFrames.push_back(engine::Time::frameCount());
        values.push_back(f);
    });
    const float dt = 1.0f / 60.0f;
    object->SetActive(true);
    EXPECT_TRUE(reel->IsExtending());
    int extendedAt = -1;
    int doneAt = -1;
    for (int frame = 0; frame < 200 && doneAt < 0; ++frame) {
        Frames(1, dt);
        if (extendedAt < 0 && !reel->IsExtending()) {
            extendedAt = engine::Time::frameCount();
            EXPECT_TRUE(reel->IsContracting());
        }
        if (!reel->IsMoving()) {
            doneAt = engine::Time::frameCount();
        }
    }
    ASSERT_GT(extendedAt, 0);
    ASSERT_GT(doneAt, 0);
    const int start = extendedAt - 30;  // the outward phase takes 0.5 s
    EXPECT_NEAR((doneAt - start) * dt, 1.5f, 2.5f * dt);
    ASSERT_FALSE(contractionFrames.empty());
    EXPECT_EQ(contractionFrames.front(), extendedAt) << "the return starts in the frame the outward phase ends";
    for (std::size_t i = 1; i < contractionFrames.size(); ++i) {
        EXPECT_EQ(contractionFrames[i], contractionFrames[i - 1] + 1) << "once per frame";
    }
    EXPECT_NEAR(static_cast<float>(contractionFrames.size()) * dt, 1.0f, 2.5f * dt);
    EXPECT_FLOAT_EQ(values.front(), 0.0f);
    EXPECT_GT(values.back(), 0.9f);
    EXPECT_FALSE(object->activeSelf()) << "the root is switched off at the end";
}

TEST_F(HookReel, HidingItMidwayEndsTheReelSoNoWaiterHangs) {
    engine::GameObject* object = engine::GameObject::Create("Hook");
    auto* reel = object->AddComponent<virel::GrapplingHookVFXContoller>();
    Frames(5);
    ASSERT_TRUE(reel->IsExtending());
    object->SetActive(false);
    EXPECT_FALSE(reel->IsMoving());
    EXPECT_FALSE(reel->IsExtending());
    EXPECT_FALSE(reel->IsContracting());
}

} // namespace
} // namespace ropes
