#pragma once
// Designer fields of vector types for the render components: vectors travel
// as JSON arrays ([x, y], [x, y, z], [x, y, z, w]); a malformed value is
// logged with the archive's context and the field keeps its value.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Archive.h"

namespace engine {

void VectorField(Archive& archive, const char* name, glm::vec2& value);
void VectorField(Archive& archive, const char* name, glm::vec3& value);
void VectorField(Archive& archive, const char* name, glm::vec4& value);
void VectorListField(Archive& archive, const char* name, std::vector<glm::vec3>& values);

// Conversions shared with the material reader; false when the JSON has the wrong shape.
bool ReadVector(const Json& in, float* out, int size);
Json VectorJson(const float* values, int size);

} // namespace engine
