/*
 * Opens the recruitment popup as a coroutine that a caller can wait on. The popup's close callback
 * sets a flag, and the coroutine polls that flag until it turns true.
 */
#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"

#include <memory>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/AllyRecruitScreen.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyRecruitmentPopUpHelper);

void AllyRecruitmentPopUpHelper::Serialize(engine::Archive& archive) {
    archive.Field("_allyRecruitPopup", _allyRecruitPopup);
}

engine::Routine AllyRecruitmentPopUpHelper::ShowAllyRecruitmentPopUp(CharacterTypes type, bool isChallengeLevel) {
    // The match HUD has no pause button yet, so nothing can pause the match behind the popup to hide.
    CanvasManager* canvases =
        kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    // The flag is shared between this coroutine and the close callback, so it stays alive for as
    // long as either still holds it.
    auto dismissed = std::make_shared<bool>(false);
    AllyRecruitScreen* popup =
        canvases != nullptr
            ? canvases->ShowCustomPopup<AllyRecruitScreen>(_allyRecruitPopup, [dismissed] { *dismissed = true; })
            : nullptr;
    // Without a canvas manager or a popup nothing would ever set the flag, so waiting here would
    // never end.
    if (popup == nullptr) {
        co_return;
    }
    popup->SetUpWithCharacter(type, isChallengeLevel);
    co_await engine::WaitUntil([&dismissed] { return *dismissed; });
}

} // namespace virel
