#pragma once
// The static settings facade. The gameplay settings live in the save record's
// settings and read their fallbacks (StartWithBall and StartWithHPTile Off,
// everything else its first value) while no record is ready. Setters do
// nothing without a ready record; otherwise they store, raise their event with
// the stored value and count the change. No setter writes the record itself.
//
// Only the gameplay settings the match and the pawns read are here so far; the
// device settings, the language and saving come with the settings' own work.
#include "engine/core/Event.h"
#include "game/MetaGame/SettingsTypes.h"

namespace virel {

class SettingsPref {
public:
    static virel::ThrowControlType ThrowControlType();
    static void SetThrowControlType(virel::ThrowControlType value);
    // No change event.
    static bool InvertCamera();
    static void SetInvertCamera(bool value);
    // Reads Large in this edition whatever the record holds; the setter still stores and always raises UIScaleChanged.
    static virel::UIScale UIScale();
    static void SetUIScale(virel::UIScale value);
    static LastStandType LastStand();
    static void SetLastStand(LastStandType value);
    static AccuracyType Accuracy();
    static void SetAccuracy(AccuracyType value);
    static virel::StartWithBall StartWithBall();
    static void SetStartWithBall(virel::StartWithBall value);
    static StartMatchWithHPTile StartWithHPTile();
    static void SetStartWithHPTile(StartMatchWithHPTile value);

    static inline engine::Event<virel::ThrowControlType> OnThrowControlsChanged;
    static inline engine::Event<LastStandType> OnLastStandChanged;
    static inline engine::Event<> UIScaleChanged;
    static inline engine::Event<AccuracyType> OnAccuracyChanged;
    static inline engine::Event<virel::StartWithBall> OnStartWithBallChanged;
    static inline engine::Event<StartMatchWithHPTile> OnStartWithHPTileChanged;
};

} // namespace virel
