#include "game/Controllers/GamepadCursor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadCursor);

namespace {

bool OnBoard(TilePos position) {
    return position.x >= 0 && position.y >= 0 && position.x < GamepadCursor::kBoardSize &&
           position.y < GamepadCursor::kBoardSize;
}

// Degrees from `from` to `to`, counter-clockwise positive; exactly opposite vectors give +180.
float SignedAngle(glm::vec2 from, glm::vec2 to) {
    const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (lengths < 1e-15f) {
        return 0.0f;
    }
    const float cosine = std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f);
    const float unsignedAngle = glm::degrees(std::acos(cosine));
    const float cross = from.x * to.y - from.y * to.x;
    return cross < 0.0f ? -unsignedAngle : unsignedAngle;
}

} // namespace

void GamepadCursor::Serialize(engine::Archive& archive) { archive.Field("_animation", _animationPath); }

void GamepadCursor::Awake() {
    if (!_animationPath.empty()) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), _animationPath);
        _animation = engine::Ref<engine::GameObject>(found != nullptr ? found->gameObject() : nullptr);
    }
    SetHighlight(_highlight);
    Place();
}

void GamepadCursor::SetVisible(bool visible) {
    _visible = visible;
    for (engine::Transform* child : transform()->children()) {
        child->gameObject()->SetActive(visible && (!_animation || child->gameObject() != _animation.get() || _highlight));
    }
}

void GamepadCursor::SetHighlight(bool on) {
    _highlight = on;
    if (_animation) {
        _animation->SetActive(on && _visible);
    }
}

void GamepadCursor::SetPosition(TilePos position) {
    _position = glm::clamp(position, TilePos(0), TilePos(kBoardSize - 1));
    Place();
}

void GamepadCursor::Place() {
    transform()->SetPosition(glm::vec3(static_cast<float>(_position.x), 0.0f, static_cast<float>(_position.y)));
}

void GamepadCursor::AddValidPosition(TilePos position) {
    if (OnBoard(position)) {
        _validPositionsMask |= std::uint64_t{1} << (position.y * kBoardSize + position.x);
    }
}

bool GamepadCursor::IsValidPosition(TilePos position) const {
    return OnBoard(position) && (_validPositionsMask & (std::uint64_t{1} << (position.y * kBoardSize + position.x))) != 0;
}

int GamepadCursor::AdjacentIndex(glm::vec2 direction) {
    const float sector = (SignedAngle(direction, glm::vec2(0.0f, 1.0f)) + 180.0f) / 45.0f;
    // nearbyint under the default rounding mode sends halves to the even sector.
    const int index = static_cast<int>(std::nearbyint(sector));
    return ((index % 8) + 8) % 8;
}

TilePos GamepadCursor::AdjacentOffset(int index) {
    static constexpr TilePos kOffsets[8] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};
    return kOffsets[((index % 8) + 8) % 8];
}

bool GamepadCursor::TryMoveToAdjacent(glm::vec2 direction) {
    const TilePos next = _position + AdjacentOffset(AdjacentIndex(direction));
    if (!IsValidPosition(next)) {
        return false;
    }
    SetPosition(next);
    return true;
}

bool GamepadCursor::TryMove(glm::vec2 direction) {
    if (TryMoveToAdjacent(direction)) {
        return true;
    }
    constexpr float kCos45 = 0.7071068f;
    bool found = false;
    float bestScore = 0.0f;
    TilePos best = _position;
    for (int x = 0; x < kBoardSize; ++x) {
        for (int y = 0; y < kBoardSize; ++y) {
            const TilePos tile(x, y);
            if (tile == _position || !IsValidPosition(tile)) {
                continue;
            }
            const glm::vec2 d(tile - _position);
            const float length = glm::length(d);
            if (glm::dot(direction, d) <= length * kCos45) {
                continue;
            }
            const float side = std::max(direction.x * d.y - direction.y * d.x, 0.05f);
            const float score = length * side * side;
            if (!found || score < bestScore) {
                found = true;
                bestScore = score;
                best = tile;
            }
        }
    }
    if (!found) {
        return false;
    }
    SetPosition(best);
    return true;
}

} // namespace virel
