// The challenge list's slots over the states the save record can be in: which
// challenge is open, which waits for a date or for the rest of its set, and the
// won effect on the first visit after a win.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Lobby/ChallengeSlotUI.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::ChallengeDefinition;
using virel::ChallengeSlotUI;
using virel::CharacterTypes;

std::shared_ptr<ChallengeDefinition> Challenge(const std::string& key, bool unlocked, int year = 2099,
                                               CharacterTypes reward = CharacterTypes::None) {
    auto challenge = std::make_shared<ChallengeDefinition>();
    challenge->UnlockKey = key;
    challenge->DisplayName = key;
    challenge->Scene = "Level_Courtyard";
    challenge->CanUnlock = true;
    challenge->IsUnlocked = unlocked;
    challenge->UnlockDate_Year = year;
    challenge->RewardCharacter = reward;
    return challenge;
}

// Set A: two open challenges and a last one; set B: three not yet released; set C: one announced only.
class ChallengeSlots : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        auto definitions = std::make_shared<virel::ChallengeDefinitions>();
        definitions->ChallengeSets.push_back(
            {"A", {Challenge("A1", true, 2022, CharacterTypes::Lu), Challenge("A2", true), Challenge("A3", true)}});
        definitions->ChallengeSets.push_back({"B", {Challenge("B1", false), Challenge("B2", false), Challenge("B3", false)}});
        auto announced = Challenge("C1", false);
        announced->CanUnlock = false;
        definitions->ChallengeSets.push_back({"C", {announced}});
        definitions->NumberChallenges();

        engine::GameObject* root = engine::GameObject::Create("Interface");
        root->AddComponent<engine::ui::Canvas>();
        root->AddComponent<engine::ui::GraphicRaycaster>();
        engine::GameObject* object = engine::GameObject::Create("ChallengeList");
        object->transform()->SetParent(root->transform(), false);
        object->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        object->SetActive(false);
        list = object->AddComponent<virel::ChallengeListCanvas>();
        const engine::Json fields = {
            {"_locaStrings",
             {{"ResolveAllPrevious", {{"table", "LobbyTable"}, {"key", "slot_resolve_previous"}}},
              {"ComingSoon", {{"table", "LobbyTable"}, {"key", "slot_coming_soon"}}},
              {"UnlockInDays", {{"table", "LobbyTable"}, {"key", "slot_unlock_days"}}},
              {"UnlockInHours", {{"table", "LobbyTable"}, {"key", "slot_unlock_hours"}}},
              {"UnlockInMinutes", {{"table", "LobbyTable"}, {"key", "slot_unlock_minutes"}}},
              {"UnlockInSeconds", {{"table", "LobbyTable"}, {"key", "slot_unlock_seconds"}}}}},
            {"_wonEffectTemplate", "test/ChallengeWonEffect"}};
        engine::Archive reader = engine::Archive::Reader(fields, "challenge list test");
        list->Serialize(reader);
        list->SetDefinitions(definitions);
        engine::Templates::Register("test/ChallengeWonEffect",
                                    {{"name", "WonEffect"}, {"components", {{{"type", "RectTransform"}}}}});
    }

    void Visit() {
        list->Show();
        Frames(1);
    }
    void Leave() {
        list->Hide();
        Frames(1);
    }
    void Won(const std::string& key) { save->TrySetKeyword(key + ChallengeDefinition::CHALLENGE_WON_SUFFIX, false); }
    std::string Icon(const std::string& key) const { return list->SlotOf(key)->IconSprite(); }
    std::string Label(const std::string& key) const { return list->SlotOf(key)->Label()->text(); }

    virel::ChallengeListCanvas* list = nullptr;
};

TEST_F(ChallengeSlots, AFreshRecordOpensTheSetsFirstSlotsAndCountsDownOnlyTheNextRelease) {
    Visit();
    struct Case {
        const char* key;
        const char* icon;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"A1", "ChallengeIcons/NewCharacter", "A1"},
        {"A2", "ChallengeIcons/New", "A2"},
        {"A3", "ChallengeIcons/Locked", "Win the others first"},
        // The locked last slot of A lets B's first count down; the one after it is only coming.
        {"B1", "ChallengeIcons/TimeLocked", ""},
        {"B2", "ChallengeIcons/ComingSoon", "Coming soon"},
        {"B3", "ChallengeIcons/Locked", "Win the others first"},
        {"C1", "ChallengeIcons/ComingSoon", "Coming soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Icon(c.key), c.icon);
        if (std::string(c.key) != "B1") {
            EXPECT_EQ(Label(c.key), c.label);
        }
    }
    EXPECT_EQ(Label("B1").rfind("Opens in ", 0), 0u) << Label("B1");
    EXPECT_NE(Label("B1").find(" days"), std::string::npos) << "the largest unit only: " << Label("B1");
}

TEST_F(ChallengeSlots, PlayedAndSavedChallengesShowItAndTheLastOpensOnceTheOthersAreWon) {
    save->TrySetKeyword("A1", false);
    save->saveData()->SavedChallengeKey = "A2";
    Visit();
    EXPECT_EQ(Icon("A1"), "ChallengeIcons/PlayedCharacter");
    EXPECT_TRUE(list->SlotOf("A2")->SaveGameIcon()->activeSelf()) << "its match is saved half-played";
    EXPECT_FALSE(list->SlotOf("A1")->SaveGameIcon()->activeSelf());
    Leave();

    Won("A1");
    Visit();
    EXPECT_EQ(Icon("A3"), "ChallengeIcons/Locked") << "one earlier challenge is still unwon";
    Leave();
    Won("A2");
    Visit();
    EXPECT_EQ(Icon("A3"), "ChallengeIcons/New");
    EXPECT_EQ(Icon("B1"), "ChallengeIcons/TimeLocked") << "an open slot before it still lets it count down";
}

TEST_F(ChallengeSlots, AWinShowsItsEffectOnTheFirstVisitAfterItAndNotAgain) {
    Visit();
    EXPECT_EQ(list->SlotOf("A2")->CompletedIconEffect(), nullptr);
    Leave();
    Won("A2");
    Visit();
    EXPECT_EQ(Icon("A2"), "Interface/Checkmark");
    EXPECT_TRUE(RunUntil([&] { return list->SlotOf("A2")->CompletedIconEffect() != nullptr; }, 40))
        << "after its short delay";
    EXPECT_EQ(list->SlotOf("A1")->CompletedIconEffect(), nullptr);
    Leave();
    EXPECT_EQ(list->SlotOf("A2")->CompletedIconEffect(), nullptr) << "leaving the list takes the effect away";
    Visit();
    Frames(60);
    EXPECT_EQ(Icon("A2"), "Interface/Checkmark");
    EXPECT_EQ(list->SlotOf("A2")->CompletedIconEffect(), nullptr) << "the next visit shows the resolved icon alone";
}

} // namespace
} // namespace vtest
