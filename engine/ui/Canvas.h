#pragma once
// The root of an interface: its elements are the RectTransforms below it.
//
// A screen overlay canvas covers the screen: one canvas unit is `scaleFactor`
// pixels, world space is screen pixels (origin bottom left) and it draws over
// every camera. A camera canvas stands `planeDistance` in front of its
// camera, filling its view, and draws with that camera after the scene (with
// no camera it behaves as an overlay). A world-space canvas keeps its own
// rectangle and draws with its event camera. Overlay canvases draw in
// ascending `sortingOrder` and the highest takes the pointer first.
//
// Once a frame, just before drawing (and headless just the same), the canvas
// system lays out what changed and rebuilds a canvas's batch only when an
// element's geometry, colour, texture, order or clip differs from the last build.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasBatch.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    ~Canvas() override;

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Nested canvases take the root's order unless they override it.
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    // The order the pointer and the drawing use.
    int effectiveSortingOrder() const;
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);
    // The camera of a camera or world canvas; when none is set, the main camera.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera pointer positions map through; null for overlay canvases (and camera canvases without a camera).
    Camera* eventCamera() const;
    // The screen size in pixels (the window's drawable, or the headless size).
    static glm::vec2 renderingDisplaySize();
    // The root rectangle in canvas units.
    glm::vec2 canvasSize() const;

    // Places a root canvas's object for its render mode.
    void PlaceRoot();

    const CanvasBatch& batch() const { return _batch; }
    // Batches built so far; tests and benchmarks read it to see that nothing was rebuilt.
    int rebuildCount() const { return _rebuildCount; }
    // The graphics in drawing order at the last build.
    const std::vector<Graphic*>& drawnGraphics() const { return _drawn; }

    // Lays out and rebuilds now if anything changed (the canvas system does it every frame).
    void ForceUpdateCanvas();
    // Rebuilds the batch whether or not anything changed.
    void RebuildBatch();
    // The canvases that are active and enabled, in enable order.
    static const std::vector<Canvas*>& allCanvases();
    // Raised once a frame before the canvases are brought up to date and drawn.
    static Event<>& willRenderCanvases();

    // "renderMode" (0..2), "sortingOrder", "overrideSorting", "scaleFactor", "planeDistance",
    // "worldCamera" (the name of the camera's object; empty: the main camera).
    void Serialize(Archive& archive) override;
    int CreationPriority() const override { return -90; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasSystem;

    struct Entry {
        const Graphic* graphic = nullptr;
        unsigned version = 0;
        glm::mat4 world{1.0f};
        Rect rect;
        float alpha = 1.0f;
        bool clipped = false;
        Rect clip;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // One object of the canvas's tree, with the interface components found on it. The list is
    // made again only when the tree's shape or the set of enabled interface components changed.
    struct Node {
        Transform* transform = nullptr;
        int parent = -1;
        // Past the last node of this one's branch.
        int end = 0;
        RectTransform* rect = nullptr;
        std::vector<class CanvasGroup*> groups;
        class RectMask* mask = nullptr;
        std::vector<Graphic*> graphics;
        bool nestedCanvas = false;
        // What the last walk saw, so an unmoved branch skips its matrices.
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        glm::mat4 world{1.0f};
        bool known = false;
    };
    // Walks the elements; true when the result differs from the last build.
    bool Collect();
    void RebuildNodes();
    void Build();

public:
    // Interface components call it when they are enabled, disabled or destroyed.
    static void MarkStructureChanged();

private:

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    float _planeDistance = 100.0f;
    std::string _worldCameraName;
    Ref<Camera> _worldCamera;

    CanvasBatch _batch;
    std::vector<Entry> _entries;
    std::vector<Entry> _collecting;
    std::vector<Node> _nodes;
    std::vector<Transform*> _order;
    std::vector<Transform*> _walkOrder;
    std::uint64_t _structureRevision = 0;
    std::vector<Graphic*> _drawn;
    int _rebuildCount = 0;
    bool _forceRebuild = true;
};

} // namespace engine::ui
