#include "game/AbilityComponents/LingerTrailVfx.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LingerTrailVfx);

void LingerTrailVfx::Start() {
    engine::Transform* parent = transform()->parent();
    _parent = parent != nullptr ? parent->gameObject() : nullptr;
    _trail = gameObject()->GetComponent<engine::TrailRenderer>();
    _listener = DynamicBallHandler::OnBallMovementStopped.Add([this](DynamicBallHandler* ball) { BallStopped(ball); });
}

void LingerTrailVfx::OnDestroy() {
    if (_listener != 0) {
        DynamicBallHandler::OnBallMovementStopped.Remove(_listener);
        _listener = 0;
    }
}

void LingerTrailVfx::BallStopped(DynamicBallHandler*) {
    transform()->SetParent(nullptr, true);
    StartCoroutine(LingerRoutine());
}

engine::Routine LingerTrailVfx::LingerRoutine() {
    _lingering = true;
    const engine::TrailRenderer* trail = _trail.get();
    co_await engine::WaitForSeconds{trail != nullptr ? trail->time() : 0.0f};
    _lingering = false;
    // Its owner may have gone meanwhile; the trail then stays where it is.
    if (engine::GameObject* parent = _parent.get()) {
        transform()->SetParent(parent->transform(), false);
        transform()->SetLocalPosition(glm::vec3(0.0f));
    }
}

} // namespace virel
