#pragma once
// What one camera draws this frame, in the order it is drawn: opaque items
// front to back (the depth test then skips hidden pixels early), then
// transparent items back to front (so blending layers them correctly). Ties
// keep the order the items were gathered in.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Material;
class Mesh;

struct DrawItem {
    // A mesh, or a range of this frame's stream geometry.
    const Mesh* mesh = nullptr;
    std::uint32_t streamFirst = 0;
    std::uint32_t streamCount = 0;
    glm::mat4 model{1.0f};
    // Null draws white, untextured (or the fallback look when `fallback`).
    const Material* material = nullptr;
    bool fallback = false;
    // Replaces the material's main texture when set (a sprite's picture).
    std::string mainTexture;
    bool transparent = false;
    bool unlit = false;
    bool twoSided = false;
    glm::vec4 tint{1.0f};
    // Distance in front of the camera, for the sort.
    float depth = 0.0f;
    int order = 0;
};

void SortDrawItems(std::vector<DrawItem>& items);

} // namespace engine
