#include "game/UI/Utils/UIDepenetration.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/UI/Utils/UIBlockerCapsule.h"
#include "game/UI/Utils/UIBlockerRect.h"

namespace virel {

namespace {

glm::vec2 Round(glm::vec2 p) { return {std::nearbyint(p.x), std::nearbyint(p.y)}; }

glm::vec2 EdgeStart(const UIDepenetration::Edge& e) { return {e.x, e.y}; }
glm::vec2 EdgeEnd(const UIDepenetration::Edge& e) { return {e.z, e.w}; }

float LengthSquared(glm::vec2 v) { return v.x * v.x + v.y * v.y; }

// The closest hull point to the origin (strictly nearer wins) and the edge it lies on.
struct Nearest {
    glm::vec2 point{0.0f};
    float distanceSquared = 0.0f;
    int edge = -1;
};

Nearest NearestToOrigin(const UIDepenetration::Hull& hull) {
    Nearest nearest;
    for (int i = 0; i < hull.count; ++i) {
        const glm::vec2 q = UIDepenetration::ClosestPointOnEdge(hull.edges[i], glm::vec2(0.0f));
        const float c = LengthSquared(q);
        if (nearest.edge < 0 || c < nearest.distanceSquared) {
            nearest = Nearest{q, c, i};
        }
    }
    return nearest;
}

glm::vec2 Project(const glm::mat4& viewProjection, glm::vec2 screenSize, glm::vec3 p) {
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip.x, clip.y) / clip.w;
    return (ndc + glm::vec2(1.0f)) * screenSize * 0.5f;
}

} // namespace

// ---------------------------------------------------------------- geometry

engine::Rect UIDepenetration::RectTransformToScreenSpace(engine::ui::RectTransform* xform) {
    if (xform == nullptr) {
        return {};
    }
    const engine::Transform* transform = xform->gameObject()->transform();
    const glm::vec3 scale = transform->lossyScale();
    const engine::Rect rect = xform->rect();
    const glm::vec2 size(rect.width * scale.x, rect.height * scale.y);
    const glm::vec3 position = transform->position();
    const glm::vec2 pivot = xform->pivot();
    return engine::Rect(position.x - size.x * pivot.x, position.y - size.y * pivot.y, size.x, size.y);
}

UIDepenetration::Capsule3D UIDepenetration::Capsule3DFromBlocker(UIBlockerCapsule* blocker) {
    const float half = std::max(blocker->Height * 0.5f - blocker->Radius, 0.0f);
    const glm::mat4 toWorld = blocker->transform()->localToWorldMatrix();
    Capsule3D capsule;
    capsule.Start = glm::vec3(toWorld * glm::vec4(blocker->Centre - glm::vec3(0.0f, half, 0.0f), 1.0f));
    capsule.End = glm::vec3(toWorld * glm::vec4(blocker->Centre + glm::vec3(0.0f, half, 0.0f), 1.0f));
    capsule.Radius = blocker->Radius;
    return capsule;
}

UIDepenetration::QuantizedRectCorners UIDepenetration::Quantize(const engine::Rect& rect) {
    QuantizedRectCorners corners;
    corners.Corner0 = Round({rect.x, rect.y});
    corners.Corner1 = Round({rect.x + rect.width, rect.y + rect.height});
    corners.Corner2 = {corners.Corner0.x, corners.Corner1.y};
    corners.Corner3 = {corners.Corner1.x, corners.Corner0.y};
    return corners;
}

float UIDepenetration::Angle(glm::vec2 from, glm::vec2 to) {
    const float denominator = std::sqrt(LengthSquared(from) * LengthSquared(to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    return std::acos(std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f));
}

bool UIDepenetration::GetSide(const Edge& edge, glm::vec2 p) {
    const glm::vec2 a = EdgeStart(edge);
    const glm::vec2 b = EdgeEnd(edge);
    return ((a.x - b.x) * (p.y - b.y) - (a.y - b.y) * (p.x - b.x)) > 0.0f;
}

bool UIDepenetration::IsOriginInside(const Hull& hull) {
    if (hull.count == 0) {
        return false;
    }
    const bool side = GetSide(hull.edges[0], glm::vec2(0.0f));
    for (int i = 1; i < hull.count; ++i) {
        if (GetSide(hull.edges[i], glm::vec2(0.0f)) != side) {
            return false;
        }
    }
    return true;
}

glm::vec2 UIDepenetration::ClosestPointOnEdge(const Edge& edge, glm::vec2 p) {
    const glm::vec2 a = EdgeStart(edge);
    const glm::vec2 b = EdgeEnd(edge);
    float t = glm::dot(b - a, p - a) / LengthSquared(b - a);
    t = std::isnan(t) ? 1.0f : std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

UIDepenetration::Hull UIDepenetration::ConstructConvexMinkowskiHull(const QuantizedRectCorners& corners,
                                                                    const Capsule2D& capsule) {
    const glm::vec2 start = Round(capsule.Start);
    const glm::vec2 end = Round(capsule.End);
    std::array<glm::vec2, 8> points{};
    int count = 0;
    points[count++] = corners.Corner0 - start;
    points[count++] = corners.Corner1 - start;
    points[count++] = corners.Corner2 - start;
    points[count++] = corners.Corner3 - start;
    if (start.x != end.x || start.y != end.y) {
        points[count++] = corners.Corner1 - end;
        points[count++] = corners.Corner2 - end;
        points[count++] = corners.Corner0 - end;
        points[count++] = corners.Corner3 - end;
    }

    int first = 0;
    for (int i = 1; i < count; ++i) {
        if (points[i].x > points[first].x || (points[i].x == points[first].x && points[i].y < points[first].y)) {
            first = i;
        }
    }

    Hull hull;
    glm::vec2 direction(0.0f, 1.0f);
    int current = first;
    while (hull.count < static_cast<int>(hull.edges.size())) {
        int chosen = -1;
        float chosenAngle = 0.0f;
        float chosenDistance = 0.0f;
        for (int i = 0; i < count; ++i) {
            if (i == current) {
                continue;
            }
            const glm::vec2 offset = points[i] - points[current];
            const float angle = Angle(direction, offset);
            const float distance = LengthSquared(offset);
            if (chosen < 0 || angle < chosenAngle || (angle == chosenAngle && distance > chosenDistance)) {
                chosen = i;
                chosenAngle = angle;
                chosenDistance = distance;
            }
        }
        if (chosen < 0) {
            VirelLog::Error("Failed to find next edge");
            return hull;
        }
        hull.edges[hull.count++] = Edge(points[current].x, points[current].y, points[chosen].x, points[chosen].y);
        direction = points[chosen] - points[current];
        current = chosen;
        if (current == first) {
            break;
        }
    }
    return hull;
}

// ---------------------------------------------------------------- one blocker

glm::vec2 UIDepenetration::CapsulePenetration(const engine::Rect& rect, const Capsule2D& capsule, float inflate) {
    const Hull hull = ConstructConvexMinkowskiHull(Quantize(rect), capsule);
    if (hull.count == 0) {
        return glm::vec2(0.0f);
    }
    const bool inside = IsOriginInside(hull);
    const Nearest nearest = NearestToOrigin(hull);
    const float reach = capsule.Radius + inflate;
    if (nearest.distanceSquared >= reach * reach && !inside) {
        return glm::vec2(0.0f);
    }
    if (nearest.distanceSquared == 0.0f) {
        const glm::vec2 a = EdgeStart(hull.edges[nearest.edge]);
        const glm::vec2 b = EdgeEnd(hull.edges[nearest.edge]);
        const glm::vec2 normal(b.y - a.y, a.x - b.x);
        const float length = std::sqrt(LengthSquared(normal));
        return length > 0.0f ? normal / length * reach : glm::vec2(0.0f);
    }
    const float distance = std::sqrt(nearest.distanceSquared);
    const glm::vec2 unit = nearest.point / distance;
    return unit * (inside ? distance + reach : distance - reach);
}

glm::vec2 UIDepenetration::RectPenetration(const engine::Rect& t, const engine::Rect& b) {
    if (t.x == b.x && t.y == b.y && t.width == b.width && t.height == b.height) {
        return glm::vec2(0.0f);
    }
    const float overlapX = std::max(std::min(t.xMax(), b.xMax()) - std::max(t.x, b.x), 0.0f);
    const float overlapY = std::max(std::min(t.yMax(), b.yMax()) - std::max(t.y, b.y), 0.0f);
    if (overlapX * overlapY < 0.1f) {
        return glm::vec2(0.0f);
    }
    const glm::vec2 w = t.max() - b.min();
    const glm::vec2 first = std::abs(w.x) < std::abs(w.y) ? glm::vec2(w.x, 0.0f) : glm::vec2(0.0f, w.y);
    const glm::vec2 v = t.min() - b.max();
    const glm::vec2 second = std::abs(v.x) < std::abs(v.y) ? glm::vec2(v.x, 0.0f) : glm::vec2(0.0f, v.y);
    return LengthSquared(first) < LengthSquared(second) ? first : second;
}

float UIDepenetration::CapsuleDistance(const engine::Rect& rect, const Capsule2D& capsule, float inflate) {
    const Hull hull = ConstructConvexMinkowskiHull(Quantize(rect), capsule);
    if (hull.count == 0 || IsOriginInside(hull)) {
        return 0.0f;
    }
    const Nearest nearest = NearestToOrigin(hull);
    return std::max(std::sqrt(nearest.distanceSquared) - capsule.Radius - inflate, 0.0f);
}

// ---------------------------------------------------------------- batch steps

void UIDepenetration::TransformCapsulesToScreenSpaceJob::Execute() const {
    const glm::mat4 viewProjection = Projection * View;
    Capsules2D->clear();
    Capsules2D->reserve(Capsules3D->size());
    for (const Capsule3D& capsule : *Capsules3D) {
        Capsule2D projected;
        projected.Start = Project(viewProjection, ScreenSize, capsule.Start);
        projected.End = Project(viewProjection, ScreenSize, capsule.End);
        const glm::vec3 toStart = glm::normalize(capsule.Start - CameraPos);
        const glm::vec3 side = capsule.Start + capsule.Radius * glm::cross(toStart, CameraUp);
        projected.Radius = glm::length(projected.Start - Project(viewProjection, ScreenSize, side));
        Capsules2D->push_back(projected);
    }
}

void UIDepenetration::CalculateCapsulePenetrationsJob::Execute() const {
    Penetrations->clear();
    for (const Capsule2D& capsule : *Capsules) {
        Penetrations->push_back(CapsulePenetration(RectToTest, capsule, Inflate));
    }
}

void UIDepenetration::CalculateRectPenetrationsJob::Execute() const {
    Penetrations->clear();
    for (const engine::Rect& rect : *Rects) {
        Penetrations->push_back(RectPenetration(RectToTest, rect));
    }
}

void UIDepenetration::CalculateCapsuleDistancesJob::Execute() const {
    Distances->clear();
    for (const Capsule2D& capsule : *Capsules) {
        Distances->push_back(CapsuleDistance(RectToTest, capsule, Inflate));
    }
}

// ---------------------------------------------------------------- queries

namespace {

// Null without a main camera: capsules then have nothing to be projected with.
bool ProjectCapsules(const std::vector<UIDepenetration::Capsule3D>& capsules3D,
                     std::vector<UIDepenetration::Capsule2D>& capsules2D) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return false;
    }
    UIDepenetration::TransformCapsulesToScreenSpaceJob job;
    job.View = camera->worldToCameraMatrix();
    job.Projection = camera->projectionMatrix();
    job.CameraPos = camera->transform()->position();
    job.CameraUp = camera->transform()->up();
    job.ScreenSize = glm::vec2(static_cast<float>(engine::Window::width()), static_cast<float>(engine::Window::height()));
    job.Capsules3D = &capsules3D;
    job.Capsules2D = &capsules2D;
    job.Execute();
    return true;
}

} // namespace

glm::vec3 UIDepenetration::GetSummedDepenetrationVector(engine::ui::RectTransform* rectTransform, float inflate) {
    if (rectTransform == nullptr) {
        return glm::vec3(0.0f);
    }
    const engine::Rect element = RectTransformToScreenSpace(rectTransform);
    glm::vec2 sum(0.0f);

    const std::vector<UIBlockerCapsule*>& capsuleBlockers = UIBlockerCapsule::All();
    if (!capsuleBlockers.empty()) {
        std::vector<Capsule3D> capsules3D;
        capsules3D.reserve(capsuleBlockers.size());
        for (UIBlockerCapsule* blocker : capsuleBlockers) {
            capsules3D.push_back(Capsule3DFromBlocker(blocker));
        }
        std::vector<Capsule2D> capsules2D;
        if (ProjectCapsules(capsules3D, capsules2D)) {
            std::vector<glm::vec2> pushes;
            pushes.reserve(capsules2D.size());
            CalculateCapsulePenetrationsJob{element, inflate, &capsules2D, &pushes}.Execute();
            for (const glm::vec2& push : pushes) {
                sum += push;
            }
        }
    }

    const std::vector<UIBlockerRect*>& rectBlockers = UIBlockerRect::All();
    if (!rectBlockers.empty()) {
        std::vector<engine::Rect> rects;
        rects.reserve(rectBlockers.size());
        for (UIBlockerRect* blocker : rectBlockers) {
            if (engine::ui::RectTransform* rect = blocker->RectTransform()) {
                rects.push_back(RectTransformToScreenSpace(rect));
            }
        }
        std::vector<glm::vec2> pushes;
        pushes.reserve(rects.size());
        CalculateRectPenetrationsJob{element, inflate, &rects, &pushes}.Execute();
        for (const glm::vec2& push : pushes) {
            sum += push;
        }
    }
    return glm::vec3(-sum.x, -sum.y, 0.0f);
}

float UIDepenetration::GetDistanceFromCapsule(UIBlockerCapsule* capsule, engine::ui::RectTransform* rectTransform,
                                              float inflate) {
    if (capsule == nullptr || rectTransform == nullptr) {
        return 0.0f;
    }
    const std::vector<Capsule3D> capsules3D{Capsule3DFromBlocker(capsule)};
    std::vector<Capsule2D> capsules2D;
    if (!ProjectCapsules(capsules3D, capsules2D)) {
        return 0.0f;
    }
    std::vector<float> distances;
    CalculateCapsuleDistancesJob{RectTransformToScreenSpace(rectTransform), inflate, &capsules2D, &distances}.Execute();
    return distances.empty() ? 0.0f : distances.front();
}

} // namespace virel
