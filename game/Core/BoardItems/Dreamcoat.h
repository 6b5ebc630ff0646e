#pragma once
// The heroine's dreamcoat: on her renderer, swaps the coat's material (the second
// slot) for the dreamcoat one in the last chapter's levels, or when told to.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace virel {

class Dreamcoat : public engine::Component {
public:
    static constexpr int kDreamcoatChapter = 7;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ApplyMaterial();
    // Every live dreamcoat puts it on.
    static void PutItOnVirel();
    static const std::vector<Dreamcoat*>& Instances() { return InstanceList(); }

    // The run and match say the heroine wears it in this level.
    static bool ShouldWearDreamcoat();

private:
    static std::vector<Dreamcoat*>& InstanceList();

    engine::Ref<engine::Renderer> _renderer;
    std::shared_ptr<engine::Material> _dreamcoatMaterial;
};

} // namespace virel
