#pragma once
// An image that shows a memoria's icon.
//
// Designer fields: "_image" (path to an image; empty: the one on this object),
// "_iconLookup" (the memoria icon table's asset name).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/UI/Widgets/MemoriaIconLookup.h"

namespace engine::ui {
class Image;
}

namespace virel {

class MemoriaIcon : public engine::Component {
public:
    void SetMemoria(MemoriaTypes memoria);
    void SetIconLookup(MemoriaIconLookup lookup) { _iconLookup = std::move(lookup); }
    engine::ui::Image* image() const { return _image.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    engine::Ref<engine::ui::Image> _image;
    MemoriaIconLookup _iconLookup;
    std::string _imagePath;
};

} // namespace virel
