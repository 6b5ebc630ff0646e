// A thousand random operations (save, load, sync, faults, blocking, resets,
// account switches, deletes, resolutions, another device's writes) against the
// threaded test cloud, from a fixed seed. Afterwards every callback was called
// exactly once, and once the faults stop local and cloud agree for every account.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "kestrel/cloud/LocalStorageData.h"
#include "tests/cloud/SyncTestSupport.h"

namespace cloudtest {
namespace {

using kestrel::ResultCode;

const std::vector<std::string> kAccounts = {"PlayerA", "PlayerB", "PlayerC"};

class SyncPropertyTest : public SyncTest {
protected:
    // Every local file of the account is in the cloud byte for byte, and nothing else is.
    ::testing::AssertionResult LocalAndCloudAgree(const std::string& account) {
        const auto* local = _service->GetComponentData<kestrel::LocalStorageData>();
        std::set<std::string> cloudIds;
        for (const auto& [id, tag] : _store->List(account)) {
            cloudIds.insert(id);
        }
        for (const std::string& id : local->GetIds()) {
            kestrel::Bytes bytes;
            if (!kestrel::CloudFileUtils::FileReadBytes(local->GetPath(id), bytes)) {
                return ::testing::AssertionFailure() << id << ": local file unreadable";
            }
            const std::optional<TestCloudStore::Entry> entry = _store->Get(account, id);
            if (!entry) {
                return ::testing::AssertionFailure() << id << ": not in the cloud";
            }
            if (entry->file != bytes) {
                return ::testing::AssertionFailure() << id << ": cloud copy differs";
            }
            cloudIds.erase(id);
        }
        if (!cloudIds.empty()) {
            return ::testing::AssertionFailure() << *cloudIds.begin() << ": only in the cloud";
        }
        return ::testing::AssertionSuccess();
    }

    void Converge(const std::string& account) {
        for (int round = 0; round < 8 && !LocalAndCloudAgree(account); ++round) {
            Slots()->SyncSlots(_ledger.Track());
            ASSERT_TRUE(Settle());
            for (const std::string& id : Sync()->GetConflictIds()) {
                Slots()->ResolveWithLocal(id, _ledger.Track());
            }
            ASSERT_TRUE(Settle());
        }
    }

    std::string Account() const { return _service->AccountId(); }
};

TEST_F(SyncPropertyTest, RandomOperationsLeaveEveryCallbackCalledOnceAndCopiesInAgreement) {
    std::mt19937 random(424242);
    _store->SetSeed(424242);
    _store->minDelayMicros = 0;
    _store->maxDelayMicros = 300;
    DeviceOptions options;
    options.checkDeviceUniqueId = true;
    StartDevice("A", options);
    int authCalls = 0;
    int authRequests = 0;
    std::set<std::string> conflicted;
    const auto listen = [&] {
        Sync()->OnConflict().Add([&conflicted](const std::string& id) { conflicted.insert(id); });
    };
    listen();
    const auto pick = [&random](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    std::set<std::string> visited = {"PlayerA"};
    int saves = 0;

    for (int step = 0; step < 1000; ++step) {
        const int slot = pick(3);
        switch (pick(12)) {
        case 0:
        case 1:
        case 2: {
            const std::string payload = "save " + std::to_string(++saves) + std::string(pick(2000), '.');
            Slots()->Save(Slot(slot), Text(payload), 0, _ledger.Track());
            break;
        }
        case 3:
            Slots()->GetData(Slot(slot), 0);
            break;
        case 4:
            Slots()->SyncSlots(_ledger.Track());
            break;
        case 5: {
            const double probabilities[] = {0.0, 0.0, 0.0, 0.3, 1.0};
            _store->SetFailProbability(probabilities[pick(5)]);
            _store->Refuse("SaveSlot" + std::to_string(slot + 1) + "_1", pick(4) == 0);
            break;
        }
        case 6:
            _service->BlockCloudRequests(pick(3) == 0);
            break;
        case 7:
            _service->ResetAndReinitialise();
            Slots()->LoadSlotsFromLocalStorage();
            break;
        case 8: {
            TestAccountSystem::account = kAccounts[static_cast<std::size_t>(pick(3))];
            visited.insert(TestAccountSystem::account);
            ++authRequests;
            _service->Authenticate([&authCalls](ResultCode, const kestrel::AuthenticationResponseData&) { ++authCalls; });
            Slots()->LoadSlotsFromLocalStorage();
            break;
        }
        case 9:
            if (pick(3) == 0) {
                Slots()->Delete(Slot(slot), _ledger.Track());
            } else {
                PutCloudCopy("SaveSlot" + std::to_string(slot + 1) + "_1", "other device " + std::to_string(step), "Z",
                             std::to_string(638000000000000000LL + step), Account());
            }
            break;
        case 10:
            for (const std::string& id : Sync()->GetConflictIds()) {
                if (pick(2) == 0) {
                    Slots()->ResolveWithLocal(id, _ledger.Track());
                } else {
                    Slots()->ResolveWithCloud(id, _ledger.Track());
                }
            }
            break;
        default:
            Frames(1 + pick(12));
            std::this_thread::sleep_for(std::chrono::microseconds(pick(800)));
            break;
        }
        // Long enough between operations for answers to come back now and then.
        std::this_thread::sleep_for(std::chrono::microseconds(pick(600)));
        Frames(1 + pick(3));
    }

    // The faults stop; everything asked for is answered.
    _store->SetFailProbability(0.0);
    for (int slot = 1; slot <= 6; ++slot) {
        _store->Refuse("SaveSlot" + std::to_string(slot) + "_1", false);
    }
    _service->BlockCloudRequests(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(_ledger.Waiting(), 0);
    EXPECT_EQ(_ledger.CalledMoreThanOnce(), 0);
    EXPECT_EQ(authCalls, authRequests);
    EXPECT_EQ(_provider->offThreadDeliveries, 0);
    EXPECT_GT(saves, 100);

    for (const std::string& account : visited) {
        SCOPED_TRACE(account);
        TestAccountSystem::account = account;
        _service->Authenticate(nullptr);
        Converge(account);
        EXPECT_TRUE(LocalAndCloudAgree(account));
    }
    EXPECT_EQ(_ledger.Waiting(), 0);
    EXPECT_EQ(_ledger.CalledMoreThanOnce(), 0);
}

} // namespace
} // namespace cloudtest
