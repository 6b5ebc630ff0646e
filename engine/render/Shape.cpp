#include "engine/render/Shape.h"

#include "engine/core/Archive.h"

namespace engine {

void Shape::Serialize(Archive& archive) { archive.Field("color", _color); }

} // namespace engine
