#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"

#include <memory>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Popups/AllyRecruitScreen.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyRecruitmentPopUpHelper);

void AllyRecruitmentPopUpHelper::Serialize(engine::Archive& archive) {
    archive.Field("_allyRecruitPopup", _allyRecruitPopup);
}

engine::Routine AllyRecruitmentPopUpHelper::ShowAllyRecruitmentPopUp(CharacterTypes type, bool isChallengeLevel) {
    CanvasManager* canvases =
        kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    // The match cannot be paused behind the popup.
    engine::Ref<MatchHudCanvas> hud(canvases != nullptr ? dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas())
                                                        : nullptr);
    if (hud) {
        hud->SetPauseButtonActive(false);
    }
    auto dismissed = std::make_shared<bool>(false);
    AllyRecruitScreen* popup =
        canvases != nullptr
            ? canvases->ShowCustomPopup<AllyRecruitScreen>(_allyRecruitPopup, [dismissed] { *dismissed = true; })
            : nullptr;
    if (popup != nullptr) {
        popup->SetUpWithCharacter(type, isChallengeLevel);
        co_await engine::WaitUntil([&dismissed] { return *dismissed; });
    }
    if (MatchHudCanvas* live = hud.get()) {
        live->SetPauseButtonActive(true);
    }
}

} // namespace virel
