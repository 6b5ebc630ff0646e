#include "game/Core/BoardItems/StaticBallHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/Core/BoardItems/BoardFieldIO.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(StaticBallHandler);

StaticBallHandler::StaticBallHandler()
    : _oneBallAdjustment{{0, 0, 0}},
      _twoBallAdjustment{{0, 0, 0.15f}, {0, 0, -0.15f}},
      _threeBallAdjustment{{0.15f, 0, 0}, {-0.15f, 0, 0.15f}, {-0.15f, 0, -0.15f}},
      _fourBallAdjustment{{0.15f, 0, 0.15f}, {0.15f, 0, -0.15f}, {-0.15f, 0, 0.15f}, {-0.15f, 0, -0.15f}},
      _fiveBallAdjustment{{0, 0, 0}, {0.15f, 0, 0.15f}, {0.15f, 0, -0.15f}, {-0.15f, 0, 0.15f}, {-0.15f, 0, -0.15f}} {}

void StaticBallHandler::Serialize(engine::Archive& archive) {
    // An empty array would leave nothing to take an index modulo; such a value keeps the default.
    auto field = [&](const char* name, std::vector<glm::vec3>& value) {
        std::vector<glm::vec3> read = value;
        BoardFieldIO::PointList(archive, name, read);
        if (archive.IsReading() && read.empty()) {
            engine::Debug::LogError(archive.context() + ": field '" + name + "' must hold at least one offset");
            return;
        }
        value = std::move(read);
    };
    field("_oneBallAdjustment", _oneBallAdjustment);
    field("_twoBallAdjustment", _twoBallAdjustment);
    field("_threeBallAdjustment", _threeBallAdjustment);
    field("_fourBallAdjustment", _fourBallAdjustment);
    field("_fiveBallAdjustment", _fiveBallAdjustment);
}

const std::vector<glm::vec3>& StaticBallHandler::GetListByCount(int count) const {
    switch (count) {
        case 1:
            return _oneBallAdjustment;
        case 2:
            return _twoBallAdjustment;
        case 3:
            return _threeBallAdjustment;
        case 4:
            return _fourBallAdjustment;
        default:
            return _fiveBallAdjustment;
    }
}

void StaticBallHandler::SetMultiBallOnTileAdjustment(int count, int i) {
    const std::vector<glm::vec3>& offsets = GetListByCount(count);
    const int n = static_cast<int>(offsets.size());
    const glm::vec3& offset = offsets[static_cast<std::size_t>(((i % n) + n) % n)];
    engine::Transform* t = transform();
    const float height = t->position().y;
    t->SetPosition(glm::vec3(static_cast<float>(MapPos().x), height, static_cast<float>(MapPos().y)) + offset);
}

} // namespace virel
