#pragma once
// Draws a named mesh with its materials (one per sub-mesh).
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    const std::string& mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }

    void Serialize(Archive& archive) override;

private:
    std::string _mesh;
};

} // namespace engine
