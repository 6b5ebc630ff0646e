#include "game/Audio/AudioListenerPositioner.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AudioListenerPositioner);

void AudioListenerPositioner::Serialize(engine::Archive& archive) {
    archive.Field("_distanceRatio", _distanceRatio);
    archive.Field("_constantUpdate", _constantUpdate);
}

void AudioListenerPositioner::Start() {
    if (engine::Camera* camera = engine::Camera::main()) {
        _camera = camera->gameObject();
    }
    _floor = engine::GameObject::FindWithTag("floor");
    _listener = engine::GameObject::FindWithTag("AudioListener");
    if (!_listener) {
        engine::Debug::LogError("Cannot find audio listener", this);
    }
    PlaceListener();
}

void AudioListenerPositioner::Update() {
    if (_constantUpdate) {
        PlaceListener();
    }
}

void AudioListenerPositioner::SetDistanceRatio(float ratio) {
    _distanceRatio = std::clamp(ratio, 0.0f, 1.0f);
    if (!_constantUpdate) {
        PlaceListener();
    }
}

void AudioListenerPositioner::PlaceListener() {
    if (!_floor) {
        // The match builds its board after this starts: the floor may come later.
        _floor = engine::GameObject::FindWithTag("floor");
    }
    if (!_floor || !_listener || !_camera) {
        return;
    }
    const engine::Transform* eye = _camera->transform();
    const glm::vec3 from = eye->position();
    const float ratio = std::clamp(_distanceRatio, 0.0f, 1.0f);
    engine::Transform* ear = _listener->transform();
    ear->SetPosition(from + (_floor->transform()->position() - from) * ratio);
    ear->SetRotation(eye->rotation());
}

} // namespace virel
