#include "game/LevelScripts/ChapterIntroDialog_WithZorChoice.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Popups/ConfirmationPopup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChapterIntroDialog_WithZorChoice);

void ChapterIntroDialog_WithZorChoice::Serialize(engine::Archive& archive) {
    ChapterIntroDialog::Serialize(archive);
    archive.Field("_alternativeZorKey", _alternativeZorKey);
    archive.Field("_confirmationPopupPrefab", _confirmationPopupPrefab);
    archive.Field("_confirmationLocale", _confirmationLocale);
}

engine::Routine ChapterIntroDialog_WithZorChoice::MatchIntroRoutine() { return AskThenIntroRoutine(); }

engine::Routine ChapterIntroDialog_WithZorChoice::AskThenIntroRoutine() {
    if (SettingsPref::ZorDialogueOption() == ZorDialogueOptions::NotSeenZorDialogueOptions) {
        _optionSelected = false;
        ConfirmationPopup* popup = nullptr;
        if (kestrel::Service<CanvasManager>::IsValid()) {
            popup = kestrel::Service<CanvasManager>::Instance()->ShowCustomPopup<ConfirmationPopup>(
                _confirmationPopupPrefab, [this] { OnClickedNo(); });
        }
        if (popup != nullptr) {
            popup->SetupConfirmButton([this] { OnClickedYes(); }, _confirmationLocale, false, false);
            const engine::Ref<ConfirmationPopup> asked(popup);
            // A popup taken away without an answer (never by the player) does not hold the intro.
            while (!_optionSelected && asked) {
                co_await engine::NextFrame{};
            }
        } else {
            VirelLog::Error("The sensitive-line question could not be shown; it is asked on the next visit");
        }
    }
    co_await ChapterIntroRoutine();
}

void ChapterIntroDialog_WithZorChoice::OnClickedNo() {
    SettingsPref::SetZorDialogueOption(ZorDialogueOptions::UseAlternativeZorLine);
    _optionSelected = true;
    AnalyticsService::SendZorDialog(false);
}

void ChapterIntroDialog_WithZorChoice::OnClickedYes() {
    SettingsPref::SetZorDialogueOption(ZorDialogueOptions::UseOriginalZorLine);
    _optionSelected = true;
    AnalyticsService::SendZorDialog(true);
}

std::string ChapterIntroDialog_WithZorChoice::GetIntoDialogKey() {
    if (SettingsPref::ZorDialogueOption() == ZorDialogueOptions::UseAlternativeZorLine) {
        return _alternativeZorKey;
    }
    return ChapterIntroDialog::GetIntoDialogKey();
}

} // namespace virel
