/*
 * Declares the popup that announces a received ability or memoria, with one Show overload for
 * each. The getters hand out raw pointers to widgets held in Refs, and a stored coroutine handle
 * goes with the ability's delayed video.
 */
#pragma once
// The rest floor's notice of a gift: the ability (with its mastery, and its
// video after a few seconds) or the memoria the heroine has received.
//
// Designer fields: CustomPopUpCanvas's, "_abilityWaitBeforeVideo" (seconds, 3).
#include "engine/render/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine::ui {
class Image;
}

namespace virel {

// Forward declarations are enough for pointers and Refs here; code that uses the widgets behind
// the getters must include their headers itself.
class AbilityMemoriaIcon;
class ColourGradientImage;

struct MemoriaDefinition;
class VirelText;

class ReceiveAbilityScreen : public CustomPopUpCanvas {
public:
    void Show(AbilityTypes ability);
    // Takes a reference, so the caller needs a real definition in hand;
    // ShortcutChoiceScreen::Show, by contrast, accepts a null memoria.
    void Show(const MemoriaDefinition& memoria);
    void RefreshText();

    AbilityTypes CurrentAbility() const { return _currentAbility; }
    VirelText* Title() const { return _title.get(); }
    engine::GameObject* IconRoot() const { return _iconRoot.get(); }
    engine::GameObject* VideoEye() const { return _videoEye.get(); }
    engine::ui::Image* AbilityMastery() const { return _abilityMastery.get(); }
    engine::GameObject* AbilityIconBackground() const { return _abilityIconBackground.get(); }
    AbilityMemoriaIcon* Icon() const { return _abilityMemoriaIcon.get(); }
    ColourGradientImage* IconGradient() const { return _iconGradient.get(); }
    engine::GameObject* MemoriaIconBackground() const { return _memoriaIconBackground.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildWidgets();
    engine::Routine ShowVideoLater();

    engine::Ref<VirelText> _title;
    engine::Ref<VirelText> _description;
    engine::Ref<engine::GameObject> _iconRoot;
    engine::Ref<engine::ui::Image> _abilityMastery;
    engine::Ref<engine::GameObject> _abilityIconBackground;
    engine::Ref<engine::GameObject> _memoriaIconBackground;
    engine::Ref<engine::GameObject> _videoEye;
    float _abilityWaitBeforeVideo = 3.0f;
    engine::Ref<AbilityMemoriaIcon> _abilityMemoriaIcon;
    engine::Ref<ColourGradientImage> _iconGradient;
    // Channels are 8-bit levels scaled to 0..1, so 73 becomes about 0.286. The divisor must stay a
    // float: 73 / 255 in integers would be 0.
    engine::Color _startAbilityColour{73.0f / 255.0f, 64.0f / 255.0f, 161.0f / 255.0f, 1.0f};
    engine::Color _endAbilityColour{154.0f / 255.0f, 143.0f / 255.0f, 1.0f, 1.0f};
    engine::Color _startMemoriaColour{236.0f / 255.0f, 52.0f / 255.0f, 139.0f / 255.0f, 1.0f};
    engine::Color _endMemoriaColour{1.0f, 225.0f / 255.0f, 239.0f / 255.0f, 1.0f};
    // Stays None until an ability has been stored, so callers of CurrentAbility must expect None.
    AbilityTypes _currentAbility = AbilityTypes::None;
    engine::Coroutine _video;
    bool _built = false;
};

} // namespace virel
