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
}

namespace virel {

class AbilityMemoriaIcon : public engine::Component {
public:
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
