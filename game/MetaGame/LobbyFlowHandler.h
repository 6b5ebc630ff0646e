#pragma once
// Decides, once the save record is ready, where a player arriving in the lobby
// scene goes: the lobby screen when the tutorial is done or a run is under way,
// the tutorial run otherwise.
//
// Designer field: "LobbyAudioEventObject" (path to the object carrying the lobby's audio event).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace virel {

class LobbyFlowHandler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;

    void CheckNextStep();

    engine::GameObject* LobbyAudioEventObject() const { return _lobbyAudioEventObject.get(); }

private:
    engine::Routine StartRoutine();

    std::string _lobbyAudioEventObjectPath;
    engine::Ref<engine::GameObject> _lobbyAudioEventObject;
};

} // namespace virel
