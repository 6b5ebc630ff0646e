#pragma once
// A camera: a perspective or orthographic view from its object along +z, drawn
// into its viewport rectangle of the screen or of a render texture.
//
// Screen points are in pixels of the target with (0, 0) at the bottom-left
// corner and y up; their z is the distance in world units in front of the
// camera (along its forward axis). Viewport points are the same with x and y
// from 0 to 1 across the camera's rectangle. The aspect ratio follows the
// pixel rectangle, so a resized window widens or narrows the view and nothing
// is stretched (the vertical extent is what stays).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

class RenderTexture;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& originValue, const glm::vec3& directionValue);
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The numbers are those designer data uses.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* main();
    // The enabled cameras on active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool value) { _orthographic = value; }
    // Vertical, in degrees; kept within 1e-3 to 179.
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    // Half the view's height in world units.
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }

    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    const Color& backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& color) { _backgroundColor = color; }

    // The viewport as fractions of the target: x, y (from the bottom-left), width, height.
    const glm::vec4& rect() const { return _rect; }
    void SetRect(const glm::vec4& rect) { _rect = rect; }
    // Cameras with a lower depth draw first.
    float depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Layers drawn: bit n for layer n.
    int cullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    // Whether the camera may draw in high dynamic range; a setting only: this renderer draws 8 bits a channel.
    bool allowHDR() const { return _allowHDR; }
    // Whether the camera keeps a depth texture for shaders; a setting only: decals copy depth anyway.
    bool depthTextureMode() const { return _depthTextureMode; }
    void SetDepthTextureMode(bool keep) { _depthTextureMode = keep; }
    void SetAllowHDR(bool allow) { _allowHDR = allow; }
    bool Draws(int layer) const;

    // Drawn into this texture instead of the screen when set.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return _targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { _targetTexture = std::move(texture); }

    // Size of what the camera draws into (its texture, else the screen) and its rectangle there.
    int targetWidth() const;
    int targetHeight() const;
    PixelRect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rectangle, unless set by hand; ResetAspect goes back to that.
    float aspect() const;
    void SetAspect(float aspect) { _aspectOverride = aspect; }
    void ResetAspect() { _aspectOverride = 0.0f; }

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    // Maps camera space (+z forward) to GL clip space.
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point; an orthographic camera's rays all run along its forward axis.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    // Designer fields: "orthographic", "fieldOfView", "orthographicSize", "nearClipPlane", "farClipPlane",
    // "clearFlags" (1..4), "backgroundColor", "rect" [x, y, w, h], "depth", "cullingMask", "allowHDR".
    void Serialize(Archive& archive) override;

private:
    bool _orthographic = false;
    float _fieldOfView = 60.0f;
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 _rect{0.0f, 0.0f, 1.0f, 1.0f};
    float _depth = 0.0f;
    int _cullingMask = -1;
    bool _allowHDR = true;
    bool _depthTextureMode = false;
    float _aspectOverride = 0.0f;
    std::shared_ptr<RenderTexture> _targetTexture;
};

} // namespace engine
