#pragma once
// Three waves of ordinary enemies. When a wave is beaten the screen blinks, the
// player's pawns get their action points back and the next wave and a healing
// tile appear; the player may win only in the third wave.
//
// Designer fields: "_characterSpawner_Wave2", "_characterSpawner_Wave3",
// "_healingTileSpawner" (names of scene objects with a MidMatchSpawner),
// "_wave1Objects", "_wave2Objects" (scene object names), "_opponentsWave2",
// "_opponentsWave3" (character names).
#include <string>
#include <vector>

#include "game/LevelScripts/BaseLevelScript.h"

namespace virel {

class MidMatchSpawner;

class ChallengeModeWavesLevelScript : public BaseLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;

    engine::Routine PartA();
    engine::Routine PartB();
    engine::Routine PartC();

private:
    // The steps shared by both wave changes; nothing once the match has ended.
    engine::Routine WaveChange(int nextWave);

    std::string _characterSpawner_Wave2;
    std::string _characterSpawner_Wave3;
    std::string _healingTileSpawner;
    std::vector<std::string> _wave1Objects;
    std::vector<std::string> _wave2Objects;
    std::vector<CharacterTypes> _opponentsWave2;
    std::vector<CharacterTypes> _opponentsWave3;
};

} // namespace virel
