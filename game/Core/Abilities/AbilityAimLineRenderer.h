#pragma once
// The aim line the direction-aimed abilities show while aiming: a line from
// the pawn to the aimed point, with a positive or negative decal at its end.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "kestrel/core/Service.h"

namespace engine {
class LineRenderer;
}

namespace virel {

class AbilityAimLineRenderer : public kestrel::Service<AbilityAimLineRenderer> {
public:
    enum class DecalType : int { None = 0, Positive = 1, Negative = 2 };

    void Serialize(engine::Archive& archive) override;

    // The line from start to end; the decal of the type (none for None) at the end, facing the start.
    void Show(const glm::vec3& start, const glm::vec3& end, DecalType decalType);
    void Hide();

    engine::LineRenderer* Line() const { return _lineRenderer.get(); }
    engine::GameObject* PositiveDecal() const { return _positiveDecalInstance.get(); }
    engine::GameObject* NegativeDecal() const { return _negativeDecalInstance.get(); }

protected:
    void Register() override;

private:
    std::string _lineRendererPath;  // child holding the line, relative to this object; empty: this object
    std::string _positiveDecalTemplate;
    std::string _negativeDecalTemplate;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::GameObject> _positiveDecalInstance;
    engine::Ref<engine::GameObject> _negativeDecalInstance;
    std::array<glm::vec3, 2> _linePoints{};
};

} // namespace virel
