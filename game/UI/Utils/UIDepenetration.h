#pragma once
// Keeps floating interface elements (quip bubbles) clear of the registered
// blockers, in screen pixels (x right, y up, origin bottom left). Capsules are
// projected through the main camera; each rectangle-capsule test is exact, done
// on the convex hull of their Minkowski difference (at most 8 points, 6 edges,
// whole pixels so the hull does not jitter). Plain code on the main thread: each
// step is one pass over flat arrays of small records, and nothing outlives a call.
#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Rect.h"

namespace engine::ui {
class RectTransform;
}

namespace virel {

class UIBlockerCapsule;

class UIDepenetration {
public:
    struct Capsule3D {
        glm::vec3 Start{0.0f};
        glm::vec3 End{0.0f};
        float Radius = 0.0f;
    };
    struct Capsule2D {
        glm::vec2 Start{0.0f};
        glm::vec2 End{0.0f};
        float Radius = 0.0f;
    };
    struct QuantizedRectCorners {
        glm::vec2 Corner0{0.0f};  // left, bottom
        glm::vec2 Corner1{0.0f};  // right, top
        glm::vec2 Corner2{0.0f};  // left, top
        glm::vec2 Corner3{0.0f};  // right, bottom
    };
    // (start x, start y, end x, end y)
    using Edge = glm::vec4;
    struct Hull {
        std::array<Edge, 6> edges{};
        int count = 0;
    };

    // The batch steps, one record each.
    struct TransformCapsulesToScreenSpaceJob {
        glm::mat4 View{1.0f};
        glm::mat4 Projection{1.0f};
        glm::vec3 CameraPos{0.0f};
        glm::vec3 CameraUp{0.0f, 1.0f, 0.0f};
        glm::vec2 ScreenSize{0.0f};
        const std::vector<Capsule3D>* Capsules3D = nullptr;
        std::vector<Capsule2D>* Capsules2D = nullptr;
        void Execute() const;
    };
    struct CalculateCapsulePenetrationsJob {
        engine::Rect RectToTest;
        float Inflate = 0.0f;
        const std::vector<Capsule2D>* Capsules = nullptr;
        std::vector<glm::vec2>* Penetrations = nullptr;
        void Execute() const;
    };
    struct CalculateRectPenetrationsJob {
        engine::Rect RectToTest;
        float Inflate = 0.0f;
        const std::vector<engine::Rect>* Rects = nullptr;
        std::vector<glm::vec2>* Penetrations = nullptr;
        void Execute() const;
    };
    struct CalculateCapsuleDistancesJob {
        engine::Rect RectToTest;
        float Inflate = 0.0f;
        const std::vector<Capsule2D>* Capsules = nullptr;
        std::vector<float>* Distances = nullptr;
        void Execute() const;
    };

    // The translation (x, y, 0) that takes the element out of every registered blocker,
    // capsules kept `inflate` pixels beyond their radius. (0, 0, 0) without a main camera
    // for the capsules (they are skipped) and without blockers.
    static glm::vec3 GetSummedDepenetrationVector(engine::ui::RectTransform* rectTransform, float inflate);
    // The gap in pixels between the element and the inflated capsule; 0 when they meet.
    static float GetDistanceFromCapsule(UIBlockerCapsule* capsule, engine::ui::RectTransform* rectTransform,
                                        float inflate);
    static engine::Rect RectTransformToScreenSpace(engine::ui::RectTransform* xform);

    // Building blocks.
    static Capsule3D Capsule3DFromBlocker(UIBlockerCapsule* blocker);
    static Hull ConstructConvexMinkowskiHull(const QuantizedRectCorners& corners, const Capsule2D& capsule);
    static QuantizedRectCorners Quantize(const engine::Rect& rect);
    static float Angle(glm::vec2 from, glm::vec2 to);
    static bool IsOriginInside(const Hull& hull);
    static bool GetSide(const Edge& edge, glm::vec2 point);
    static glm::vec2 ClosestPointOnEdge(const Edge& edge, glm::vec2 point);
    // The push out of one capsule and of one rectangle blocker (subtract it from the rectangle).
    static glm::vec2 CapsulePenetration(const engine::Rect& rect, const Capsule2D& capsule, float inflate);
    static glm::vec2 RectPenetration(const engine::Rect& rect, const engine::Rect& blocker);
    static float CapsuleDistance(const engine::Rect& rect, const Capsule2D& capsule, float inflate);
};

} // namespace virel
