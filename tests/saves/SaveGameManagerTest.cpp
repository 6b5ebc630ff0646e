// The save manager over the save slots: loading and migrating recorded older
// records, the lock a newer record sets, unreadable records, one write per
// frame, the ready queue, keywords and the reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "kestrel/cloud/SyncCloudState.h"
#include "tests/saves/SaveTestSupport.h"

namespace {

using virel::SaveData;
using savetest::Fixture;

class SaveManager : public savetest::SaveTest {
protected:
    // Blocked by the game, whatever the offline provider says.
    bool GameBlocksCloudRequests() const {
        kestrel::SyncCloudState* state = cloud->GetComponentData<kestrel::SyncCloudState>();
        const bool offline = state->IsForceOffline();
        state->SetForceOffline(false);
        const bool blocked = state->GetBlockedCloudRequests();
        state->SetForceOffline(offline);
        return blocked;
    }
};

struct MigrationCase {
    const char* fixture;
    int version;
    int subversion;
    bool keepsData;  // the run and progress of the stored record survive
    int chapter;
    int level;
    int chapterSevenDialogLevel;  // -1: no such entry
    bool written;
};

class Migration : public SaveManager, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(Migration, ARecordedOlderRecordIsBroughtToTheCurrentFormat) {
    const MigrationCase& c = GetParam();
    Seed(Fixture(c.fixture));
    ASSERT_TRUE(Authenticate());
    const SaveData& record = *save->saveData();
    EXPECT_EQ(record.Version, c.version);
    EXPECT_EQ(record.Subversion, c.subversion);
    EXPECT_EQ(record.RunShufflerData.ChapterIndex, c.chapter);
    EXPECT_EQ(record.RunShufflerData.LevelIndex, c.level);
    EXPECT_EQ(save->CheckKeyword("FIRST_LOST"), c.keepsData);
    EXPECT_EQ(record.RunCount, c.keepsData ? 4 : 0);
    EXPECT_EQ(record.Settings.InvertCamera, c.keepsData) << "a replaced record keeps no settings";
    int dialogLevel = -1;
    for (const SaveData::LevelDialogData& dialog : record.LevelDialogs) {
        if (dialog.Chapter == 7) {
            dialogLevel = dialog.Level;
        }
    }
    EXPECT_EQ(dialogLevel, c.chapterSevenDialogLevel);

    const std::string before = Stored();
    Frames(1);
    EXPECT_EQ(save->WriteCount(), c.written ? 1 : 0);
    if (c.written) {
        EXPECT_EQ(Stored(), record.ToJson()) << "the migrated record is what slot 0 now holds";
    } else {
        EXPECT_EQ(Stored(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, Migration,
    ::testing::Values(MigrationCase{"v16.json", 18, 1, false, 0, 0, -1, true},
                      MigrationCase{"v17_0.json", 18, 1, true, 7, 3, 3, true},
                      MigrationCase{"v18_0.json", 18, 1, true, 7, 3, 3, true},
                      MigrationCase{"v18_0_chapter3.json", 18, 1, true, 3, 2, 3, true},
                      MigrationCase{"v18_1.json", 18, 1, true, 7, 2, 2, false},
                      MigrationCase{"v18_2.json", 18, 2, true, 7, 2, 2, true},
                      MigrationCase{"v19.json", 18, 1, true, 7, 2, 2, true},
                      MigrationCase{"v20.json", 20, 0, true, 7, 2, 2, false}),
    [](const ::testing::TestParamInfo<MigrationCase>& info) {
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        return name;
    });

TEST_F(SaveManager, AReplacedOlderRecordIsKeptBesideItsFile) {
    const std::string old = Fixture("v16.json");
    Seed(old);
    ASSERT_TRUE(Authenticate());
    const std::string file = Slot0()->FirstId()->Path();
    std::string kept;
    ASSERT_TRUE(kestrel::CloudFileUtils::FileReadText(file + ".v16", kept));
    EXPECT_EQ(kept, old);
}

TEST_F(SaveManager, ARecordFromANewerVersionIsUsedButNeverWrittenAndBlocksTheCloud) {
    Seed(Fixture("v20.json"));
    ASSERT_TRUE(Authenticate());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Trying to load a savegame from future!!"));
    EXPECT_TRUE(save->SaveFromFutureDetected());
    EXPECT_TRUE(GameBlocksCloudRequests());
    EXPECT_EQ(save->Lineup().size(), 3u) << "the record is used as read";

    const std::string stored = Stored();
    save->TrySetKeyword("NEW", true);
    save->SaveCurrentState();
    Frames(2);
    EXPECT_EQ(save->WriteCount(), 0);
    EXPECT_EQ(Stored(), stored);

    save->AuthenticateCloud(false);
    ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
    EXPECT_TRUE(save->SaveFromFutureDetected()) << "the same account stays locked";
}

TEST_F(SaveManager, TheLockOfANewerRecordIsClearedWhenAnotherAccountIsLoaded) {
    Seed(Fixture("v20.json"));
    ASSERT_TRUE(Authenticate());
    ASSERT_TRUE(save->SaveFromFutureDetected());

    // As the account-change listener does: the sign-in reports the new account, the service is reset for
    // its folder, and the record is read again without a new sign-in.
    cloudtest::TestAccountSystem::account = "PlayerB";
    ASSERT_TRUE(Authenticate());
    EXPECT_TRUE(save->SaveFromFutureDetected()) << "still the first account's files";
    cloud->ResetAndReinitialise();
    save->AuthenticateCloud(true);
    ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
    EXPECT_FALSE(save->SaveFromFutureDetected());
    EXPECT_FALSE(GameBlocksCloudRequests());
    EXPECT_EQ(save->saveData()->Version, 18);
    save->TrySetKeyword("PLAYER_B", true);
    Frames(1);
    EXPECT_EQ(save->WriteCount(), 1);
    EXPECT_NE(Stored().find("PLAYER_B"), std::string::npos);
}

TEST_F(SaveManager, UnreadableSlotDataIsKeptBesideItsFileBeforeAFreshRecordIsMade) {
    for (const std::string text : {std::string("{\"Version\":18,\"Roster\":[1,"), std::string(), std::string("[3]")}) {
        Seed(text);
        int calls = 0;
        save->AuthenticateCloud(false);
        save->ReturnWhenReady([&] { ++calls; });
        ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
        EXPECT_EQ(calls, 1) << "the ready callbacks still run";
        EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Save game was corrupt"));
        EXPECT_EQ(save->saveData()->RunShufflerData.ChapterIndex, 0) << "a fresh record";
        EXPECT_FALSE(save->IsWriteRequested()) << "nothing is written until a change asks for it";

        std::string kept;
        const std::string file = Slot0()->FirstId()->Path();
        std::vector<std::string> backups;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
            const std::string name = entry.path().string();
            if (name.find(".corrupt") != std::string::npos &&
                kestrel::CloudFileUtils::FileReadText(name, kept) && kept == text) {
                backups.push_back(name);
            }
        }
        EXPECT_EQ(backups.size(), 1u) << "the bytes of \"" << text << "\" are kept once, beside the file";
        EXPECT_EQ(Stored(), text) << "the unreadable record itself is not overwritten by the load";
        _log.Clear();
    }
}

TEST_F(SaveManager, ThreeWriteRequestsInOneFrameGiveOneWriteWithTheStateAtTheEndOfTheFrame) {
    SignIn();
    ASSERT_TRUE(Authenticate());
    int successes = 0;
    virel::SaveGameManager::OnSaveSuccess.Add(this, [&] { ++successes; });
    save->Settings().IncreaseModifiedCount();
    save->TrySetKeyword("A", true);
    save->SaveCurrentState();
    save->ForceSave();
    save->saveData()->RunCount = 12;  // changed after the requests, in the same frame
    EXPECT_EQ(save->WriteCount(), 0) << "nothing is written before the end of the frame";
    Frames(1);
    virel::SaveGameManager::OnSaveSuccess.RemoveAll(this);
    EXPECT_EQ(save->WriteCount(), 1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(save->Settings().ModifiedCount, 0);
    EXPECT_FALSE(save->IsWriteRequested());
    SaveData stored;
    ASSERT_TRUE(stored.ReadJsonOver(Stored()));
    EXPECT_EQ(stored.RunCount, 12);
    EXPECT_EQ(stored.Keywords, std::vector<std::string>{"A"});
    Frames(2);
    EXPECT_EQ(save->WriteCount(), 1) << "no request, no write";
}

TEST_F(SaveManager, AWriteFallingDueWhileNoRecordIsLoadedLeavesTheStoredRecord) {
    SignIn();
    ASSERT_TRUE(Authenticate());
    savetest::DeferredAccount::defer = true;
    save->TrySetKeyword("KEPT", true);
    Frames(1);
    const std::string stored = Stored();
    save->SaveCurrentState();
    save->AuthenticateCloud(false);  // drops the record before the end of the frame
    EXPECT_FALSE(save->IsReady());
    Frames(1);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(save->WriteCount(), 1);
    savetest::DeferredAccount::Answer();
    ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
    EXPECT_TRUE(save->CheckKeyword("KEPT"));
}

TEST_F(SaveManager, ReadyCallbacksQueuedDuringALoadRunInOrderBeforeTheUpdateEvent) {
    std::vector<std::string> order;
    save->OnSaveGameUpdateReceived.Add(this, [&] { order.push_back("updated"); });
    savetest::DeferredAccount::defer = true;
    save->AuthenticateCloud(false);
    save->ReturnWhenReady([&] { order.push_back("first"); });
    save->ReturnWhenReady([&] { order.push_back("second"); });
    Frames(2);
    EXPECT_TRUE(order.empty());
    savetest::DeferredAccount::Answer();
    ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "updated"}));
    save->ReturnWhenReady([&] { order.push_back("at once"); });
    EXPECT_EQ(order.back(), "at once");
}

TEST_F(SaveManager, KeywordsAreExactAndSetOnce) {
    SignIn();
    ASSERT_TRUE(Authenticate());
    EXPECT_TRUE(save->TrySetKeyword("FTL", false));
    EXPECT_FALSE(save->IsWriteRequested()) << "without saveToDiskNow no write is asked for";
    EXPECT_TRUE(save->CheckKeyword("FTL"));
    EXPECT_FALSE(save->CheckKeyword("ftl")) << "case-sensitive";
    const int requests = save->WriteRequestCount();
    EXPECT_FALSE(save->TrySetKeyword("FTL", true)) << "a present keyword is not added again";
    EXPECT_EQ(save->WriteRequestCount(), requests) << "and asks for no write";
    EXPECT_TRUE(save->TrySetKeyword("FIRST_LOST", true));
    EXPECT_TRUE(save->IsWriteRequested());
    EXPECT_EQ(save->saveData()->Keywords, (std::vector<std::string>{"FTL", "FIRST_LOST"}));

    EXPECT_FALSE(save->RemoveKeyword("tutorial1")) << "an absent keyword";
    save->saveData()->Keywords.push_back("tutorial1");
    save->saveData()->Keywords.push_back("tutorial1");
    const int beforeRemove = save->WriteRequestCount();
    EXPECT_TRUE(save->RemoveKeyword("tutorial1"));
    EXPECT_TRUE(save->CheckKeyword("tutorial1")) << "only the first occurrence goes";
    EXPECT_EQ(save->WriteRequestCount(), beforeRemove) << "removing asks for no write";
}

TEST_F(SaveManager, ResettingKeepsTheSettingsAndFirstVersionAndStartsFromTheTutorial) {
    Seed(Fixture("v18_1.json"));
    ASSERT_TRUE(Authenticate());
    int updates = 0;
    save->OnSaveGameUpdateReceived.Add(this, [&] { ++updates; });
    save->ResetSaveGame();
    EXPECT_EQ(updates, 1);
    const SaveData& record = *save->saveData();
    EXPECT_TRUE(record.Settings.InvertCamera);
    EXPECT_EQ(record.Settings.UIScale, virel::UIScale::Large);
    EXPECT_EQ(record.FirstVersionPlayed, "0.9.18");
    EXPECT_FALSE(save->IsTutorialCompleted());
    EXPECT_TRUE(record.Keywords.empty());
    EXPECT_EQ(record.CurrentBossFightDialog, SaveData::NoBossFightDialog());
    Frames(1);
    EXPECT_EQ(save->WriteCount(), 1);
}

TEST_F(SaveManager, AFreshRecordOverABlankFirstVersionTakesTheRunningBuildsVersion) {
    SignIn();
    ASSERT_TRUE(Authenticate());
    EXPECT_EQ(save->saveData()->FirstVersionPlayed, engine::Application::version());
    save->saveData()->FirstVersionPlayed = "  ";
    save->CreateNewSaveData(false);
    EXPECT_EQ(save->saveData()->FirstVersionPlayed, engine::Application::version());
}

TEST_F(SaveManager, TheRunsCursorMovesAndEndsClearTheStoredMatch) {
    SignIn();
    ASSERT_TRUE(Authenticate());
    SaveData& record = *save->saveData();
    record.InMatchSaveExists = true;
    record.UndoData = virel::BoardManager::SnapShotList(2);
    record.LevelScriptRoutineIndex = 4;
    record.InMatchEndFlow = true;
    record.Roster = {virel::CharacterTypes::Lu};
    save->SetSaveGameDisabledForLevel();
    virel::RunShufflerSave cursor;
    cursor.ChapterIndex = 2;
    save->SaveLevelData(cursor);
    EXPECT_FALSE(save->SaveGameDisabled());
    EXPECT_TRUE(record.RunExists);
    EXPECT_FALSE(record.InMatchSaveExists);
    EXPECT_TRUE(record.UndoData.has_value() && record.UndoData->empty()) << "emptied in place";
    EXPECT_EQ(record.LevelScriptRoutineIndex, 0);
    EXPECT_EQ(record.RunShufflerData.ChapterIndex, 2);

    record.RunShufflerData.EmpowerVirel = true;
    save->ClearRunSave();
    EXPECT_FALSE(record.RunExists);
    EXPECT_TRUE(record.Roster.empty());
    EXPECT_FALSE(record.RunShufflerData.EmpowerVirel);

    record.SavedChallengeKey = "CH_A";
    record.UndoData_challenge = virel::BoardManager::SnapShotList(1);
    record.currentTeam_challenge = virel::Team::Team2;
    save->ClearChallengeRunSave();
    EXPECT_TRUE(save->GetSavedChallengeKey().empty());
    EXPECT_EQ(save->GetChallengeUndo(), nullptr);
    EXPECT_EQ(record.currentTeam_challenge, virel::Team::Team2) << "the team is kept";
    Frames(1);
    EXPECT_EQ(save->WriteCount(), 1) << "three requests in one frame";
}

TEST_F(SaveManager, AConflictBlocksCloudRequestsUntilThePlayerKeepsACopy) {
    SignIn();
    ASSERT_TRUE(Authenticate());
    int detected = 0;
    save->OnConflictDetected.Add(this, [&] { ++detected; });
    Slots()->OnConflict().Invoke("SaveSlot0_0");
    EXPECT_EQ(detected, 1);
    EXPECT_TRUE(GameBlocksCloudRequests());
    EXPECT_FALSE(save->IsConflictDetected()) << "the slot itself holds no conflict";
    save->TakeLocal();
    EXPECT_FALSE(GameBlocksCloudRequests());

    Slots()->OnConflict().Invoke("SaveSlot0_0");
    int updates = 0;
    save->OnSaveGameUpdateReceived.Add(this, [&] { ++updates; });
    save->TakeRemote();
    EXPECT_FALSE(GameBlocksCloudRequests());
    ASSERT_TRUE(RunUntil([&] { return updates == 1; })) << "the record is read again when the resolution answers";
}

TEST_F(SaveManager, AccessorsWithoutARecordLogAndChangeNothingStored) {
    savetest::DeferredAccount::defer = true;
    save->AuthenticateCloud(false);  // not ready until the load
    ASSERT_FALSE(save->IsReady());
    save->Roster().push_back(virel::CharacterTypes::Lu);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "No save record is loaded"));
    savetest::DeferredAccount::Answer();
    ASSERT_TRUE(RunUntil([&] { return save->IsReady(); }));
    EXPECT_TRUE(save->Roster().empty());
}

} // namespace
