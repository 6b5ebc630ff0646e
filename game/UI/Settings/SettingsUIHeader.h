#pragma once
// The label part shared by the settings controls: an icon, a text (bound to a
// localised string when one is given, so it follows language changes) and an
// image. Each part may be absent.
//
// JSON: {"icon": path, "label": path, "localizeString": {"table", "key"}, "image": path},
// paths from the control's object.
#include <string>

#include "engine/core/Ref.h"
#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"

namespace engine {
class Component;
namespace ui {
class Image;
class Text;
struct Sprite;
} // namespace ui
} // namespace engine

namespace virel {

struct SettingsUIHeader {
    struct Paths {
        std::string icon;
        std::string label;
        engine::LocalizedString localizeString;
        std::string image;
    };

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> label;
    engine::LocalizedString localizeString;
    engine::Ref<engine::ui::Image> image;

    // Finds the parts from the owner's object and shows the localised label, if any.
    void Resolve(const engine::Component& owner, const Paths& paths);
    void SetText(const std::string& text);
};

ENGINE_JSON_FIELDS(SettingsUIHeader::Paths, icon, label, localizeString, image)

} // namespace virel
