#include "game/UI/Settings/FullSettingsCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Settings/VideoSettingsPanel.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FullSettingsCanvas);

void FullSettingsCanvas::Serialize(engine::Archive& archive) {
    UIPanelController::Serialize(archive);
    archive.Field("_backButton", _backButtonPath);
    archive.Field("_confirmationPopup", _confirmationPopup);
    archive.Field("_videoConfirmationText", _videoConfirmationText);
}

void FullSettingsCanvas::Awake() {
    UIPanelController::Awake();
    _backButton = ResolveDesignerRef<engine::ui::Button>(*this, _backButtonPath, "_backButton");
}

void FullSettingsCanvas::InitialiseOnce() {
    UIPanelController::InitialiseOnce();
    _canvasGroup = engine::Ref<engine::ui::CanvasGroup>(gameObject()->GetComponent<engine::ui::CanvasGroup>());
    if (_backButton) {
        _backClick = _backButton->onClick().Subscribe([this] { OnNavigateBack(); });
    }
}

void FullSettingsCanvas::OnDestroy() {
    _backClick.Reset();
    UIPanelController::OnDestroy();
}

void FullSettingsCanvas::OnNavigateBack() {
    SettingsPanel* current = CurrentPanel();
    if (current != nullptr) {
        current->OnBackButtonPressed();
    }
    if (current == nullptr || current == MainPanel()) {
        auto showLobby = [] {
            if (kestrel::Service<CanvasManager>::IsValid()) {
                kestrel::Service<CanvasManager>::Instance()->ShowLobby();
            }
        };
        if (kestrel::Service<UIFadeManager>::IsValid()) {
            kestrel::Service<UIFadeManager>::Instance()->Fade(showLobby);
        } else {
            showLobby();
        }
        return;
    }
    auto* video = dynamic_cast<VideoSettingsPanel*>(current);
    if (video != nullptr && video->HasUnappliedChanges() && kestrel::Service<CanvasManager>::IsValid()) {
        engine::Ref<FullSettingsCanvas> self(this);
        ConfirmationPopup* popup = kestrel::Service<CanvasManager>::Instance()->ShowCustomPopup<ConfirmationPopup>(
            _confirmationPopup, [self] {
                if (self) {
                    self->ShowPanel(SettingsPanel::PanelType::Main);
                }
            });
        if (popup != nullptr) {
            popup->SetupConfirmButton(
                [self] {
                    if (self) {
                        self->OnApplyVideo();
                    }
                },
                _videoConfirmationText, true, false);
            return;
        }
    }
    ShowPanel(SettingsPanel::PanelType::Main);
}

void FullSettingsCanvas::OnApplyVideo() {
    if (auto* video = dynamic_cast<VideoSettingsPanel*>(CurrentPanel())) {
        video->ApplyChanges();
    }
    ShowPanel(SettingsPanel::PanelType::Main);
}

} // namespace virel
