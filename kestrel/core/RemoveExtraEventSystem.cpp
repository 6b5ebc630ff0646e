#include "kestrel/core/RemoveExtraEventSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(RemoveExtraEventSystem);

void RemoveExtraEventSystem::Start() {
    const engine::EventSystem* current = engine::EventSystem::current();
    if (current != nullptr && current->gameObject() != gameObject()) {
        Destroy(gameObject());
    }
}

} // namespace kestrel
