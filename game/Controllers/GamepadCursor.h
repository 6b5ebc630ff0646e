#pragma once
// The gamepad's tile cursor: a board position (each coordinate kept in 0..7; the
// object stands at (x, 0, y)), the set of tiles it may stand on (bit y * 8 + x),
// and a highlight shown while it stands where the current choice is valid.
// Moves go to the neighbour in the stick's direction when that tile is valid,
// else to the nearest valid tile inside a 45-degree cone around it.
//
// Designer fields: "_animation" (path to the highlight object).
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class GamepadCursor : public engine::Component {
public:
    static constexpr int kBoardSize = 8;

    void SetVisible(bool visible);
    bool IsVisible() const { return _visible; }
    void SetHighlight(bool on);
    bool IsHighlighted() const { return _highlight; }

    // Clamped to the board.
    void SetPosition(TilePos position);
    TilePos GetPosition() const { return _position; }

    void ClearValidPositions() { _validPositionsMask = 0; }
    void AddValidPosition(TilePos position);
    bool IsValidPosition(TilePos position) const;
    bool IsCurrentPositionValid() const { return IsValidPosition(_position); }
    std::uint64_t ValidPositionsMask() const { return _validPositionsMask; }

    // `direction` is a unit board vector (x right, y up the board). True when the cursor moved.
    bool TryMoveToAdjacent(glm::vec2 direction);
    bool TryMove(glm::vec2 direction);

    // Which of the eight neighbours a direction picks: 0 down, 1 down-left, 2 left, 3 up-left, 4 up,
    // 5 up-right, 6 right, 7 down-right.
    static int AdjacentIndex(glm::vec2 direction);
    static TilePos AdjacentOffset(int index);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    void Place();

    TilePos _position{0, 0};
    std::uint64_t _validPositionsMask = 0;
    engine::Ref<engine::GameObject> _animation;
    std::string _animationPath;
    bool _visible = true;
    bool _highlight = false;
};

} // namespace virel
