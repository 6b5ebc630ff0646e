#include "engine/render/RenderFields.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

bool ReadVector(const Json& in, float* out, int size) {
    if (!in.is_array() || static_cast<int>(in.size()) != size) {
        return false;
    }
    for (int i = 0; i < size; ++i) {
        if (!in[i].is_number()) {
            return false;
        }
    }
    for (int i = 0; i < size; ++i) {
        out[i] = in[i].get<float>();
    }
    return true;
}

Json VectorJson(const float* values, int size) {
    Json out = Json::array();
    for (int i = 0; i < size; ++i) {
        out.push_back(json_detail::FloatToNumber(values[i]));
    }
    return out;
}

namespace {

template <typename Vec>
void Field(Archive& archive, const char* name, Vec& value) {
    constexpr int size = Vec::length();
    if (archive.IsWriting()) {
        (*archive.output())[name] = VectorJson(glm::value_ptr(value), size);
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return;
    }
    auto it = in->find(name);
    if (it == in->end()) {
        return;
    }
    Vec read = value;
    if (!ReadVector(*it, glm::value_ptr(read), size)) {
        Debug::LogError(archive.context() + ": field '" + name + "' must be an array of " + std::to_string(size) +
                        " numbers");
        return;
    }
    value = read;
}

} // namespace

void VectorField(Archive& archive, const char* name, glm::vec2& value) { Field(archive, name, value); }
void VectorField(Archive& archive, const char* name, glm::vec3& value) { Field(archive, name, value); }
void VectorField(Archive& archive, const char* name, glm::vec4& value) { Field(archive, name, value); }

void VectorListField(Archive& archive, const char* name, std::vector<glm::vec3>& values) {
    if (archive.IsWriting()) {
        Json list = Json::array();
        for (const glm::vec3& v : values) {
            list.push_back(VectorJson(glm::value_ptr(v), 3));
        }
        (*archive.output())[name] = std::move(list);
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return;
    }
    auto it = in->find(name);
    if (it == in->end()) {
        return;
    }
    std::vector<glm::vec3> read;
    bool valid = it->is_array();
    if (valid) {
        for (const Json& entry : *it) {
            glm::vec3 v(0.0f);
            if (!ReadVector(entry, glm::value_ptr(v), 3)) {
                valid = false;
                break;
            }
            read.push_back(v);
        }
    }
    if (!valid) {
        Debug::LogError(archive.context() + ": field '" + name + "' must be a list of [x, y, z] points");
        return;
    }
    values = std::move(read);
}

} // namespace engine
