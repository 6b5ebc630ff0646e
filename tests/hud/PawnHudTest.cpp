// The floating pawn HUDs over a real match: pips, action points, the ball and knock-outs.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Match/PawnHUDHandler.h"
#include "game/UI/Match/PawnHUDManager.h"
#include "game/UI/Match/PawnSelectionIndicator.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::PawnHUDHandler;
using virel::Team;

// Checks the small HUD that floats over each pawn, its pips, badge, ball mark and hit texts,
// together with the selection ring. SetUp starts a match on the shared HUD fixture and takes the
// pawn HUD manager from the match HUD. Tests then change a pawn directly, or tap and end turns,
// and read the result back through HudOf. Colours are compared with the preset that is active at
// that moment.
class PawnHud : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
        // A failed ASSERT inside StartOn only returns from StartOn. Without this check the code
        // would go on and use a HUD that may never have been set.
        if (!HasFatalFailure()) {
            huds = hud->GetPawnHUDManager();
            ASSERT_NE(huds, nullptr);
        }
    }
    PawnHUDHandler* HudOf(PawnHandler* pawn) const { return huds->HudOf(pawn); }
    // Looks the preset up again on each call, so the same expression gives other colours once the
    // setting has changed.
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

    // With a maximum of 4 this leaves 2: pips 0 and 1 keep the team colour, pips 2 and 3 take the
    // used one.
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
    // If the two presets shared this colour, the next check would pass without any recolouring.
    ASSERT_NE(Preset().team1HPBarColor, before);
    // No frame runs in between, so the change must reach the pips within the setter call.
    EXPECT_EQ(HudOf(heroine)->HpPips().front()->color(), Preset().team1HPBarColor);
    // The setting is reached through static functions and not through the fixture, so it is put
    // back for what runs next.
    virel::SettingsPref::SetColorBlindPreset(virel::ColorPreset::Default);
}

TEST_F(PawnHud, TheActionPointBadgeShowsOnlyInItsTeamsTurnAndTheBallMarkFollowsTheBall) {
    PawnHandler* heroine = FirstOf(Team::Team1);
    PawnHandler* opponent = FirstOf(Team::Team2);
    EXPECT_TRUE(Shown(HudOf(heroine)->APRoot()));
    EXPECT_FALSE(Shown(HudOf(opponent)->APRoot()));
    EXPECT_EQ(HudOf(heroine)->APText()->text(), std::to_string(heroine->AP()));
    heroine->SetAP(1);
    // Read straight after the change, without a frame, so the badge must follow the pawn at once.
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
    // The HUD may sit up to 12 units to either side of the pawn, and its centre must be between 20
    // and 200 units above the pawn's position; y grows upwards on the screen.
    EXPECT_NEAR(centre.x, feet.x, 12.0f) << "above the pawn";
    EXPECT_GT(centre.y, feet.y + 20.0f);
    EXPECT_LT(centre.y, feet.y + 200.0f);

    // Taken before the knock-out, so the last count can be checked as exactly one less.
    const std::size_t before = huds->HudCount();
    opponent->SetHP(opponent->HP() - 1);
    EXPECT_EQ(huds->FloatingTexts(), std::vector<std::string>{"-1"}) << "a hit shows what it did";
    Frames(120);
    EXPECT_EQ(huds->FloatingTextCount(), 0u) << "and the text goes";
    // The knock-out text goes away again, so it is looked for at each check during the wait and
    // remembered here. A single look afterwards could come too late.
    bool knockOutShown = false;
    opponent->SetHP(0);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const std::string& text : huds->FloatingTexts()) {
                knockOutShown |= text == "Knocked out!";
            }
            return huds->HudOf(opponent) == nullptr;
        },
        600));
    Frames(2);
    EXPECT_TRUE(knockOutShown) << "a knock-out says so where the pawn stood";
    EXPECT_EQ(huds->HudCount(), before - 1);
    EXPECT_EQ(huds->HudOf(opponent), nullptr);
}

TEST_F(PawnHud, OnlyTheSelectedPawnWearsTheSelectionRing) {
    // Gives null for a pawn without an indicator; the loop below rules that out for all active
    // pawns before their rings are used.
    auto ringOf = [](PawnHandler* pawn) {
        auto* indicator = pawn->gameObject()->GetComponentInChildren<virel::PawnSelectionIndicator>();
        return indicator != nullptr ? indicator->SelectedIndicator() : nullptr;
    };
    const std::vector<PawnHandler*> mine = TeamOf(Team::Team1);
    ASSERT_GE(mine.size(), 2u);
    for (PawnHandler* pawn : teams->GetAllActivePawns()) {
        ASSERT_NE(ringOf(pawn), nullptr);
        EXPECT_FALSE(Shown(ringOf(pawn)));
    }
    // The second pawn is tapped while the first is still selected, so the ring has to move over
    // and not only appear. Opponents are checked in both rounds too.
    for (PawnHandler* selected : {mine[0], mine[1]}) {
        Tap(ScreenOf(selected->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), selected);
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            EXPECT_EQ(Shown(ringOf(pawn)), pawn == selected) << pawn->DisplayName;
        }
    }
    // The tap has to land on a tile without a pawn; the assertion after it confirms that it
    // cleared the selection.
    Tap(ScreenOfTile(virel::TilePos{7, 4}));
    ASSERT_EQ(board->SelectedPawn(), nullptr);
    EXPECT_FALSE(Shown(ringOf(mine[1]))) << "a tap on the empty board takes the ring away";
}

} // namespace
} // namespace vtest
