#pragma once
// A scripted scene of the final fight: whoever throws the ball, the boss
// catches it; then the confession and a closing dialogue play, and a blink
// carries the run on. The heroine fights here without memoria or ability, and
// she and the boss have unlimited action points.
//
// Designer fields: those of BossLevelScript, "_dialogKeys" (at least two; the
// second is the closing dialogue).
#include <string>
#include <vector>

#include "game/LevelScripts/BossLevelScript.h"

namespace virel {

class MumVoidLevelScript : public BossLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    void OnPostSetup() override;
    void AllRoutinesPartsComplete() override;
    void OnDestroy() override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    CharacterTypes BossCharacter() const override { return CharacterTypes::MumBossWave3; }

    engine::Routine OutorDialog();

private:
    std::vector<std::string> _dialogKeys;
};

} // namespace virel
