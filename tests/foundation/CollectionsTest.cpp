#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/HelperClasses/FixedSizedQueue.h"
#include "game/HelperClasses/ReflectionUtils.h"
#include "game/HelperClasses/TwoKeyDictionary.h"
#include "game/HelperClasses/VirelExtentions.h"
#include "tests/support/TestSupport.h"

namespace fixture {

enum class Weather { Sun, Rain, Fog };
inline std::span<const Weather> EnumMembers(Weather) {
    static constexpr Weather all[] = {Weather::Sun, Weather::Rain, Weather::Fog};
    return all;
}

} // namespace fixture

namespace {

using engine::SeededRandom;
using virel::Sequence;
using virel::VirelExtentions;

// A generator whose every draw is recorded, to tell "drew nothing" from "drew and kept the order".
struct Draws {
    SeededRandom random{5};
    std::vector<std::uint8_t> before = random.SaveState();
    bool drew() const { return random.SaveState() != before; }
};

TEST(Shuffle, ShortListsAreLeftAloneAndDrawNothing) {
    Draws none;
    std::vector<int> empty;
    VirelExtentions::Shuffle(empty, none.random);
    std::vector<int> one{7};
    VirelExtentions::Shuffle(one, none.random);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> three{1, 2, 3};
    VirelExtentions::ShuffleFirstX(three, 1, none.random);
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(none.drew());
}

TEST(Shuffle, TwoElementsSwapAboutHalfTheTime) {
    SeededRandom random(21);
    int swapped = 0;
    const int runs = 4000;
    for (int i = 0; i < runs; ++i) {
        std::vector<int> pair{1, 2};
        VirelExtentions::Shuffle(pair, random);
        swapped += pair[0] == 2 ? 1 : 0;
    }
    EXPECT_NEAR(swapped, runs / 2, runs / 20);
}

TEST(Shuffle, FisherYatesDrawsBelowIPlusOneFromTheTop) {
    // Replaying the draws by hand must give the same permutation.
    SeededRandom random(3);
    SeededRandom replay(3);
    std::vector<int> list{0, 1, 2, 3, 4, 5};
    VirelExtentions::Shuffle(list, random);
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    for (int i = 5; i >= 1; --i) {
        std::swap(expected[static_cast<std::size_t>(replay.Next(i + 1))], expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(list, expected);

    std::vector<int> partly{0, 1, 2, 3, 4, 5};
    VirelExtentions::ShuffleFirstX(partly, 3, random);
    EXPECT_EQ(std::vector<int>(partly.begin() + 3, partly.end()), (std::vector<int>{3, 4, 5}));
    std::sort(partly.begin(), partly.begin() + 3);
    EXPECT_EQ(partly, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ShuffleASync, YieldsEveryItemOnceAndEachWalkDrawsAfresh) {
    SeededRandom random(8);
    std::vector<int> source{0, 1, 2, 3, 4};
    const Sequence<int> order = VirelExtentions::ShuffleASync(source, random);
    const std::vector<int> first = order.ToList();
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, source);

    bool differs = false;
    for (int walk = 0; walk < 20 && !differs; ++walk) {
        differs = order.ToList() != first;
    }
    EXPECT_TRUE(differs) << "walks draw independent orders";

    // Replay: j in [i, n), yield buffer[j], then buffer[j] = buffer[i].
    SeededRandom a(30);
    SeededRandom b(30);
    std::vector<int> buffer = source;
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) {
        const int j = b.Next(i, 5);
        expected.push_back(buffer[static_cast<std::size_t>(j)]);
        buffer[static_cast<std::size_t>(j)] = buffer[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(VirelExtentions::ShuffleASync(source, a).ToList(), expected);
}

TEST(ShuffleASync, IsLazyAndTakingAFewDrawsAFew) {
    SeededRandom random(4);
    std::vector<int> source{1, 2, 3, 4, 5, 6};
    const auto before = random.SaveState();
    const Sequence<int> lazy = VirelExtentions::ShuffleASync(source, random);
    EXPECT_EQ(random.SaveState(), before) << "nothing is drawn before the walk";

    SeededRandom twin(4);
    const std::vector<int> two = VirelExtentions::GetRandomXItems(source, 2, random).ToList();
    EXPECT_EQ(two.size(), 2u);
    twin.Next(0, 6);
    twin.Next(1, 6);
    EXPECT_EQ(random, twin) << "two items, two draws";
    EXPECT_EQ(VirelExtentions::GetRandomXItems(source, 10, random).ToList().size(), 6u);
}

TEST(RandomItem, UsesListsDirectlyAndCopiesOtherSequences) {
    SeededRandom random(12);
    SeededRandom twin(12);
    const std::vector<std::string> names{"a", "b", "c"};
    const std::string picked = VirelExtentions::RandomItem(names, random);
    EXPECT_EQ(picked, names[static_cast<std::size_t>(twin.Next(0, 3))]);

    const std::list<int> linked{4, 5, 6};
    const int fromList = VirelExtentions::RandomItem(linked, random);
    EXPECT_TRUE(fromList >= 4 && fromList <= 6);

    EXPECT_EQ(VirelExtentions::RandomItem(std::vector<std::string>{}, random), "");
    EXPECT_EQ(VirelExtentions::RandomItem(std::vector<int*>{}), nullptr) << "per-thread generator";
}

TEST(Selection, MinAndMaxByKey) {
    struct Item {
        std::string name;
        int rank;
        float weight;
    };
    const std::vector<Item> items{{"a", 3, 0.5f}, {"b", 1, 2.0f}, {"c", 1, 2.0f}, {"d", 5, -1.0f}};
    EXPECT_EQ(VirelExtentions::MinElement(items, [](const Item& i) { return i.rank; }).name, "b");
    EXPECT_EQ(VirelExtentions::MaxElement(items, [](const Item& i) { return i.rank; }).name, "d");
    EXPECT_EQ(VirelExtentions::MinElement(items, [](const Item& i) { return i.weight; }).name, "d");
    EXPECT_EQ(VirelExtentions::MaxElement(items, [](const Item& i) { return i.weight; }).name, "b")
        << "the first of equal keys wins";

    const std::vector<Item> same{{"x", 2, 1.0f}, {"y", 2, 1.0f}};
    EXPECT_EQ(VirelExtentions::MinElement(same, [](const Item& i) { return i.rank; }).name, "x");
    EXPECT_EQ(VirelExtentions::MinElement(std::vector<Item>{}, [](const Item& i) { return i.rank; }).name, "");

    // A key equal to the starting bound, or NaN, is never chosen.
    const std::vector<int> values{1, 2};
    EXPECT_EQ(VirelExtentions::MinElement(values, [](int) { return 2147483647; }), 0);
    EXPECT_EQ(VirelExtentions::MaxElement(values, [](int v) { return v == 1 ? std::nanf("") : 0.5f; }), 2);

    EXPECT_FLOAT_EQ(VirelExtentions::Multipy(values, [](int v) { return v * 1.5f; }), 1.5f * 3.0f);
    EXPECT_FLOAT_EQ(VirelExtentions::Multipy(std::vector<int>{}, [](int v) { return 0.0f; }), 1.0f);
}

TEST(Dictionaries, GetOrDefaultAndPopOrDefault) {
    std::map<std::string, int> scores{{"a", 1}, {"b", 2}};
    EXPECT_EQ(VirelExtentions::GetOrDefault(scores, "a", 9), 1);
    EXPECT_EQ(VirelExtentions::GetOrDefault(scores, "z", 9), 9);

    int key = 0;
    std::unordered_map<const int*, int> byPointer{{nullptr, 5}, {&key, 6}};
    EXPECT_EQ(VirelExtentions::GetOrDefault(byPointer, nullptr, -1), -1) << "an absent key is not looked up";
    EXPECT_EQ(VirelExtentions::GetOrDefault(byPointer, &key, -1), 6);

    EXPECT_EQ(VirelExtentions::PopOrDefault(scores, "b"), 2);
    EXPECT_EQ(scores.size(), 1u);
    EXPECT_EQ(VirelExtentions::PopOrDefault(scores, "b"), 0);
    EXPECT_EQ(scores.size(), 1u);
}

TEST(Lists, SearchesAndRemovals) {
    std::vector<int> list{1, 2, 2, 3};
    EXPECT_EQ(VirelExtentions::IndexOf(list, 2), 1);
    EXPECT_EQ(VirelExtentions::IndexOf(list, 9), -1);
    EXPECT_EQ(VirelExtentions::IndexOf(list, [](int v) { return v > 1; }), 1);
    EXPECT_EQ(VirelExtentions::IndexOf(list, [](int v) { return v > 5; }), -1);

    EXPECT_TRUE(VirelExtentions::Remove(list, [](int v) { return v == 2; }));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    list = {1, 2, 2, 3};
    VirelExtentions::RemoveAll(list, [](int v) { return v == 2; });
    EXPECT_EQ(list, (std::vector<int>{1, 3}));
    EXPECT_FALSE(VirelExtentions::Remove(list, [](int v) { return v == 2; }));

    const std::vector<int> empty;
    const std::vector<int> grown = VirelExtentions::AddOneToArray(empty, 4);
    EXPECT_EQ(grown, std::vector<int>{4});
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(VirelExtentions::AddOneToArray(grown, 5), (std::vector<int>{4, 5}));
}

TEST(LazySequences, ExceptConcatYieldAndEnumMembers) {
    const std::vector<int> source{1, 2, 1, 3};
    EXPECT_EQ(VirelExtentions::Except(source, 1).ToList(), (std::vector<int>{2, 3}));
    EXPECT_EQ(VirelExtentions::Concat(source, 7).ToList(), (std::vector<int>{1, 2, 1, 3, 7}));
    const Sequence<std::string> once = virel::IEnumerableExtensions::Yield(std::string("board"));
    EXPECT_EQ(once.ToList(), std::vector<std::string>{"board"});
    EXPECT_EQ(once.ToList(), std::vector<std::string>{"board"}) << "once per walk";

    using fixture::Weather;
    EXPECT_EQ(VirelExtentions::GetAllItems<Weather>().ToList(),
              (std::vector<Weather>{Weather::Sun, Weather::Rain, Weather::Fog}));
}

TEST(Counting, ExactlyAndAtLeast) {
    vtest::LogRecorder log;
    const std::vector<int> three{1, 2, 3};
    EXPECT_TRUE(VirelExtentions::ContainsExactly(three, 3));
    EXPECT_FALSE(VirelExtentions::ContainsExactly(three, 2));
    EXPECT_FALSE(VirelExtentions::ContainsExactly(three, 4));
    EXPECT_TRUE(VirelExtentions::ContainsAtLeast(three, 2));
    EXPECT_FALSE(VirelExtentions::ContainsAtLeast(three, 4));
    EXPECT_TRUE(VirelExtentions::ContainsAtLeast(std::vector<int>{}, 0));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(VirelExtentions::ContainsAtLeast(three, -1));
    EXPECT_FALSE(VirelExtentions::ContainsExactly(three, -1));
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "count"));
}

TEST(Strings, CamelCaseSplitAndPrefix) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"SplitCamelCase", "Split Camel Case"}, {"HTMLParser", "HTML Parser"}, {"already", "already"},
        {"PawnHP", "Pawn HP"},                  {"aB", "a B"},                 {"Level2Boss", "Level 2 Boss"},
        {"", ""},                               {"ÉcoleNormale", "École Normale"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirelExtentions::SplitCamelCase(c.in), c.out) << c.in;
    }

    EXPECT_EQ(VirelExtentions::Split("a,,b", ','), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(VirelExtentions::Split(",a,b,", ','), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(VirelExtentions::Split("one::two::::three", "::"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(VirelExtentions::Split("", ',').empty());

    EXPECT_TRUE(VirelExtentions::StartsWith("Chapter1", "chap", true));
    EXPECT_FALSE(VirelExtentions::StartsWith("Chapter1", "chap", false));
    EXPECT_TRUE(VirelExtentions::StartsWith("Chapter1", "Chap", false));
    EXPECT_FALSE(VirelExtentions::StartsWith("Ch", "Chapter", true));
}

class ScenePaths : public vtest::EngineTest {};

TEST_F(ScenePaths, GetPathNamesEveryAncestor) {
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    auto* c = engine::GameObject::Create("C");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    EXPECT_EQ(VirelExtentions::GetPath(c->transform()), "/A/B/C");
    EXPECT_EQ(VirelExtentions::GetPath(a->transform()), "/A");
}

TEST(FixedSizedQueue, KeepsTheNewestItemsOldestFirst) {
    virel::FixedSizedQueue<int> queue(3);
    for (int i = 1; i <= 5; ++i) {
        queue.Enqueue(i);
    }
    EXPECT_EQ(std::vector<int>(queue.begin(), queue.end()), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(queue.Peek(), 3);

    queue.SetSize(1);
    queue.Enqueue(6);
    EXPECT_EQ(queue.Count(), 3) << "a lowered size drops one item per enqueue";
    EXPECT_EQ(queue.Dequeue(), 4);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
}

TEST(TwoKeyDictionary, StoresByPairsAndWalksInOrder) {
    vtest::LogRecorder log;
    virel::TwoKeyDictionary<std::string, std::string, int> table;
    table.Add("a", "x", 1);
    table.Add("a", "x", 2);
    EXPECT_EQ(table.Get("a", "x"), 2) << "Add replaces";
    table.Set("a", "y", 3);
    table.Set("b", "x", 4);
    EXPECT_TRUE(table.ContainsKey("b", "x"));
    EXPECT_FALSE(table.ContainsKey("b", "y"));
    int value = -1;
    EXPECT_FALSE(table.TryGetValue("a", "z", value));
    EXPECT_EQ(value, 0);

    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(table.Get("a", "z"), 0);
    EXPECT_EQ(log.errors().size(), 1u) << "a missing pair is an error";

    EXPECT_EQ(table.KeyTwos().ToList(), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(table.Values().ToList(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(table.size(), 2u);
    table.erase("a");
    EXPECT_EQ(table.Values().ToList(), std::vector<int>{4});
}

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};
struct Hello : IGreeter {
    std::string Greet() const override { return "hello"; }
};
struct Howdy : IGreeter {
    std::string Greet() const override { return "howdy"; }
};
VIREL_REGISTER_IMPLEMENTATION(IGreeter, Hello);
VIREL_REGISTER_IMPLEMENTATION(IGreeter, Howdy);

TEST(ReflectionUtils, ListsAndMakesEveryRegisteredImplementation) {
    const auto types = virel::ReflectionUtils::GetAllTypesImplementingInterface<IGreeter>();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "Hello");
    EXPECT_FALSE((virel::ReflectionUtils::RegisterImplementation<IGreeter, Hello>("Hello"))) << "once per type";

    std::vector<std::string> greetings;
    for (const auto& greeter : virel::ReflectionUtils::InstantiateAllTypesImplementingInterface<IGreeter>()) {
        greetings.push_back(greeter->Greet());
    }
    EXPECT_EQ(greetings, (std::vector<std::string>{"hello", "howdy"}));
}

} // namespace
