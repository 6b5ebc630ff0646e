#include "game/UI/Popups/ConfirmationPopupTexts.h"

namespace virel {

void to_json(engine::Json& out, const ConfirmationPopupTexts& value) {
    out = engine::Json{{"Header", value._header},
                       {"MainText", value._mainText},
                       {"Confirm", value._confirm},
                       {"Cancel", value._cancel}};
}

void from_json(const engine::Json& in, ConfirmationPopupTexts& value) {
    auto read = [&in](const char* key, engine::LocalizedString& into) {
        if (in.is_object() && in.contains(key)) {
            into = in.at(key).get<engine::LocalizedString>();
        }
    };
    read("Header", value._header);
    read("MainText", value._mainText);
    read("Confirm", value._confirm);
    read("Cancel", value._cancel);
}

} // namespace virel
