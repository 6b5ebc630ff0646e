#include "engine/render/Color.h"

#include <stdexcept>

namespace engine {

void to_json(Json& out, const Color& color) {
    out = Json::array({json_detail::FloatToNumber(color.r), json_detail::FloatToNumber(color.g),
                       json_detail::FloatToNumber(color.b), json_detail::FloatToNumber(color.a)});
}

void from_json(const Json& in, Color& color) {
    if (!in.is_array() || (in.size() != 3 && in.size() != 4)) {
        throw std::invalid_argument("a colour is [r, g, b] or [r, g, b, a]");
    }
    Color read(in[0].get<float>(), in[1].get<float>(), in[2].get<float>(), in.size() == 4 ? in[3].get<float>() : 1.0f);
    color = read;
}

} // namespace engine
