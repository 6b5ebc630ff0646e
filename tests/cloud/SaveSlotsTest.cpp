// Save slots: naming, capacity, the active slot, reads, and indexes outside a slot.
#include <gtest/gtest.h>

#include "kestrel/cloud/SaveSlotsSystem.h"
#include "tests/cloud/SyncTestSupport.h"

namespace cloudtest {
namespace {

using kestrel::ResultCode;

class SaveSlotsTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        StartDevice("A");
    }
    kestrel::SaveSlotsSystem* System() const { return _service->GetSystem<kestrel::SaveSlotsSystem>(); }
    std::vector<std::string> FirstIds() const {
        std::vector<std::string> ids;
        for (const auto& slot : Slots()->SaveSlots()) {
            ids.push_back(slot->FirstId()->Id());
        }
        return ids;
    }
};

TEST_F(SaveSlotsTest, DefaultConfigurationMakesSixSlotsOfOneIdEach) {
    const std::vector<std::string> expected = {"SaveSlot1_1", "SaveSlot2_1", "SaveSlot3_1",
                                               "SaveSlot4_1", "SaveSlot5_1", "SaveSlot6_1"};
    EXPECT_EQ(FirstIds(), expected);
    EXPECT_EQ(System()->AllSlotsId(), expected);
    EXPECT_EQ(Slots()->GetSaveSlotFromId("SaveSlot4_1"), Slot(3));
    EXPECT_EQ(Slots()->IndexOf(Slot(3)), 3);
    EXPECT_EQ(Slots()->GetSaveSlotFromId("SaveSlot7_1"), nullptr);
}

TEST_F(SaveSlotsTest, SeveralIdsPerSlotAreNamedInOrder) {
    StopDevice();
    auto platform = std::make_shared<TestPlatformConfig>();
    auto config = MakeConfig(platform);
    config->numberOfIdsPerSlot = 3;
    config->defaultSaveSlotsSize = 2;
    _service = StartService(config);
    EXPECT_EQ(_service->GetSystem<kestrel::SaveSlotsSystem>()->AllSlotsId(),
              (std::vector<std::string>{"SaveSlot1_1", "SaveSlot1_2", "SaveSlot1_3", "SaveSlot2_1", "SaveSlot2_2",
                                        "SaveSlot2_3"}));
    engine::Object::DestroyImmediate(_service->gameObject());
    _service = nullptr;
}

TEST_F(SaveSlotsTest, CapacityBelowOneGivesOneSlotAndResizingKeepsTheSurvivors) {
    for (int stored : {0, -4}) {
        Preferences()->SetInt("NUMBER_OF_SAVE_SLOTS", stored);
        System()->PopulateSaveSlotsArray();
        EXPECT_EQ(Slots()->Count(), 1) << stored;
    }
    Slots()->SetSlotsCapacity(6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Slots()->Save(Slot(i), Text("slot " + std::to_string(i)), 0, nullptr));
    }
    kestrel::CloudMetadataPtr kept = Slot(2)->FirstMetadata();
    Slots()->SetSlotsCapacity(3);
    EXPECT_EQ(FirstIds(), (std::vector<std::string>{"SaveSlot1_1", "SaveSlot2_1", "SaveSlot3_1"}));
    Slots()->SetSlotsCapacity(6);
    EXPECT_EQ(Slots()->Count(), 6);
    EXPECT_EQ(Slot(2)->FirstMetadata(), kept);
    EXPECT_TRUE(Slot(4)->IsEmpty());
    EXPECT_EQ(Preferences()->GetInt("NUMBER_OF_SAVE_SLOTS", 0), 6);
}

TEST_F(SaveSlotsTest, WithoutAStoredActiveSlotTheNewestSaveIsActive) {
    Slots()->LoadSlotsFromLocalStorage();
    EXPECT_EQ(Slots()->ActiveSaveSlot(), nullptr);
    ASSERT_TRUE(Slots()->Save(Slot(3), Text("older"), 0, nullptr));
    ASSERT_TRUE(Slots()->Save(Slot(1), Text("newer"), 0, nullptr));
    Slots()->LoadSlotsFromLocalStorage();
    EXPECT_EQ(Slots()->ActiveSaveSlot(), Slot(1));

    Slots()->SetActiveSaveSlot(Slot(3));
    EXPECT_EQ(Preferences()->GetString("ActiveSlot", ""), "SaveSlot4_1");
    Slots()->LoadSlotsFromLocalStorage();
    EXPECT_EQ(Slots()->ActiveSaveSlot(), Slot(3));
    Slots()->SetActiveSaveSlot(nullptr);
    EXPECT_FALSE(Preferences()->ContainsKey("ActiveSlot"));
}

TEST_F(SaveSlotsTest, DataIsReadOnlyOnceTheSlotsAreLoaded) {
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("on disk"), 0, nullptr));
    StartDevice("A");
    EXPECT_EQ(Slots()->GetData(Slot(0), 0), std::nullopt);
    Slots()->LoadSlotsFromLocalStorage();
    EXPECT_EQ(LocalPayload(), "on disk");
}

TEST_F(SaveSlotsTest, FirstSaveIntoAnEmptySlotCreatesARecordWithTheConfiguredVersion) {
    _service->GetCloudConfig()->metaDataVersion = "3.2";
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("x"), 0, nullptr));
    EXPECT_EQ(Slot(0)->FirstMetadata()->GetString("Version", ""), "3.2");
    EXPECT_EQ(Slot(0)->FirstMetadata()->GetString("DeviceUniqueIdentifier", ""), "A");
}

TEST_F(SaveSlotsTest, SyncWhileBlockedLoadsTheSlotsAndReportsSuccessWithoutIds) {
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("x"), 0, nullptr));
    StartDevice("A");
    _service->BlockCloudRequests(true);
    std::shared_ptr<CallbackLedger::Entry> synced;
    Slots()->SyncSlots(_ledger.Track(&synced));
    EXPECT_EQ(synced->calls, 1);
    EXPECT_EQ(synced->code, ResultCode::Success);
    EXPECT_TRUE(synced->ids.empty());
    EXPECT_FALSE(Slot(0)->IsEmpty());
}

TEST_F(SaveSlotsTest, SwitchingAccountShowsOnlyTheNewAccountsSlots) {
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("A's save"), 0, nullptr));
    ASSERT_TRUE(Settle());
    TestAccountSystem::account = "PlayerB";
    _service->Authenticate(nullptr);
    Slots()->LoadSlotsFromLocalStorage();
    EXPECT_TRUE(Slot(0)->IsEmpty());
    EXPECT_EQ(Slots()->GetData(Slot(0), 0), std::nullopt);
}

TEST_F(SaveSlotsTest, DeletingASlotAnswersOnceForAllItsIds) {
    StopDevice();
    auto platform = std::make_shared<TestPlatformConfig>();
    platform->makeProvider = [this](kestrel::CloudService* service) {
        auto provider = std::make_shared<TestCloudSystem>(service, _store);
        _provider = provider.get();
        return provider;
    };
    auto config = MakeConfig(platform);
    config->numberOfIdsPerSlot = 2;
    _service = StartService(config);
    _service->Authenticate(nullptr);
    _service->BlockCloudRequests(true);
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("one"), 0, nullptr));
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("two"), 1, nullptr));
    _service->BlockCloudRequests(false);
    std::shared_ptr<CallbackLedger::Entry> deleted;
    Slots()->Delete(Slot(0), _ledger.Track(&deleted));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(deleted->calls, 1);
    EXPECT_TRUE(Slot(0)->IsEmpty());
    EXPECT_TRUE(Sync()->GetIds().empty());
}

TEST_F(SaveSlotsTest, IndexesOutsideTheSlotAreRefusedWithFailure) {
    ASSERT_TRUE(Slots()->Save(Slot(0), Text("x"), 0, nullptr));
    for (int index : {-1, 1, 7}) {
        SCOPED_TRACE(index);
        std::shared_ptr<CallbackLedger::Entry> saved;
        std::shared_ptr<CallbackLedger::Entry> deleted;
        std::shared_ptr<CallbackLedger::Entry> fetched;
        std::shared_ptr<CallbackLedger::Entry> local;
        std::shared_ptr<CallbackLedger::Entry> cloud;
        std::shared_ptr<CallbackLedger::Entry> merged;
        EXPECT_FALSE(Slots()->Save(Slot(0), Text("y"), index, _ledger.Track(&saved)));
        Slots()->DeleteWithIndex(Slot(0), index, _ledger.Track(&deleted));
        Slots()->FetchFromCloud(Slot(0), index, _ledger.Track(&fetched));
        Slots()->ResolveWithLocal(Slot(0), index, _ledger.Track(&local));
        Slots()->ResolveWithCloud(Slot(0), index, _ledger.Track(&cloud));
        Slots()->ResolveWithMerge(Slot(0), index, nullptr, Text("m"), _ledger.Track(&merged));
        for (const auto& entry : {saved, deleted, fetched, local, cloud, merged}) {
            EXPECT_EQ(entry->calls, 1);
            EXPECT_EQ(entry->code, ResultCode::Failure);
        }
        EXPECT_EQ(Slots()->GetData(Slot(0), index), std::nullopt);
        kestrel::CloudMetadataPtr metadata;
        kestrel::Bytes data;
        EXPECT_FALSE(Slots()->GetConflict(Slot(0), index, metadata, data));
        EXPECT_FALSE(Slots()->GetSlotDataFromCache(Slot(0), index, metadata, data));
    }
    EXPECT_FALSE(Slots()->Save(nullptr, Text("y"), 0, nullptr));
    EXPECT_EQ(LocalPayload(), "x");
    EXPECT_FALSE(Slot(0)->IsEmpty());
}

} // namespace
} // namespace cloudtest
