#include "game/UI/Utils/LobbyParticles.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiPath.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LobbyParticles);

void LobbyParticles::Serialize(engine::Archive& archive) { archive.Field("_root", _rootPath); }

void LobbyParticles::Awake() {
    if (_rootPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _rootPath);
    if (found == nullptr) {
        engine::Debug::LogError(gameObject()->name() + ": _root names '" + _rootPath + "', which holds no object", this);
        return;
    }
    _root = found->gameObject();
}

void LobbyParticles::Update() {
    engine::GameObject* root = _root.get();
    if (root == nullptr) {
        return;
    }
    const CanvasManager* canvases = kestrel::ServiceOrNull<CanvasManager>();
    const GameScreenCanvas* lobby = canvases != nullptr ? canvases->LobbyCanvas() : nullptr;
    const bool wanted = lobby != nullptr && lobby->gameObject()->activeInHierarchy();
    if (root->activeSelf() != wanted) {
        root->SetActive(wanted);
    }
}

} // namespace virel
