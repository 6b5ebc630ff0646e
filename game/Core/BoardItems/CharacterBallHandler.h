#pragma once
// The held-ball effect on a pawn's skin: the standard effect, or the custom
// effect pushed last (ball lightning, charged ball). One instance per effect template.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class CharacterBallHandler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    void PushCustomVFX(const std::string& effectTemplate);
    void PopCustomVFX(const std::string& effectTemplate);

    engine::GameObject* StandardFX() const { return _standardFX.get(); }
    engine::GameObject* CustomFX() const { return _customFX.get(); }
    // The effect now shown: the stack's top, or the standard effect.
    engine::GameObject* ShownFX() const;

private:
    std::string _standardFXPath;  // child object, relative to this one
    engine::Ref<engine::GameObject> _standardFX;
    engine::Ref<engine::GameObject> _customFX;
    std::map<std::string, engine::Ref<engine::GameObject>> _instancedVFX;
    std::vector<engine::Ref<engine::GameObject>> _VFXStack;
};

} // namespace virel
