#include "engine/render/Rectangle.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rectangle);

void Rectangle::Serialize(Archive& archive) {
    Shape::Serialize(archive);
    archive.Field("width", _width);
    archive.Field("height", _height);
    archive.Field("cornerRadius", _cornerRadius);
}

} // namespace engine
