#pragma once
// Base of the components that draw something: the shared materials array, the
// shadow flags and the renderer's own material instances. The enabled flag is
// the component's. The drawing itself belongs to the renderer system.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first entry; null when there is none.
    std::shared_ptr<Material> sharedMaterial() const;
    // Replaces the first entry (adds one to an empty array).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // The renderer's own copy of the first material, made on first use and put in
    // place of the shared entry; null when there is no material.
    std::shared_ptr<Material> material();
    // Own copies of every entry.
    const std::vector<std::shared_ptr<Material>>& materials();

    ShadowCastingMode shadowCastingMode() const { return _shadowCastingMode; }
    void SetShadowCastingMode(ShadowCastingMode mode) { _shadowCastingMode = mode; }
    bool receiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool receive) { _receiveShadows = receive; }

    // Designer fields: "materials" (names or inline materials), "castShadows", "receiveShadows".
    void Serialize(Archive& archive) override;

    // A material field: a name (shared asset), an inline description, or null.
    static void MaterialField(Archive& archive, const char* name, std::shared_ptr<Material>& material);

private:
    std::shared_ptr<Material> InstanceAt(std::size_t index);

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _owned;  // entries that are this renderer's own instances
    ShadowCastingMode _shadowCastingMode = ShadowCastingMode::On;
    bool _receiveShadows = true;
};

} // namespace engine
