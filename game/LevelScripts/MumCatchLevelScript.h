#pragma once
// The last scripted scene: the heroine and Mum pass the ball back and forth
// between dialogue lines, four exchanges in all, and the match is then won by
// force. Nothing of it is saved mid-level.
//
// Designer fields: those of BossLevelScript, "_dialogKeys" (at least six).
#include <string>
#include <vector>

#include "game/LevelScripts/BossLevelScript.h"

namespace virel {

class MumCatchLevelScript : public BossLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    bool SaveGameEnabled() const override { return false; }
    void OnPreSetup() override;
    void OnPostSetup() override;
    void OnDestroy() override;
    void AllRoutinesPartsComplete() override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    CharacterTypes BossCharacter() const override { return CharacterTypes::Mum; }

    engine::Routine IntroDialog();
    // Exchanges finished so far (0 to 4).
    int ExchangesDone() const { return _exchangesDone; }

private:
    engine::Routine Exchange(PawnHandler* holder);
    engine::Routine PlayKey(std::size_t index);

    std::vector<std::string> _dialogKeys;
    int _exchangesDone = 0;
};

} // namespace virel
