#include "game/Core/BoardItems/CharacterBallHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CharacterBallHandler);

namespace {

// An instance destroyed earlier in this frame counts as gone already.
bool Exists(const engine::Ref<engine::GameObject>& object) { return object && !object->IsDestroyPending(); }

} // namespace

void CharacterBallHandler::Serialize(engine::Archive& archive) { archive.Field("_standardFX", _standardFXPath); }

void CharacterBallHandler::Awake() {
    if (!_standardFXPath.empty()) {
        if (engine::Transform* found = transform()->Find(_standardFXPath)) {
            _standardFX = found->gameObject();
        }
    }
}

engine::GameObject* CharacterBallHandler::ShownFX() const {
    return _VFXStack.empty() ? _standardFX.get() : _VFXStack.back().get();
}

void CharacterBallHandler::PushCustomVFX(const std::string& effectTemplate) {
    if (auto it = _instancedVFX.find(effectTemplate); it != _instancedVFX.end() && Exists(it->second)) {
        return;
    }
    engine::Transform* anchor = _standardFX ? _standardFX->transform() : transform();
    engine::GameObject* instance =
        engine::Templates::Instantiate(effectTemplate, anchor->position(), glm::quat(1, 0, 0, 0), anchor->parent());
    if (instance == nullptr) {
        return;
    }
    _customFX = instance;
    if (engine::GameObject* shown = ShownFX()) {
        shown->SetActive(false);
    }
    _VFXStack.emplace_back(instance);
    _instancedVFX[effectTemplate] = instance;
}

void CharacterBallHandler::PopCustomVFX(const std::string& effectTemplate) {
    auto it = _instancedVFX.find(effectTemplate);
    if (it == _instancedVFX.end()) {
        return;
    }
    engine::GameObject* instance = it->second.get();
    if (!_VFXStack.empty() && _VFXStack.back().RawUnchecked() == it->second.RawUnchecked()) {
        _VFXStack.pop_back();
        while (!_VFXStack.empty() && !Exists(_VFXStack.back())) {
            _VFXStack.pop_back();
        }
        if (engine::GameObject* shown = ShownFX()) {
            shown->SetActive(true);
        }
    }
    if (instance != nullptr) {
        engine::Object::Destroy(instance);
    }
    _instancedVFX.erase(it);
}

} // namespace virel
