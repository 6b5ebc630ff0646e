#pragma once
// A developer check that shows every debug shape at its object, facing its
// forward axis with its up axis as the radial or height direction.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace kestrel {

class GizmoTestObject : public engine::Component {
public:
    bool showRectangleCenter = false;
    bool showRectangleBottomLeft = false;
    bool showCircle = false;
    bool showCircleSegment = false;
    bool showArrow = false;
    bool showAngle = false;
    bool showCircleArc = false;
    engine::Color color{0.0f, 1.0f, 0.0f, 1.0f};
    int circleSegments = 16;
    float radius = 1.0f;
    float arcAngle = 90.0f;
    float width = 2.0f;
    float height = 2.0f;
    float arrowHeadLength = 0.5f;

    void Serialize(engine::Archive& archive) override;
    void LateUpdate() override;
};

} // namespace kestrel
