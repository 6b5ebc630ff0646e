#include "engine/audio/AudioEventTrigger.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioEventTrigger);

void AudioEventTrigger::Serialize(Archive& archive) { archive.Field("_event", _event); }

void AudioEventTrigger::OnEnable() { _event.Post(gameObject()); }

} // namespace engine
