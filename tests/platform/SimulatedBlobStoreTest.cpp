#include "engine/platform/Base64.h"
#include "engine/platform/SimulatedBlobStore.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::Base64;
using engine::SimulatedBlobStore;

std::string Decoded(const std::optional<std::string>& base64) {
    if (!base64) {
        return "<absent>";
    }
    const auto bytes = Base64::Decode(*base64);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<not base64>";
}

class SimulatedBlobStoreTest : public ::testing::Test {
protected:
    SimulatedBlobStore Device(const std::string& id) const { return SimulatedBlobStore(_folder.path(), id, limits); }

    SimulatedBlobStore::Limits limits;
    vtest::TempFolder _folder;
    vtest::LogRecorder _log;
};

TEST_F(SimulatedBlobStoreTest, WritingOverAVersionTheDeviceNeverSawIsAConflictWithBothCopies) {
    const SimulatedBlobStore a = Device("a");
    const SimulatedBlobStore b = Device("b");
    ASSERT_EQ(a.Write("p", "slot", Base64::Encode(std::string("from a"))).code, 0);

    const auto conflict = b.Write("p", "slot", Base64::Encode(std::string("from b")));
    ASSERT_EQ(conflict.code, 0);
    ASSERT_TRUE(conflict.conflict);
    EXPECT_EQ(Decoded(conflict.conflict->local.base64), "from b");
    EXPECT_EQ(Decoded(conflict.conflict->remote.base64), "from a");
    EXPECT_FALSE(conflict.conflict->remote.serverSyncTimestamp.empty());

    // The conflict waits for b: its reads report it, a's write still goes through.
    EXPECT_TRUE(b.Read("p", "slot").conflict);
    EXPECT_FALSE(a.Write("p", "slot", Base64::Encode(std::string("a again"))).conflict);
    EXPECT_EQ(Decoded(b.Read("p", "slot").conflict->remote.base64), "a again");

    ASSERT_EQ(b.Resolve("p", "slot", 0).code, 0);
    EXPECT_EQ(Decoded(a.Read("p", "slot").blob->base64), "from b");
    // a has now seen b's version, so its next write is no conflict; b's stale one is.
    EXPECT_FALSE(a.Write("p", "slot", Base64::Encode(std::string("a3"))).conflict);
    EXPECT_TRUE(b.Delete("p", "slot").conflict);
    ASSERT_EQ(b.Resolve("p", "slot", 1).code, 0);
    EXPECT_EQ(Decoded(b.Read("p", "slot").blob->base64), "a3");
    EXPECT_EQ(b.Delete("p", "slot").code, 0);
    EXPECT_EQ(a.Read("p", "slot").code, -1001);
}

TEST_F(SimulatedBlobStoreTest, LimitsNamesAndMissingBlobsAnswerThePlatformCodes) {
    limits.maxBlobs = 2;
    limits.maxBlobBytes = 4;
    const SimulatedBlobStore a = Device("a");
    EXPECT_EQ(a.Write("p", "one", Base64::Encode(std::string("12345"))).code, -1003);
    EXPECT_EQ(a.Write("p", "one", Base64::Encode(std::string("1"))).code, 0);
    EXPECT_EQ(a.Write("p", "two", Base64::Encode(std::string("2"))).code, 0);
    EXPECT_EQ(a.Write("p", "three", Base64::Encode(std::string("3"))).code, -1002);
    EXPECT_EQ(a.Write("p", "one", Base64::Encode(std::string("1b"))).code, 0) << "rewriting a blob is within the count";
    EXPECT_EQ(a.Write("p", "../escape", Base64::Encode(std::string("x"))).code, -1004);
    EXPECT_EQ(a.Write("p", "one", std::string("not base64!")).code, -1);
    EXPECT_EQ(a.Write("p", "one", std::nullopt).code, -1);
    EXPECT_EQ(a.Read("p", "absent").code, -1001);
    EXPECT_EQ(a.Delete("p", "absent").code, -1001);
    EXPECT_EQ(a.Resolve("p", "one", 7).code, -1);
    EXPECT_EQ(a.Write("../p", "one", Base64::Encode(std::string("1"))).code, -3);
    EXPECT_EQ(a.List("p").names, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(engine::FileUtil::Exists(_folder.path() / "players" / "p" / "escape"));
}

TEST_F(SimulatedBlobStoreTest, ACorruptIndexIsRebuiltFromTheBlobsAndNothingIsLost) {
    const SimulatedBlobStore a = Device("a");
    ASSERT_EQ(a.Write("p", "slot", Base64::Encode(std::string("saved"))).code, 0);
    _folder.Write("players/p/index.json", "{ not json");

    const auto read = Device("b").Read("p", "slot");
    ASSERT_TRUE(read.blob);
    EXPECT_EQ(Decoded(read.blob->base64), "saved");
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "rebuilding it"));
    // The rebuilt tag is new to a, so a cannot overwrite without seeing the conflict.
    EXPECT_TRUE(a.Write("p", "slot", Base64::Encode(std::string("newer"))).conflict);
}

} // namespace
