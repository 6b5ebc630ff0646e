#pragma once
// Base of everything a canvas draws. A graphic fills its rectangle with a mesh
// (OnPopulateMesh), tinted by its colour times its drawn colour: the second one
// is what cross-fades animate (selection states, highlights), on unscaled time
// when asked, so fades also run while the game is paused. Mesh modifiers on the
// same object (IMeshModifier) may change the vertices after they are built, and
// material modifiers (IMaterialModifier) the material.
//
// With `raycastTarget` the graphic takes the pointer over its rectangle.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
class Camera;
class Material;
}

namespace engine::ui {

class Canvas;
class RectTransform;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& mesh) = 0;
};

class IMaterialModifier {
public:
    virtual ~IMaterialModifier() = default;
    virtual std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> baseMaterial) = 0;
};

class Graphic : public Component {
public:
    ~Graphic() override;
    const Color& color() const { return _color; }
    virtual void SetColor(const Color& color);
    virtual bool raycastTarget() const { return _raycastTarget; }
    virtual void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // The material set on the graphic (null: the plain interface look).
    const std::shared_ptr<Material>& material() const { return _material; }
    virtual void SetMaterial(std::shared_ptr<Material> material);
    // The material after the modifiers on this object had their say.
    std::shared_ptr<Material> materialForRendering() const;

    // The colour the cross-fades drive, multiplied with `color`.
    const Color& drawnColor() const { return _drawnColor; }
    // Fades the drawn colour to `target` over `duration` seconds (0: at once); `useAlpha`/`useRGB` pick the channels.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return _fade.active; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Position in its canvas's drawing order at the last build; -1 when not drawn.
    int depth() const { return _depth; }

    // Geometry, colour or texture changed: the batch is rebuilt.
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    // The preferred size changed: layouts above are redone.
    virtual void SetLayoutDirty();
    void SetAllDirty();
    unsigned version() const { return _version; }

    // Whether a point on the rectangle takes the pointer (the rectangle test is done by the raycaster).
    virtual bool Raycast(glm::vec2 screenPoint, const Camera* eventCamera) const { return true; }
    // The texture the mesh samples unless it names its own.
    virtual UiTexture mainTexture() const { return UiTexture{}; }

    // The mesh in local space, built again only when the graphic or its rectangle changed.
    const VertexHelper& mesh();

    // "color", "raycastTarget".
    void Serialize(Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The default fills the rectangle with the colour.
    virtual void OnPopulateMesh(VertexHelper& mesh);
    // Advances a running cross-fade; the canvas system calls it once a frame.
    void TickFade(float scaledDelta, float unscaledDelta);

private:
    friend class Canvas;
    friend class CanvasSystem;

    struct Fade {
        bool active = false;
        Color from;
        Color to;
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool ignoreTimeScale = true;
    };

    Color _color = Color::White();
    bool _raycastTarget = true;
    std::shared_ptr<Material> _material;
    Color _drawnColor = Color::White();
    Fade _fade;
    unsigned _version = 1;
    int _depth = -1;
    VertexHelper _mesh;
    unsigned _meshVersion = 0;
    Rect _meshRect;
};

} // namespace engine::ui
