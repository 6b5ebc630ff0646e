// The pawn's walk along a path of tiles: each step runs from the half-way point
// before a tile centre to the half-way point after it, straight, as a curve
// round a corner, or as two straight half-moves with snapping on. Only the
// object's position changes; the board re-registers the tile afterwards.
#include <algorithm>

#include "engine/core/Time.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/SlowTrap.h"

namespace virel {

namespace {

// Tile x becomes world x and tile y becomes world z, with height 0. It serves for directions as
// well as points.
glm::vec3 World(glm::vec2 tile) { return {tile.x, 0.0f, tile.y}; }

glm::vec3 CubicBezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 CubicBezierDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A zero or negative duration counts as finished, which avoids the division. The clamp makes a
// late frame land on exactly 1, so each loop ends on its end point.
float Progress(float startTime, float duration) {
    if (duration <= 0.0f) {
        return 1.0f;
    }
    return Clamp01((engine::Time::time() - startTime) / duration);
}

} // namespace

// The path is taken by value so that it outlives the waits between frames. The walk starts at the
// centre of path[0], so a pawn standing elsewhere would jump there.
engine::Routine PawnHandler::MoveAlongPath(std::vector<TilePos> path,
                                           std::function<void(TilePos)> movementInterruptedOnTile) {
    OnMovementChanged(true);
    if (path.empty()) {
        OnMovementChanged(false);
        co_return;
    }

    // The trap is looked for before the first step, because the step on the last tile must end at
    // its centre. With a trap at index 2 of five tiles, lastStep is 2 and the later tiles are
    // never entered.
    int lastStep = static_cast<int>(path.size()) - 1;
    SlowTrap* trap = nullptr;
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        if (SlowTrap::TryGetTrap(this, path[i], trap)) {
            lastStep = i;
            break;
        }
    }

    const float tileDuration = _movementDurationForOneTile;
    for (int i = 0; i <= lastStep; ++i) {
        // For the path (0,0), (1,0), (1,1) the steps run (0,0) to (0.5,0), then round the corner
        // to (1,0.5), then to (1,1).
        const glm::vec2 before(i == 0 ? path[i] : path[i - 1]);
        const glm::vec2 current(path[i]);
        const glm::vec2 after(i == lastStep ? path[i] : path[i + 1]);
        const glm::vec3 start = World((before + current) * 0.5f);
        const glm::vec3 end = World((current + after) * 0.5f);
        glm::vec2 incoming = current - before;
        glm::vec2 outgoing = after - current;
        // The first step has no incoming direction and the last no outgoing one. Each borrows the
        // other, so both count as straight.
        if (glm::dot(incoming, incoming) < 1e-10f) {
            incoming = outgoing;
        }
        if (glm::dot(outgoing, outgoing) < 1e-10f) {
            outgoing = incoming;
        }
        const float stepStart = engine::Time::time();
        float progress = 0.0f;

        if (incoming == outgoing) {
            OnChangeRotation(World(incoming), 0.0f);
            // Scaling by distance keeps the speed even: at 0.3 seconds a tile, the half-tile first
            // and last steps take 0.15.
            const float duration = tileDuration * glm::distance(start, end);
            if (duration <= 0.0f) {
                transform()->SetPosition(end);
                continue;
            }
            while (progress < 1.0f) {
                progress = Progress(stepStart, duration);
                transform()->SetPosition(glm::mix(start, end, progress));
                co_await engine::NextFrame{};
            }
        } else if (_cornerSnapping) {
            // These index the vector's components, 0 for x and 2 for z. The pawn first finishes
            // the axis it came in on, turns at the tile centre, then moves along the other. Both
            // halves share one clock, so time past the middle counts towards the second.
            const int forward = incoming.x != 0.0f ? 0 : 2;
            const int lateral = forward == 0 ? 2 : 0;
            glm::vec3 moving = start;
            while (progress < 0.5f) {
                progress = Progress(stepStart, tileDuration);
                moving[forward] = start[forward] + Clamp01(2.0f * progress) * (end[forward] - start[forward]);
                transform()->SetPosition(moving);
                co_await engine::NextFrame{};
            }
            OnChangeRotation(World(outgoing), 0.0f);
            moving[forward] = end[forward];
            while (progress < 1.0f) {
                progress = Progress(stepStart, tileDuration);
                moving[lateral] =
                    start[lateral] + Clamp01(2.0f * (progress - 0.5f)) * (end[lateral] - start[lateral]);
                transform()->SetPosition(moving);
                co_await engine::NextFrame{};
            }
        } else {
            // At 0 the control points sit on start and end, giving a straight diagonal cut. At 1
            // both sit on the tile centre: from (0.5,0) to (1,0.5) they are (1,0), and the curve's
            // middle is about (0.94,0.06).
            const float t = Clamp01(_pathCornerTightness);
            glm::vec3 p1 = start;
            glm::vec3 p2 = end;
            if (incoming.x != 0.0f) {
                p1.x = start.x + (end.x - start.x) * t;
                p2.z = end.z + (start.z - end.z) * t;
            } else {
                p1.z = start.z + (end.z - start.z) * t;
                p2.x = end.x + (start.x - end.x) * t;
            }
            while (progress < 1.0f) {
                progress = Progress(stepStart, tileDuration);
                transform()->SetPosition(CubicBezier(start, p1, p2, end, progress));
                OnChangeRotation(CubicBezierDerivative(start, p1, p2, end, progress), 0.0f);
                co_await engine::NextFrame{};
            }
        }
    }

    // The trap acts once the pawn stands on its tile, and before listeners hear that the movement
    // has ended.
    if (trap != nullptr) {
        SlowTrap::Activate(trap, this);
        if (movementInterruptedOnTile) {
            movementInterruptedOnTile(path[lastStep]);
        }
    }
    OnMovementChanged(false);
}

} // namespace virel
