#pragma once
// A running match on an open board: the heroine on (1, 1) and a team-mate on
// (6, 1) (neither with an ability), two opponents on (4, 6) and (6, 6), no
// balls, the player's turn. Moves run frame by frame until the board is still.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class SpecialTilesMatch : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::ChapterZeroTeammate};
        const engine::Json level = engine::Json::parse(R"({
            "PlayerStartTiles": [[1, 1], [6, 1]],
            "OpponentStartTiles": [[4, 6], [6, 6]],
            "OpponentTeams": [{"Team": ["KidForest", "KidForest"]}],
            "BallTiles": []})");
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        ASSERT_EQ(TeamOf(virel::Team::Team1).size(), 2u);
        ASSERT_EQ(TeamOf(virel::Team::Team2).size(), 2u);
        heroine = TeamOf(virel::Team::Team1)[0];
        mate = TeamOf(virel::Team::Team1)[1];
        opponent = TeamOf(virel::Team::Team2)[0];
        other = TeamOf(virel::Team::Team2)[1];
        ASSERT_EQ(heroine->MapPos(), virel::TilePos(1, 1));
        ASSERT_EQ(opponent->MapPos(), virel::TilePos(4, 6));
        engine::Audio::recorder()->Clear();
    }
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            ADD_FAILURE() << "logged: " << line;
        }
        MatchHarness::TearDown();
    }

    // Runs the routine on the board until it has ended and nothing moves any more.
    bool Run(engine::Routine routine, int maxFrames = 900) {
        engine::Coroutine running = board->StartCoroutine(std::move(routine));
        return RunUntil([&] { return !running.IsRunning() && !board->MovementOnBoardInProgress(); }, maxFrames);
    }
    bool Move(virel::PawnHandler* pawn, virel::TilePos tile) { return Run(board->MovePawnToTile(pawn, tile, false)); }

    static std::size_t Posts(const char* name, const engine::GameObject* on = nullptr) {
        return engine::Audio::recorder()->CountPosts(name, on);
    }

    // The acting tile of type T on the tile, or none.
    template <typename T>
    T* TileOf(virel::TilePos tile) const {
        virel::ActivatableTileBase* found = nullptr;
        return board->TryGetActivatableTile(tile, found) ? dynamic_cast<T*>(found) : nullptr;
    }

    virel::PawnHandler* heroine = nullptr;
    virel::PawnHandler* mate = nullptr;
    virel::PawnHandler* opponent = nullptr;
    virel::PawnHandler* other = nullptr;
};

} // namespace vtest
