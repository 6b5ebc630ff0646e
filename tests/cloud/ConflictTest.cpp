// Conflict detection on download, against a table of local and cloud states,
// and two devices that changed the same slot offline.
#include <gtest/gtest.h>

#include <fstream>

#include "kestrel/cloud/LocalCacheData.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "tests/cloud/SyncTestSupport.h"

namespace cloudtest {
namespace {

using kestrel::ResultCode;

enum class LocalTag { None, SameAsCloud, Other };

struct DownloadCase {
    const char* name;
    bool hasLocal;
    LocalTag localTag;
    const char* cloudDevice;   // who wrote the cloud copy
    bool sameTimeStamp;        // cloud copy carries the local file's time stamp
    bool checkDevice;
    const char* selfDevice;
    bool corruptLocal;
    ResultCode expected;
    bool conflict;
    const char* localAfter;    // payload of the local file afterwards
};

void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

class ConflictTest : public SyncTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(ConflictTest, DownloadIsJudgedByTagsDevicesAndTimeStamps) {
    const DownloadCase& c = GetParam();
    DeviceOptions options;
    options.checkDeviceUniqueId = c.checkDevice;
    StartDevice(c.selfDevice, options);
    const std::string id = "SaveSlot1_1";
    std::string localStamp = "638000000000000000";
    if (c.hasLocal) {
        _service->BlockCloudRequests(true);
        ASSERT_TRUE(Slots()->Save(Slot(0), Text("local"), 0, nullptr));
        _service->BlockCloudRequests(false);
        localStamp = Slot(0)->FirstMetadata()->GetString("TimeStamp", "");
    }
    const std::string cloudTag =
        PutCloudCopy(id, "cloud", c.cloudDevice, c.sameTimeStamp ? localStamp : "637000000000000000");
    if (c.localTag == LocalTag::SameAsCloud) {
        Preferences()->SetChangeTag(id, cloudTag);
    } else if (c.localTag == LocalTag::Other) {
        Preferences()->SetChangeTag(id, "an-older-tag");
    }
    const std::optional<std::string> tagBefore = Preferences()->GetChangeTag(id);
    if (c.corruptLocal) {
        std::ofstream(Slot(0)->FirstId()->Path(), std::ios::binary | std::ios::trunc) << "\x01";
    }
    std::vector<std::string> raised;
    Sync()->OnConflict().Add([&](const std::string& conflicted) { raised.push_back(conflicted); });

    std::shared_ptr<CallbackLedger::Entry> answer;
    Slots()->FetchFromCloud(Slot(0), 0, _ledger.Track(&answer));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->code, c.expected);
    EXPECT_EQ(Sync()->HasConflict(id), c.conflict);
    EXPECT_EQ(raised.size(), c.conflict ? 1u : 0u);
    if (!c.corruptLocal) {
        Slots()->LoadSlotsFromLocalStorage();
        EXPECT_EQ(LocalPayload(), c.localAfter);
    }
    if (c.conflict) {
        // The cloud copy waits in the cache with its tag; the local tag is left alone.
        EXPECT_EQ(_service->GetComponentData<kestrel::LocalCacheData>()->GetRecordTag(id), cloudTag);
        EXPECT_EQ(Preferences()->GetChangeTag(id), tagBefore);
    } else if (kestrel::ResultCodeUtils::IsSuccess(c.expected)) {
        EXPECT_EQ(Preferences()->GetChangeTag(id), cloudTag);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ConflictTest,
    ::testing::Values(
        DownloadCase{"NoLocalFile", false, LocalTag::None, "B", false, false, "A", false, ResultCode::Success, false,
                     "cloud"},
        DownloadCase{"LocalNeverUploaded", true, LocalTag::None, "B", false, true, "A", false, ResultCode::Success,
                     false, "local"},
        DownloadCase{"EqualTagsNoDeviceCheck", true, LocalTag::SameAsCloud, "B", false, false, "A", false,
                     ResultCode::Success, false, "local"},
        DownloadCase{"EqualTagsOtherDeviceNewerWrite", true, LocalTag::SameAsCloud, "B", false, true, "A", false,
                     ResultCode::SuccessWithConflict, true, "local"},
        DownloadCase{"EqualTagsOtherDeviceSameWrite", true, LocalTag::SameAsCloud, "B", true, true, "A", false,
                     ResultCode::Success, false, "local"},
        DownloadCase{"EqualTagsSameDevice", true, LocalTag::SameAsCloud, "A", false, true, "A", false,
                     ResultCode::Success, false, "local"},
        DownloadCase{"EqualTagsDeviceWithoutIdentifier", true, LocalTag::SameAsCloud, "B", false, true, "n/a", false,
                     ResultCode::Success, false, "local"},
        DownloadCase{"CloudNewerTag", true, LocalTag::Other, "B", false, false, "A", false,
                     ResultCode::SuccessWithConflict, true, "local"},
        DownloadCase{"CloudOlderCopyUnderAnotherTag", true, LocalTag::Other, "A", false, false, "A", false,
                     ResultCode::SuccessWithConflict, true, "local"},
        DownloadCase{"OtherTagButSameWrite", true, LocalTag::Other, "B", true, false, "A", false, ResultCode::Success,
                     false, "local"},
        DownloadCase{"UnreadableLocalFile", true, LocalTag::Other, "B", false, false, "A", true,
                     ResultCode::SuccessWithConflict, true, ""}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

class ConflictFlowTest : public SyncTest {
protected:
    void SyncAndSettle() {
        std::shared_ptr<CallbackLedger::Entry> done;
        Slots()->SyncSlots(_ledger.Track(&done));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(done->calls, 1);
    }
    void SaveAndSettle(const std::string& payload) {
        ASSERT_TRUE(Slots()->Save(Slot(0), Text(payload), 0, _ledger.Track()));
        ASSERT_TRUE(Settle());
    }
};

TEST_F(ConflictFlowTest, CloudFileThatDoesNotReadIsRefusedAndTheLocalFileStays) {
    StartDevice("A");
    SaveAndSettle("mine");
    _store->Put("PlayerA", "SaveSlot1_1", Text("\xff\xff{broken"));
    std::shared_ptr<CallbackLedger::Entry> answer;
    Slots()->FetchFromCloud(Slot(0), 0, _ledger.Track(&answer));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(answer->code, ResultCode::Failure);
    EXPECT_FALSE(Sync()->HasConflict("SaveSlot1_1"));
    EXPECT_EQ(LocalPayload(), "mine");
}

struct TwoDeviceCase {
    const char* name;
    bool fixedTag;  // every version one tag (the platform's way): only the device test finds the conflict
    bool keepLocal; // device B keeps its own copy, else takes the cloud's
};

void PrintTo(const TwoDeviceCase& c, std::ostream* out) { *out << c.name; }

class TwoDeviceTest : public ConflictFlowTest, public ::testing::WithParamInterface<TwoDeviceCase> {};

TEST_P(TwoDeviceTest, BothDevicesChangedASlotOfflineAndEndWithTheChosenCopy) {
    const TwoDeviceCase& c = GetParam();
    _store->fixedTag = c.fixedTag;
    DeviceOptions options;
    options.checkDeviceUniqueId = true;

    StartDevice("A", options);
    SaveAndSettle("base");
    StartDevice("B", options);
    SyncAndSettle();
    ASSERT_EQ(LocalPayload(), "base");

    // Both change the slot while cut off.
    StartDevice("A", options);
    _service->BlockCloudRequests(true);
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("A offline"), 0, _ledger.Track()));
    StartDevice("B", options);
    _service->BlockCloudRequests(true);
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("B offline"), 0, _ledger.Track()));

    // A comes back first: its change reaches the cloud without a conflict.
    StartDevice("A", options);
    SyncAndSettle();
    EXPECT_FALSE(Sync()->HasConflict("SaveSlot1_1"));
    ASSERT_EQ(CloudPayload("SaveSlot1_1"), "A offline");

    // B comes back: conflict.
    StartDevice("B", options);
    std::vector<std::string> conflicts;
    Sync()->OnConflict().Add([&](const std::string& id) { conflicts.push_back(id); });
    SyncAndSettle();
    ASSERT_EQ(conflicts, std::vector<std::string>{"SaveSlot1_1"});
    kestrel::CloudMetadataPtr localMetadata;
    kestrel::CloudMetadataPtr cloudMetadata;
    kestrel::Bytes localData;
    kestrel::Bytes cloudData;
    ASSERT_TRUE(Slots()->GetConflict(Slot(0), 0, localMetadata, localData, cloudMetadata, cloudData));
    EXPECT_EQ(Text(localData), "B offline");
    EXPECT_EQ(Text(cloudData), "A offline");

    std::shared_ptr<CallbackLedger::Entry> resolved;
    if (c.keepLocal) {
        Slots()->ResolveWithLocal(Slot(0), 0, _ledger.Track(&resolved));
    } else {
        Slots()->ResolveWithCloud(Slot(0), 0, _ledger.Track(&resolved));
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(resolved->calls, 1);
    EXPECT_EQ(resolved->code, ResultCode::Success);
    const std::string chosen = c.keepLocal ? "B offline" : "A offline";
    SyncAndSettle();
    EXPECT_FALSE(Sync()->HasConflict("SaveSlot1_1"));
    EXPECT_EQ(LocalPayload(), chosen);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), chosen);

    // A follows: when B's copy won, A meets it as a conflict and takes the cloud's copy.
    StartDevice("A", options);
    conflicts.clear();
    Sync()->OnConflict().Add([&](const std::string& id) { conflicts.push_back(id); });
    SyncAndSettle();
    if (!conflicts.empty()) {
        Slots()->ResolveWithCloud(Slot(0), 0, _ledger.Track());
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(conflicts.empty(), !c.keepLocal);
    SyncAndSettle();
    EXPECT_FALSE(Sync()->HasConflict("SaveSlot1_1"));
    EXPECT_EQ(LocalPayload(), chosen);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), chosen);
    EXPECT_EQ(_ledger.Waiting(), 0);
    EXPECT_EQ(_ledger.CalledMoreThanOnce(), 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TwoDeviceTest,
                         ::testing::Values(TwoDeviceCase{"TagPerVersionKeepLocal", false, true},
                                           TwoDeviceCase{"TagPerVersionTakeCloud", false, false},
                                           TwoDeviceCase{"FixedTagKeepLocal", true, true},
                                           TwoDeviceCase{"FixedTagTakeCloud", true, false}),
                         [](const ::testing::TestParamInfo<TwoDeviceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ConflictFlowTest, ConflictReportedByTheProviderResolvesThroughTheResolveQueue) {
    StartDevice("A");
    SaveAndSettle("mine");
    // The platform refused a write and hands over its own version.
    kestrel::CloudMetadataPtr metadata = kestrel::CloudMetadata::Create("1.0");
    const std::string theirs = (_folder / "theirs.sav").string();
    const kestrel::Bytes payload = Text("theirs");
    ASSERT_TRUE(kestrel::SyncFileWriter::WriteFile(theirs, metadata.get(), &payload));
    std::vector<std::string> conflicts;
    Sync()->OnConflict().Add([&](const std::string& id) { conflicts.push_back(id); });
    _provider->OnInternalConflicted(ResultCode::Failure, kestrel::CloudResponseData("SaveSlot1_1", theirs, "their-tag"));
    ASSERT_EQ(conflicts, std::vector<std::string>{"SaveSlot1_1"});
    EXPECT_TRUE(_service->GetComponentData<kestrel::LocalCacheData>()->HasConflictedFlag("SaveSlot1_1"));

    const int sentBefore = _provider->requestsSent;
    std::shared_ptr<CallbackLedger::Entry> resolved;
    Slots()->ResolveWithLocal(Slot(0), 0, _ledger.Track(&resolved));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(resolved->code, ResultCode::Success);
    EXPECT_EQ(_provider->requestsSent, sentBefore + 1);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "mine");
    EXPECT_FALSE(Sync()->HasConflict("SaveSlot1_1"));
}

TEST_F(ConflictFlowTest, TakingTheCloudCopyOfADownloadConflictSendsNothingAndStoresItsTag) {
    StartDevice("A");
    SaveAndSettle("mine");
    const std::string tag = PutCloudCopy("SaveSlot1_1", "theirs", "B", "637000000000000000");
    SyncAndSettle();
    ASSERT_TRUE(Sync()->HasConflict("SaveSlot1_1"));
    // While the conflict is open, loads and saves say so.
    kestrel::CloudMetadataPtr metadata;
    kestrel::Bytes data;
    EXPECT_EQ(_service->GetSystem<kestrel::SyncFileOperationSystem>()->Load("SaveSlot1_1", metadata, data),
              ResultCode::SuccessWithConflict);

    const int sentBefore = _provider->requestsSent;
    Slots()->ResolveWithCloud(Slot(0), 0, _ledger.Track());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(_provider->requestsSent, sentBefore);
    EXPECT_EQ(Preferences()->GetChangeTag("SaveSlot1_1"), tag);
    Slots()->LoadSlotsFromLocalStorage();
    EXPECT_EQ(LocalPayload(), "theirs");
    SyncAndSettle();
    EXPECT_FALSE(Sync()->HasConflict("SaveSlot1_1"));
}

} // namespace
} // namespace cloudtest
