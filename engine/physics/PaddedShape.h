#pragma once
// A Bullet shape whose bounding box reaches a little beyond the shape. Bullet tests
// the parts of a compound against the other shape's box without any contact margin,
// so a part resting exactly on a surface would lose and regain its contact every few
// steps; the padding keeps the test passing while the parts touch.
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine {

inline constexpr float kShapeBoundsPadding = 0.02f;

template <typename Shape>
class PaddedShape : public Shape {
public:
    using Shape::Shape;

    void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override {
        Shape::getAabb(transform, aabbMin, aabbMax);
        const btVector3 pad(kShapeBoundsPadding, kShapeBoundsPadding, kShapeBoundsPadding);
        aabbMin -= pad;
        aabbMax += pad;
    }
};

} // namespace engine
