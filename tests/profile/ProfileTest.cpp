// The character profile on a real match, opened and closed by simulated touches
// from each screen that leads to it: the match HUD, the loadout's pages and the
// recruit popup.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/UI/Utils/ColourGradientImage.h"
#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::CharacterTypes;
using virel::MatchProfileCanvas;
using virel::PawnHandler;
using virel::Team;

class Profile : public MatchHarness {
protected:
    void TearDown() override {
        sim.reset();
        MatchHarness::TearDown();
    }
    // A story match on OpenField with the heroine and Lu; started when asked, else left on its loadout.
    bool Open(bool start) {
        AddSaveService();
        save->Roster() = {CharacterTypes::Lu, CharacterTypes::Sun};
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu};
        if (!LoadMatchAsset("OpenField") || (start && !StartMatch())) {
            return false;
        }
        if (!RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10)) {
            return false;
        }
        Frames(2);
        canvases = kestrel::Service<virel::CanvasManager>::Instance();
        profile = dynamic_cast<MatchProfileCanvas*>(canvases->MatchProfileCanvas());
        sim.emplace();
        sim->AddTouchscreen();
        Frames(1);
        return profile != nullptr;
    }
    static glm::vec2 CentreOf(engine::Component* element) {
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    }
    void TapAt(glm::vec2 at) {
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    void Tap(engine::Component* element) {
        ASSERT_TRUE(element->gameObject()->activeInHierarchy()) << element->gameObject()->name() << " is not shown";
        TapAt(CentreOf(element));
    }
    bool ProfileShown() {
        return RunUntil([this] { return canvases->CurrentScreenCanvas() == profile && profile->IsShowing(); }, 120);
    }
    PawnHandler* PawnOf(CharacterTypes type) const {
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            if (pawn->CharacterType == type) {
                return pawn;
            }
        }
        return nullptr;
    }
    // Lu's definition with other rewards and story, handed to the interface.
    void ReplaceLu(const engine::Json& rewards, bool withStory) {
        auto list = std::make_shared<virel::CharacterDefinitionList>(*canvases->CharacterDefinitions());
        std::optional<engine::Json> document = engine::Resources::LoadJson("characters/Lu");
        ASSERT_TRUE(document.has_value());
        (*document)["LevelRewards"] = rewards;
        if (!withStory) {
            document->erase("_storyLocalizedString");
        }
        std::string error;
        auto lu = virel::CharacterDefAsset::FromJson(*document, "Lu", &error);
        ASSERT_NE(lu, nullptr) << error;
        list->SetDefinition(CharacterTypes::Lu, lu);
        canvases->SetCharacterDefinitions(list);
    }

    std::optional<engine::InputSimulator> sim;
    virel::CanvasManager* canvases = nullptr;
    MatchProfileCanvas* profile = nullptr;
};

TEST_F(Profile, TheHudsButtonShowsTheSelectedPawnPausesTheGameAndClosesBackToTheHud) {
    ASSERT_TRUE(Open(true));
    auto* hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->CurrentScreenCanvas());
    ASSERT_NE(hud, nullptr);
    PawnHandler* lu = PawnOf(CharacterTypes::Lu);
    ASSERT_NE(lu, nullptr);
    TapAt(ScreenOf(lu->transform()->position()));
    ASSERT_EQ(kestrel::Service<virel::BoardManager>::Instance()->SelectedPawn(), lu);
    Tap(hud->MatchProfileButton());
    ASSERT_TRUE(ProfileShown());

    EXPECT_EQ(profile->ShownCharacter(), CharacterTypes::Lu);
    EXPECT_EQ(profile->ShownAbility(), lu->GetAbilityType());
    EXPECT_EQ(profile->CharacterNameText()->text(), "Lu");
    EXPECT_EQ(profile->MaxHealthText()->text(), std::to_string(lu->MaxHP()));
    EXPECT_EQ(profile->MoveRangeText()->text(), std::to_string(lu->MovementRange));
    EXPECT_FALSE(profile->AbilityNameText()->text().empty()) << "the ability by its localised name";
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "the profile pauses the match";
    EXPECT_EQ(profile->OpenTabConfig(), &profile->AbilityTab());
    EXPECT_FALSE(profile->MemoriaTab().button->interactable()) << "Lu wears no memoria at level 1";

    Tap(profile->StoryTab().button.get());
    EXPECT_EQ(profile->OpenTabConfig(), &profile->StoryTab());
    EXPECT_TRUE(profile->StoryTab().tabGroup->activeSelf());
    EXPECT_FALSE(profile->AbilityTab().tabGroup->activeSelf());
    EXPECT_NE(profile->StoryText()->text().find("Lu builds things"), std::string::npos);
    Tap(profile->MemoriaTab().button.get());
    EXPECT_EQ(profile->OpenTabConfig(), &profile->StoryTab()) << "a locked tab does not open";

    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == hud; }, 120));
    EXPECT_FALSE(profile->IsShowing());
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    // Opened again it starts on the ability tab.
    TapAt(ScreenOf(lu->transform()->position()));
    Tap(hud->MatchProfileButton());
    ASSERT_TRUE(ProfileShown());
    EXPECT_EQ(profile->OpenTabConfig(), &profile->AbilityTab());
}

TEST_F(Profile, TheOpenTabIsTheBrightestAndTheClosedOnesAreDimmed) {
    ASSERT_TRUE(Open(true));
    auto* hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->CurrentScreenCanvas());
    ASSERT_NE(hud, nullptr);
    PawnHandler* lu = PawnOf(CharacterTypes::Lu);
    ASSERT_NE(lu, nullptr);
    TapAt(ScreenOf(lu->transform()->position()));
    Tap(hud->MatchProfileButton());
    ASSERT_TRUE(ProfileShown());
    // The tint over the button at its brightest and darkest ends.
    auto brightness = [](const virel::MatchProfileCanvas::TabButtonConfig& tab) {
        const virel::ColourGradientImage* gradient = tab._colourGradient.get();
        auto luma = [](const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        return std::pair{luma(gradient->GradientStart()), luma(gradient->GradientEnd())};
    };
    for (const bool story : {false, true}) {
        if (story) {
            Tap(profile->StoryTab().button.get());
        }
        const auto& open = story ? profile->StoryTab() : profile->AbilityTab();
        const auto& closed = story ? profile->AbilityTab() : profile->StoryTab();
        ASSERT_EQ(profile->OpenTabConfig(), &open);
        const auto [openTop, openBottom] = brightness(open);
        const auto [closedTop, closedBottom] = brightness(closed);
        EXPECT_GT(openTop, closedTop + 0.2f) << (story ? "story open" : "ability open");
        EXPECT_GT(openBottom, closedBottom + 0.2f) << (story ? "story open" : "ability open");
    }
}

TEST_F(Profile, TheRecruitPopupsInfoShowsTheRecruitAndClosingGivesThePopupBack) {
    ASSERT_TRUE(Open(true));
    auto* popup = canvases->ShowCustomPopup<virel::AllyRecruitScreen>("ui/AllyRecruitPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    popup->SetUpWithCharacter(CharacterTypes::Sun, false);
    Frames(2);
    engine::Transform* info = popup->transform()->Find("Panel/InfoButton");
    ASSERT_NE(info, nullptr);
    Tap(info->gameObject()->GetComponent<engine::ui::RectTransform>());
    ASSERT_TRUE(ProfileShown());
    EXPECT_EQ(profile->ShownCharacter(), CharacterTypes::Sun) << "the recruit, not the selected pawn";
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(MatchProfileCanvas::HasOverride());

    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeSelf(); }, 120));
    EXPECT_EQ(canvases->CurrentScreenCanvas(), nullptr) << "the popup stands alone again";
    EXPECT_FALSE(MatchProfileCanvas::HasOverride()) << "closing clears the override";
}

// With the input layer the game starts before its first scene, so the action maps exist.
class ProfileWithInput : public Profile {
protected:
    void SetUp() override {
        Profile::SetUp();
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
    }
    void TearDown() override {
        Profile::TearDown();
        virel::VirelInput::ResetForTests();
    }
};

TEST_F(ProfileWithInput, TheRecruitPopupOpensTheRecruitsProfileFromTheGamepadsSecondaryButton) {
    ASSERT_TRUE(Open(true));
    auto* pad = sim->AddGamepad("XInputController", true);
    ASSERT_NE(pad, nullptr);
    Frames(1);
    auto* popup = canvases->ShowCustomPopup<virel::AllyRecruitScreen>("ui/AllyRecruitPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    popup->SetUpWithCharacter(CharacterTypes::Sun, false);
    Frames(2);
    sim->Press(pad->buttonWest());
    Frames(1);
    sim->Release(pad->buttonWest());
    ASSERT_TRUE(ProfileShown()) << "the secondary button stands in for the info button";
    EXPECT_EQ(profile->ShownCharacter(), CharacterTypes::Sun);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeSelf(); }, 120));
}

TEST_F(Profile, TheLoadoutsSlotAndMapOverviewLeadToTheProfileAndBackToTheSamePage) {
    ASSERT_TRUE(Open(false));
    auto* intro = dynamic_cast<virel::MatchIntroCanvas*>(canvases->CurrentScreenCanvas());
    ASSERT_NE(intro, nullptr) << "the story match opens on its loadout";
    using Page = virel::MatchIntroCanvas::State;
    Tap(intro->MapLoadoutButton());
    ASSERT_TRUE(RunUntil([&] { return intro->CurrentState() == Page::VirelLoadout; }, 120));
    Tap(intro->LoadoutAllyButton());
    ASSERT_TRUE(RunUntil([&] { return intro->CurrentState() == Page::AllySelect; }, 120));
    ASSERT_EQ(intro->SelectedAllyLeft(), CharacterTypes::Lu);
    // Sun goes into the free slot before the visit; the visit must not lose it.
    const auto allies = intro->GetAllies();
    const int sun = static_cast<int>(std::find(allies.begin(), allies.end(), CharacterTypes::Sun) - allies.begin());
    ASSERT_LT(sun, static_cast<int>(allies.size()));
    Tap(intro->AllyButton(sun).Button.get());
    ASSERT_EQ(intro->SelectedAllyRight(), CharacterTypes::Sun);

    Tap(intro->SlotInfoButton(false));
    ASSERT_TRUE(ProfileShown());
    EXPECT_EQ(profile->ShownCharacter(), CharacterTypes::Sun);
    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == intro; }, 120));
    EXPECT_EQ(intro->CurrentState(), Page::AllySelect);
    EXPECT_EQ(intro->SelectedAllyLeft(), CharacterTypes::Lu);
    EXPECT_EQ(intro->SelectedAllyRight(), CharacterTypes::Sun);

    // The map overview: the selected pawn's panel opens its profile, and closing sounds the unmuffle.
    engine::RecordingAudioBackend* recorder = engine::Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    Tap(intro->AllyPageBackButton());
    ASSERT_TRUE(RunUntil([&] { return intro->CurrentState() == Page::VirelLoadout; }, 120));
    Tap(intro->LoadoutMapButton());
    ASSERT_TRUE(RunUntil([&] { return intro->CurrentState() == Page::MapOverview; }, 120));
    // Before the start only the other side stands on the board.
    PawnHandler* opponent = FirstOf(Team::Team2);
    ASSERT_NE(opponent, nullptr) << "the loadout's board shows the opponents";
    TapAt(ScreenOf(opponent->transform()->position()));
    ASSERT_TRUE(RunUntil([&] { return intro->CharacterInfoButton()->gameObject()->activeInHierarchy(); }, 30));
    Tap(intro->CharacterInfoButton());
    ASSERT_TRUE(ProfileShown());
    EXPECT_EQ(profile->ShownCharacter(), opponent->CharacterType);
    recorder->Clear();
    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == intro; }, 120));
    EXPECT_EQ(intro->CurrentState(), Page::MapOverview);
    bool unmuffled = false;
    for (const engine::AudioRecord& record : recorder->records()) {
        unmuffled = unmuffled || record.name == "Play_UI_CloseUnmuffle";
    }
    EXPECT_TRUE(unmuffled);
}

TEST_F(Profile, TabsLockWithoutStoryOrMemoriaAndTheLevelDecidesTheAllysMemoria) {
    ASSERT_TRUE(Open(true));
    ReplaceLu(engine::Json::parse(R"([{"Level": 2, "Type": "MemoriaUnlock", "Value": 2},
        {"Level": 3, "Type": "HPBonus", "Value": 1}])"),
              false);
    const virel::CharacterDefAsset* lu = canvases->CharacterDefinitions()->GetCharacter(CharacterTypes::Lu);
    struct Case {
        int xp;
        bool memoriaLocked;
    };
    const int level2 = lu->GetRequiredXPForLevel(2);
    const Case cases[] = {
        {0, true},           // level 1: the level-2 reward is not there yet
        {level2 - 1, true},  // one short of it: the bar is almost full but capped
        {level2, false},     // level 2: the reward's memoria
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("xp " + std::to_string(c.xp));
        save->SetCharacterXPToZero(CharacterTypes::Lu);
        ASSERT_EQ(save->AddCharacterXP(CharacterTypes::Lu, c.xp), c.xp);
        bool closed = false;
        MatchProfileCanvas::SetOverride(CharacterTypes::Lu, [&closed] { closed = true; }, false);
        canvases->ShowMatchProfileCanvas();
        ASSERT_TRUE(ProfileShown());
        EXPECT_EQ(profile->LevelText()->text(), std::to_string(lu->GetLevelFromXP(c.xp)));
        EXPECT_LE(profile->XPBarFill()->fillAmount(), 0.95f);
        EXPECT_EQ(profile->MemoriaTab().button->interactable(), !c.memoriaLocked);
        EXPECT_EQ(profile->ShownMemoria() == virel::MemoriaTypes::None, c.memoriaLocked);
        EXPECT_FALSE(profile->StoryTab().button->interactable()) << "no story text: the story page is locked";
        EXPECT_EQ(profile->OpenTabConfig(), &profile->AbilityTab());
        EXPECT_TRUE(profile->LevelRoot()->activeSelf());
        if (!c.memoriaLocked) {
            EXPECT_FALSE(profile->MemoriaNameText()->text().empty());
            Tap(profile->MemoriaTab().button.get());
            EXPECT_EQ(profile->OpenTabConfig(), &profile->MemoriaTab());
        }
        Tap(profile->CloseButton());
        ASSERT_TRUE(RunUntil([&] { return closed; }, 120)) << "the override's close action runs";
        EXPECT_FALSE(MatchProfileCanvas::HasOverride());
    }
}

TEST_F(Profile, AChallengeMemberShowsItsOwnValuesWithoutLevelAndAPopupClosesToItsOpener) {
    ASSERT_TRUE(Open(true));
    virel::ChallengeCharacterDefinition member;
    member.Type = CharacterTypes::Sun;
    member.HP = 7;
    member.MovementRange = 5;
    member.Ability = virel::AbilityTypes::None;
    member.Memoria = virel::MemoriaTypes::None;
    virel::GameScreenCanvas* opener = canvases->MatchHudCanvas();
    MatchProfileCanvas::SetChallengeOverride(member, [this, opener] { canvases->ShowCanvas(opener); }, false);
    canvases->ShowMatchProfileCanvasAsPopup();
    ASSERT_TRUE(ProfileShown());
    EXPECT_EQ(profile->ShownCharacter(), CharacterTypes::Sun);
    EXPECT_EQ(profile->MaxHealthText()->text(), "7");
    EXPECT_EQ(profile->MoveRangeText()->text(), "5");
    EXPECT_FALSE(profile->LevelRoot()->activeSelf()) << "a challenge member has no level";
    EXPECT_FALSE(profile->MemoriaTab().button->interactable());
    Tap(profile->CloseButton());
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == opener; }, 120));
    EXPECT_FALSE(MatchProfileCanvas::HasChallengeOverride());
}

} // namespace
} // namespace vtest
