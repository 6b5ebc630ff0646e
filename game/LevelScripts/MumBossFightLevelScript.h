#pragma once
// One wave of the final fight per scene. The boss cannot be hurt while a
// crystal pawn, tethered to it, stands; knocking the crystal out removes the
// other opponents, a talk plays, the board is stored for the next scene and a
// blink carries the run on. The next wave's scene turns the stored boss into
// its own boss form and goes on with the same board.
//
// Designer fields: those of BossLevelScript, "_waveNumber" (1 to 4),
// "_characterSpawner", "_healingTileSpawner", "_crystalSpawner" (scene objects
// with a MidMatchSpawner), "_crystalCharacterType", "_waveCharacterTypes",
// "_spawnHealTile", "_tetherFXPrefab", "_barrierFXPrefab",
// "_FragmentdestroyedFXPrefab" (template names).
#include <array>
#include <string>
#include <vector>

#include "game/LevelScripts/BossLevelScript.h"

namespace virel {

class MumBossFightLevelScript : public BossLevelScript {
public:
    static constexpr std::array<CharacterTypes, 4> BossCharacterForWave{
        CharacterTypes::MumBossWave1, CharacterTypes::MumBossWave2, CharacterTypes::MumBossWave3, CharacterTypes::Mum};

    void Serialize(engine::Archive& archive) override;
    void OnPostSetup() override;
    void AllRoutinesPartsComplete() override;
    void AllRoutinesPartsCompleteOnLoad() override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine MatchIntroRoutine() override;
    engine::Routine PlayerWonOutroRoutine() override;
    CharacterTypes BossCharacter() const override;
    void HandlePawnEliminated(PawnHandler* deadPawn) override;

    engine::Routine SpawnWaveEnemiesAndHealTile();
    engine::Routine PartA();
    engine::Routine PartB();
    engine::Routine PartC();

    int WaveNumber() const { return _waveNumber; }
    PawnHandler* Crystal() const { return _crystalPawnHandler.get(); }

private:
    void EndOfWave();

    int _waveNumber = 1;
    std::string _characterSpawner;
    std::string _healingTileSpawner;
    std::string _crystalSpawner;
    CharacterTypes _crystalCharacterType = CharacterTypes::DummyThreeHP;
    std::vector<CharacterTypes> _waveCharacterTypes;
    bool _spawnHealTile = false;
    std::string _tetherFXPrefab;
    std::string _barrierFXPrefab;
    std::string _FragmentdestroyedFXPrefab;

    engine::Ref<PawnHandler> _crystalPawnHandler;
    engine::Ref<engine::GameObject> _fragmenbarrierFXInstance;
    engine::Ref<engine::GameObject> _fragmentDestroyedInstance;
};

} // namespace virel
