// What the loadout's pages show on their buttons: the mastery bars of the
// ability page, the states of the ally buttons (chosen, free, not recruited,
// knocked out in a nightmare run, a place still to come), the slots' pictures,
// and the nightmare run's hearts of the heroine and the chosen allies.
#include <optional>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Widgets/NightmareHPWidget.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::AbilityTypes;
using virel::CharacterTypes;
using virel::MatchIntroCanvas;
using Page = MatchIntroCanvas::State;
constexpr CharacterTypes Lu = CharacterTypes::Lu;
constexpr CharacterTypes Sun = CharacterTypes::Sun;
constexpr CharacterTypes James = CharacterTypes::James;

class LoadoutPages : public vtest::MatchHarness {
protected:
    // OpenField has three player start tiles: two allies.
    MatchIntroCanvas* Intro(std::vector<CharacterTypes> roster, std::vector<CharacterTypes> lineup, bool nightmare = false) {
        AddSaveService();
        save->Roster() = std::move(roster);
        save->Lineup() = std::move(lineup);
        if (nightmare) {
            save->saveData()->NightmareRun = true;
            save->saveData()->NightmareRunData.emplace();
        }
        EXPECT_TRUE(LoadMatchAsset("OpenField"));
        EXPECT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
        Frames(2);
        auto* intro = dynamic_cast<MatchIntroCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
        EXPECT_NE(intro, nullptr) << "the story match opens on its loadout";
        return intro;
    }
    static int IndexOf(MatchIntroCanvas* intro, CharacterTypes ally) {
        const auto allies = intro->GetAllies();
        return static_cast<int>(std::find(allies.begin(), allies.end(), ally) - allies.begin());
    }
    static bool On(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
    // Full hearts and shown hearts of a nightmare widget.
    static std::pair<int, int> Hearts(const virel::NightmareHPWidget* widget) {
        int full = 0;
        int shown = 0;
        for (const engine::Ref<engine::ui::Text>& text : widget->Texts()) {
            if (text && text->gameObject()->activeSelf()) {
                ++shown;
                full += text->text() == "\u2665" ? 1 : 0;
            }
        }
        return {full, shown};
    }
};

TEST_F(LoadoutPages, MasteryBarsShowProgressTowardsTheTargetAndPlacesBeyondTheListAreHidden) {
    AddRunService();
    MatchIntroCanvas* intro = Intro({Lu}, {CharacterTypes::Virel, Lu});
    ASSERT_NE(intro, nullptr);
    save->GetAcquiredVirelAbilities() = {AbilityTypes::PowerShot, AbilityTypes::ExplodingThrow, AbilityTypes::Teleport};
    unsigned current = 0;
    unsigned target = 0;
    save->GetAbilityMasteries() = {{AbilityTypes::PowerShot, 6}, {AbilityTypes::ExplodingThrow, 40}};
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    ASSERT_EQ(target, 12u) << "the mastery table gives the target";
    save->SetVirelAbility(AbilityTypes::ExplodingThrow);
    intro->SetState(Page::AbilitySelect);

    struct Case {
        int index;
        float fill;
        bool selected;
    };
    for (const Case& c : {Case{0, 0.5f, false}, Case{1, 1.0f, true}, Case{2, 0.0f, false}}) {
        const virel::AbilitySelectButton& button = intro->AbilityButton(c.index);
        ASSERT_FALSE(button.MasteryIndicators.empty());
        EXPECT_FLOAT_EQ(button.MasteryIndicators[0]->fillAmount(), c.fill) << "button " << c.index;
        EXPECT_EQ(On(button.SelectedContent), c.selected) << "button " << c.index;
        EXPECT_EQ(On(button.AvailableContent), !c.selected) << "button " << c.index;
        EXPECT_FALSE(On(button.HiddenContent));
        EXPECT_TRUE(button.Button->interactable());
    }
    const virel::AbilitySelectButton& beyond = intro->AbilityButton(3);
    EXPECT_FALSE(beyond.Button->interactable());
    EXPECT_TRUE(On(beyond.HiddenContent));
    EXPECT_FALSE(On(beyond.SelectedContent) || On(beyond.AvailableContent) || On(beyond.Notification));
}

TEST_F(LoadoutPages, AllyButtonsShowWhoCanBeChosenAndTheSlotsShowTheChosenAllies) {
    MatchIntroCanvas* intro = Intro({Lu, Sun, James}, {CharacterTypes::Virel, Lu}, true);
    ASSERT_NE(intro, nullptr);
    virel::NightmareData* nightmare = save->GetNightmareData();
    nightmare->AddEntry(Lu, 1);
    nightmare->AddEntry(Sun, 0);
    nightmare->AddEntry(James, 2);
    nightmare->AddEntry(CharacterTypes::Virel, 3);
    intro->LoadLineup();
    ASSERT_EQ(intro->GetRequiredAllyCount(), 2) << "three start tiles, and the heroine and two allies still standing";
    intro->SetState(Page::AllySelect);

    const std::vector<CharacterTypes> allies = intro->GetAllies();
    ASSERT_LT(allies.size(), static_cast<std::size_t>(MatchIntroCanvas::kAllyButtonCount)) << "a place is left for allies to come";
    const virel::AllySelectButton& lu = intro->AllyButton(IndexOf(intro, Lu));
    EXPECT_TRUE(On(lu.SelectedContent)) << "Lu sits in the left slot";
    EXPECT_TRUE(lu.Button->interactable());
    const virel::AllySelectButton& sun = intro->AllyButton(IndexOf(intro, Sun));
    EXPECT_FALSE(sun.Button->interactable()) << "knocked out in this nightmare run";
    EXPECT_TRUE(On(sun.NightmareKO));
    EXPECT_FALSE(On(sun.AvailableContent) || On(sun.SelectedContent));
    const virel::AllySelectButton& james = intro->AllyButton(IndexOf(intro, James));
    EXPECT_TRUE(On(james.AvailableContent)) << "free to choose";
    EXPECT_TRUE(james.Button->interactable());
    const virel::AllySelectButton& stranger = intro->AllyButton(3);
    EXPECT_FALSE(stranger.Button->interactable()) << "known to the game, not recruited";
    EXPECT_TRUE(On(stranger.HiddenContent));
    EXPECT_FALSE(On(stranger.NightmareKO));
    const virel::AllySelectButton& future = intro->AllyButton(static_cast<int>(allies.size()));
    EXPECT_TRUE(On(future.FutureContent));
    EXPECT_FALSE(On(future.HiddenContent) || On(future.AvailableContent) || On(future.SelectedContent));
    EXPECT_TRUE(lu.Portrait->HasPicture()) << "the small portrait of the roster's ally";

    // The slots: Lu's picture and hearts on the left, nothing on the empty right.
    ASSERT_NE(intro->SlotAvatar(true), nullptr);
    EXPECT_TRUE(intro->SlotAvatar(true)->gameObject()->activeSelf());
    EXPECT_TRUE(intro->SlotAvatar(true)->HasPicture());
    EXPECT_FALSE(intro->SlotAvatar(false)->gameObject()->activeSelf()) << "an empty slot shows no picture";
    EXPECT_TRUE(intro->SlotHPWidget(true)->gameObject()->activeSelf());
    EXPECT_FALSE(intro->SlotHPWidget(false)->gameObject()->activeSelf());
    const auto [full, shown] = Hearts(intro->SlotHPWidget(true));
    EXPECT_EQ(full, 1) << "the one point Lu carries";
    EXPECT_GE(shown, 2) << "one heart for every point of Lu's maximum";

    intro->ToggleAlly(IndexOf(intro, James));
    EXPECT_EQ(intro->SelectedAllyRight(), James);
    EXPECT_TRUE(intro->SlotAvatar(false)->gameObject()->activeSelf());
    EXPECT_TRUE(intro->SlotHPWidget(false)->gameObject()->activeSelf());
    EXPECT_TRUE(On(james.SelectedContent));
}

TEST_F(LoadoutPages, TheSelectionPagesOfferTheEquippedChoiceFirst) {
    MatchIntroCanvas* intro = Intro({Lu}, {CharacterTypes::Virel, Lu});
    ASSERT_NE(intro, nullptr);
    save->GetAcquiredVirelAbilities() = {AbilityTypes::PowerShot, AbilityTypes::Teleport};
    save->SetVirelAbility(AbilityTypes::Teleport);
    intro->SetState(Page::AbilitySelect);
    EXPECT_EQ(intro->GetGamepadNavigationObjectToSelect(), intro->AbilityButton(1).Button->gameObject());
    save->SetVirelAbility(AbilityTypes::ExplodingThrow);
    EXPECT_EQ(intro->GetGamepadNavigationObjectToSelect(), nullptr) << "an ability not in the list has no button";

    save->GetAcquiredVirelMemoria() = {virel::MemoriaTypes::APOnCatch};
    save->SetVirelMemoria(virel::MemoriaTypes::APOnCatch);
    intro->SetState(Page::MemoriaSelect);
    EXPECT_EQ(intro->GetGamepadNavigationObjectToSelect(), intro->MemoriaButton(0).Button->gameObject());
}

class LoadoutHearts : public LoadoutPages, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadoutHearts, TheHeroinesHeartsShowOnlyInANightmareRun) {
    const bool nightmare = GetParam();
    MatchIntroCanvas* intro = Intro({Lu}, {CharacterTypes::Virel, Lu}, nightmare);
    ASSERT_NE(intro, nullptr);
    if (nightmare) {
        save->GetNightmareData()->AddEntry(CharacterTypes::Virel, 2);
    }
    intro->SetState(Page::VirelLoadout);
    virel::NightmareHPWidget* hearts = intro->LoadoutHPWidget();
    ASSERT_NE(hearts, nullptr);
    EXPECT_EQ(hearts->gameObject()->activeSelf(), nightmare);
    if (nightmare) {
        const auto [full, shown] = Hearts(hearts);
        EXPECT_EQ(full, 2) << "the points the heroine carries";
        EXPECT_GT(shown, full) << "and the ones she lost, up to her maximum";
    }
}

INSTANTIATE_TEST_SUITE_P(StoryAndNightmare, LoadoutHearts, ::testing::Bool());

TEST_F(LoadoutPages, ATouchedOpponentOnTheMapShowsItsPictureHitPointPipsAndActionPoints) {
    MatchIntroCanvas* intro = Intro({Lu}, {CharacterTypes::Virel, Lu});
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->CurrentState(), Page::MapOverview);
    virel::PawnHandler* opponent = FirstOf(virel::Team::Team2);
    ASSERT_NE(opponent, nullptr);
    opponent->SetHP(opponent->MaxHP() - 1);
    std::optional<engine::InputSimulator> sim;
    sim.emplace();
    sim->AddTouchscreen();
    Frames(1);
    const glm::vec3 at = engine::Camera::main()->WorldToScreenPoint(opponent->transform()->position());
    sim->BeginTouch(1, glm::vec2(at.x, at.y));
    Frames(1);
    sim->EndTouch(1, glm::vec2(at.x, at.y));
    ASSERT_TRUE(RunUntil([&] { return intro->CharacterAvatar()->gameObject()->activeInHierarchy(); }, 30));

    EXPECT_TRUE(intro->CharacterAvatar()->HasPicture()) << "the opponent's portrait";
    int full = 0;
    int lost = 0;
    for (const auto& pip : intro->HealthPointsHandler()->Pips()) {
        full += pip->PipActive() != nullptr && pip->PipActive()->activeSelf() ? 1 : 0;
        lost += pip->PipHidden() != nullptr && pip->PipHidden()->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(full, opponent->HP());
    EXPECT_EQ(lost, 1) << "the lost point within the maximum";
    const bool showsAP = opponent->MaxAP() > 0 && !opponent->HasInfiniteAP();
    EXPECT_EQ(intro->ActionPointGroup()->activeSelf(), showsAP);
    const auto* settings = kestrel::Service<virel::CanvasManager>::Instance()->AccessibilitySettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(intro->ActionPointFill()->color(),
              settings->GetColorBlindPreset(virel::SettingsPref::ColorBlindPreset()).team2APBgColor)
        << "the opponents' side colour of the preset in force";
}

} // namespace
