// Reminders for the challenges that are not released yet, as the desktop
// notifier records them, and the profile languages the game maps to its own.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/platform/DesktopNotifier.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/ScheduledPushNotification.h"
#include "game/MetaGame/VirelQuorviaProfileChangeListener.h"
#include "tests/support/MatchHarness.h"

namespace {

using engine::DesktopNotifier;

// Checks which challenges get a scheduled reminder and with what text, and how profile language
// codes map to the game's. The fixture builds the reminder component from a JSON template, gives
// it a challenge list, runs two frames and reads back what DesktopNotifier holds. That record is
// static and shared between tests, so it is reset before and after each one that uses the fixture.
// The language test at the end needs no fixture.
class Reminders : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        DesktopNotifier::ResetForTests();
        AddSaveService();
    }
    void TearDown() override {
        MatchHarness::TearDown();
        // Reset after the base teardown, so that anything scheduled while the harness shuts down
        // is cleared too.
        DesktopNotifier::ResetForTests();
    }

    // The reminder component as a designer sets it up, over these challenges.
    virel::ScheduledPushNotification* AddReminders(const engine::Json& challenges) {
        // Each text is a reference to a table and a key; the tests below check the resolved
        // wording.
        auto text = [](const std::string& key) { return engine::Json{{"table", "LobbyTable"}, {"key", key}}; };
        engine::TemplateAsset asset{"Reminders", "test", engine::Json{
            {"name", "Reminders"},
            {"components", engine::Json::array({engine::Json{
                {"type", "ScheduledPushNotification"},
                {"fields", {{"_titleChallengeNormal", text("push_challenge_title")},
                            {"_mainChallengeNormal", text("push_challenge_main")},
                            {"_titleChallengeWithAbility", text("push_challenge_ability_title")},
                            {"_mainChallengeWithAbility", text("push_challenge_ability_main")},
                            {"_titleChallengeWithMemoria", text("push_challenge_memoria_title")},
                            {"_mainChallengeWithMemoria", text("push_challenge_memoria_main")},
                            {"_titleJustAbility", text("push_ability_title")},
                            {"_mainJustAbility", text("push_ability_main")},
                            {"_titleJustMemoria", text("push_memoria_title")},
                            {"_mainJustMemoria", text("push_memoria_main")},
                            {"_memoriaDefinitions", "memoria/MemoriaDefinitions"},
                            {"_abilityDefinitions", "abilities/AbilityDefinitions"}}}}})}}};
        engine::GameObject* object = engine::Templates::Instantiate(asset);
        auto* reminders = object->GetComponent<virel::ScheduledPushNotification>();
        // The challenges are handed over before the first frames run. The tests read the schedule
        // right after this method, so it must be complete within these two frames.
        reminders->SetChallengeDefinitions(virel::ChallengeDefinitions::FromJson(challenges, "test"));
        Frames(2);
        return reminders;
    }

    static engine::Json Challenge(const std::string& key, engine::Json extra) {
        engine::Json entry = {{"Scene", "Level_Courtyard"}, {"UnlockKey", key}, {"CanUnlock", true}, {"IsUnlocked", false},
                              {"UnlockDate_Year", 2027}, {"UnlockDate_Month", 3}, {"UnlockDate_Day", 9},
                              {"UnlockDate_Hour", 14}};
        // Entries in extra replace defaults of the same key: RELEASED turns IsUnlocked from false
        // to true and keeps the shared unlock date.
        entry.update(extra);
        return entry;
    }

    // The order is part of the test, since reminder ids follow it. RELEASED and NEVER carry the
    // same reward as TELEPORT, so only their flags can explain a missing reminder.
    static engine::Json Sets() {
        return {{"ChallengeSets",
                 {{{"DisplayName", "set"},
                   {"ChallengeList",
                    {Challenge("RELEASED", {{"IsUnlocked", true}, {"Ability", "Teleport"}}),
                     Challenge("RECRUIT", {{"RewardCharacter", "Charlie"}}),
                     Challenge("TELEPORT", {{"Ability", "Teleport"}}),
                     Challenge("NEVER", {{"CanUnlock", false}, {"Ability", "Teleport"}}),
                     Challenge("MEMORIA", {{"Memoria", "APOnCatch"}}),
                     Challenge("CUSTOM", {{"Ability", "Teleport"}, {"UseCustomPushNotification", true},
                                          {"CustomPushTitle_GameNotFinished", "Soon"},
                                          {"CustomPushMain_GameNotFinished", "Something new"},
                                          {"CustomPushTitle_GameFinished", "Back"},
                                          {"CustomPushMain_GameFinished", "Come back"}})}}}}}};
    }

    // A snapshot by id, to be taken again after each change. If an id were scheduled twice, the
    // later entry would win.
    static std::map<int, DesktopNotifier::Notification> ById() {
        std::map<int, DesktopNotifier::Notification> byId;
        for (const DesktopNotifier::Notification& n : DesktopNotifier::Scheduled()) {
            byId[n.id] = n;
        }
        return byId;
    }
};

TEST_F(Reminders, OnlyUnreleasedChallengesThatCanUnlockGetARemindAndTheTextFollowsTheReward) {
    AddReminders(Sets());
    // Numbered 1.. in list order: RELEASED 1, RECRUIT 2, TELEPORT 3, NEVER 4, MEMORIA 5, CUSTOM 6.
    auto byId = ById();
    EXPECT_EQ(byId.count(1), 0u) << "released";
    EXPECT_EQ(byId.count(2), 0u) << "only a recruit, before the game is finished";
    EXPECT_EQ(byId.count(4), 0u) << "cannot unlock";
    // The count is checked first because operator[] on a map would insert an empty entry for a
    // missing id.
    ASSERT_EQ(byId.count(3), 1u);
    EXPECT_EQ(byId[3].title, "Teleport awaits");
    EXPECT_EQ(byId[3].text, "Beat the new challenge to unlock Teleport for your runs.");
    EXPECT_EQ(byId[3].channelId, "default");
    // Built from year 2027, month 3, day 9 and hour 14, with minutes and seconds at zero.
    EXPECT_EQ(DesktopNotifier::FormatTime(byId[3].pushTime), "2027-03-09T14:00:00");
    ASSERT_EQ(byId.count(5), 1u);
    // The title shows the memoria's display name, not the APOnCatch id written in the challenge.
    EXPECT_EQ(byId[5].title, "Quick Hands awaits");
    ASSERT_EQ(byId.count(6), 1u);
    // This challenge also has the Teleport ability, but its custom texts take precedence.
    EXPECT_EQ(byId[6].title, "Soon");
    EXPECT_EQ(byId[6].text, "Something new");

    // The game finished: the recruit's challenge gets the plain texts, the others their finished forms.
    save->SetPlayerHasFinishedGame();
    // The flag is saved before the event fires, so a listener that reads the save finds the game
    // finished. No frame follows, so the reminders must be replaced during the call.
    virel::RunManager::OnFinishedGame.Invoke();
    byId = ById();
    ASSERT_EQ(byId.count(2), 1u);
    EXPECT_EQ(byId[2].title, "A new challenge");
    EXPECT_EQ(byId[3].title, "New challenge: Teleport");
    EXPECT_EQ(byId[5].text, "A new challenge is open. Win it and the memoria Quick Hands is yours.");
    EXPECT_EQ(byId[6].title, "Back");
    // Ids 2, 3, 5 and 6. Finishing the game brings in the recruit's challenge, but neither the
    // released one nor the one that cannot unlock.
    EXPECT_EQ(byId.size(), 4u);

    // What a person finds on the disk.
    std::ifstream file(DesktopNotifier::filePath());
    std::stringstream text;
    text << file.rdbuf();
    const engine::Json written = engine::Json::parse(text.str());
    EXPECT_EQ(written["channels"][0]["name"], "General");
    // The file must hold the same four reminders as the list in memory.
    EXPECT_EQ(written["scheduled"].size(), 4u);
}

// Several profile codes share one game code. Plain "es" and "es-MX" become "es-US" while "es-ES"
// becomes "es", both Chinese scripts become "zh-Hant", and "ja-JP" keeps its region where "fr-CA"
// loses it.
TEST(ProfileLanguage, ProfileCodesBecomeTheGamesLanguageCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"es", "es-US"},   {"es-MX", "es-US"}, {"es-ES", "es"},       {"pt-BR", "pt"}, {"pt-PT", "pt"},
        {"zh-Hans", "zh-Hant"}, {"zh-Hant", "zh-Hant"}, {"fr-CA", "fr"}, {"fr", "fr"},   {"en-GB", "en"},
        {"en-US", "en"},   {"de", "de"},       {"ja-JP", "ja-JP"},
    };
    for (const auto& [profile, game] : cases) {
        EXPECT_EQ(virel::VirelQuorviaProfileChangeListener::GameLanguageFor(profile), game) << profile;
    }
}

} // namespace
