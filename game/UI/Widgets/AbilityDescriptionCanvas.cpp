#include "game/UI/Widgets/AbilityDescriptionCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Utils/UIButton.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityDescriptionCanvas);

void AbilityDescriptionCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_abilityNameText", _paths._name);
    archive.Field("_abilityDescriptionText", _paths._description);
    archive.Field("_abilityVideoPlayer", _paths._videoPlayer);
    archive.Field("_closeButton", _closeButtonPath);
}

void AbilityDescriptionCanvas::Awake() {
    GameScreenCanvas::Awake();
    _widget.Bind(*this, _paths);
    _closeButton = ResolveDesignerRef<UIButton>(*this, _closeButtonPath, "_closeButton");
}

void AbilityDescriptionCanvas::Start() {
    if (_closeButton) {
        _closeClick = _closeButton->onClick().Subscribe([this] { HandleCloseClicked(); });
    }
}

void AbilityDescriptionCanvas::OnDestroy() {
    _closeClick.Reset();
    GameScreenCanvas::OnDestroy();
}

void AbilityDescriptionCanvas::Show() {
    const BoardManager* board = kestrel::ServiceOrNull<BoardManager>();
    const PawnHandler* pawn = board != nullptr ? board->SelectedPawn() : nullptr;
    const UIAbilityDescription* description = pawn != nullptr ? pawn->GetAbilityDescription() : nullptr;
    _hasDescription = description != nullptr;
    _lastSelectedAbilityDescription = description != nullptr ? *description : UIAbilityDescription{};
    // Shown first: the screen's components wake when its object first becomes active.
    GameScreenCanvas::Show();
    UpdateScreenInfo();
    if (AudioManager* audio = kestrel::ServiceOrNull<AudioManager>()) {
        audio->PlayShowAbilityUI();
    }
}

void AbilityDescriptionCanvas::UpdateScreenInfo() {
    // An ability without a clip shows no empty frame.
    if (engine::VideoPlayer* video = _widget._videoPlayer.get()) {
        video->gameObject()->SetActive(_hasDescription && !_lastSelectedAbilityDescription.abilityVideo.empty());
    }
    _widget.Set(_hasDescription ? &_lastSelectedAbilityDescription : nullptr, true);
}

void AbilityDescriptionCanvas::OnEnable() {
    // The text may name the controls of the device in use.
    _deviceModeChanged = VirelInput::InputDeviceModeChanged().Subscribe([this] {
        _widget.UpdateAbilityDescription(_hasDescription ? &_lastSelectedAbilityDescription : nullptr);
    });
}

void AbilityDescriptionCanvas::OnDisable() {
    _deviceModeChanged.Reset();
}

void AbilityDescriptionCanvas::HandleCloseClicked() {
    if (AudioManager* audio = kestrel::ServiceOrNull<AudioManager>()) {
        audio->PlayCloseAbilityUI();
    }
    if (CanvasManager* canvases = kestrel::ServiceOrNull<CanvasManager>()) {
        canvases->ShowMatchHud();
    }
}

} // namespace virel
