#pragma once
// Name, gameplay description and story of a memoria, each in an optional text.
//
// Designer fields: "_name", "_description", "_storyText" (paths to texts).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace engine::ui {
class Text;
}

namespace virel {

struct MemoriaDefinition;

class MemoriaDescriptionWidget : public engine::Component {
public:
    // Nothing for None; otherwise the definition from the match's memoria table.
    void Set(MemoriaTypes memoria);
    // Each text that exists gets the localised string, empty when it is missing.
    void Set(const MemoriaDefinition* memoriaDefinition);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    engine::Ref<engine::ui::Text> _name;
    engine::Ref<engine::ui::Text> _description;
    engine::Ref<engine::ui::Text> _storyText;
    std::string _paths[3];
};

} // namespace virel
