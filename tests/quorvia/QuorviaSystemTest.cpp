#include <gtest/gtest.h>

#include "tests/quorvia/QuorviaTestSupport.h"

namespace qvtest {
namespace {

using kestrel::CloudFileData;
using kestrel::ResultCode;

class QuorviaSystemTest : public QuorviaCloudTest {
protected:
    void SetUp() override {
        QuorviaCloudTest::SetUp();
        StartService();
        _service->GetSystem<kestrel::BaseCloudSystem>()->conflictAction().Add(
            [this](const kestrel::CloudResponseData& data) { conflicts.push_back(data); });
    }
    Answer Run(const std::function<void(kestrel::ResponseDelegate)>& call) {
        Answer answer;
        call(Track(answer));
        EXPECT_TRUE(RunUntil([&] { return answer.calls > 0; })) << "no answer";
        Settle();
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }
    std::vector<kestrel::CloudResponseData> conflicts;
};

TEST_F(QuorviaSystemTest, InitialiseMakesTheFrameworkJudgeCopiesByDeviceAndTime) {
    EXPECT_FALSE(_service->GetCloudConfig()->useSafeCommit());
    EXPECT_TRUE(_service->GetCloudConfig()->checkDeviceUniqueId());
}

TEST_F(QuorviaSystemTest, CommittedSaveIsStoredAsOneBlobAndFetchedBackIntoTheCache) {
    const std::string path = LocalFile("SaveSlot1_1.sav", "run in chapter 2");
    const Answer commit = Run([&](auto cb) { Provider().Commit(CloudFileData("SaveSlot1_1", path), cb); });
    EXPECT_EQ(commit.code, ResultCode::Success);
    EXPECT_EQ(commit.data.FirstFileDataPath(), path);
    EXPECT_EQ(commit.data.FirstFileDataChangeTag(), "QuorviaChangeTag");
    EXPECT_EQ(Decoded(OtherDevice().Read(Player, "SaveSlot1_1").blob), "run in chapter 2");

    const Answer fetch = Run([&](auto cb) { Provider().Fetch(CloudFileData("SaveSlot1_1"), cb); });
    EXPECT_EQ(fetch.code, ResultCode::Success);
    EXPECT_NE(fetch.data.FirstFileDataPath(), path);
    EXPECT_EQ(FileText(fetch.data.FirstFileDataPath()), "run in chapter 2");

    const Answer all = Run([&](auto cb) { Provider().FetchAllIds(cb); });
    EXPECT_EQ(all.code, ResultCode::Success);
    ASSERT_EQ(all.data.Filedata().size(), 1u);
    EXPECT_EQ(all.data.Filedata()[0].Id, "SaveSlot1_1");
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(QuorviaSystemTest, CommitOfAMissingFileFailsWithoutCallingThePlatform) {
    const std::string path = (_folder.path() / "nowhere.sav").string();
    const Answer commit = Run([&](auto cb) { Provider().Commit(CloudFileData("SaveSlot1_1", path), cb); });
    EXPECT_EQ(commit.code, ResultCode::Failure);
    EXPECT_EQ(commit.data.platformResultCode, -5);
    EXPECT_EQ(commit.data.errorMessage, "Cannot find SlotId=SaveSlot1_1 in path=" + path);
    EXPECT_TRUE(OtherDevice().List(Player).names.empty());
}

TEST_F(QuorviaSystemTest, FetchErrorsMapToTheFrameworkCodes) {
    struct Case {
        int platformCode;
        ResultCode expected;
    };
    const std::vector<Case> cases = {{-1001, ResultCode::FailureItemNotInCloud},
                                     {-1004, ResultCode::FailureSlotIdNameInvalid},
                                     {-1003, ResultCode::FailureSlotSizeExceeded},
                                     {-3, ResultCode::Failure}};
    for (const Case& c : cases) {
        _platform->InjectError("readBlob", c.platformCode, "injected");
        const Answer fetch = Run([&](auto cb) { Provider().Fetch(CloudFileData("SaveSlot1_1"), cb); });
        EXPECT_EQ(fetch.code, c.expected) << c.platformCode;
        EXPECT_EQ(fetch.data.platformResultCode, c.platformCode);
        EXPECT_EQ(fetch.data.FirstFileDataId(), "SaveSlot1_1");
    }
    // Nothing stored under the name: the platform's own not-found.
    const Answer absent = Run([&](auto cb) { Provider().Fetch(CloudFileData("SaveSlot2_1"), cb); });
    EXPECT_EQ(absent.code, ResultCode::FailureItemNotInCloud);
}

TEST_F(QuorviaSystemTest, WriteOverAnotherDevicesUnseenWriteIsCommittedThenReportedAsConflict) {
    ASSERT_EQ(OtherDevice().Write(Player, "SaveSlot1_1", engine::Base64::Encode(std::string("other device"))).code, 0);
    const std::string path = LocalFile("SaveSlot1_1.sav", "this device");
    const Answer commit = Run([&](auto cb) { Provider().Commit(CloudFileData("SaveSlot1_1", path), cb); });
    EXPECT_EQ(commit.code, ResultCode::Success);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].FirstFileDataId(), "SaveSlot1_1");
    EXPECT_EQ(FileText(conflicts[0].FirstFileDataPath()), "other device");
    // The other device's copy is still the cloud's until the conflict is resolved.
    EXPECT_EQ(Decoded(OtherDevice().Read(Player, "SaveSlot1_1").blob), "other device");
}

TEST_F(QuorviaSystemTest, DeleteMeetingAConflictIsReportedAsConflictAndKeepsTheOtherWrite) {
    const std::string path = LocalFile("SaveSlot1_1.sav", "first");
    ASSERT_EQ(Run([&](auto cb) { Provider().Commit(CloudFileData("SaveSlot1_1", path), cb); }).code, ResultCode::Success);
    ASSERT_EQ(OtherDevice().Read(Player, "SaveSlot1_1").code, 0);
    ASSERT_EQ(OtherDevice().Write(Player, "SaveSlot1_1", engine::Base64::Encode(std::string("newer elsewhere"))).code, 0);

    const Answer removed = Run([&](auto cb) { Provider().Delete(CloudFileData("SaveSlot1_1", path), cb); });
    EXPECT_EQ(removed.code, ResultCode::SuccessWithConflict);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(FileText(conflicts[0].FirstFileDataPath()), "newer elsewhere");
    EXPECT_EQ(Decoded(OtherDevice().Read(Player, "SaveSlot1_1").blob), "newer elsewhere");
}

TEST_F(QuorviaSystemTest, ResolveStoresTheCopyThePlayerChoseInTheLocalFile) {
    struct Case {
        const char* choice;
        const char* chosenText;
    };
    for (const Case c : {Case{"keep this device", "this device"}, Case{"keep the cloud", "other device"}}) {
        const std::string id = std::string("Slot_") + (c.chosenText[0] == 't' ? "local" : "cloud");
        ASSERT_EQ(OtherDevice().Write(Player, id, engine::Base64::Encode(std::string("other device"))).code, 0);
        const std::string path = LocalFile(id + ".sav", "this device");
        conflicts.clear();
        ASSERT_EQ(Run([&](auto cb) { Provider().Commit(CloudFileData(id, path), cb); }).code, ResultCode::Success);
        ASSERT_EQ(conflicts.size(), 1u) << c.choice;
        // The framework puts the chosen copy in the local file before resolving.
        LocalFile(id + ".sav", c.chosenText);
        const Answer resolved = Run([&](auto cb) { Provider().Resolve(CloudFileData(id, path), cb); });
        EXPECT_EQ(resolved.code, ResultCode::Success) << c.choice;
        EXPECT_EQ(Decoded(OtherDevice().Read(Player, id).blob), c.chosenText) << c.choice;
        const Answer fetched = Run([&](auto cb) { Provider().Fetch(CloudFileData(id), cb); });
        EXPECT_EQ(FileText(fetched.data.FirstFileDataPath()), c.chosenText) << c.choice;
    }
}

TEST_F(QuorviaSystemTest, AnswersMadeBeforeAResetAreNeverDelivered) {
    const std::string path = LocalFile("SaveSlot1_1.sav", "old account");
    Answer before;
    Provider().Commit(CloudFileData("SaveSlot1_1", path), Track(before));
    Provider().Commit(CloudFileData("SaveSlot2_1", (_folder.path() / "missing").string()), Track(before));
    Provider().Reset();
    Settle();
    EXPECT_EQ(before.calls, 0);

    // Requests made after the reset are answered as usual.
    const Answer after = Run([&](auto cb) { Provider().Fetch(CloudFileData("SaveSlot3_1"), cb); });
    EXPECT_EQ(after.code, ResultCode::FailureItemNotInCloud);
}

TEST_F(QuorviaSystemTest, AnswersArrivingBetweenFramesAreAllDeliveredInTheNextFrameInOrder) {
    const std::string a = LocalFile("A.sav", "a");
    const std::string b = LocalFile("B.sav", "b");
    std::vector<std::string> order;
    Provider().Commit(CloudFileData("A", a), [&](ResultCode, const kestrel::CloudResponseData& d) { order.push_back(d.FirstFileDataId()); });
    _platform->WaitIdle();
    Provider().Commit(CloudFileData("B", b), [&](ResultCode, const kestrel::CloudResponseData& d) { order.push_back(d.FirstFileDataId()); });
    _platform->WaitIdle();
    ASSERT_TRUE(order.empty());
    Frames(2);  // the SDK's tick, then the provider's step
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
}

} // namespace
} // namespace qvtest
