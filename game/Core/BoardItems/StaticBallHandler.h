#pragma once
// A ball resting on a tile. Several may share a tile; they are then spread by
// fixed offsets so that all stay visible. Ball objects are reused: an inactive
// one stands for no ball.
#include <vector>

#include <glm/glm.hpp>

#include "game/Core/BoardItems/MapItemBase.h"

namespace virel {

class StaticBallHandler : public MapItemBase {
public:
    StaticBallHandler();

    void Serialize(engine::Archive& archive) override;

    // Places this ball as the i-th of `count` balls on its tile, keeping its height.
    void SetMultiBallOnTileAdjustment(int count, int i);
    // 1 to 4 pick their arrays; every other count the five-ball one.
    const std::vector<glm::vec3>& GetListByCount(int count) const;

private:
    std::vector<glm::vec3> _oneBallAdjustment;
    std::vector<glm::vec3> _twoBallAdjustment;
    std::vector<glm::vec3> _threeBallAdjustment;
    std::vector<glm::vec3> _fourBallAdjustment;
    std::vector<glm::vec3> _fiveBallAdjustment;
};

} // namespace virel
