// Predicted flights and throw-line hits on the shipped levels, pinned to the
// bit: every recorded point, speed, distance and contact of a fan of aims from
// every pawn, and every hit of the throw line between every pair of tiles.
// Work that only makes prediction or queries cheaper must leave every digest
// as it stands; a digest that moves means a flight or a query changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/HelperClasses/MatchSeed.h"
#include "tests/ai_controller/AIMatchFixture.h"

namespace {

using aitest::CharacterTypes;
using aitest::Team;
using virel::BallThrowResult;
using virel::PawnHandler;
using virel::ThrowAimData;

struct PinnedLevel {
    const char* level;
    std::uint64_t flights;
    std::uint64_t lines;
};

// Flights recorded once contacts were solved in a fixed order; throw lines on the code before
// prediction and queries were made cheaper.
const PinnedLevel kPinned[] = {
    {"OpenField", 10493215242614583094ull, 4597037839304690735ull},
    {"BallsInTheOpen", 2149073848272980610ull, 16688944563389636817ull},
    {"Courtyard", 1258935595236199886ull, 13959474815795377409ull},
    {"StonePillars", 11604561597535522383ull, 9935703116329791805ull},
    {"WalledCorridors", 14734779121147305009ull, 5156398011420244587ull},
};

class Digest {
public:
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            _value ^= (value >> (8 * i)) & 0xffu;
            _value *= 1099511628211ull;
        }
    }
    void Add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(static_cast<std::uint64_t>(bits));
    }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const std::string& text) {
        for (char c : text) {
            Add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
        }
    }
    std::uint64_t value() const { return _value; }

private:
    std::uint64_t _value = 14695981039346656037ull;
};

class PredictionPin : public aitest::AIMatch {
protected:
    void TearDown() override {
        virel::MatchSeed::SetFixed(std::nullopt);
        AIMatch::TearDown();
    }

    bool Open(const char* level) {
        // The opponents a level draws come from the match's seed.
        virel::MatchSeed::SetFixed(11);
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
        if (!LoadMatchAsset(level)) {
            ADD_FAILURE() << level << ": the match did not load";
            return false;
        }
        AddEnvironment();
        if (!StartMatch()) {
            ADD_FAILURE() << level << ": the match did not start";
            return false;
        }
        return true;
    }

    static void AddResult(Digest& digest, const BallThrowResult& result) {
        digest.Add(static_cast<std::uint64_t>(result.Path().size()));
        for (const glm::vec3& point : result.Path()) {
            digest.Add(point);
        }
        for (const virel::SimulatedPathData& point : result.SimulatedPositions()) {
            digest.Add(point.Position);
            digest.Add(point.Speed);
            digest.Add(point.Distance);
            digest.Add(static_cast<std::uint64_t>(point.NextCollisionIndex));
        }
        for (const virel::SimulatedCollisionData& contact : result.SimulatedCollisions()) {
            digest.Add(contact.HitObject ? contact.HitObject->name() : std::string("(gone)"));
            digest.Add(contact.Point);
            digest.Add(contact.Normal);
            digest.Add(contact.Impulse);
            digest.Add(contact.RelativeVelocity);
            digest.Add(contact.LastFrameVelocity);
        }
        for (const virel::DecalPoint& decal : result.Decals()) {
            digest.Add(static_cast<std::uint64_t>(static_cast<int>(decal.Type) + 8));
            digest.Add(decal.Position);
        }
        for (const virel::PawnDecal& decal : result.PawnDecals()) {
            digest.Add(static_cast<std::uint64_t>(static_cast<int>(decal.Type) + 8));
            digest.Add(decal.Pawn ? static_cast<std::uint64_t>(decal.Pawn->MapPos().x * 8 + decal.Pawn->MapPos().y)
                                  : 99u);
        }
    }

    // Runs `check` on each pinned level, each in a match of its own.
    void OnEachLevel(const std::function<void(const PinnedLevel&)>& check) {
        bool first = true;
        for (const PinnedLevel& pinned : kPinned) {
            if (!first) {
                TearDown();
                SetUp();
            }
            first = false;
            if (Open(pinned.level)) {
                check(pinned);
            }
        }
    }

    // A fan of aims from every pawn of both sides.
    std::vector<ThrowAimData> Fan() {
        std::vector<ThrowAimData> aims;
        for (Team team : {Team::Team1, Team::Team2}) {
            for (PawnHandler* thrower : TeamOf(team)) {
                for (int step = 0; step < 24; ++step) {
                    for (float power : {1.0f, 0.55f, 0.2f}) {
                        const float angle = static_cast<float>(step) * 0.2617994f + 0.01f;
                        aims.emplace_back(thrower, angle, power, nullptr);
                    }
                }
            }
        }
        return aims;
    }

    // The fan in one sequence, so that whatever a prediction leaves behind in the physics
    // world is part of what the next one meets.
    std::uint64_t Flights() {
        Digest digest;
        virel::DynamicBallHandler* ball = board->DynamicBallInstance();
        if (ball == nullptr) {
            ADD_FAILURE() << "no dynamic ball";
            return 0;
        }
        for (const ThrowAimData& aim : Fan()) {
            AddResult(digest, ball->CalculateBallPath(aim));
        }
        return digest.value();
    }

    // Every hit of the throw line from every tile to every tile.
    static std::uint64_t Lines() {
        Digest digest;
        for (int from = 0; from < 64; ++from) {
            for (int to = 0; to < 64; ++to) {
                if (from == to) {
                    continue;
                }
                const auto hits = virel::ThrowHelper::DirectThrowCastAll({from % 8, from / 8}, {to % 8, to / 8});
                digest.Add(static_cast<std::uint64_t>(hits.size()));
                for (const engine::RaycastHit& hit : hits) {
                    const engine::Collider* collider = hit.collider.get();
                    digest.Add(collider != nullptr ? collider->gameObject()->name() : std::string("(gone)"));
                    digest.Add(hit.distance);
                    digest.Add(hit.point);
                    digest.Add(hit.normal);
                }
            }
        }
        return digest.value();
    }
};

TEST_F(PredictionPin, FlightsAndThrowLinesOnShippedLevelsStayAsRecorded) {
    OnEachLevel([&](const PinnedLevel& pinned) {
        EXPECT_EQ(Flights(), pinned.flights) << pinned.level << ": the predicted flights changed";
        EXPECT_EQ(Lines(), pinned.lines) << pinned.level << ": the throw-line hits changed";
        // Asked again over the same world, the answers are the same: nothing left behind counts.
        EXPECT_EQ(Lines(), pinned.lines) << pinned.level << ": a second pass over the lines differs";
    });
}

// A flight depends on its aim and the board alone: the fan predicted backwards, each aim with
// the same draw of the ball's random turns, flies every flight as it flew forwards.
TEST_F(PredictionPin, AnAimFliesTheSameWhateverWasPredictedBeforeIt) {
    OnEachLevel([&](const PinnedLevel& pinned) {
        virel::DynamicBallHandler* ball = board->DynamicBallInstance();
        ASSERT_NE(ball, nullptr);
        const std::vector<ThrowAimData> aims = Fan();
        auto predict = [&](std::size_t i) {
            ball->SetRandomSeed(static_cast<int>(i) + 1);
            Digest digest;
            AddResult(digest, ball->CalculateBallPath(aims[i]));
            return digest.value();
        };
        std::vector<std::uint64_t> forwards;
        for (std::size_t i = 0; i < aims.size(); ++i) {
            forwards.push_back(predict(i));
        }
        for (std::size_t i = aims.size(); i-- > 0;) {
            EXPECT_EQ(predict(i), forwards[i]) << pinned.level << ": aim " << i << " ("
                                              << aims[i].Thrower->gameObject()->name() << ", angle " << aims[i].Angle
                                              << ", power " << aims[i].Power << ") flew otherwise after other aims";
        }
    });
}

// The line-of-throw answer leaves the two pawns' bodies out of its sweep; it must agree with
// the full hit list read the plain way, from every tile to every pawn, both ways of counting triggers.
TEST_F(PredictionPin, LineOfThrowAnswersAgreeWithTheFullHitListOnShippedLevels) {
    OnEachLevel([&](const PinnedLevel& pinned) {
        std::vector<PawnHandler*> pawns = TeamOf(Team::Team1);
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            pawns.push_back(pawn);
        }
        int blocked = 0;
        int clear = 0;
        for (PawnHandler* from : pawns) {
            for (PawnHandler* to : pawns) {
                for (int tile = 0; tile < 64; ++tile) {
                    const virel::TilePos at{tile % 8, tile / 8};
                    for (auto triggers : {engine::QueryTriggerInteraction::UseGlobal,
                                          engine::QueryTriggerInteraction::Ignore}) {
                        bool onlyOwn = true;
                        for (const engine::RaycastHit& hit :
                             virel::ThrowHelper::DirectThrowCastAll(at, to->MapPos(), triggers)) {
                            const engine::Collider* collider = hit.collider.get();
                            onlyOwn = onlyOwn && collider != nullptr &&
                                      (collider == virel::ThrowHelper::BodyColliderOf(from) ||
                                       collider == virel::ThrowHelper::BodyColliderOf(to));
                        }
                        (onlyOwn ? clear : blocked) += 1;
                        ASSERT_EQ(virel::ThrowHelper::PawnCanHitPawnFromCustomLocation(from, to, at, triggers), onlyOwn)
                            << pinned.level << ": from (" << at.x << ", " << at.y << ") to the pawn on ("
                            << to->MapPos().x << ", " << to->MapPos().y << ")";
                    }
                }
            }
        }
        EXPECT_GT(blocked, 0) << pinned.level << ": no line was blocked, so nothing was compared";
        EXPECT_GT(clear, 0) << pinned.level << ": no line was clear, so nothing was compared";
    });
}

} // namespace
