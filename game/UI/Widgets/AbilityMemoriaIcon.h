#pragma once
// An image that shows an ability's or a memoria's icon from the icon tables.
//
// Designer fields: "_image" (path to an image; empty: the one on this object),
// "_iconLookup" (the ability icon table's asset name), "_memoriaIconLookup" (the
// memoria icon table's asset name).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/UI/Widgets/AbilityIconLookup.h"
#include "game/UI/Widgets/MemoriaIconLookup.h"

namespace engine::ui {
class Image;
class RectTransform;
}

namespace virel {

class AbilityMemoriaIcon : public engine::Component {
public:
    // An icon of abilities drawn by the given image, with the shipped ability icon table.
    static AbilityMemoriaIcon* ForAbilities(engine::ui::Image* image);
    // The same on a new image in the rectangle: not a raycast target, its aspect kept.
    static AbilityMemoriaIcon* ForAbilities(engine::ui::RectTransform* rect);

    // An ability or memoria without an icon shows no sprite.
    void SetAbility(AbilityTypes ability);
    void SetMemoria(MemoriaTypes memoria);

    void SetImage(engine::ui::Image* image);
    engine::ui::Image* image() const { return _image.get(); }
    void SetIconLookup(AbilityIconLookup lookup) { _iconLookup = std::move(lookup); }
    void SetMemoriaIconLookup(MemoriaIconLookup lookup) { _memoriaIconLookup = std::move(lookup); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    void Show(const std::string& icon);

    engine::Ref<engine::ui::Image> _image;
    AbilityIconLookup _iconLookup;
    MemoriaIconLookup _memoriaIconLookup;
    std::string _imagePath;
};

} // namespace virel
