#include "game/Audio/MainMenuMusic.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MainMenuMusic);

void MainMenuMusic::Serialize(engine::Archive& archive) { archive.Field("_event", _event); }

void MainMenuMusic::Start() { StartCoroutine(PlayLater()); }

engine::Routine MainMenuMusic::PlayLater() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    _event.Post(gameObject());
}

} // namespace virel
