// The sync engine's queues against the threaded test cloud: limits, retries,
// held-back requests, resets, checks before upload, and answers from other threads.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "tests/cloud/SyncTestSupport.h"

namespace cloudtest {
namespace {

using kestrel::ResultCode;

class SyncQueueTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        StartDevice("A");
    }
    std::shared_ptr<CallbackLedger::Entry> SaveSlot0(const std::string& payload) {
        std::shared_ptr<CallbackLedger::Entry> entry;
        EXPECT_TRUE(Slots()->Save(Slot(0), Text(payload), 0, _ledger.Track(&entry)));
        return entry;
    }
    void ExpectEveryCallbackOnce() {
        EXPECT_EQ(_ledger.Waiting(), 0);
        EXPECT_EQ(_ledger.CalledMoreThanOnce(), 0);
    }
};

TEST_F(SyncQueueTest, SecondQuickSaveIsRefusedForTheLimitAndTheNextSyncUploadsIt) {
    _store->minDelayMicros = 40000;  // the first request is surely still out
    _store->maxDelayMicros = 50000;
    auto first = SaveSlot0("first");
    Frames(1);  // the first upload is at the provider
    auto second = SaveSlot0("second");
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->code, ResultCode::FailureExceededUploadLimit);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(first->code, ResultCode::Success);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "first");
    EXPECT_EQ(LocalPayload(), "second");

    Slots()->SyncSlots(_ledger.Track());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "second");
    ExpectEveryCallbackOnce();
}

TEST_F(SyncQueueTest, CommitCallbackThatSavesAgainIsRefusedWhileItsBatchStillCounts) {
    std::shared_ptr<CallbackLedger::Entry> again;
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("one"), 0, [&](ResultCode, const std::vector<std::string>&) {
        Slots()->Save(Slot(0), Text("two"), 0, _ledger.Track(&again));
    }));
    ASSERT_TRUE(Settle());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->code, ResultCode::FailureExceededUploadLimit);
}

TEST_F(SyncQueueTest, SyncWithAnEmptyCloudUploadsEveryLocalSlotInOneBatch) {
    _service->BlockCloudRequests(true);
    SaveSlot0("zero");
    ASSERT_TRUE(Slots()->Save(Slot(1), Text("one"), 0, _ledger.Track()));
    _service->BlockCloudRequests(false);
    const int before = _provider->requestsSent;
    std::shared_ptr<CallbackLedger::Entry> synced;
    Slots()->SyncSlots(_ledger.Track(&synced));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(synced->code, ResultCode::Success);
    EXPECT_TRUE(synced->ids.empty());
    EXPECT_EQ(_provider->requestsSent, before + 3);  // the listing, then two commits
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "zero");
    EXPECT_EQ(CloudPayload("SaveSlot2_1"), "one");
}

TEST_F(SyncQueueTest, SyncWhoseListingFailsReportsFailureAndUploadsNothing) {
    _service->BlockCloudRequests(true);
    SaveSlot0("local");
    _service->BlockCloudRequests(false);
    _store->SetFailProbability(1.0);
    std::shared_ptr<CallbackLedger::Entry> synced;
    Slots()->SyncSlots(_ledger.Track(&synced));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(synced->code, ResultCode::Failure);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "(none)");
}

TEST_F(SyncQueueTest, SyncRequestedWhileOneIsPendingFailsAtOnceAndTheFirstCompletes) {
    std::shared_ptr<CallbackLedger::Entry> first;
    std::shared_ptr<CallbackLedger::Entry> second;
    Sync()->SyncAll(_ledger.Track(&first));
    Sync()->SyncAll(_ledger.Track(&second));
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->code, ResultCode::Failure);
    EXPECT_TRUE(second->ids.empty());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(first->code, ResultCode::Success);
    ExpectEveryCallbackOnce();
}

TEST_F(SyncQueueTest, SaveWhileBlockedIsLocalAnswersOnceAndWaitsForTheNextSync) {
    _service->BlockCloudRequests(true);
    auto saved = SaveSlot0("offline");
    EXPECT_EQ(saved->calls, 1);
    EXPECT_EQ(saved->code, ResultCode::Success);
    EXPECT_EQ(LocalPayload(), "offline");
    _service->BlockCloudRequests(false);
    Frames(30);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "(none)");  // unblocking alone sends nothing
    Slots()->SyncSlots(_ledger.Track());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "offline");
}

TEST_F(SyncQueueTest, HeldBackDeletesResolvesAndSyncsAnswerSuccessOnce) {
    _service->BlockCloudRequests(true);
    std::shared_ptr<CallbackLedger::Entry> deleted;
    std::shared_ptr<CallbackLedger::Entry> local;
    std::shared_ptr<CallbackLedger::Entry> cloud;
    std::shared_ptr<CallbackLedger::Entry> synced;
    SaveSlot0("x");
    Slots()->ResolveWithLocal(Slot(0), 0, _ledger.Track(&local));
    Slots()->ResolveWithCloud(Slot(0), 0, _ledger.Track(&cloud));
    Slots()->SyncSlots(_ledger.Track(&synced));
    Slots()->Delete(Slot(0), _ledger.Track(&deleted));
    for (const auto& entry : {deleted, local, cloud, synced}) {
        EXPECT_EQ(entry->calls, 1);
        EXPECT_EQ(entry->code, ResultCode::Success);
    }
    EXPECT_EQ(_provider->requestsSent, 0);
}

TEST_F(SyncQueueTest, DeletingAnIdWithoutALocalFileStillDeletesTheCloudCopy) {
    PutCloudCopy("SaveSlot3_1", "orphan", "B", "637000000000000000");
    std::shared_ptr<CallbackLedger::Entry> deleted;
    Sync()->Delete("SaveSlot3_1", _ledger.Track(&deleted));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(deleted->code, ResultCode::Success);
    EXPECT_EQ(CloudPayload("SaveSlot3_1"), "(none)");
}

TEST_F(SyncQueueTest, CommitTheProviderRefusedIsRetriedByTheNextSync) {
    _store->Refuse("SaveSlot1_1", true);
    auto saved = SaveSlot0("kept");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(saved->code, ResultCode::FailureNotEnoughCloudStorage);
    EXPECT_TRUE(Sync()->UploadSystem()->NeedsRetry("SaveSlot1_1"));
    _store->Refuse("SaveSlot1_1", false);
    Slots()->SyncSlots(_ledger.Track());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "kept");
    EXPECT_FALSE(Sync()->UploadSystem()->NeedsRetry("SaveSlot1_1"));
}

TEST_F(SyncQueueTest, LocalFileDamagedAfterItsSaveIsNeverUploadedOverTheCloudCopy) {
    SaveSlot0("good");
    ASSERT_TRUE(Settle());
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
    };
    const std::vector<Damage> damages = {
        {"cut short", [](const std::string& path) { fs::resize_file(path, 3); }},
        {"replaced by another save", [this](const std::string& path) {
             kestrel::CloudMetadataPtr metadata = kestrel::CloudMetadata::Create("1.0");
             const kestrel::Bytes payload = Text("not what was saved");
             kestrel::Bytes file;
             ASSERT_TRUE(kestrel::SyncFileWriter::Encode(*metadata, payload, file));
             ASSERT_TRUE(kestrel::CloudFileUtils::FileWriteBytes(path, file));
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The upload starts in the next frame; the file is damaged before it does.
        auto saved = SaveSlot0("newer");
        damage.apply(Slot(0)->FirstId()->Path());
        ASSERT_TRUE(Settle());
        EXPECT_EQ(saved->code, ResultCode::Failure);
        EXPECT_EQ(CloudPayload("SaveSlot1_1"), "good");
    }
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Cloud upload refused"));
}

TEST_F(SyncQueueTest, ResetCallsEveryDroppedCallbackOnceAndClearsThePendingSync) {
    // Slow answers, so the requests are surely still out when the reset comes.
    _store->minDelayMicros = 40000;
    _store->maxDelayMicros = 50000;
    _service->BlockCloudRequests(true);
    SaveSlot0("a");
    _service->BlockCloudRequests(false);
    auto inFlight = SaveSlot0("b");
    std::shared_ptr<CallbackLedger::Entry> fetch;
    std::shared_ptr<CallbackLedger::Entry> synced;
    Slots()->FetchFromCloud(Slot(1), 0, _ledger.Track(&fetch));
    Slots()->SyncSlots(_ledger.Track(&synced));
    Frames(1);  // the commit and the fetch are at the provider now
    _service->ResetAndReinitialise();
    // Answered after the reset, once the framework is whole again.
    for (const auto& entry : {inFlight, fetch, synced}) {
        EXPECT_EQ(entry->calls, 0);
    }
    Frames(1);
    for (const auto& entry : {inFlight, fetch, synced}) {
        EXPECT_EQ(entry->calls, 1);
        EXPECT_EQ(entry->code, ResultCode::Failure);
    }
    // The fetch-all mark went with the reset: a new sync is taken, not refused.
    std::shared_ptr<CallbackLedger::Entry> again;
    Slots()->SyncSlots(_ledger.Track(&again));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(again->code, ResultCode::Success);
    Frames(20);
    ExpectEveryCallbackOnce();
}

TEST_F(SyncQueueTest, MergeWhoseWriteFailsAnswersFailureOnce) {
    kestrel::CloudMetadataPtr huge = kestrel::CloudMetadata::Create("1.0");
    huge->SetString("Notes", std::string(70000, 'n'));
    std::shared_ptr<CallbackLedger::Entry> merged;
    Slots()->ResolveWithMerge(Slot(0), 0, huge, Text("merged"), _ledger.Track(&merged));
    EXPECT_EQ(merged->calls, 1);
    EXPECT_EQ(merged->code, ResultCode::Failure);
}

TEST_F(SyncQueueTest, SafeCommitChecksTheCloudFirstAndStopsAtAConflict) {
    DeviceOptions options;
    options.useSafeCommit = true;
    StartDevice("A", options);
    auto first = SaveSlot0("first");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(first->code, ResultCode::Success);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "first");

    PutCloudCopy("SaveSlot1_1", "theirs", "B", "637000000000000000");
    auto second = SaveSlot0("second");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(second->code, ResultCode::SuccessWithConflict);
    EXPECT_EQ(CloudPayload("SaveSlot1_1"), "theirs");

    _store->SetFailProbability(1.0);
    auto third = SaveSlot0("third");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(third->calls, 1);
    EXPECT_EQ(third->code, ResultCode::FailureNoNetwork);
}

TEST_F(SyncQueueTest, SecondOperationForAnIdInFlightFailsAtOnce) {
    _store->minDelayMicros = 40000;  // the first request is surely still out
    _store->maxDelayMicros = 50000;
    SaveSlot0("x");
    Frames(1);
    ResultCode direct = ResultCode::Success;
    _service->GetBaseCloud()->Fetch(kestrel::CloudFileData("SaveSlot1_1"),
                                    [&](ResultCode code, const kestrel::CloudResponseData&) { direct = code; });
    EXPECT_EQ(direct, ResultCode::Failure);
    ASSERT_TRUE(Settle());
}

TEST_F(SyncQueueTest, AnswerDeliveredFromAnotherThreadReachesTheFrameworkOnTheMainThread) {
    std::thread::id calledOn;
    int calls = 0;
    std::thread platform([&] {
        _provider->OnInternalCommited(
            [&](ResultCode, const kestrel::CloudResponseData&) {
                calledOn = std::this_thread::get_id();
                ++calls;
            },
            ResultCode::Success, kestrel::CloudResponseData("SaveSlot1_1"));
    });
    platform.join();
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(_provider->offThreadDeliveries, 0);
}

} // namespace
} // namespace cloudtest
