#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/io/Json.h"
#include "game/HelperClasses/TesselSerializedDictionary.h"
#include "kestrel/core/SerializableDictionary.h"

namespace {

using kestrel::SerializableDictionary_string_int;
using kestrel::SerializableDictionary_string_string;

TEST(SerializableDictionary, KeepsInsertionOrderAndClosesGaps) {
    SerializableDictionary_string_string table;
    table.Set("a", "1");
    table.Set("b", "2");
    table.Set("c", "3");
    table.Set("a", "one");
    EXPECT_EQ(table.GetKeys(), (std::vector<std::string>{"a", "b", "c"})) << "an existing key keeps its place";
    EXPECT_EQ(table.GetValue(0), "one");

    table.Remove("b");
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetKey(0), "a");
    EXPECT_EQ(table.GetKey(1), "c");
    EXPECT_EQ(table.GetValue(1), "3");
    table.Remove("zzz");
    EXPECT_EQ(table.Count(), 2);

    table.Add("a", "again");
    EXPECT_EQ(table["a"], "again") << "Add never refuses a present key";
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.end()), (std::vector<std::string>{"again", "3"}))
        << "walking yields the values";
    EXPECT_TRUE(table.ContainsValue("3"));
    EXPECT_FALSE(table.ContainsKey("b"));
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
}

TEST(SerializableDictionary, MissingKeysGiveDefaultsAndFailedLookups) {
    SerializableDictionary_string_int ints;
    ints.Set("coins", 12);
    EXPECT_EQ(ints["missing"], 0);
    EXPECT_EQ(ints.GetValue(std::string("missing")), 0);
    int value = 99;
    EXPECT_FALSE(ints.TryGetValue("missing", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(ints.TryGetValue("coins", value));
    EXPECT_EQ(value, 12);
}

TEST(SerializableDictionary, StoredAsTwoPairedArrays) {
    kestrel::SerializableDictionary_string_float volumes;
    volumes.Set("music", 0.5f);
    volumes.Set("sfx", 1.0f);
    const std::string json = engine::ToJson(volumes);
    EXPECT_EQ(json, R"({"_keys":["music","sfx"],"_values":[0.5,1.0]})");

    kestrel::SerializableDictionary_string_float read;
    ASSERT_TRUE(engine::FromJsonOverwrite(json, read));
    EXPECT_EQ(read.GetKeys(), volumes.GetKeys());
    EXPECT_FLOAT_EQ(read["sfx"], 1.0f);

    // Uneven or repeated entries still leave a paired table with unique keys.
    SerializableDictionary_string_int uneven;
    ASSERT_TRUE(engine::FromJsonOverwrite(R"({"_keys":["a","b","a","c"],"_values":[1,2,3]})", uneven));
    EXPECT_EQ(uneven.GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(uneven["a"], 1);

    // Inside a record, through nlohmann's own conversion too.
    const engine::Json asJson = volumes;
    EXPECT_EQ(asJson["_keys"][1], "sfx");
    const auto back = asJson.get<kestrel::SerializableDictionary_string_float>();
    EXPECT_EQ(back.Count(), 2);
}

class AudioTable : public virel::TesselSerializedDictionary<int, std::string> {};

TEST(TesselSerializedDictionary, RoundTripsThroughItsLists) {
    AudioTable table;
    table[1] = "Play_Throw";
    table[2] = "Play_Hit";
    const engine::Json json = engine::ToJsonValue(table);
    ASSERT_EQ(json["keyData"].size(), 2u);
    AudioTable read;
    ASSERT_TRUE(engine::FromJsonValueOverwrite(json, read));
    EXPECT_EQ(read.size(), 2u);
    EXPECT_EQ(read[2], "Play_Hit");

    table.OnBeforeSerialize();
    EXPECT_EQ(table.keyData.size(), 2u);
    EXPECT_EQ(table.valueData.size(), 2u);
}

TEST(TesselSerializedDictionary, LoadsOnlyPairsAndTheLastOfRepeatedKeys) {
    AudioTable table;
    ASSERT_TRUE(engine::FromJsonOverwrite(R"({"keyData":[1,2,3],"valueData":["a","b"]})", table));
    EXPECT_EQ(table.size(), 2u) << "three keys and two values load as two entries";
    AudioTable repeated;
    ASSERT_TRUE(engine::FromJsonOverwrite(R"({"keyData":[4,4],"valueData":["first","last"]})", repeated));
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[4], "last");
}

} // namespace

namespace {

// Designer fields read through the component archive use nlohmann's own conversion.
TEST(TesselSerializedDictionary, ReadsAsADesignerFieldInItsListForm) {
    const engine::Json fields = engine::Json::parse(R"({"table":{"keyData":[7],"valueData":["Play_Lasso"]}})");
    AudioTable table;
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    reader.Field("table", table);
    EXPECT_EQ(reader.errorCount(), 0);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[7], "Play_Lasso");

    engine::Json written;
    engine::Archive writer = engine::Archive::Writer(written);
    writer.Field("table", table);
    EXPECT_EQ(written["table"]["keyData"][0], 7);
}

} // namespace
