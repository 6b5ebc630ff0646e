#include "kestrel/cloud/MetaDataUI.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPath.h"

namespace kestrel {

namespace {

engine::GameObject* ObjectAt(engine::Transform* from, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = engine::UiPath::Resolve(from, path);
    return found != nullptr ? found->gameObject() : nullptr;
}

template <typename T>
T* ComponentAt(engine::Transform* from, const std::string& path) {
    engine::GameObject* object = ObjectAt(from, path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void ShowToggleOff(engine::ui::Toggle* toggle, bool shown) {
    if (toggle != nullptr) {
        toggle->gameObject()->SetActive(shown);
        toggle->SetIsOn(false);
    }
}

bool Ticked(const engine::ui::Toggle* toggle) {
    return toggle != nullptr && toggle->gameObject()->activeInHierarchy() && toggle->isOn();
}

} // namespace

void MetaDataUI::Serialize(engine::Archive& archive) {
    archive.Field("idText", _idTextPath);
    archive.Field("cloudToggle", _cloudTogglePath);
    archive.Field("localToggle", _localTogglePath);
    archive.Field("localMask", _localMaskPath);
    archive.Field("conflictMask", _conflictMaskPath);
    archive.Field("cloudMask", _cloudMaskPath);
    archive.Field("deleteButton", _deleteButtonPath);
}

void MetaDataUI::Awake() {
    engine::Transform* self = transform();
    if (!_idText) _idText = ComponentAt<engine::ui::Text>(self, _idTextPath);
    if (!_cloudToggle) _cloudToggle = ComponentAt<engine::ui::Toggle>(self, _cloudTogglePath);
    if (!_localToggle) _localToggle = ComponentAt<engine::ui::Toggle>(self, _localTogglePath);
    if (!_localMask) _localMask = ObjectAt(self, _localMaskPath);
    if (!_conflictMask) _conflictMask = ObjectAt(self, _conflictMaskPath);
    if (!_cloudMask) _cloudMask = ObjectAt(self, _cloudMaskPath);
    if (!_deleteButton) _deleteButton = ComponentAt<engine::ui::Button>(self, _deleteButtonPath);
    WireDeleteButton();
}

void MetaDataUI::OnDestroy() {
    if (_wiredButton) {
        _wiredButton->onClick().RemoveAll(this);
    }
}

void MetaDataUI::SetParts(const Parts& parts) {
    _idText = parts.idText;
    _cloudToggle = parts.cloudToggle;
    _localToggle = parts.localToggle;
    _localMask = parts.localMask;
    _conflictMask = parts.conflictMask;
    _cloudMask = parts.cloudMask;
    _deleteButton = parts.deleteButton;
    WireDeleteButton();
}

void MetaDataUI::WireDeleteButton() {
    if (_wiredButton.get() == _deleteButton.get()) {
        return;
    }
    if (_wiredButton) {
        _wiredButton->onClick().RemoveAll(this);
    }
    _wiredButton = _deleteButton;
    if (_wiredButton) {
        _wiredButton->onClick().Add(this, [this] { DeleteButtonPressed(); });
    }
}

void MetaDataUI::SetUI(const std::string& id, bool inCloud, bool inLocal, bool invalid, bool conflict) {
    (void)invalid;
    _currId = id;
    if (_idText) {
        _idText->SetText(id);
    }
    ShowToggleOff(_cloudToggle.get(), inCloud);
    ShowToggleOff(_localToggle.get(), inLocal);
    Show(_localMask.get(), !inLocal);
    Show(_conflictMask.get(), !conflict);
    Show(_cloudMask.get(), !inCloud);
}

void MetaDataUI::DeleteButtonPressed() {
    _onDeleteButtonPressed.Invoke(_currId, Ticked(_cloudToggle.get()), Ticked(_localToggle.get()));
}

} // namespace kestrel

using kestrel::MetaDataUI;
ENGINE_REGISTER_COMPONENT(MetaDataUI);
