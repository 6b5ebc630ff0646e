#include "game/UI/Widgets/UICharacterPointPip.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UICharacterPointPip);

void UICharacterPointPip::SetParts(engine::GameObject* active, engine::GameObject* hidden,
                                   engine::ui::Image* primaryImage) {
    _pipActive = active;
    _pipHidden = hidden;
    _primaryImage = primaryImage;
}

void UICharacterPointPip::Start() {
    _presetChanged = SettingsPref::OnColorBlindPresetChanged.Subscribe([this](ColorPreset) { Recolor(); });
}

void UICharacterPointPip::OnDestroy() { _presetChanged.Reset(); }

void UICharacterPointPip::Recolor() {
    engine::ui::Image* image = _primaryImage.get();
    if (image == nullptr || !kestrel::Service<CanvasManager>::IsValid()) {
        return;
    }
    const AccessibilitySettings* settings = kestrel::Service<CanvasManager>::Instance()->AccessibilitySettings();
    if (settings == nullptr) {
        return;
    }
    const AccessibilitySettings::ColorPresetData& preset = settings->GetColorBlindPreset(SettingsPref::ColorBlindPreset());
    image->SetColor(_currTeam == Team::Team1 ? preset.team1HPBarColor : preset.team2HPBarColor);
}

void UICharacterPointPip::SetPipActive(bool withEffect, Team team) {
    _currTeam = team;
    Recolor();
    engine::GameObject* active = _pipActive.get();
    if (active == nullptr || active->activeInHierarchy()) {
        return;
    }
    if (withEffect && _pipAppearsEffect) {
        _pipAppearsEffect->Play();
    }
    active->SetActive(true);
    if (engine::GameObject* hidden = _pipHidden.get()) {
        hidden->SetActive(false);
    }
}

void UICharacterPointPip::SetPipInactive(bool withEffect, bool showHidden) {
    engine::GameObject* active = _pipActive.get();
    if (active == nullptr || !active->activeInHierarchy()) {
        return;
    }
    if (withEffect && _pipDissapearsEffect) {
        _pipDissapearsEffect->Play();
    }
    active->SetActive(false);
    if (engine::GameObject* hidden = _pipHidden.get(); hidden != nullptr && showHidden) {
        hidden->SetActive(true);
    }
}

} // namespace virel
