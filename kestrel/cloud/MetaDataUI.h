#pragma once
// One row of the cloud file list in the developer tools: a file id, whether it is held
// locally and in the cloud (a toggle for each copy it has, a mask for each it lacks, and
// a mask while no conflict is open), and a delete button for the copies ticked.
//
// Designer fields (paths): "idText", "cloudToggle", "localToggle", "localMask",
// "conflictMask", "cloudMask", "deleteButton".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
class Toggle;
}  // namespace engine::ui

namespace kestrel {

class MetaDataUI : public engine::Component {
public:
    struct Parts {
        engine::ui::Text* idText = nullptr;
        engine::ui::Toggle* cloudToggle = nullptr;
        engine::ui::Toggle* localToggle = nullptr;
        engine::GameObject* localMask = nullptr;
        engine::GameObject* conflictMask = nullptr;
        engine::GameObject* cloudMask = nullptr;
        engine::ui::Button* deleteButton = nullptr;
    };

    // `invalid` is accepted for the callers' sake and changes nothing shown.
    void SetUI(const std::string& id, bool inCloud, bool inLocal, bool invalid, bool conflict);
    void DeleteButtonPressed();

    // (id, delete the cloud copy, delete the local copy); a toggle counts only while it is shown.
    engine::Event<const std::string&, bool, bool>& OnDeleteButtonPressed() { return _onDeleteButtonPressed; }
    const std::string& currId() const { return _currId; }
    engine::ui::Button* deleteButton() const { return _deleteButton.get(); }

    // For rows built in code; the delete button is wired here.
    void SetParts(const Parts& parts);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void WireDeleteButton();

    std::string _currId;
    engine::Ref<engine::ui::Text> _idText;
    engine::Ref<engine::ui::Toggle> _cloudToggle;
    engine::Ref<engine::ui::Toggle> _localToggle;
    engine::Ref<engine::GameObject> _localMask;
    engine::Ref<engine::GameObject> _conflictMask;
    engine::Ref<engine::GameObject> _cloudMask;
    engine::Ref<engine::ui::Button> _deleteButton;
    engine::Ref<engine::ui::Button> _wiredButton;
    engine::Event<const std::string&, bool, bool> _onDeleteButtonPressed;

    std::string _idTextPath;
    std::string _cloudTogglePath;
    std::string _localTogglePath;
    std::string _localMaskPath;
    std::string _conflictMaskPath;
    std::string _cloudMaskPath;
    std::string _deleteButtonPath;
};

} // namespace kestrel
