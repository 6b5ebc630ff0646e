// The floating pawn HUDs over a real match: pips, action points, the ball and knock-outs.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Match/PawnHUDHandler.h"
#include "game/UI/Match/PawnHUDManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::PawnHUDHandler;
using virel::Team;

class PawnHud : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
        if (!HasFatalFailure()) {
            huds = hud->GetPawnHUDManager();
            ASSERT_NE(huds, nullptr);
        }
    }
    PawnHUDHandler* HudOf(PawnHandler* pawn) const { return huds->HudOf(pawn); }
    const virel::AccessibilitySettings::ColorPresetData& Preset() const {
        return kestrel::Service<virel::CanvasManager>::Instance()->AccessibilitySettings()->GetColorBlindPreset(
            virel::SettingsPref::ColorBlindPreset());
    }

    virel::PawnHUDManager* huds = nullptr;
};

TEST_F(PawnHud, EveryPawnGetsAHudWithOnePipPerHitPointInItsTeamsColour) {
    ASSERT_EQ(huds->HudCount(), teams->GetAllActivePawns().size());
    PawnHandler* heroine = FirstOf(Team::Team1);
    PawnHandler* opponent = FirstOf(Team::Team2);
    ASSERT_EQ(HudOf(heroine)->GetHudHpPips(), heroine->MaxHP());
    ASSERT_GE(heroine->MaxHP(), 2);

    heroine->SetHP(heroine->MaxHP() - 2);
    Frames(1);
    const auto& pips = HudOf(heroine)->HpPips();
    for (int i = 0; i < static_cast<int>(pips.size()); ++i) {
        EXPECT_EQ(pips[i]->color(), i < heroine->HP() ? Preset().team1HPBarColor : HudOf(heroine)->UsedPipColor()) << i;
    }
    EXPECT_EQ(HudOf(opponent)->HpPips().front()->color(), Preset().team2HPBarColor);

    // Another colour-blind preset recolours at once.
    const engine::Color before = Preset().team1HPBarColor;
    virel::SettingsPref::SetColorBlindPreset(virel::ColorPreset::Preset1);
    ASSERT_EQ(virel::SettingsPref::ColorBlindPreset(), virel::ColorPreset::Preset1);
    ASSERT_NE(Preset().team1HPBarColor, before);
    EXPECT_EQ(HudOf(heroine)->HpPips().front()->color(), Preset().team1HPBarColor);
    virel::SettingsPref::SetColorBlindPreset(virel::ColorPreset::Default);
}

TEST_F(PawnHud, TheActionPointBadgeShowsOnlyInItsTeamsTurnAndTheBallMarkFollowsTheBall) {
    PawnHandler* heroine = FirstOf(Team::Team1);
    PawnHandler* opponent = FirstOf(Team::Team2);
    EXPECT_TRUE(Shown(HudOf(heroine)->APRoot()));
    EXPECT_FALSE(Shown(HudOf(opponent)->APRoot()));
    EXPECT_EQ(HudOf(heroine)->APText()->text(), std::to_string(heroine->AP()));
    heroine->SetAP(1);
    EXPECT_EQ(HudOf(heroine)->APText()->text(), "1");

    EXPECT_FALSE(Shown(HudOf(heroine)->BallMark()));
    heroine->HoldBall();
    EXPECT_TRUE(Shown(HudOf(heroine)->BallMark()));
    heroine->SetIsHoldingBall(false);
    EXPECT_FALSE(Shown(HudOf(heroine)->BallMark()));

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(Shown(HudOf(heroine)->APRoot()));
    EXPECT_TRUE(Shown(HudOf(opponent)->APRoot()));
}

TEST_F(PawnHud, AHudStandsOverItsPawnAndGoesWhenThePawnIsKnockedOut) {
    PawnHandler* opponent = FirstOf(Team::Team2);
    Frames(1);
    auto* rect = HudOf(opponent)->gameObject()->GetComponent<engine::ui::RectTransform>();
    const auto corners = rect->GetWorldCorners();
    const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
    const glm::vec2 feet = ScreenOf(opponent->transform()->position());
    EXPECT_NEAR(centre.x, feet.x, 12.0f) << "above the pawn";
    EXPECT_GT(centre.y, feet.y + 20.0f);
    EXPECT_LT(centre.y, feet.y + 200.0f);

    const std::size_t before = huds->HudCount();
    ASSERT_TRUE(KnockOut(opponent));
    Frames(2);
    EXPECT_EQ(huds->HudCount(), before - 1);
    EXPECT_EQ(huds->HudOf(opponent), nullptr);
}

} // namespace
} // namespace vtest
