#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "game/HelperClasses/RandomExtensions.h"
#include "game/HelperClasses/ThreadSafeRandom.h"
#include "tests/support/TestSupport.h"

// Counts this thread's heap allocations, to pin that a caller-state draw allocates nothing.
namespace {
thread_local long t_allocations = 0;
}

// GCC cannot see that these frees pair with the replaced operator new below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Random;
using engine::SeededRandom;
using virel::DeterministicRNG;
using virel::RandomGeneratorState;

// Puts the process-wide generator back after each test.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = Random::state(); }
    void TearDown() override { Random::SetState(_saved); }
    Random::State _saved;
};

// The draws are pinned: a stored state must give the same future on every machine and build.
TEST_F(RandomTest, ProcessWideGeneratorGivesPinnedDrawsFromAFixedState) {
    Random::SetState({1, 2, 3, 4});
    std::vector<std::uint32_t> words;
    Random::State s = Random::state();
    for (int i = 0; i < 4; ++i) {
        words.push_back(Random::Next(s));
    }
    EXPECT_EQ(words, (std::vector<std::uint32_t>{2061, 6175, 4, 8224}));
    EXPECT_EQ(s, (Random::State{2061, 6175, 4, 8224}));

    EXPECT_EQ(Random::StateForSeed(42), (Random::State{42, -1187214701, 1225807616, -218017023}));
    Random::InitState(42);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(Random::Range(0, 100));
    }
    EXPECT_EQ(draws, (std::vector<int>{83, 62, 95, 47, 94}));

    Random::InitState(42);
    EXPECT_FLOAT_EQ(Random::value(), 0.0008577109547331929f);
    EXPECT_FLOAT_EQ(Random::value(), 0.41775447130203247f);
    EXPECT_FLOAT_EQ(Random::value(), 0.6763433814048767f);
}

TEST_F(RandomTest, IntRangeNeverReachesItsUpperBoundAndFloatRangeReachesBoth) {
    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4);

    // value() maps 23 bits onto [0, 1]. With s0 = 0 the next word is s3 ^ (s3 >> 19),
    // which for this s3 has its low 23 bits all set: the top value.
    const Random::State s{0, 1, 2, 0x7FFFF0};
    Random::State probe = s;
    ASSERT_EQ(Random::Next(probe) & 0x7FFFFFu, 0x7FFFFFu);
    Random::SetState(s);
    EXPECT_EQ(Random::Range(0.25f, 0.7f), 0.7f) << "the upper bound itself is a possible draw";
    Random::SetState(s);
    EXPECT_EQ(Random::value(), 1.0f);
    Random::SetState({0, 1, 2, 0});
    EXPECT_EQ(Random::Range(0.25f, 0.7f), 0.25f) << "and so is the lower bound";
}

TEST_F(RandomTest, CopiesOfOneCallerStateDrawTheSameAndStayIndependent) {
    RandomGeneratorState a = DeterministicRNG::CreateRandomState(1234);
    RandomGeneratorState b = a;
    EXPECT_EQ(DeterministicRNG::CreateRandomState(1234), a) << "same seed, same state";

    std::vector<int> fromA;
    for (int i = 0; i < 6; ++i) {
        fromA.push_back(DeterministicRNG::Range(0, 1000, a));
    }
    EXPECT_NE(a, b);
    std::vector<int> fromB;
    for (int i = 0; i < 6; ++i) {
        fromB.push_back(DeterministicRNG::Range(0, 1000, b));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(a, b);
}

TEST_F(RandomTest, CallerDrawsLeaveTheProcessWideSequenceUntouched) {
    Random::InitState(99);
    const int first = Random::Range(0, 1 << 30);
    const int second = Random::Range(0, 1 << 30);

    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
    RandomGeneratorState own = DeterministicRNG::CreateRandomState(5);
    DeterministicRNG::Range(0, 10, own);
    DeterministicRNG::Range(0.0f, 1.0f, own);
    DeterministicRNG::CreateRandomState(77);
    EXPECT_EQ(Random::Range(0, 1 << 30), second);
}

TEST_F(RandomTest, CallerStateDrawsMatchTheProcessWideGeneratorRunFromThatState) {
    RandomGeneratorState own = DeterministicRNG::CreateRandomState(2024);
    Random::SetState(own.ToEngine());
    const int expectedInt = Random::Range(3, 17);
    const float expectedFloat = Random::Range(-1.0f, 1.0f);
    const Random::State expectedAfter = Random::state();

    EXPECT_EQ(DeterministicRNG::Range(3, 17, own), expectedInt);
    EXPECT_EQ(DeterministicRNG::Range(-1.0f, 1.0f, own), expectedFloat);
    EXPECT_EQ(own.ToEngine(), expectedAfter);
}

TEST_F(RandomTest, ACallerStateDrawAllocatesNothing) {
    RandomGeneratorState state = DeterministicRNG::CreateRandomState(6);
    const std::vector<int> items{1, 2, 3};
    const long before = t_allocations;
    int sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += DeterministicRNG::Range(0, 10, state);
        sum += static_cast<int>(DeterministicRNG::Range(0.0f, 1.0f, state));
        sum += DeterministicRNG::RandomItem(items, state);
    }
    EXPECT_EQ(t_allocations, before);
    EXPECT_GT(sum, 0);
}

TEST_F(RandomTest, RandomItemDrawsOnlyWhenTheListHasItems) {
    RandomGeneratorState state = DeterministicRNG::CreateRandomState(8);
    const RandomGeneratorState before = state;
    EXPECT_EQ(DeterministicRNG::RandomItem(std::vector<int>{}, state), 0);
    EXPECT_EQ(DeterministicRNG::RandomItem(std::vector<std::string>{}, state), "");
    EXPECT_EQ(state, before);

    EXPECT_EQ(DeterministicRNG::RandomItem(std::vector<int>{42}, state), 42);
    RandomGeneratorState expected = before;
    DeterministicRNG::Range(0, 1, expected);
    EXPECT_EQ(state, expected) << "a one-element list still costs one int draw";

    RandomGeneratorState replay = state;
    const std::vector<char> letters{'a', 'b', 'c', 'd'};
    const char picked = DeterministicRNG::RandomItem(letters, state);
    EXPECT_EQ(picked, letters[static_cast<std::size_t>(DeterministicRNG::Range(0, 4, replay))]);
}

TEST_F(RandomTest, RandomGeneratorStateRoundTripsThroughJson) {
    const RandomGeneratorState state{1, -2, 2147483647, -2147483647 - 1};
    const std::string json = engine::ToJson(state);
    EXPECT_EQ(json, R"({"s0":1,"s1":-2,"s2":2147483647,"s3":-2147483648})");
    RandomGeneratorState read;
    ASSERT_TRUE(engine::FromJsonOverwrite(json, read));
    EXPECT_EQ(read, state);
}

TEST(PseudoRandomSeed, StaysInsideItsRange) {
    struct Case {
        long long ticks;
        int seed;
    };
    const Case cases[] = {
        {0, 0},
        {2147483646LL, 2147483646},
        {2147483647LL, 0},
        {2147483648LL, 1},
        {638400000000000000LL, static_cast<int>(638400000000000000LL % 2147483647LL)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeterministicRNG::SeedFromTicks(c.ticks), c.seed) << c.ticks;
    }
    for (int i = 0; i < 20; ++i) {
        const int seed = DeterministicRNG::GetPseudoRandomSeed();
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 2147483646);
    }
}

TEST(SeededRandom, GivesPinnedDrawsAndContinuesFromASavedState) {
    SeededRandom random(7);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(random.Next(100));
    }
    EXPECT_EQ(draws, (std::vector<int>{41, 36, 69, 83, 48}));

    const virel::RandomState saved(virel::RandomExtensions::Save(random));
    EXPECT_EQ(saved.State.size(), SeededRandom::kStateBytes);
    SeededRandom restored = virel::RandomExtensions::Restore(saved);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(restored.Next(-50, 50), random.Next(-50, 50));
        EXPECT_EQ(restored.NextDouble(), random.NextDouble());
    }
}

TEST(SeededRandom, BoundsAndBadStates) {
    vtest::LogRecorder log;
    SeededRandom random(1);
    for (int i = 0; i < 1000; ++i) {
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int v = random.Next(5, 8);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 8);
    }
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(random.Next(9, 3), 9);
    EXPECT_EQ(log.errors().size(), 1u);

    const std::vector<std::uint8_t> shortState{1, 2, 3};
    EXPECT_FALSE(SeededRandom::FromState(shortState).has_value());
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(virel::RandomExtensions::Restore(virel::RandomState(shortState)), SeededRandom(0));
}

TEST(RandomExtensions, RangesOverAGeneralGenerator) {
    SeededRandom random(11);
    SeededRandom twin(11);
    EXPECT_EQ(virel::RandomExtensions::GetRandomRange(random, 6, 6), 6);
    EXPECT_EQ(random, twin) << "equal bounds draw nothing";

    const float f = virel::RandomExtensions::GetRandomRange(random, 2.0f, 4.0f);
    const float d = static_cast<float>(twin.NextDouble());
    EXPECT_EQ(f, (4.0f - 2.0f) * d + 2.0f);
    EXPECT_EQ(virel::RandomExtensions::GetRandomRange(random, 10, 20), twin.Next(10, 20));
}

TEST(ThreadSafeRandom, EachThreadGetsItsOwnGeneratorAndDistinctSeeds) {
    EXPECT_EQ(virel::ThreadSafeRandom::SeedFor(1000, 1), 31001);
    EXPECT_NE(virel::ThreadSafeRandom::SeedFor(1000, 1), virel::ThreadSafeRandom::SeedFor(1000, 2))
        << "same millisecond, different threads";
    EXPECT_EQ(virel::ThreadSafeRandom::SeedFor(2147483647, 5), static_cast<int>(31u * 2147483647u + 5u));

    engine::SeededRandom* mine = &virel::ThreadSafeRandom::ThisThreadsRandom();
    EXPECT_EQ(mine, &virel::ThreadSafeRandom::ThisThreadsRandom());
    const int myId = virel::ThreadSafeRandom::ManagedThreadId();

    engine::SeededRandom* theirs = nullptr;
    int theirId = 0;
    std::thread other([&] {
        theirs = &virel::ThreadSafeRandom::ThisThreadsRandom();
        theirId = virel::ThreadSafeRandom::ManagedThreadId();
    });
    other.join();
    EXPECT_NE(theirs, mine);
    EXPECT_NE(theirId, myId);
}

} // namespace
