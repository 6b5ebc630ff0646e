#include "game/MetaGame/PlatformSpecificObject.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PlatformSpecificObject);

void PlatformSpecificObject::Serialize(engine::Archive& archive) {
    int platforms = static_cast<int>(_platforms);
    archive.Field("Platforms", platforms);
    _platforms = static_cast<Platform>(platforms);
    archive.Field("EditorOnly", _editorOnly);
}

bool PlatformSpecificObject::IsSupportedOnPlatform(Platform platform) const {
    return (static_cast<int>(_platforms) & static_cast<int>(platform)) != 0;
}

bool PlatformSpecificObject::IsSupportedOnCurrentPlatform() const { return IsSupportedOnPlatform(CurrentPlatform); }

} // namespace virel
