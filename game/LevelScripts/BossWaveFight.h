#pragma once
// The shape shared by the boss fights in waves: the boss is knocked out once
// per wave; each knock-out before the last brings, behind a blink, a fresh
// boss with new companions and a healing tile, followed by a talk; at the last
// knock-out the confession replaces the boss's knock-out and the match is won.
// The fights differ only in their designer fields and in the few timings that
// FightShape holds; each fight is its own small subclass.
//
// A level reset restarts the wave in progress against the boss the reset board
// holds; restarting the last wave registers the confession again, which
// replaces the earlier registration.
#include <string>
#include <vector>

#include "game/LevelScripts/BossLevelScript.h"

namespace virel {

class MidMatchSpawner;

class BossWaveFight : public BossLevelScript {
public:
    struct WaveSpawn {
        std::string characterSpawner;
        std::string healingTileSpawner;
        std::vector<CharacterTypes> opponents;
        // Used instead of opponents on nightmare runs when not empty.
        std::vector<CharacterTypes> nightmareOpponents;
    };

    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine MatchIntroRoutine() override;
    CharacterTypes BossCharacter() const override { return _bossCharacterType; }
    CharacterTypes RecruitCharacter() const override { return _recruitCharacterType; }

    engine::Routine PartA();
    engine::Routine Conversation1();
    engine::Routine PartB();
    engine::Routine Conversation2();
    engine::Routine PartC();

    int WaveCount() const { return _shape.waves; }

protected:
    struct FightShape {
        int waves = 3;
        // Only the first knock-out waits for the ball to land.
        bool ballWaitAtFirstKnockOut = false;
        // Every knock-out waits for the ball to land.
        bool ballWaitAtEveryKnockOut = false;
        // Whether the wave change hides the screen canvas before its input-off stretch.
        bool hideHudAtKnockOut = true;
        float conversation1Wait = 1.0f;
        bool conversation1InputOff = true;
        float conversation2Wait = 1.0f;
        bool conversation2InputOff = true;
        // Whether the last wave lifts the victory guard when it begins (else only the confession does).
        bool allowVictoryInLastWave = false;
    };

    void SerializeWaves(engine::Archive& archive, const char* wave2Spawner, const char* wave3Spawner,
                        const char* wave2HealingSpawner, const char* wave3HealingSpawner, bool nightmareLists);

    // The knock-out of the wave's boss and the blink that brings the next wave (2 or 3).
    engine::Routine KnockOutAndNextWave(int nextWave);
    engine::Routine Talk(DialogForBossFightKeys key, float wait, bool inputOff);
    engine::Routine LastWave(int musicStage);
    void SpawnWave(const WaveSpawn& wave);
    // The dialogue of a key of the selected set; the challenge fight plays its own keys.
    virtual engine::Routine PlayKey(DialogForBossFightKeys key) { return ShowDialogue(key, false); }

    FightShape _shape;
    CharacterTypes _bossCharacterType = CharacterTypes::None;
    CharacterTypes _recruitCharacterType = CharacterTypes::None;
    WaveSpawn _wave2;
    WaveSpawn _wave3;
    std::vector<std::string> _wave1Objects;
    std::vector<std::string> _wave2Objects;
};

} // namespace virel
