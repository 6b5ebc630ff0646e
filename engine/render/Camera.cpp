#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Window.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

Ray::Ray(const glm::vec3& originValue, const glm::vec3& directionValue) : origin(originValue) {
    const float length = glm::length(directionValue);
    direction = length > 0.0f ? directionValue / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

namespace {
// Every camera in creation order, the engine's own component order: main() looks at these few
// instead of scanning every component of the scene each time it is asked.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera::Camera() { LiveCameras().push_back(this); }

Camera::~Camera() {
    std::vector<Camera*>& cameras = LiveCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) {
        return nullptr;
    }
    for (Camera* camera : LiveCameras()) {
        if (!camera->IsDestroyPending() && camera->gameObject()->activeInHierarchy() && camera->enabled() &&
            camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    if (!Engine::HasCurrent()) {
        return cameras;
    }
    for (Camera* camera : Engine::Current().FindObjectsOfType<Camera>()) {
        if (camera->enabled()) {
            cameras.push_back(camera);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

void Camera::SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 1e-3f, 179.0f); }

bool Camera::Draws(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(_cullingMask) >> layer) & 1u) != 0;
}

int Camera::targetWidth() const { return _targetTexture ? _targetTexture->width() : Window::width(); }
int Camera::targetHeight() const { return _targetTexture ? _targetTexture->height() : Window::height(); }

PixelRect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth());
    const float h = static_cast<float>(targetHeight());
    // The rectangle is kept inside the target, as a viewport cannot reach past it.
    const float x0 = std::clamp(_rect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(_rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(_rect.x + _rect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(_rect.y + _rect.w, 0.0f, 1.0f);
    return PixelRect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (_aspectOverride > 0.0f) {
        return _aspectOverride;
    }
    const PixelRect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    return glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (_orthographic) {
        const float s = _orthographicSize;
        return glm::orthoLH_NO(-s * a, s * a, -s, s, _near, _far);
    }
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), a, _near, _far);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    const float a = aspect();
    glm::vec2 ndc;
    if (_orthographic) {
        ndc = glm::vec2(local.x / (_orthographicSize * a), local.y / _orthographicSize);
    } else {
        const float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f);
        const float z = std::abs(local.z) > 1e-12f ? local.z : 1e-12f;
        ndc = glm::vec2(local.x / (z * halfHeight * a), local.y / (z * halfHeight));
    }
    return glm::vec3(ndc * 0.5f + 0.5f, local.z);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    const float a = aspect();
    glm::vec3 local;
    if (_orthographic) {
        local = glm::vec3(ndc.x * _orthographicSize * a, ndc.y * _orthographicSize, viewport.z);
    } else {
        const float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f) * viewport.z;
        local = glm::vec3(ndc.x * halfHeight * a, ndc.y * halfHeight, viewport.z);
    }
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const PixelRect r = pixelRect();
    const float w = r.width > 0.0f ? r.width : 1.0f;
    const float h = r.height > 0.0f ? r.height : 1.0f;
    return glm::vec3((screen.x - r.x) / w, (screen.y - r.y) / h, screen.z);
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const PixelRect r = pixelRect();
    return glm::vec3(r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec3 onNear = ViewportToWorldPoint(glm::vec3(viewport.x, viewport.y, _near));
    if (_orthographic) {
        return Ray(onNear, transform()->forward());
    }
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Serialize(Archive& archive) {
    archive.Field("orthographic", _orthographic);
    float fov = _fieldOfView;
    archive.Field("fieldOfView", fov);
    SetFieldOfView(fov);
    archive.Field("orthographicSize", _orthographicSize);
    archive.Field("nearClipPlane", _near);
    archive.Field("farClipPlane", _far);
    int flags = static_cast<int>(_clearFlags);
    archive.Field("clearFlags", flags);
    if (flags >= 1 && flags <= 4) {
        _clearFlags = static_cast<CameraClearFlags>(flags);
    } else {
        Debug::LogError(archive.context() + ": field 'clearFlags' must be 1 (skybox) to 4 (nothing)");
    }
    archive.Field("backgroundColor", _backgroundColor);
    VectorField(archive, "rect", _rect);
    archive.Field("depth", _depth);
    archive.Field("cullingMask", _cullingMask);
    archive.Field("allowHDR", _allowHDR);
}

} // namespace engine
