#pragma once
// A warning picture that stands while saves cannot reach the cloud: shown when the
// account system is a real one and the service is either signed out or without a network.
//
// Designer field: "_image" (path to the object to show or hide).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace kestrel {

class CloudConnectionCheckerIcon : public engine::Component {
public:
    engine::GameObject* image() const { return _image.get(); }
    void SetImage(engine::GameObject* image) { _image = image; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Update() override;

private:
    std::string _imagePath;
    engine::Ref<engine::GameObject> _image;
};

} // namespace kestrel
