#include "game/UI/Utils/TestUIScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TestUIScript);

void TestUIScript::Serialize(engine::Archive& archive) { archive.Field("textUI", _textPath); }

void TestUIScript::Start() {
    if (!textUI) {
        if (engine::Transform* found = engine::UiPath::Resolve(transform(), _textPath)) {
            textUI = found->gameObject()->GetComponent<engine::ui::Text>();
        }
    }
    if (engine::ui::Text* text = textUI.get()) {
        text->SetText(kSample);
    }
}

} // namespace virel
