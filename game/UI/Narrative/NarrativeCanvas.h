#pragma once
// The dialogue screen: a story scene told line by line in two speech boxes over a
// darkened background. The caller makes it the current screen, runs
// ExecuteDialogue and waits on the handle; the player goes on with a tap, a
// click, Space or a menu button. A press made while a box opens counts once the
// opening is over: it first puts the whole text up, a further press goes on.
//
// Where nobody can press (the input system has no keyboard, mouse or touch
// screen, as in a run without a window), each line goes on by itself after its
// reading time, so scripted levels still end.
//
// Designer fields: "_characterDefinitionList" (asset name), "_animationSettings"
// {"TextRevealDelay", "LerpOpenCurve", "OpenDuration", "LerpCloseCurve",
// "CloseDuration"}, "_backgroundColorNormal", "_backgroundColorConfession",
// "_textColorNormal", "_textColorConfession", "_textSizeNormal",
// "_textSizeConfession", "_plainBackgroundColor", "_gradientColor", and the
// boxes' own fields under "_boxLeft" and "_boxRight".
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/io/Json.h"
#include "engine/render/Color.h"
#include "game/UI/Localisation/DialogueLineData.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Narrative/DialogueBox.h"

namespace engine::ui {
class Image;
}

namespace virel {

class CharacterDefinitionList;

class NarrativeCanvas : public GameScreenCanvas {
public:
    static constexpr float kBackgroundFadeSeconds = 0.3f;

    // Starts the dialogue on the screen's object; wait on the handle. The caller shows the screen
    // first and chooses the next one afterwards. The lines' sides are swapped in place under a
    // right-to-left locale.
    engine::Coroutine ExecuteDialogue(std::vector<DialogueLineData>& dialogue, bool ignoreFirstSkipReveal,
                                      bool isConfession, bool usePlainBackground);
    // The same routine, not started, for a caller that starts it on the screen's object itself.
    engine::Routine ExecuteDialogueRoutine(std::vector<DialogueLineData>& dialogue, bool ignoreFirstSkipReveal,
                                           bool isConfession, bool usePlainBackground);

    DialogueBox* DialogueBoxLeft() const { return _dialogueBoxLeft.get(); }
    DialogueBox* DialogueBoxRight() const { return _dialogueBoxRight.get(); }
    DialogueBox* ActiveDialogueBox() const { return _activeDialogueBox.get(); }
    engine::ui::Image* BackgroundGradient() const { return _backgroundGradient.get(); }
    engine::ui::Image* PlainBackground() const { return _plainBackground.get(); }
    bool Proceed() const { return _proceed; }
    // Reading time of a line when nobody can press.
    static float UnattendedLineSeconds(const DialogueLineData& line);
    // Whether the input system has a keyboard, mouse or touch screen to press with.
    static bool AnyoneCanPress();

    engine::GameObject* GetGamepadNavigationObjectToSelect() override { return nullptr; }
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void BuildWidgets();
    bool PressedThisFrame() const;
    void FadeBackgrounds(bool in, bool plain);
    engine::Routine WaitForProceed(float unattendedSeconds);
    engine::Routine DialogueRoutine(std::vector<DialogueLineData> dialogue, bool ignoreFirstSkipReveal,
                                    bool isConfession, bool usePlainBackground);

    std::shared_ptr<const CharacterDefinitionList> _characterDefinitionList;
    engine::Ref<DialogueBox> _dialogueBoxLeft;
    engine::Ref<DialogueBox> _dialogueBoxRight;
    DialogueBox::AnimationSettings _animationSettings;
    engine::Ref<engine::ui::Image> _plainBackground;
    engine::Ref<engine::ui::Image> _backgroundGradient;
    engine::Color _backgroundColorNormal{0.96f, 0.94f, 0.88f, 0.97f};
    engine::Color _backgroundColorConfession{0.16f, 0.13f, 0.24f, 0.97f};
    engine::Color _textColorNormal{0.13f, 0.13f, 0.18f, 1.0f};
    engine::Color _textColorConfession{0.95f, 0.92f, 1.0f, 1.0f};
    float _textSizeNormal = 30.0f;
    float _textSizeConfession = 26.0f;
    engine::Ref<DialogueBox> _activeDialogueBox;
    bool _proceed = false;
    float _backgroundGradientAlpha = 0.0f;
    float _plainBackgroundAlpha = 0.0f;

    std::string _characterDefinitionAsset = "characters/CharacterDefinitionList";
    engine::Color _gradientColor{0.04f, 0.05f, 0.09f, 0.6f};
    engine::Color _plainBackgroundColor{0.09f, 0.10f, 0.15f, 1.0f};
    engine::Json _boxLeftFields = engine::Json::object();
    engine::Json _boxRightFields = engine::Json::object();
    bool _built = false;
    // Whether touch tracking was on before this screen switched it on; it is left on then.
    bool _touchTrackingWasOn = false;
};

} // namespace virel
