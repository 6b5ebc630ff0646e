#pragma once
// A developer check of Thai mark placement: writes a sample of Thai letters
// with upper and lower vowels and tone marks into its text when it starts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace virel {

class TestUIScript : public engine::Component {
public:
    static constexpr const char* kSample = "\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\x99\xe0\xb8\xb5\xe0\xb9\x88 "
                                           "\xe0\xb8\x9b\xe0\xb8\xb9\xe0\xb9\x88 \xe0\xb8\x9c\xe0\xb8\xb9\xe0\xb9\x89"
                                           "\xe0\xb9\x83\xe0\xb8\xab\xe0\xb8\x8d\xe0\xb9\x88 \xe0\xb8\x9f\xe0\xb9\x89"
                                           "\xe0\xb8\xb2 \xe0\xb8\x81\xe0\xb8\xb4\xe0\xb9\x8a\xe0\xb8\x9a";

    // "textUI" (path to the text).
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void SetText(engine::ui::Text* text) { textUI = text; }

private:
    engine::Ref<engine::ui::Text> textUI;
    std::string _textPath;
};

} // namespace virel
