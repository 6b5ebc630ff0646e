// Ray casts, sphere casts and overlaps: order, initial overlaps, layer masks and
// trigger modes, and the geometry of what they report.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics/CompoundCollider.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace ptest {
namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Rigidbody;

class PhysicsQueries : public PhysicsTest {};

// Keeps the order of the hits, so comparing the result checks order as well as content. A hit
// without a collider becomes "?", which fails the comparison instead of dereferencing null.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) {
        names.push_back(hit.collider ? hit.collider->gameObject()->name() : "?");
    }
    return names;
}

TEST_F(PhysicsQueries, SphereCastAllThroughTwoPawnsOrdersHitsAndReportsTheStartOverlap) {
    GameObject* thrower = MakePawn("Thrower", 2, 0);
    GameObject* target = MakePawn("Target", 5, 0);
    MakeBox("Wall", glm::vec3(7.0f, 0.5f, 0.0f), glm::vec3(0.2f, 1.0f, 3.0f));
    // From inside the thrower's capsule, at throw height, along +x.
    const glm::vec3 origin(2.0f, 1.0f, 0.0f);
    // The centre travels from x 2 to x 8, far enough to meet the wall's near face at 6.9.
    const std::vector<RaycastHit> hits = Physics::SphereCastAll(origin, 0.1f, glm::vec3(1, 0, 0), 6.0f);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Thrower", "Target", "Wall"}));

    // A collider the sphere already overlaps at the start has no first point of contact, so its
    // hit carries a zero point, zero distance and a normal straight against the cast.
    EXPECT_EQ(hits[0].point, glm::vec3(0.0f));
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].normal, glm::vec3(-1, 0, 0));
    EXPECT_TRUE(hits[0].collider->CompareTag("actorCollider"));
    EXPECT_EQ(hits[0].transform(), thrower->transform());

    // The sphere's edge meets the target's capsule at x = 5 - 0.3.
    EXPECT_NEAR(hits[1].distance, 5.0f - 0.3f - 0.1f - 2.0f, 2e-3f);
    EXPECT_NEAR(hits[1].point.x, 4.7f, 2e-3f);
    EXPECT_NEAR(hits[1].point.y, 1.0f, 2e-3f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider.get(), target->GetComponent<engine::Collider>());
    // The wall's near face is at 7 - 0.1 = 6.9, so the centre stops at 6.8, which is 4.8 from the
    // origin.
    EXPECT_NEAR(hits[2].distance, 6.9f - 0.1f - 2.0f, 2e-3f);

    // A single cast does not see what it starts in; a short one stops before the wall.
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(origin, 0.1f, glm::vec3(1, 0, 0), hit, 6.0f));
    EXPECT_EQ(hit.collider->gameObject(), target);
    // With length 3 the centre ends at x 5: past 4.6, where it touches the target, but short of
    // 6.8, where it would touch the wall.
    EXPECT_EQ(Names(Physics::SphereCastAll(origin, 0.1f, glm::vec3(1, 0, 0), 3.0f)),
              (std::vector<std::string>{"Thrower", "Target"}));
    // No direction: only what it overlaps.
    EXPECT_EQ(Names(Physics::SphereCastAll(origin, 0.1f, glm::vec3(0.0f), 3.0f)), (std::vector<std::string>{"Thrower"}));
}

TEST_F(PhysicsQueries, SphereCastPastLeavesOutOnlyTheColliderItPasses) {
    GameObject* thrower = MakePawn("Thrower", 2, 0);
    GameObject* target = MakePawn("Target", 5, 0);
    const glm::vec3 origin(2.0f, 1.0f, 0.0f);
    // The collider to pass by is given as a pointer; the origin lies inside it, on its axis.
    const auto* own = thrower->GetComponent<engine::CapsuleCollider>();
    RaycastHit plain;
    ASSERT_TRUE(Physics::SphereCast(origin, 0.1f, glm::vec3(1, 0, 0), plain, 10.0f));
    RaycastHit past;
    ASSERT_TRUE(Physics::SphereCastPast(own, origin, 0.1f, glm::vec3(1, 0, 0), past, 10.0f));
    EXPECT_EQ(past.collider->gameObject(), target);
    // The centre touches the target at 5 - 0.3 - 0.1 = 4.6, and 4.6 - 2 = 2.6.
    EXPECT_NEAR(past.distance, 2.6f, 1e-3f);
    // The plain cast from inside the thrower meets the target too, exactly as far: the start overlap
    // is not a hit of SphereCast, so passing the thrower changes nothing else.
    EXPECT_EQ(plain.collider->gameObject(), target);
    EXPECT_EQ(plain.distance, past.distance);
    RaycastHit none;
    // Now the target is passed by. The thrower is still there but only as a start overlap, so
    // nothing is left to meet and the hit keeps a null collider.
    EXPECT_FALSE(Physics::SphereCastPast(target->GetComponent<engine::CapsuleCollider>(), origin, 0.1f,
                                         glm::vec3(1, 0, 0), none, 10.0f));
    EXPECT_EQ(none.collider.get(), nullptr);
}

// Checked against the geometry itself, sampled along each path: a crowded world whose
// broadphase holds settled and newly joined leaves, bodies as well as static colliders.
TEST_F(PhysicsQueries, ASphereCastMeetsEveryColliderItsPathCrossesAndNoneItPassesClearOf) {
    // Only the explicit calls to Simulate below step this world, so the poses that are sampled
    // later are the poses that are cast against.
    Physics::SetAutoSimulation(false);
    MakeBoard();
    for (int i = 0; i < 6; ++i) {
        // The rows come out as 0, 5, 2, 7, 4 and 1 for columns 1 to 6, so no two pawns share a row
        // or a column.
        MakePawn("Pawn" + std::to_string(i), i + 1, (i * 5) % 8);
    }
    GameObject* floating = MakeBall(glm::vec3(3.2f, 1.4f, 4.6f), 0.3f);
    // Without gravity the ball stays in the air through the ten steps, giving the casts a body to
    // meet off the floor.
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < 10; ++i) {
        Physics::Simulate(0.02f);  // long enough for unmoved leaves to settle in the broadphase
    }
    // Made after the last step, these two are the newly joined leaves; no step runs between here
    // and the casts.
    MakeBox("LatePillar", glm::vec3(5.5f, 0.8f, 2.5f), glm::vec3(0.4f, 1.6f, 0.4f));
    MakeBox("LateBeam", glm::vec3(2.0f, 1.2f, 6.0f), glm::vec3(3.0f, 0.2f, 0.3f));
    const std::vector<engine::Collider*> colliders = engine::FindObjectsOfType<engine::Collider>();
    // 64 tiles, 4 walls, 6 pawns, the ball and 2 late boxes make 77. The check guards against a
    // scene that came out too small to mean anything.
    ASSERT_GT(colliders.size(), 75u);

    // A fixed seed repeats the same casts from run to run, so a failing cast number can be looked
    // at again.
    std::mt19937 random(20261227u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int crossings = 0;
    for (int cast = 0; cast < 60; ++cast) {
        // Origins fall anywhere over the board between heights 0.2 and 1.8, so a cast may well
        // begin inside a pawn or a pillar.
        const glm::vec3 origin(-0.5f + 8.0f * unit(random), 0.2f + 1.6f * unit(random), -0.5f + 8.0f * unit(random));
        // The y part runs from -0.36 to 0.24 before normalizing, so more casts lean down towards
        // the tiles than up into empty space.
        glm::vec3 direction(unit(random) - 0.5f, 0.6f * (unit(random) - 0.6f), unit(random) - 0.5f);
        // With unit length, the sampled position along the path is a distance in world units and
        // can be compared with the hit's distance.
        direction = glm::normalize(direction);
        const float length = 0.5f + 9.0f * unit(random);
        const float radius = 0.05f + 0.35f * unit(random);
        SCOPED_TRACE("cast " + std::to_string(cast));
        const std::vector<RaycastHit> hits = Physics::SphereCastAll(origin, radius, direction, length);
        for (const engine::Collider* collider : colliders) {
            // The gap changes no faster than the centre moves, so samples 0.01 apart bound it.
            const int samples = static_cast<int>(std::ceil(length / 0.01f));
            float least = 1e9f;
            float firstTouch = -1.0f;
            for (int i = 0; i <= samples; ++i) {
                const float at = length * static_cast<float>(i) / static_cast<float>(samples);
                const glm::vec3 centre = origin + direction * at;
                // The gap is the distance from the centre to the collider less the sphere's
                // radius, so it is zero at touch and can't go below -radius. Radii start at 0.05,
                // which leaves room for the -0.01 limit used below.
                const float gap = glm::length(collider->ClosestPoint(centre) - centre) - radius;
                least = std::min(least, gap);
                // Only the first touching sample is kept; -1 marks none so far. A path that starts
                // in overlap records 0, the distance SphereCastAll gives such a hit.
                if (gap <= 0.0f && firstTouch < 0.0f) {
                    firstTouch = at;
                }
            }
            const auto hit = std::find_if(hits.begin(), hits.end(),
                                          [&](const RaycastHit& h) { return h.collider.get() == collider; });
            const std::string name = collider->gameObject()->name();
            // The lowest point of the gap lies at most half a sample, 0.005, from a sample, so a
            // least gap above 0.01 proves the path clear. Grazes between -0.01 and 0.01 are too
            // close to call and are not judged either way.
            if (least > 0.01f) {
                EXPECT_EQ(hit, hits.end()) << name << " is reported though the path passes clear of it";
            } else if (least < -0.01f) {
                ++crossings;
                ASSERT_NE(hit, hits.end()) << name << " is crossed by the path but not reported";
                // The first touching sample can come up to one spacing, 0.01, after the real
                // touch, so the tolerance must be wider than that.
                EXPECT_NEAR(hit->distance, firstTouch, 0.02f) << name;
            }
        }
    }
    EXPECT_GT(crossings, 60) << "the casts should cross plenty of colliders to be worth checking";
}

TEST_F(PhysicsQueries, SphereCastMeetsOtherSeesWhatTheFullCastReportsBesidesTheTwoLeftOut) {
    engine::LayerMask::SetLayerName(8, "Team");
    GameObject* thrower = MakePawn("Thrower", 2, 0, 8);
    GameObject* target = MakePawn("Target", 5, 0, 8);
    MakeBox("Wall", glm::vec3(7.0f, 0.5f, 0.0f), glm::vec3(0.2f, 3.0f, 3.0f));
    GameObject* gate = MakeBox("Gate", glm::vec3(3.5f, 1.0f, 0.0f), glm::vec3(0.2f, 3.0f, 3.0f));
    // The gate stands between the pawns, its near face at 3.4. The centre would touch it after
    // 1.3, well within both lengths used below, so only the trigger mode decides whether it
    // counts.
    gate->GetComponent<engine::Collider>()->SetIsTrigger(true);
    engine::Collider* throwerBody = thrower->GetComponent<engine::Collider>();
    engine::Collider* targetBody = target->GetComponent<engine::Collider>();
    const int team = engine::LayerMask::GetMask("Team");
    const glm::vec3 origin(2.0f, 1.0f, 0.0f);
    const glm::vec3 along(1.0f, 0.0f, 0.0f);

    // The two ignored colliders may be null, which leaves nothing out. The last field is the
    // expected answer, written by hand so that both casts are checked against it and not just
    // against each other.
    struct Case {
        const char* label;
        float length;
        int mask;
        QueryTriggerInteraction triggers;
        const engine::Collider* ignoredA;
        const engine::Collider* ignoredB;
        bool meets;
    };
    // Length 6 reaches the wall, touched after 4.8; length 3 reaches the target, touched after
    // 2.6, but not the wall. The mask team | 1 takes the pawns' layer 8 and the default layer 0,
    // where the wall and the gate are.
    const Case cases[] = {
        {"both pawns left out, the wall beyond", 6.0f, team | 1, QueryTriggerInteraction::Ignore, throwerBody,
         targetBody, true},
        {"both pawns left out, short of the wall", 3.0f, team | 1, QueryTriggerInteraction::Ignore, throwerBody,
         targetBody, false},
        {"the start overlap still counts", 3.0f, team | 1, QueryTriggerInteraction::Ignore, targetBody, nullptr,
         true},
        {"the target still counts", 3.0f, team | 1, QueryTriggerInteraction::Ignore, throwerBody, nullptr, true},
        {"the wall's layer not asked for", 6.0f, team, QueryTriggerInteraction::Ignore, throwerBody, targetBody,
         false},
        {"a trigger on the way when triggers collide", 3.0f, team | 1, QueryTriggerInteraction::Collide, throwerBody,
         targetBody, true},
        {"nothing but the two on an empty mask", 6.0f, 0, QueryTriggerInteraction::Collide, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool others = false;
        for (const RaycastHit& hit : Physics::SphereCastAll(origin, 0.1f, along, c.length, c.mask, c.triggers)) {
            // Builds the yes-or-no answer the slow way: true as soon as one hit is neither of the
            // two left out. A null ignored collider matches no real hit.
            others = others || (hit.collider.get() != c.ignoredA && hit.collider.get() != c.ignoredB);
        }
        // Checked first, so that a wrong row in the table is told apart from a wrong answer of
        // SphereCastMeetsOther.
        EXPECT_EQ(others, c.meets) << "the full cast disagrees with the case itself";
        EXPECT_EQ(Physics::SphereCastMeetsOther(origin, 0.1f, along, c.length, c.mask, c.triggers, c.ignoredA,
                                                c.ignoredB),
                  c.meets);
    }
}

// The yes-or-no cast keeps what it may meet between questions; every change a query could see
// must reach the next question, even one that moves nothing.
TEST_F(PhysicsQueries, SphereCastMeetsOtherSeesEveryChangeBetweenTwoEqualQuestions) {
    // With no steps running, the change of each case is the only thing that can alter the second
    // answer.
    Physics::SetAutoSimulation(false);
    engine::LayerMask::SetLayerName(8, "Team");
    // Layers 8 and 0 are asked for. Layer 5 is not, which is how a case keeps its wall in the
    // world but out of the answer.
    const int mask = engine::LayerMask::GetMask("Team") | 1;
    const glm::vec3 origin(2.0f, 1.0f, 0.0f);
    const glm::vec3 along(1.0f, 0.0f, 0.0f);
    // The change is a plain function pointer, so its lambdas capture nothing and work only on the
    // wall they are given or on the world's settings. The answer must flip: wallAtStart before the
    // change, its opposite after.
    struct Case {
        const char* label;
        bool wallAtStart;
        void (*change)(GameObject* wall);
        QueryTriggerInteraction triggers;
    };
    const Case cases[] = {
        {"a wall joins", false, [](GameObject*) { MakeBox("Late", glm::vec3(4.0f, 1.0f, 0.0f), glm::vec3(0.2f, 3.0f, 3.0f)); },
         QueryTriggerInteraction::Ignore},
        {"the wall is switched off", true, [](GameObject* wall) { wall->SetActive(false); },
         QueryTriggerInteraction::Ignore},
        {"the wall moves off the line", true,
         [](GameObject* wall) { wall->transform()->SetPosition(glm::vec3(4.0f, 1.0f, 9.0f)); },
         QueryTriggerInteraction::Ignore},
        {"the wall goes to a layer not asked for", true, [](GameObject* wall) { wall->SetLayer(5); },
         QueryTriggerInteraction::Ignore},
        {"the wall comes from a layer not asked for", false, [](GameObject* wall) { wall->SetLayer(0); },
         QueryTriggerInteraction::Ignore},
        {"a layer asked for, with automatic sync off", false,
         [](GameObject* wall) {
             // Switching automatic sync off holds back moved transforms, but a new layer must
             // still reach the very next question.
             Physics::SetAutoSyncTransforms(false);
             wall->SetLayer(0);
         },
         QueryTriggerInteraction::Ignore},
        {"the wall becomes a trigger", true,
         [](GameObject* wall) { wall->GetComponent<engine::Collider>()->SetIsTrigger(true); },
         QueryTriggerInteraction::Ignore},
        {"the world stops reporting triggers", true, [](GameObject*) { Physics::SetQueriesHitTriggers(false); },
         QueryTriggerInteraction::UseGlobal},
        {"a ball's body comes to rest on the line", false, [](GameObject*) { MakeBall(glm::vec3(4.5f, 1.0f, 0.0f)); },
         QueryTriggerInteraction::Ignore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Some cases switch these two settings off, so each case sets them again before it builds
        // its scene.
        Physics::SetQueriesHitTriggers(true);
        Physics::SetAutoSyncTransforms(true);
        GameObject* holder = GameObject::Create("Holder");
        GameObject* wall = MakeBox("Wall", glm::vec3(4.0f, 1.0f, 0.0f), glm::vec3(0.2f, 3.0f, 3.0f), holder->transform());
        // The wall has to be a trigger from the start here, so that the world's setting alone
        // decides whether it is met.
        if (c.triggers == QueryTriggerInteraction::UseGlobal) {
            wall->GetComponent<engine::Collider>()->SetIsTrigger(true);
        }
        if (!c.wallAtStart) {
            wall->SetLayer(5);
        }
        auto meets = [&] { return Physics::SphereCastMeetsOther(origin, 0.1f, along, 6.0f, mask, c.triggers, nullptr, nullptr); };
        ASSERT_EQ(meets(), c.wallAtStart);
        // Asked twice on purpose: the second question can be answered from what the first one
        // kept, so the change that follows meets kept results and not a fresh start.
        ASSERT_EQ(meets(), c.wallAtStart);
        c.change(wall);
        EXPECT_EQ(meets(), !c.wallAtStart);
        // The wall is a child of the holder and goes with it, at once, so the next case doesn't
        // find it on the line.
        engine::Object::DestroyImmediate(holder);
        // The extra wall and the ball are made outside the holder, so they are looked up by name
        // and removed on their own. In most cases neither exists.
        for (const char* name : {"Late", "Ball"}) {
            if (GameObject* extra = GameObject::Find(name)) {
                engine::Object::DestroyImmediate(extra);
            }
        }
    }
    Physics::SetQueriesHitTriggers(true);
    Physics::SetAutoSyncTransforms(true);
}

TEST_F(PhysicsQueries, AChangeAfterQueriesThatFoundNothingToSyncIsSeenByTheNextQuery) {
    Physics::SetAutoSimulation(false);
    // Each change must take the unit box out of the path of a ray that falls along the y axis,
    // whether by moving it or by switching it off.
    struct Case {
        const char* label;
        void (*change)(GameObject* box);
    };
    const Case cases[] = {
        {"moved by its transform", [](GameObject* box) { box->transform()->SetPosition(glm::vec3(9.0f, 0.0f, 0.0f)); }},
        {"moved by its parent", [](GameObject* box) {
             // Only the holder moves; the box's local position stays the same, so the change has
             // to be noticed through the parent.
             box->transform()->parent()->SetPosition(glm::vec3(0.0f, 0.0f, 9.0f));
         }},
        {"switched off", [](GameObject* box) { box->SetActive(false); }},
        {"a kinematic body's move", [](GameObject* box) {
             auto* body = box->AddComponent<Rigidbody>();
             body->SetIsKinematic(true);
             // Brings the new kinematic body up to date first, which leaves the move below as the
             // one change for the next query to find. No step runs after it, so the query itself
             // must see the move.
             Physics::SyncTransforms();
             body->MovePosition(glm::vec3(-9.0f, 0.0f, 0.0f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* holder = GameObject::Create("Holder");
        GameObject* box = MakeBox("Box", glm::vec3(0.0f), glm::vec3(1.0f), holder->transform());
        RaycastHit hit;
        // The second query has nothing to bring up to date.
        ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), hit));
        ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), hit));
        c.change(box);
        EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), hit));
        engine::Object::DestroyImmediate(holder);
    }
}

TEST_F(PhysicsQueries, RaycastReportsPointNormalDistanceAndWhatWasHit) {
    MakeBoard();
    GameObject* ball = MakeBall(glm::vec3(3.0f, 0.1f, 4.0f));
    // Nothing steps from here on, so the ball stays exactly where it was put, with its underside
    // at y 0.
    Physics::SetAutoSimulation(false);
    RaycastHit hit;
    // The tile at (2, 6) covers x 1.5 to 2.5 and z 5.5 to 6.5, so a ray falling at (2.2, 6.3)
    // lands on it, off its centre.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(2.2f, 5.0f, 6.3f), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Tile_2_6");
    EXPECT_NEAR(hit.point.x, 2.2f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // A tile has only a collider, so there is no body to report.
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // Across the board, unlimited: the ball's body is reported with its collider.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(-0.4f, 0.1f, 4.0f), glm::vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider->gameObject(), ball);
    EXPECT_EQ(hit.rigidbody(), ball->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(hit.transform(), ball->transform());
    EXPECT_NEAR(hit.distance, 3.0f - 0.1f + 0.4f, 1e-3f);
    // Too short to reach, and a zero direction, hit nothing.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(-0.4f, 0.1f, 4.0f), glm::vec3(1, 0, 0), 2.0f));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(-0.4f, 0.1f, 4.0f), glm::vec3(0.0f)));
    // All hits, nearest first, from inside a wall: the wall it starts in is not seen.
    const auto all = Physics::RaycastAll(glm::vec3(-0.6f, 0.1f, 4.0f), glm::vec3(1, 0, 0));
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Ball", "WallEast"}));
    // The east wall's inner face is at 7.6 - 0.1 = 7.5; from -0.6 that makes 8.1. The ray goes on
    // through the ball, since all hits are wanted.
    EXPECT_NEAR(all[1].distance, 7.5f + 0.6f, 1e-3f);
}

TEST_F(PhysicsQueries, QueriesSeeCollidersMovedSinceTheLastStep) {
    GameObject* box = MakeBox("Box", glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(1.0f));
    Physics::SetAutoSimulation(false);
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), 10.0f));
    box->transform()->SetPosition(glm::vec3(5.0f, 0.0f, 5.0f));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), 10.0f));
    // Unless told to wait for the next step or an explicit sync.
    Physics::SetAutoSyncTransforms(false);
    box->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    // The transform is back on the line, but the query still works with the last synced place, x
    // 5.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), 10.0f));
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), 10.0f));
    // A new scale reshapes it.
    Physics::SetAutoSyncTransforms(true);
    box->transform()->SetPosition(glm::vec3(5.0f, 0.0f, 5.0f));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), 10.0f));
    // Twenty times as wide, the box spans x -5 to 15 and covers the ray at x 0 again without its
    // position changing. Its near face stays at z 4.5.
    box->transform()->SetLocalScale(glm::vec3(20.0f, 1.0f, 1.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// Along +x: a plain box, a trigger on layer 8, a box on "Ignore Raycast".
struct FilterCase {
    const char* label;
    int mask;
    QueryTriggerInteraction triggers;
    // Decides the outcome only when the case's trigger mode is UseGlobal; Ignore and Collide
    // override it in both directions.
    bool globalHitsTriggers;
    // Names in order along +x, which is also the order the boxes join the world, so one list
    // serves the casts and the overlap. Empty means that nothing may be met.
    std::vector<std::string> expected;
};

TEST_F(PhysicsQueries, LayerMasksAndTriggerModesFilterEveryKindOfCast) {
    engine::LayerMask::SetLayerName(8, "Team");
    MakeBox("Plain", glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.5f));
    GameObject* trigger = MakeBox("Trigger", glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(0.5f));
    trigger->SetLayer(8);
    trigger->GetComponent<engine::Collider>()->SetIsTrigger(true);
    GameObject* hidden = MakeBox("Hidden", glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(0.5f));
    hidden->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));

    const int team = engine::LayerMask::GetMask("Team");
    const std::vector<FilterCase> cases = {
        {"default layers, global on", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true,
         {"Plain", "Trigger"}},
        {"default layers, global off", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false,
         {"Plain"}},
        {"ignore beats global on", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, {"Plain"}},
        {"collide beats global off", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false,
         {"Plain", "Trigger"}},
        {"all layers", Physics::AllLayers, QueryTriggerInteraction::Collide, true, {"Plain", "Trigger", "Hidden"}},
        {"team layer only", team, QueryTriggerInteraction::Collide, true, {"Trigger"}},
        {"team layer, triggers ignored", team, QueryTriggerInteraction::Ignore, true, {}},
        {"ignore-raycast layer by mask", Physics::IgnoreRaycastLayer, QueryTriggerInteraction::UseGlobal, true,
         {"Hidden"}},
        {"environment layer", 1, QueryTriggerInteraction::UseGlobal, true, {"Plain"}},
        {"empty mask", 0, QueryTriggerInteraction::Collide, true, {}},
    };
    const glm::vec3 origin(0.0f);
    const glm::vec3 along(1.0f, 0.0f, 0.0f);
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Set for each case, since the world's setting would otherwise carry over from the case
        // before.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        EXPECT_EQ(Names(Physics::RaycastAll(origin, along, 10.0f, c.mask, c.triggers)), c.expected);
        EXPECT_EQ(Names(Physics::SphereCastAll(origin, 0.1f, along, 10.0f, c.mask, c.triggers)), c.expected);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(origin, along, hit, 10.0f, c.mask, c.triggers), !c.expected.empty());
        // A miss leaves no collider to read, so the name is checked only where a hit is expected.
        // The single cast must give the nearest of the full list.
        if (!c.expected.empty()) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.expected.front());
        }
        EXPECT_EQ(Physics::SphereCast(origin, 0.1f, along, hit, 10.0f, c.mask, c.triggers), !c.expected.empty());
        std::vector<std::string> overlapping;
        // From x 4 a radius of 2.1 reaches 1.9 to 6.1, just into the first box, which ends at
        // 2.25, and the last, which begins at 5.75. All three are touched, so only the mask and
        // the trigger mode filter them.
        for (engine::Collider* collider : Physics::OverlapSphere(glm::vec3(4.0f, 0.0f, 0.0f), 2.1f, c.mask, c.triggers)) {
            overlapping.push_back(collider->gameObject()->name());
        }
        EXPECT_EQ(overlapping, c.expected);
    }
}

// The first box is named B and the second A, so an order by name would show. Both have a face
// exactly 0.5 from the centre, so bare touching counts as overlap.
TEST_F(PhysicsQueries, OverlapSphereListsTouchingCollidersInJoiningOrder) {
    MakeBox("B", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    MakeBox("A", glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    MakeBox("Far", glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(1.0f));
    MakeBall(glm::vec3(0.0f, 0.0f, -0.8f), 0.4f);
    std::vector<std::string> names;
    for (engine::Collider* collider : Physics::OverlapSphere(glm::vec3(0.0f), 0.5f)) {
        names.push_back(collider->gameObject()->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "Ball"}));
    // The ball, whose surface is 0.4 away, is still within 0.49, so it is the mask for layer 5
    // alone that empties the result.
    EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(0.0f), 0.49f, 1 << 5).empty());
}

TEST_F(PhysicsQueries, CastsHitEachPartOfACompoundAndReportItAsOneCollider) {
    GameObject* wall = GameObject::Create("Gapped");
    auto* compound = wall->AddComponent<engine::CompoundCollider>();
    // The two parts span z -1.5 to -0.5 and 0.5 to 1.5, which leaves a gap one unit wide around z
    // 0.
    compound->AddBox(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.2f, 1.0f, 1.0f));
    compound->AddBox(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.2f, 1.0f, 1.0f));
    wall->transform()->SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(1, 0, 0), 10.0f));  // through the gap
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f, 0.0f, 1.2f), glm::vec3(1, 0, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider.get(), compound);
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
    // A radius of 0.6 is more than half the gap, so the sphere runs into both parts at once, yet
    // the compound is listed only once.
    EXPECT_EQ(Physics::SphereCastAll(glm::vec3(0.0f), 0.6f, glm::vec3(1, 0, 0), 10.0f).size(), 1u);
}

// ClosestPoint and bounds follow the object's pose and scale.
TEST_F(PhysicsQueries, ClosestPointAndBoundsFollowTheObjectsPoseAndScale) {
    GameObject* boxObject = GameObject::Create("Box");
    boxObject->transform()->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    boxObject->transform()->SetRotation(engine::EulerToQuat(glm::vec3(0.0f, 45.0f, 0.0f)));
    // The scale makes the unit box 2 x 1 x 1, so its half length along its own x axis is 1.
    boxObject->transform()->SetLocalScale(glm::vec3(2.0f, 1.0f, 1.0f));
    auto* box = boxObject->AddComponent<engine::BoxCollider>();
    box->SetSize(glm::vec3(1.0f));

    GameObject* capsuleObject = GameObject::Create("Capsule");
    capsuleObject->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
    auto* capsule = capsuleObject->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    // Direction 0 lays the capsule along x. Its half height of 1.5 less the radius leaves an inner
    // segment from x -1 to 1, at y 1 once the centre is set.
    capsule->SetDirection(0);
    capsule->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));

    GameObject* sphereObject = GameObject::Create("Sphere");
    sphereObject->transform()->SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
    // The scale is uneven but the collider stays round: it takes the largest factor, so the radius
    // becomes 0.5 * 3 = 1.5 in x and z as well.
    sphereObject->transform()->SetLocalScale(glm::vec3(1.0f, 3.0f, 1.0f));
    auto* sphere = sphereObject->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.5f);

    struct Case {
        const char* label;
        engine::Collider* collider;
        glm::vec3 query;
        glm::vec3 expected;
    };
    // Both the sine and the cosine of 45 degrees, about 0.707. Turned about y, the box's x axis
    // points to (h, 0, -h), so a query 3 units out along it must come back to 1 unit.
    const float h = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"inside the box", box, glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, 3.0f)},
        {"above the box", box, glm::vec3(1.0f, 5.0f, 3.0f), glm::vec3(1.0f, 2.5f, 3.0f)},
        // The scaled x axis, turned 45 degrees about y, ends 1 unit out.
        {"along the box's long axis", box, glm::vec3(1.0f + 3.0f * h, 2.0f, 3.0f - 3.0f * h),
         glm::vec3(1.0f + h, 2.0f, 3.0f - h)},
        {"beside the capsule's side", capsule, glm::vec3(0.5f, 3.0f, 10.0f), glm::vec3(0.5f, 1.5f, 10.0f)},
        {"beyond the capsule's cap", capsule, glm::vec3(4.0f, 1.0f, 10.0f), glm::vec3(1.5f, 1.0f, 10.0f)},
        {"off the scaled sphere", sphere, glm::vec3(-5.0f, 0.0f, 4.0f), glm::vec3(-5.0f, 0.0f, 1.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const glm::vec3 got = c.collider->ClosestPoint(c.query);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
    }
    const engine::Bounds capsuleBounds = capsule->bounds();
    // The capsule reaches 1.5 along x on each side; in y its top is the centre's 1 plus the radius
    // 0.5, and its depth in z is twice the radius.
    EXPECT_NEAR(capsuleBounds.min().x, -1.5f, 1e-5f);
    EXPECT_NEAR(capsuleBounds.max().y, 1.5f, 1e-5f);
    EXPECT_NEAR(capsuleBounds.size().z, 1.0f, 1e-5f);
    // Extents are half sizes, so this is the scaled radius itself.
    EXPECT_NEAR(sphere->bounds().extents.y, 1.5f, 1e-5f);
    // A box of 2 x 1 x 1 turned 45 degrees spans 3 * sqrt(1/2) across in x and z.
    EXPECT_NEAR(box->bounds().size().x, 3.0f * h, 1e-4f);
    EXPECT_NEAR(box->bounds().size().y, 1.0f, 1e-5f);
    // The physics agrees with the maths: a ray down onto the scaled sphere stops at its top.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(-5.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 2e-3f);
}

TEST_F(PhysicsQueries, ACapsulesClosestPointFollowsMovesAboveItAndItsOwnEditsAfterAQuery) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* capsuleObject = GameObject::Create("Capsule");
    // The capsule hangs below a holder, so its place in the world can change without any call on
    // its own transform.
    capsuleObject->transform()->SetParent(holder->transform(), false);
    auto* capsule = capsuleObject->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.0f);  // upright, the inner segment from y -0.5 to 0.5
    const glm::vec3 probe(3.0f, 0.0f, 0.0f);
    // The first query lets the capsule keep something about its pose; each check below follows a
    // change that would make such a kept pose stale.
    EXPECT_NEAR(capsule->ClosestPoint(probe).x, 0.5f, 1e-5f);
    holder->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(capsule->ClosestPoint(probe).x, 1.5f, 1e-5f) << "the parent moved after the last query";
    // With height 2 and radius 1 the inner segment shrinks to a point and the capsule is a sphere
    // around x 1, so its surface is at 2.
    capsule->SetRadius(1.0f);
    EXPECT_NEAR(capsule->ClosestPoint(probe).x, 2.0f, 1e-5f) << "a new radius after the last query";
    holder->transform()->SetEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));  // lies along x now
    // Half the height, 2, from the centre at x 1 puts the tip of the cap at 3, exactly on the
    // probe. Without the turn the surface would stop at 2, so both changes must have been taken
    // in.
    capsule->SetHeight(4.0f);
    EXPECT_NEAR(capsule->ClosestPoint(probe).x, 3.0f, 1e-4f) << "the cap reaches x 1 + 2";
}

} // namespace
} // namespace ptest
