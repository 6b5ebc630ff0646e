#pragma once
// Shows the lobby's own effects only while the lobby screen is up: its root is
// switched on exactly when the canvas manager's lobby screen is active, and
// touched only when that changes.
//
// Designer field: "_root" (path from this object to the object holding the effects).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace virel {

class LobbyParticles : public engine::Component {
public:
    engine::GameObject* Root() const { return _root.get(); }
    void SetRoot(engine::GameObject* root) { _root = root; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> _root;
    std::string _rootPath;
};

} // namespace virel
