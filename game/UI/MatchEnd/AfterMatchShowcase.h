#pragma once
// A developer scene's driver ("AfterMatchWinShowcase", "AfterMatchLossShowcase"): a fresh record in memory,
// a story run started, its first match ended with the chosen outcome through the match's own forced end,
// and the screens after it stepped on by their own handlers, so the game's command can take pictures of
// them (--scene ... --frames N --screenshot FILE). Nothing of it is saved.
//
// Designer fields: "_playerWins", "_heroineXP", "_allyXP" (experience before the match), "_masteryUses"
// (uses of the heroine's ability before it), "_continueToRunLost" (after the progression, press continue).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace virel {

class AfterMatchShowcase : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;

private:
    engine::Routine Drive();

    bool _playerWins = true;
    int _heroineXP = 0;
    int _allyXP = 0;
    int _masteryUses = 0;
    bool _continueToRunLost = false;
};

} // namespace virel
