#pragma once
// A chapter intro that first asks, once, which version of a sensitive
// dialogue line the player wants; with the alternative chosen, its own key
// plays on every visit and the record does not move. When the question cannot
// be shown (no popup template), it is logged, not asked, and asked again on the
// next visit.
//
// Designer fields: those of ChapterIntroDialog, "_alternativeZorKey",
// "_confirmationPopupPrefab" (template with a ConfirmationPopup),
// "_confirmationLocale" (the question's texts).
#include <string>

#include "game/LevelScripts/ChapterIntroDialog.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"

namespace virel {

class ChapterIntroDialog_WithZorChoice : public ChapterIntroDialog {
public:
    void Serialize(engine::Archive& archive) override;
    engine::Routine MatchIntroRoutine() override;
    std::string GetIntoDialogKey() override;

    void OnClickedNo();
    void OnClickedYes();
    bool OptionSelected() const { return _optionSelected; }

private:
    engine::Routine AskThenIntroRoutine();

    std::string _alternativeZorKey;
    std::string _confirmationPopupPrefab;
    ConfirmationPopupTexts _confirmationLocale;
    bool _optionSelected = false;
};

} // namespace virel
