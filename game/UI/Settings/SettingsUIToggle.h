#pragma once
// A settings switch that sounds on every change: its own sound when set, else
// the interface's generic button sound.
//
// Designer fields: those of Toggle, "_customButtonSound" (audio event), "_header" (SettingsUIHeader).
#include "engine/audio/AudioEvent.h"
#include "engine/core/Subscription.h"
#include "engine/ui/Toggle.h"
#include "game/UI/Settings/SettingsUIHeader.h"

namespace virel {

class SettingsUIToggle : public engine::ui::Toggle {
public:
    const SettingsUIHeader& Header() const { return _header; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PlaySound();

    engine::AudioEvent _customButtonSound;
    SettingsUIHeader _header;
    SettingsUIHeader::Paths _headerPaths;
    engine::Subscription _changed;
};

} // namespace virel
