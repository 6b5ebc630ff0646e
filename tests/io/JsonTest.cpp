#include "IoTestSupport.h"

#include "engine/io/Json.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::FromJsonOverwrite;
using engine::Json;
using engine::ToJson;

enum class Team : std::uint8_t { Red = 1, Blue = 2 };
enum Facing { North, East, South, West };

struct Stats {
    int hp = 10;
    float speed = 1.5f;
};
ENGINE_JSON_FIELDS(Stats, hp, speed)

struct Unit {
    std::string name = "unit";
    Team team = Team::Red;
    Facing facing = East;
    Stats stats;
    std::vector<int> path;
    std::optional<int> target;
    std::map<std::string, int> counters;
    bool alive = true;
    std::vector<Stats> history;
};
ENGINE_JSON_FIELDS(Unit, name, team, facing, stats, path, target, counters, alive, history)

bool operator==(const Stats& a, const Stats& b) { return a.hp == b.hp && a.speed == b.speed; }
bool operator==(const Unit& a, const Unit& b) {
    return a.name == b.name && a.team == b.team && a.facing == b.facing && a.stats == b.stats && a.path == b.path &&
           a.target == b.target && a.counters == b.counters && a.alive == b.alive && a.history == b.history;
}

// Records nest inside records from another namespace level too.
namespace board {
struct Tile {
    int x = 0;
    int y = 0;
    std::optional<Unit> occupant;
};
ENGINE_JSON_FIELDS(Tile, x, y, occupant)
struct Snapshot {
    std::vector<Tile> tiles;
    std::map<std::string, Stats> bonuses;
};
ENGINE_JSON_FIELDS(Snapshot, tiles, bonuses)
} // namespace board

Unit SampleUnit() {
    Unit unit;
    unit.name = "Ash";
    unit.team = Team::Blue;
    unit.facing = West;
    unit.stats = {3, 0.25f};
    unit.path = {4, 5, 6};
    unit.target = 7;
    unit.counters = {{"kills", 2}, {"assists", 1}};
    unit.alive = false;
    unit.history = {{1, 2.0f}};
    return unit;
}

TEST(JsonWrite, WritesEveryFieldInOrderCompactWithEnumsAsNumbers) {
    EXPECT_EQ(ToJson(Unit{}),
              R"({"name":"unit","team":1,"facing":1,"stats":{"hp":10,"speed":1.5},"path":[],"target":null,)"
              R"("counters":{},"alive":true,"history":[]})");
    EXPECT_EQ(ToJson(SampleUnit()),
              R"({"name":"Ash","team":2,"facing":3,"stats":{"hp":3,"speed":0.25},"path":[4,5,6],"target":7,)"
              R"("counters":{"assists":1,"kills":2},"alive":false,"history":[{"hp":1,"speed":2.0}]})");
}

TEST(JsonWrite, FloatsUseTheirShortestDecimal) {
    EXPECT_EQ(ToJson(Stats{1, 0.1f}), R"({"hp":1,"speed":0.1})");
    EXPECT_EQ(ToJson(Stats{1, 1e-7f}), R"({"hp":1,"speed":1e-07})");
}

TEST(JsonWrite, PrettyOnRequestWithTheSameContent) {
    const std::string compact = ToJson(SampleUnit());
    const std::string pretty = ToJson(SampleUnit(), true);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(pretty.rfind("{\n  \"name\": \"Ash\",\n  \"team\": 2,", 0), 0u) << pretty;
    const auto reparsed = engine::ParseJson(pretty);
    ASSERT_TRUE(reparsed.has_value());
    EXPECT_EQ(reparsed->dump(), compact);
}

TEST(JsonWrite, WorksThroughThePlainJsonConversions) {
    const Json json = SampleUnit();
    EXPECT_EQ(json.dump(), ToJson(SampleUnit()));
    EXPECT_EQ(json.get<Unit>(), SampleUnit());
}

TEST(JsonRead, RoundTripsEveryKindOfField) {
    const board::Snapshot snapshot{{{0, 0, std::nullopt}, {1, 2, SampleUnit()}}, {{"hill", {5, 0.5f}}}};
    board::Snapshot read;
    std::string error;
    ASSERT_TRUE(FromJsonOverwrite(ToJson(snapshot), read, &error)) << error;
    ASSERT_EQ(read.tiles.size(), 2u);
    EXPECT_FALSE(read.tiles[0].occupant.has_value());
    EXPECT_EQ(read.tiles[1].x, 1);
    EXPECT_EQ(read.tiles[1].y, 2);
    ASSERT_TRUE(read.tiles[1].occupant.has_value());
    EXPECT_EQ(*read.tiles[1].occupant, SampleUnit());
    EXPECT_EQ(read.bonuses.at("hill"), (Stats{5, 0.5f}));
    EXPECT_EQ(ToJson(read), ToJson(snapshot));
}

struct Described {
    std::string type;
    Json fields;
};
ENGINE_JSON_FIELDS(Described, type, fields)

TEST(JsonRead, RawDocumentFieldsAreKeptAsTheyAre) {
    Described read;
    ASSERT_TRUE(FromJsonOverwrite(R"({"type":"Door","fields":{"open":true,"keys":[1,"a"]}})", read));
    EXPECT_EQ(read.type, "Door");
    EXPECT_EQ(read.fields.dump(), R"({"open":true,"keys":[1,"a"]})");
    EXPECT_EQ(ToJson(read), R"({"type":"Door","fields":{"open":true,"keys":[1,"a"]}})");
}

struct ReadCase {
    const char* name;
    const char* text;
    std::size_t errors;          // type mismatches expected
    const char* errorPath;       // where the first one is, when any
    std::function<void(Unit&)> expect; // edits SampleUnit() into the expected result
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class JsonReadRules : public ::testing::TestWithParam<ReadCase> {};

// Each case reads over SampleUnit(), so "kept" means the sample's value survives.
TEST_P(JsonReadRules, ReadOverAnExistingObject) {
    const ReadCase& c = GetParam();
    Unit unit = SampleUnit();
    std::string error;
    const bool ok = FromJsonOverwrite(c.text, unit, &error);
    EXPECT_EQ(ok, c.errors == 0) << error;
    if (c.errors != 0) {
        EXPECT_NE(error.find(c.errorPath), std::string::npos) << error;
    }

    engine::JsonErrorSink sink;
    Unit again = SampleUnit();
    {
        engine::JsonErrorScope scope(sink);
        engine::json_detail::ReadRoot(*engine::ParseJson(c.text), again);
    }
    EXPECT_EQ(sink.count(), c.errors) << sink.Describe();

    Unit expected = SampleUnit();
    c.expect(expected);
    EXPECT_EQ(ToJson(unit), ToJson(expected));
    EXPECT_EQ(ToJson(again), ToJson(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReadRules,
    ::testing::Values(
        ReadCase{"EmptyObjectKeepsEverything", "{}", 0, "", [](Unit&) {}},
        ReadCase{"AbsentKeysKeepTheirValues", R"({"name":"Bo"})", 0, "", [](Unit& u) { u.name = "Bo"; }},
        ReadCase{"UnknownKeysAreIgnored", R"({"nickname":"x","stats":{"mana":3},"alive":true})", 0, "",
                 [](Unit& u) { u.alive = true; }},
        ReadCase{"NullStringReadsEmpty", R"({"name":null})", 0, "", [](Unit& u) { u.name = ""; }},
        ReadCase{"NullListReadsEmpty", R"({"path":null,"history":null})", 0, "",
                 [](Unit& u) { u.path.clear(); u.history.clear(); }},
        ReadCase{"NullMapReadsEmpty", R"({"counters":null})", 0, "", [](Unit& u) { u.counters.clear(); }},
        ReadCase{"NullOptionalReadsEmpty", R"({"target":null})", 0, "", [](Unit& u) { u.target.reset(); }},
        ReadCase{"NullNestedRecordKeepsIt", R"({"stats":null})", 0, "", [](Unit&) {}},
        ReadCase{"NestedRecordKeepsAbsentFields", R"({"stats":{"hp":4}})", 0, "", [](Unit& u) { u.stats.hp = 4; }},
        ReadCase{"ListElementsStartFromDefaults", R"({"history":[{"hp":8},{}]})", 0, "",
                 [](Unit& u) { u.history = {{8, 1.5f}, {10, 1.5f}}; }},
        ReadCase{"ListIsReplacedWhole", R"({"path":[9]})", 0, "", [](Unit& u) { u.path = {9}; }},
        ReadCase{"MapIsReplacedWhole", R"({"counters":{"saves":3}})", 0, "",
                 [](Unit& u) { u.counters = {{"saves", 3}}; }},
        ReadCase{"EnumsReadFromNumbers", R"({"team":1,"facing":0})", 0, "",
                 [](Unit& u) { u.team = Team::Red; u.facing = North; }},
        ReadCase{"IntegersReadIntoFloats", R"({"stats":{"speed":2}})", 0, "", [](Unit& u) { u.stats.speed = 2.0f; }},
        ReadCase{"StringForIntIsSkipped", R"({"stats":{"hp":"ten","speed":3.5}})", 1, "stats.hp",
                 [](Unit& u) { u.stats.speed = 3.5f; }},
        ReadCase{"FractionForIntIsSkipped", R"({"stats":{"hp":2.5}})", 1, "stats.hp", [](Unit&) {}},
        ReadCase{"IntOutOfRangeIsSkipped", R"({"stats":{"hp":3000000000}})", 1, "stats.hp", [](Unit&) {}},
        ReadCase{"LargestFloatAsWrittenReadsBack", R"({"stats":{"speed":3.4028235e+38}})", 0, "",
                 [](Unit& u) { u.stats.speed = std::numeric_limits<float>::max(); }},
        ReadCase{"FloatBeyondTheFloatRangeIsSkipped", R"({"stats":{"speed":-1e39}})", 1, "stats.speed", [](Unit&) {}},
        ReadCase{"HugeFloatForIntIsSkipped", R"({"stats":{"hp":1e20}})", 1, "stats.hp", [](Unit&) {}},
        ReadCase{"BoolForIntIsSkipped", R"({"stats":{"hp":true}})", 1, "stats.hp", [](Unit&) {}},
        ReadCase{"WideUnsignedForIntIsSkipped", R"({"stats":{"hp":18446744073709551615}})", 1, "stats.hp",
                 [](Unit&) {}},
        ReadCase{"NumberForStringIsSkipped", R"({"name":5,"alive":true})", 1, "name", [](Unit& u) { u.alive = true; }},
        ReadCase{"NumberForBoolIsSkipped", R"({"alive":1})", 1, "alive", [](Unit&) {}},
        ReadCase{"EnumNameIsSkipped", R"({"team":"Red"})", 1, "team", [](Unit&) {}},
        ReadCase{"EnumOutOfItsRangeIsSkipped", R"({"team":300})", 1, "team", [](Unit&) {}},
        ReadCase{"BadListElementKeepsTheWholeList", R"({"path":[1,"two",3]})", 1, "path[1]", [](Unit&) {}},
        ReadCase{"ObjectForListIsSkipped", R"({"path":{"a":1}})", 1, "path", [](Unit&) {}},
        ReadCase{"BadMapValueKeepsTheWholeMap", R"({"counters":{"a":1,"b":"x"}})", 1, "counters.b", [](Unit&) {}},
        ReadCase{"ListForRecordIsSkipped", R"({"stats":[1,2]})", 1, "stats", [](Unit&) {}},
        ReadCase{"BadFieldInsideAListElement", R"({"history":[{"hp":1},{"hp":"x","speed":4}]})", 1, "history[1].hp",
                 [](Unit& u) { u.history = {{1, 1.5f}, {10, 4.0f}}; }},
        ReadCase{"EveryMismatchIsCounted", R"({"name":1,"alive":"no","stats":{"hp":false}})", 3, "name",
                 [](Unit&) {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(JsonRead, ParseErrorLeavesTheTargetUntouched) {
    for (const char* text : {"", "{", R"({"name":"x",})", "nope", R"({"name":"x"} trailing)"}) {
        Unit unit = SampleUnit();
        std::string error;
        EXPECT_FALSE(FromJsonOverwrite(text, unit, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(unit, SampleUnit()) << text;
    }
}

TEST(JsonRead, ADocumentThatIsNotAnObjectIsAnError) {
    for (const char* text : {"null", "[]", "3", "\"unit\""}) {
        Unit unit = SampleUnit();
        std::string error;
        EXPECT_FALSE(FromJsonOverwrite(text, unit, &error)) << text;
        EXPECT_NE(error.find("expected an object"), std::string::npos) << error;
        EXPECT_EQ(unit, SampleUnit()) << text;
    }
}

TEST(JsonRead, MismatchesWithoutASinkAreLoggedNotThrown) {
    iotest::LogRecorder log;
    Unit unit = SampleUnit();
    Json json = Json::parse(R"({"stats":{"hp":"x"},"name":"Cy"})");
    EXPECT_NO_THROW(json.get_to(unit));
    EXPECT_EQ(unit.name, "Cy");
    EXPECT_EQ(unit.stats.hp, 3);
    const auto warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("stats.hp"), std::string::npos) << warnings[0];
}

TEST(JsonParse, NeverThrowsAndExplainsWhere) {
    std::string error;
    EXPECT_FALSE(engine::ParseJson("{\n  \"a\": [1,, 2]\n}", &error).has_value());
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(engine::ParseJson("\xFF\xFE").has_value());
    const auto ok = engine::ParseJson(R"({"b":1,"a":2})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->dump(), R"({"b":1,"a":2})"); // insertion order is kept
}

TEST(JsonWrite, InvalidUtf8IsReplacedRatherThanThrown) {
    Unit unit;
    unit.name = "bad\xFF";
    std::string text;
    EXPECT_NO_THROW(text = ToJson(unit));
    EXPECT_TRUE(engine::ParseJson(text).has_value()) << text;
}

// Enough fields to exercise the long end of the macro.
struct Wide {
    int f01 = 1, f02 = 2, f03 = 3, f04 = 4, f05 = 5, f06 = 6, f07 = 7, f08 = 8, f09 = 9, f10 = 10;
    int f11 = 11, f12 = 12, f13 = 13, f14 = 14, f15 = 15, f16 = 16, f17 = 17, f18 = 18, f19 = 19, f20 = 20;
    int f21 = 21, f22 = 22, f23 = 23, f24 = 24, f25 = 25, f26 = 26, f27 = 27, f28 = 28, f29 = 29, f30 = 30;
    int f31 = 31, f32 = 32, f33 = 33, f34 = 34, f35 = 35, f36 = 36, f37 = 37, f38 = 38, f39 = 39, f40 = 40;
    int f41 = 41, f42 = 42, f43 = 43, f44 = 44, f45 = 45;
};
ENGINE_JSON_FIELDS(Wide, f01, f02, f03, f04, f05, f06, f07, f08, f09, f10, f11, f12, f13, f14, f15, f16, f17, f18,
                   f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38,
                   f39, f40, f41, f42, f43, f44, f45)

TEST(JsonWrite, ManyFieldsAllWrittenInOrder) {
    const Json json = engine::ToJsonValue(Wide{});
    ASSERT_EQ(json.size(), 45u);
    int expected = 1;
    for (const auto& [key, value] : json.items()) {
        char name[8];
        std::snprintf(name, sizeof name, "f%02d", expected);
        EXPECT_EQ(key, name);
        EXPECT_EQ(value, expected);
        ++expected;
    }
    Wide read;
    read.f45 = 0;
    read.f01 = 0;
    ASSERT_TRUE(FromJsonOverwrite(R"({"f01":100,"f45":450})", read));
    EXPECT_EQ(read.f01, 100);
    EXPECT_EQ(read.f45, 450);
    EXPECT_EQ(read.f44, 44);
}

} // namespace
