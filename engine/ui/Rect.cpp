#include "engine/ui/Rect.h"

namespace engine {

void to_json(Json& out, const Rect& rect) { out = Json::array({rect.x, rect.y, rect.width, rect.height}); }

void from_json(const Json& in, Rect& rect) {
    if (!in.is_array() || in.size() != 4) {
        throw Json::type_error::create(302, "a rectangle is [x, y, width, height]", &in);
    }
    rect = Rect(in[0].get<float>(), in[1].get<float>(), in[2].get<float>(), in[3].get<float>());
}

} // namespace engine
