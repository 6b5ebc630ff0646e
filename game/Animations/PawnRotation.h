#pragma once
// Keeps a pawn's skin (whose front is its local +x) turned towards the main
// camera, about the vertical axis only, unless something has turned it away:
// every turning-away call must be matched by a turning-back call, and the skin
// faces the camera while the count is 0 or more.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace virel {

class PawnRotation : public engine::Component {
public:
    void DisableRotateToCamera() { --_rotateToCamera; }
    void RestoreRotateToCamera() { ++_rotateToCamera; }
    bool RotatesToCamera() const { return _rotateToCamera >= 0; }
    int RotateToCameraCount() const { return _rotateToCamera; }

    // Looks along forward (flattened or not, as given) with the up axis turned by lean degrees about it.
    void SetRotation(const glm::vec3& forward, float lean);
    void SetRotation(const glm::quat& rotation);

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> _mainCamera;
    int _rotateToCamera = 0;
};

} // namespace virel
