// The boss that splits off tethered fragments and the level that hands out
// presents, played from their shipped scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::CharacterTypes;
using virel::MatchManager;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

class SmallScriptedLevels : public vtest::MatchHarness {
protected:
    bool LoadScene(const std::string& sceneName) {
        if (save == nullptr) {
            AddSaveService();
        }
        std::optional<engine::Json> scene = engine::Resources::LoadJson("scenes/" + sceneName);
        if (!scene) {
            return false;
        }
        engine::Json levelFields;
        extraLevelObjects = engine::Json::array();
        for (const engine::Json& object : (*scene)["objects"]) {
            if (object.value("name", "") == "Level") {
                levelFields = object["components"][0]["fields"];
            } else {
                extraLevelObjects.push_back(object);
            }
        }
        return LoadMatch(levelFields);
    }
    PawnHandler* Boss() const { return teams->GetCharacterWithTypeAndTeam(CharacterTypes::MissKowalski, Team::Team2); }
};

TEST_F(SmallScriptedLevels, BossAtThresholdSplitsOffTwoTetheredFragments) {
    ASSERT_TRUE(LoadScene("Level_Ch2_BossSplit"));
    ASSERT_TRUE(StartMatch());
    PawnHandler* boss = Boss();
    ASSERT_NE(boss, nullptr);
    const std::size_t before = TeamOf(Team::Team2).size();
    boss->SetHP(1);
    ASSERT_TRUE(RunUntil([&] { return TeamOf(Team::Team2).size() == before + 2; }, 120));
    int tethered = 0;
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        if (pawn == boss) {
            continue;
        }
        for (engine::Transform* child : pawn->transform()->children()) {
            if (virel::TetherVFX* tether = child->gameObject()->GetComponent<virel::TetherVFX>()) {
                EXPECT_EQ(tether->From(), boss->gameObject());
                ++tethered;
            }
        }
    }
    EXPECT_EQ(tethered, 2);
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        ASSERT_TRUE(KnockOut(pawn));
    }
    ASSERT_TRUE(RunUntil([&] { return match->CurrentState() == MatchManager::State::Concluded; }));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
}

TEST_F(SmallScriptedLevels, BossKnockedStraightPastTheThresholdSplitsNothing) {
    ASSERT_TRUE(LoadScene("Level_Ch2_BossSplit"));
    ASSERT_TRUE(StartMatch());
    PawnHandler* boss = Boss();
    ASSERT_NE(boss, nullptr);
    const std::size_t before = TeamOf(Team::Team2).size();
    ASSERT_TRUE(KnockOut(boss));
    Frames(30);
    EXPECT_EQ(TeamOf(Team::Team2).size(), before - 1);
}

TEST_F(SmallScriptedLevels, PresentsArePlacedOnlyOnANewMatch) {
    ASSERT_TRUE(LoadScene("Level_Christmas_OpenField"));
    for (const TilePos& tile : {TilePos(1, 3), TilePos(6, 3), TilePos(3, 5), TilePos(5, 2)}) {
        EXPECT_TRUE(board->DoesTileHavePresent(tile)) << virel::ToText(tile);
    }
    std::vector<TilePos> presents;
    board->TryGetListOfAllPresents(presents);
    const std::size_t placed = presents.size();
    MatchManager::OnMatchSceneLoaded(false);
    presents.clear();
    board->TryGetListOfAllPresents(presents);
    EXPECT_EQ(presents.size(), placed) << "a restored match gets no second set";
}

} // namespace
