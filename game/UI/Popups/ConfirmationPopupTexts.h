#pragma once
// The four texts of one confirm-or-cancel question; screens hold one per question.
// JSON: {"Header": ref, "MainText": ref or null, "Confirm": ref, "Cancel": ref},
// each ref a localised string {"table", "key"}.
#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"

namespace virel {

class ConfirmationPopupTexts {
public:
    const engine::LocalizedString& Header() const { return _header; }
    void SetHeader(engine::LocalizedString value) { _header = std::move(value); }
    // May be empty.
    const engine::LocalizedString& MainText() const { return _mainText; }
    void SetMainText(engine::LocalizedString value) { _mainText = std::move(value); }
    const engine::LocalizedString& Confirm() const { return _confirm; }
    void SetConfirm(engine::LocalizedString value) { _confirm = std::move(value); }
    const engine::LocalizedString& Cancel() const { return _cancel; }
    void SetCancel(engine::LocalizedString value) { _cancel = std::move(value); }

private:
    friend void to_json(engine::Json& out, const ConfirmationPopupTexts& value);
    friend void from_json(const engine::Json& in, ConfirmationPopupTexts& value);

    engine::LocalizedString _header;
    engine::LocalizedString _mainText;
    engine::LocalizedString _confirm;
    engine::LocalizedString _cancel;
};

void to_json(engine::Json& out, const ConfirmationPopupTexts& value);
// Absent or null keys stay empty references.
void from_json(const engine::Json& in, ConfirmationPopupTexts& value);

} // namespace virel
