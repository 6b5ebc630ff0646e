#pragma once
// Finds the graphics of its canvas under a screen point: active, enabled
// graphics marked as raycast targets whose rectangle holds the point, inside
// every mask above them and under no canvas group that stops the pointer.
// Graphics of nested canvases count unless such a canvas has a raycaster of its own.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class Canvas;

class GraphicRaycaster : public Component {
public:
    ~GraphicRaycaster() override;

    Canvas* canvas() const;
    Camera* eventCamera() const;
    // Appends the hits, topmost (drawn last) first.
    void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& results) const;
    // True when this raycaster's canvas draws over the other's.
    bool DrawsAbove(const GraphicRaycaster& other) const;

    // The raycasters that are active and enabled.
    static const std::vector<GraphicRaycaster*>& all();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine::ui
