#pragma once
// The name, description and clip of an ability, in the texts and video player a
// screen embeds it with (each part optional). The clip plays at once when asked
// and the player is on screen; otherwise it is only prepared.
//
// JSON of the paths: {"_name": path, "_description": path, "_videoPlayer": path}.
#include <string>

#include "engine/core/Ref.h"
#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"

namespace engine {
class Component;
class VideoPlayer;
namespace ui {
class Text;
}
} // namespace engine

namespace virel {

struct MemoriaDefinition;
struct UIAbilityDescription;

struct AbilityDescriptionWidget {
    struct Paths {
        std::string _name;
        std::string _description;
        std::string _videoPlayer;
    };

    engine::Ref<engine::ui::Text> _name;
    engine::Ref<engine::ui::Text> _description;
    engine::Ref<engine::VideoPlayer> _videoPlayer;

    void Bind(const engine::Component& owner, const Paths& paths);

    // Nothing for None; else the ability's description from the interface's ability table, clip started.
    void Set(AbilityTypes ability);
    void Set(const UIAbilityDescription* definition, bool startPlayingTheVideo);
    void Set(const MemoriaDefinition* memoriaDefinition);
    void UpdateAbilityDescription(const UIAbilityDescription* definition);
    void UpdateAbilityDescription(AbilityTypes ability);
    void RestartVideo();

    // The ability's description as its composition template holds it; false when there is none.
    static bool FindDescription(AbilityTypes ability, UIAbilityDescription& out);
};

ENGINE_JSON_FIELDS(AbilityDescriptionWidget::Paths, _name, _description, _videoPlayer)

} // namespace virel
