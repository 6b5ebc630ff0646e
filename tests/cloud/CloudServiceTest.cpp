// The service host, the folder layout per account, the account system and the
// offline and simulated providers.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Archive.h"
#include "engine/io/PlayerPrefs.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudFileSystem.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/EditorAccountSystem.h"
#include "kestrel/cloud/EditorBaseCloudSystem.h"
#include "kestrel/cloud/EditorConfig.h"
#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/OfflineConfig.h"
#include "kestrel/cloud/PathData.h"
#include "kestrel/cloud/SaveSlotsSystem.h"
#include "kestrel/cloud/SyncCloudSystem.h"
#include "kestrel/cloud/SyncFileReader.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloudtest {
namespace {

using kestrel::AuthenticationResponseData;
using kestrel::CloudService;
using kestrel::ResultCode;

struct AuthResult {
    int calls = 0;
    ResultCode code = ResultCode::Failure;
    AuthenticationResponseData data;
};

kestrel::AuthenticationResponseDelegate Record(AuthResult& result) {
    return [&result](ResultCode code, const AuthenticationResponseData& data) {
        ++result.calls;
        result.code = code;
        result.data = data;
    };
}

kestrel::Bytes ReadBack(const fs::path& path) {
    kestrel::Bytes bytes;
    EXPECT_TRUE(kestrel::CloudFileUtils::FileReadBytes(path.string(), bytes)) << path;
    return bytes;
}

class CloudServiceTest : public CloudTest {
protected:
    CloudService* StartTestService() { return StartService(MakeConfig(std::make_shared<TestPlatformConfig>())); }
};

TEST_F(CloudServiceTest, SecondServiceRemovesItselfAndTheFirstKeepsServing) {
    CloudService* first = StartTestService();
    engine::Ref<CloudService> second(StartTestService());
    EXPECT_EQ(CloudService::Registered(), first);
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(CloudService::Registered(), first);
    EXPECT_TRUE(first->Initialised());
    EXPECT_TRUE(first->GetSyncCloud()->Save("Id", kestrel::CloudMetadata::Create("1.0"), Text("x"), nullptr));
}

TEST_F(CloudServiceTest, ProviderIsFoundOnlyUnderTheTypeItWasAddedAs) {
    auto platform = std::make_shared<kestrel::EditorConfig>();
    CloudService* service = StartService(MakeConfig(platform));
    EXPECT_NE(service->GetSystem<kestrel::BaseCloudSystem>(), nullptr);
    EXPECT_EQ(service->GetSystem<kestrel::EditorBaseCloudSystem>(), nullptr);
    EXPECT_EQ(service->GetBaseCloud()->Name(), "EditorCloudSystem");
    EXPECT_EQ(service->GetComponentData<kestrel::BaseCloudConfig>(), platform.get());
    EXPECT_NE(service->GetSystem<kestrel::CloudFileSystem>(), nullptr);
}

TEST_F(CloudServiceTest, ConfigurationFromTheResourcesIsUsedWhenTheSceneGivesNone) {
    fs::create_directories(_folder / "resources");
    std::ofstream(_folder / "resources" / "Kestrel Cloud Config.json")
        << R"({"platformConfig":{"type":"EditorConfig","failProbability":0.25},"SaveFileExtension":".dat",
              "defaultSaveSlotsSize":3,"metaDataVersion":"7.1"})";
    CloudService* service = StartService(nullptr);
    ASSERT_TRUE(service->Initialised());
    EXPECT_EQ(service->GetCloudConfig()->SaveFileExtension, "dat");
    EXPECT_EQ(service->GetSaveSlots()->Count(), 3);
    EXPECT_FLOAT_EQ(dynamic_cast<kestrel::EditorConfig*>(service->GetCloudConfig()->platformConfig.get())->failProbability,
                    0.25f);
    EXPECT_EQ(kestrel::CloudMetadata::Create()->GetString("Version", ""), "7.1");
}

TEST_F(CloudServiceTest, ConfigurationGivenInTheSceneFieldsWinsOverTheResources) {
    engine::GameObject* object = engine::GameObject::Create("Cloud");
    object->SetActive(false);
    auto* service = object->AddComponent<CloudService>();
    const engine::Json fields = engine::Json::parse(
        R"({"_config":{"platformConfig":{"type":"OfflineConfig"},"defaultSaveSlotsSize":2,"maxUploadLimit":0}})");
    engine::Archive reader = engine::Archive::Reader(fields, "CloudService");
    service->Serialize(reader);
    object->SetActive(true);
    ASSERT_TRUE(service->Initialised());
    EXPECT_EQ(service->GetSaveSlots()->Count(), 2);
    EXPECT_EQ(service->GetCloudConfig()->maxUploadLimit, 1);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "maxUploadLimit must be at least 1"));
}

TEST_F(CloudServiceTest, AuthenticateWithoutAnyConfigurationFailsItsCallbackOnce) {
    CloudService* service = StartService(nullptr);
    EXPECT_FALSE(service->Initialised());
    AuthResult result;
    service->Authenticate(Record(result));
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.code, ResultCode::Failure);
    EXPECT_FALSE(service->IsAuthenticated());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "no account system"));
}

TEST_F(CloudServiceTest, FirstAccountOnADeviceLivesInTheDefaultFolder) {
    CloudService* service = StartTestService();
    std::vector<std::pair<std::string, std::string>> events;
    service->OnAccountChanged().Add([&](const std::string& previous, const std::string& next) {
        events.emplace_back(previous, next);
    });
    AuthResult result;
    service->Authenticate(Record(result));
    EXPECT_EQ(result.code, ResultCode::Success);
    EXPECT_EQ(result.data.accountId, "PlayerA");
    EXPECT_EQ(result.data.previousAccountId, "");
    EXPECT_EQ(engine::PlayerPrefs::GetString("DEFAULT_ACCOUNT_KEY"), "PlayerA");
    EXPECT_EQ(engine::PlayerPrefs::GetString("CURRENT_ACCOUNT_KEY"), "PlayerA");
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"", "PlayerA"}}));
    service->ResetAndReinitialise();
    EXPECT_EQ(fs::path(service->GetPersistentDataPath()), CloudRoot() / "Default");

    // Same account again: no switch, no preferences write, the event still fires.
    fs::remove(fs::path(service->GetPreferencesPath()));
    service->Authenticate(Record(result));
    EXPECT_EQ(result.code, ResultCode::Success);
    EXPECT_FALSE(fs::exists(service->GetPreferencesPath()));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(CloudServiceTest, SwitchingAccountsMovesBetweenFoldersAndSavesThePreviousPreferences) {
    CloudService* service = StartTestService();
    service->Authenticate(nullptr);
    service->ResetAndReinitialise();
    auto* preferences = service->GetComponentData<kestrel::CloudPreferences>();
    preferences->SetChangeTag("SaveSlot1_1", "tag-of-A");

    std::vector<std::pair<std::string, std::string>> events;
    service->OnAccountChanged().Add([&](const std::string& previous, const std::string& next) {
        events.emplace_back(previous, next);
        if (!previous.empty() && previous != next) {
            service->ResetAndReinitialise();
        }
    });
    TestAccountSystem::account = "PlayerB";
    AuthResult result;
    service->Authenticate(Record(result));
    EXPECT_EQ(result.code, ResultCode::SuccessWithConflict);
    EXPECT_EQ(result.data.previousAccountId, "PlayerA");
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"PlayerA", "PlayerB"}}));
    EXPECT_EQ(fs::path(service->GetPersistentDataPath()), CloudRoot() / "PlayerB");
    EXPECT_FALSE(service->GetComponentData<kestrel::CloudPreferences>()->HasChangeTag("SaveSlot1_1"));
    // A's preferences went into A's folder before the switch.
    std::string text;
    ASSERT_TRUE(kestrel::CloudFileUtils::FileReadText(
        (CloudRoot() / "Default" / "Preferences" / "Preferences.dat").string(), text));
    EXPECT_NE(text.find("tag-of-A"), std::string::npos);

    TestAccountSystem::account = "PlayerA";
    service->Authenticate(nullptr);
    EXPECT_EQ(fs::path(service->GetPersistentDataPath()), CloudRoot() / "Default");
    EXPECT_EQ(service->GetComponentData<kestrel::CloudPreferences>()->GetChangeTag("SaveSlot1_1"), "tag-of-A");
}

TEST_F(CloudServiceTest, AccountIdsThatCannotNameAFolderAreRefused) {
    CloudService* service = StartTestService();
    service->Authenticate(nullptr);
    for (const std::string& id : {std::string(""), std::string(".."), std::string("../B"), std::string("a/b"),
                                  std::string("/root"), std::string("x\\y")}) {
        SCOPED_TRACE(id);
        TestAccountSystem::account = id;
        AuthResult result;
        service->Authenticate(Record(result));
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.code, ResultCode::Failure);
        EXPECT_EQ(engine::PlayerPrefs::GetString("CURRENT_ACCOUNT_KEY"), "PlayerA");
    }
    // A stored id that was tampered with never becomes a path either.
    engine::PlayerPrefs::SetString("CURRENT_ACCOUNT_KEY", "../../elsewhere");
    service->ResetAndReinitialise();
    EXPECT_EQ(fs::path(service->GetPersistentDataPath()), CloudRoot() / "Default");
}

TEST_F(CloudServiceTest, CacheFolderAndInterruptedWritesAreClearedOnEveryStart) {
    CloudService* service = StartTestService();
    const fs::path account = CloudRoot() / "Default";
    std::ofstream(account / "CloudSaveCache" / "SaveSlot1_1.sav") << "cached";
    std::ofstream(account / ".SaveSlot1_1.sav.tmp-99-0") << "torn";
    service->ResetAndReinitialise();
    EXPECT_TRUE(fs::is_directory(account / "CloudSaveCache"));
    EXPECT_TRUE(fs::is_empty(account / "CloudSaveCache"));
    EXPECT_FALSE(fs::exists(account / ".SaveSlot1_1.sav.tmp-99-0"));
    EXPECT_TRUE(fs::is_directory(account / "Preferences"));
}

TEST_F(CloudServiceTest, PauseWritesPreferencesBeforeAnyAuthenticationAndResumeRechecksOnlyAfterOne) {
    TestAccountSystem* account = nullptr;
    auto platform = std::make_shared<TestPlatformConfig>();
    platform->makeAccount = [&account](CloudService* service) {
        auto made = std::make_shared<TestAccountSystem>(service);
        account = made.get();
        return made;
    };
    CloudService* service = StartService(MakeConfig(platform));
    const fs::path preferences = service->GetPreferencesPath();
    fs::remove(preferences);
    eng().SetApplicationPause(true);
    EXPECT_TRUE(fs::exists(preferences));
    eng().SetApplicationPause(false);
    EXPECT_EQ(account->authenticateCalls, 0);

    service->Authenticate(nullptr);
    eng().SetApplicationPause(true);
    eng().SetApplicationPause(false);
    EXPECT_EQ(account->authenticateCalls, 2);
}

TEST_F(CloudServiceTest, ClearPersistentDataEmptiesTheAccountFolderAndTheIndex) {
    CloudService* service = StartTestService();
    ASSERT_TRUE(service->GetSyncCloud()->Save("A", kestrel::CloudMetadata::Create("1.0"), Text("x"), nullptr));
    service->ClearPersistentData();
    EXPECT_TRUE(service->GetSyncCloud()->GetIds().empty());
    EXPECT_FALSE(fs::exists(CloudRoot() / "Default" / "A.sav"));
    EXPECT_TRUE(fs::is_directory(CloudRoot() / "Default" / "CloudSaveCache"));
}

TEST_F(CloudServiceTest, OfflineServiceSavesLocallyAndAnswersEveryRequestAtOnce) {
    CloudService* service = StartService(MakeConfig(std::make_shared<kestrel::OfflineConfig>()));
    AuthResult auth;
    service->Authenticate(Record(auth));
    EXPECT_EQ(auth.code, ResultCode::Failure);
    EXPECT_EQ(fs::path(service->GetPersistentDataPath()), CloudRoot() / "Default");

    kestrel::ISaveSlotSystem* slots = service->GetSaveSlots();
    std::vector<ResultCode> answers;
    const auto record = [&answers](ResultCode code, const std::vector<std::string>&) { answers.push_back(code); };
    EXPECT_TRUE(slots->Save(slots->SaveSlots()[0].get(), Text("save"), 0, record));
    slots->SyncSlots(record);
    slots->Delete(slots->SaveSlots()[1].get(), record);
    EXPECT_EQ(answers, (std::vector<ResultCode>{ResultCode::Success, ResultCode::Success, ResultCode::Success}));
    EXPECT_EQ(Text(*slots->GetData(slots->SaveSlots()[0].get(), 0)), "save");

    // A direct provider call cannot wait for ever either.
    ResultCode direct = ResultCode::Success;
    service->GetBaseCloud()->Fetch(kestrel::CloudFileData("SaveSlot1_1"),
                                   [&direct](ResultCode code, const kestrel::CloudResponseData&) { direct = code; });
    EXPECT_EQ(direct, ResultCode::FailureNoNetwork);
}

TEST_F(CloudServiceTest, EditorAccountPositionOutsideTheListReadsAsTheFirstAccount) {
    for (int stored : {-1, 4, 99}) {
        engine::PlayerPrefs::SetInt(kestrel::EditorAccountSystem::EDITOR_TEST_ACCOUNT_KEY, stored);
        EXPECT_EQ(kestrel::EditorAccountSystem::GetTestAccountName(), "EditorAccount") << stored;
    }
    engine::PlayerPrefs::SetInt(kestrel::EditorAccountSystem::EDITOR_TEST_ACCOUNT_KEY, 3);
    EXPECT_EQ(kestrel::EditorAccountSystem::GetTestAccountName(), "EditorAccount4");

    CloudService* service = StartService(MakeConfig(std::make_shared<kestrel::EditorConfig>()));
    auto* account = dynamic_cast<kestrel::EditorAccountSystem*>(service->GetAccountSystem());
    service->Authenticate(nullptr);
    account->TriggerAccountChange();
    EXPECT_EQ(service->AccountId(), "EditorAccount");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(kestrel::EditorAccountSystem::EDITOR_TEST_ACCOUNT_KEY), 0);
}

TEST_F(CloudServiceTest, SimulatedProviderWithCertainConflictFailsTheCommitThenReportsTheConflict) {
    auto platform = std::make_shared<kestrel::EditorConfig>();
    platform->failProbability = 0.0f;
    platform->conflictProbability = 1.0f;
    CloudService* service = StartService(MakeConfig(platform));
    std::vector<std::string> conflicts;
    service->GetSyncCloud()->OnConflict().Add([&](const std::string& id) { conflicts.push_back(id); });
    int calls = 0;
    ResultCode answer = ResultCode::Success;
    ASSERT_TRUE(service->GetSyncCloud()->Save("SaveSlot1_1", kestrel::CloudMetadata::Create("1.0"), Text("mine"),
                                              [&](ResultCode code, const std::vector<std::string>&) {
                                                  ++calls;
                                                  answer = code;
                                              }));
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 60));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, ResultCode::Failure);
    EXPECT_EQ(conflicts, std::vector<std::string>{"SaveSlot1_1"});
    EXPECT_TRUE(fs::exists(CloudRoot() / "Default" / "SaveSlot1_1_conflictCopy"));
    EXPECT_TRUE(service->GetSyncCloud()->HasConflict("SaveSlot1_1"));
}

TEST_F(CloudServiceTest, SimulatedProviderRoundTripsASaveThroughItsCloudCopy) {
    auto platform = std::make_shared<kestrel::EditorConfig>();
    platform->failProbability = 0.0f;
    platform->conflictProbability = 0.0f;
    CloudService* service = StartService(MakeConfig(platform));
    kestrel::ISaveSlotSystem* slots = service->GetSaveSlots();
    ResultCode saved = ResultCode::Failure;
    slots->Save(slots->SaveSlots()[0].get(), Text("round trip"), 0,
                [&](ResultCode code, const std::vector<std::string>&) { saved = code; });
    ASSERT_TRUE(RunUntil([&] { return saved == ResultCode::Success; }, 60));
    const fs::path cloudCopy = CloudRoot() / "Default" / "SaveSlot1_1_cloudCopy";
    EXPECT_EQ(ReadBack(cloudCopy), ReadBack(CloudRoot() / "Default" / "SaveSlot1_1.sav"));
    EXPECT_TRUE(service->GetComponentData<kestrel::CloudPreferences>()->HasChangeTag("SaveSlot1_1"));
}

} // namespace
} // namespace cloudtest
