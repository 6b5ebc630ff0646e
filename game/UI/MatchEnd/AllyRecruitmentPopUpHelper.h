#pragma once
// Shows the ally recruitment popup from a level script (boss fights, the rest
// floor) and waits for the player to close it.
//
// Designer fields: "_allyRecruitPopup" (popup template).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

class AllyRecruitmentPopUpHelper : public engine::Component {
public:
    // Ends when the popup has been closed (at once when it cannot be made).
    engine::Routine ShowAllyRecruitmentPopUp(CharacterTypes type, bool isChallengeLevel);

    void Serialize(engine::Archive& archive) override;

private:
    std::string _allyRecruitPopup = "ui/AllyRecruitPopup";
};

} // namespace virel
