/*
 * Plays a list of dialogue lines through a left and a right speech box, going on at a press or,
 * when there is nothing to press, after a time. ExecuteDialogue starts DialogueRoutine, which
 * picks the box for each line, closes the earlier one when speaker or side changes, shows the line
 * and waits. Update latches presses into _proceed, and the routine clears that flag before it
 * waits, so older presses don't count. Serialize has to run before Awake, because the boxes are
 * built from the fields it stores.
 */
#include "game/UI/Narrative/NarrativeCanvas.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/EnhancedTouchSupport.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(NarrativeCanvas);

namespace {

// A tap: a touch released this frame close to where it began.
constexpr float kTapTolerancePixels = 30.0f;

// Gives null when there is no audio service; callers test for that, so a dialogue also runs
// without sound.
AudioManager* Audio() {
    return kestrel::Service<AudioManager>::IsValid() ? kestrel::Service<AudioManager>::Instance() : nullptr;
}

engine::ui::Image* MakeFullScreenImage(const std::string& name, engine::Transform* parent, const engine::Color& color) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    // Anchors from 0 to 1 with no offset and no extra size stretch the image over its whole
    // parent, whatever size that has.
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    auto* image = object->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    // The screen takes every press, so nothing under a dialogue is touched.
    image->SetRaycastTarget(true);
    return image;
}

void ReadAnimationSettings(const engine::Json& fields, const std::string& context, DialogueBox::AnimationSettings& out) {
    engine::Archive reader = engine::Archive::Reader(fields, context + " _animationSettings");
    reader.Field("TextRevealDelay", out.TextRevealDelay);
    reader.Field("LerpOpenCurve", out.LerpOpenCurve);
    reader.Field("OpenDuration", out.OpenDuration);
    reader.Field("LerpCloseCurve", out.LerpCloseCurve);
    reader.Field("CloseDuration", out.CloseDuration);
    // Negative times are raised to 0. A duration of 0 makes the box skip its fade loop, so it is
    // never divided by.
    out.OpenDuration = std::max(out.OpenDuration, 0.0f);
    out.CloseDuration = std::max(out.CloseDuration, 0.0f);
    out.TextRevealDelay = std::max(out.TextRevealDelay, 0.0f);
}

} // namespace

// Grows with the text's length up to a cap: a length of 50 gives 1.5 + 2.0 = 3.5 seconds, and from
// 113 on it stays at 6. An empty line still gets 1.5.
float NarrativeCanvas::UnattendedLineSeconds(const DialogueLineData& line) {
    return std::clamp(1.5f + 0.04f * static_cast<float>(line.Text.size()), 1.5f, 6.0f);
}

void NarrativeCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_characterDefinitionList", _characterDefinitionAsset);
    archive.Field("_backgroundColorNormal", _backgroundColorNormal);
    archive.Field("_backgroundColorConfession", _backgroundColorConfession);
    archive.Field("_textColorNormal", _textColorNormal);
    archive.Field("_textColorConfession", _textColorConfession);
    archive.Field("_textSizeNormal", _textSizeNormal);
    archive.Field("_textSizeConfession", _textSizeConfession);
    archive.Field("_gradientColor", _gradientColor);
    archive.Field("_plainBackgroundColor", _plainBackgroundColor);
    // The boxes don't exist yet while fields are read, so their blocks are stored raw and
    // BuildWidgets passes them on. A block that is absent or not an object leaves the current
    // value in place.
    if (archive.IsReading() && archive.input() != nullptr) {
        const engine::Json& in = *archive.input();
        if (auto it = in.find("_animationSettings"); it != in.end() && it->is_object()) {
            ReadAnimationSettings(*it, archive.context(), _animationSettings);
        }
        if (auto it = in.find("_boxLeft"); it != in.end() && it->is_object()) {
            _boxLeftFields = *it;
        }
        if (auto it = in.find("_boxRight"); it != in.end() && it->is_object()) {
            _boxRightFields = *it;
        }
    }
}

void NarrativeCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

void NarrativeCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    _characterDefinitionList = CharacterDefinitionList::Load(_characterDefinitionAsset);

    _plainBackground = MakeFullScreenImage("PlainBackground", transform(), _plainBackgroundColor);
    _backgroundGradient = MakeFullScreenImage("BackgroundGradient", transform(), _gradientColor);
    _backgroundGradient->SetSprite("Interface/White");
    _plainBackgroundAlpha = _plainBackground->color().a;
    _backgroundGradientAlpha = _backgroundGradient->color().a;
    // Stays off until FadeBackgrounds is asked for the plain background.
    _plainBackground->gameObject()->SetActive(false);

    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        engine::GameObject* object = engine::GameObject::Create(left ? "DialogueBoxLeft" : "DialogueBoxRight");
        object->transform()->SetParent(transform(), false);
        engine::Json fields = left ? _boxLeftFields : _boxRightFields;
        // Written over the stored fields last, so a "left" entry among them can't put both boxes
        // on the same side.
        fields["left"] = left;
        // Its fields are read before it wakes; waking builds its widgets and puts it away.
        object->SetActive(false);
        auto* box = object->AddComponent<DialogueBox>();
        engine::Archive reader = engine::Archive::Reader(fields, gameObject()->name() + "/" + object->name());
        box->Serialize(reader);
        object->SetActive(true);
        // The timings can follow after waking, since building the widgets doesn't use them. Each
        // box gets its own copy.
        box->CurrentAnimationSettings = _animationSettings;
        (left ? _dialogueBoxLeft : _dialogueBoxRight) = box;
    }
}

void NarrativeCanvas::OnEnable() {
    // Noted before tracking is switched on; the other way round this would record our own switch,
    // and OnDisable would leave tracking on for good.
    _touchTrackingWasOn = engine::EnhancedTouchSupport::enabled();
    VirelInput::EnhancedTouchSupportEnable();
}

void NarrativeCanvas::OnDisable() {
    // Others (the match's touch controls) may have switched tracking on before us; theirs stays.
    if (!_touchTrackingWasOn) {
        VirelInput::EnhancedTouchSupportDisable();
    }
}

void NarrativeCanvas::Update() {
    // The flag is only set here, never cleared, so a press made while a box is still opening is
    // kept until the routine looks at it.
    if (!_proceed && PressedThisFrame()) {
        _proceed = true;
    }
}

bool NarrativeCanvas::PressedThisFrame() const {
    if (engine::EnhancedTouchSupport::enabled()) {
        for (const engine::TouchState& touch : engine::EnhancedTouchSupport::activeTouches()) {
            // A touch counts when it is released, not when it lands. From (100, 100) to (118, 124)
            // it has moved exactly 30 pixels and still passes; a longer drag doesn't.
            if (touch.phase == engine::TouchPhase::Ended &&
                glm::length(touch.position - touch.startPosition) <= kTapTolerancePixels) {
                return true;
            }
        }
    }
    if (VirelInput::AnyGamepadMenuButtonPressThisFrame()) {
        return true;
    }
    if (engine::Keyboard* keyboard = engine::Keyboard::current()) {
        if (keyboard->key(engine::Key::Space)->wasPressedThisFrame()) {
            return true;
        }
    }
    if (engine::Mouse* mouse = engine::Mouse::current()) {
        if (mouse->leftButton()->wasPressedThisFrame()) {
            return true;
        }
    }
    return false;
}

// A gamepad isn't counted here although PressedThisFrame accepts its buttons, so with nothing but
// a gamepad a line goes on at a press or when its time is up, whichever comes first.
bool NarrativeCanvas::AnyoneCanPress() {
    return engine::Keyboard::current() != nullptr || engine::Mouse::current() != nullptr ||
           engine::Touchscreen::current() != nullptr;
}

// Returns without waiting a frame if a press is already latched, and leaves _proceed as it is, so
// callers reset it beforehand. Devices are checked again each frame: connecting a keyboard during
// the wait suspends the time limit.
engine::Routine NarrativeCanvas::WaitForProceed(float unattendedSeconds) {
    const float start = engine::Time::time();
    while (!_proceed) {
        if (!AnyoneCanPress() && engine::Time::time() - start >= unattendedSeconds) {
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void NarrativeCanvas::FadeBackgrounds(bool in, bool plain) {
    if (engine::ui::Image* gradient = _backgroundGradient.get()) {
        // The jump to 0 makes a fade-in start from nothing, whatever alpha the previous dialogue
        // left behind.
        if (in) {
            gradient->CrossFadeAlpha(0.0f, 0.0f, true);
        }
        gradient->CrossFadeAlpha(in ? 1.0f : 0.0f, kBackgroundFadeSeconds, true);
    }
    if (engine::ui::Image* background = _plainBackground.get()) {
        // The image is switched on or off only on the way in, so the fade-out has to be given the
        // same plain value as the fade-in.
        if (in) {
            background->gameObject()->SetActive(plain);
        }
        if (plain) {
            if (in) {
                background->CrossFadeAlpha(0.0f, 0.0f, true);
            }
            background->CrossFadeAlpha(in ? 1.0f : 0.0f, kBackgroundFadeSeconds, true);
        }
    }
}

engine::Coroutine NarrativeCanvas::ExecuteDialogue(std::vector<DialogueLineData>& dialogue, bool ignoreFirstSkipReveal,
                                                   bool isConfession, bool usePlainBackground) {
    return StartCoroutine(ExecuteDialogueRoutine(dialogue, ignoreFirstSkipReveal, isConfession, usePlainBackground));
}

engine::Routine NarrativeCanvas::ExecuteDialogueRoutine(std::vector<DialogueLineData>& dialogue,
                                                        bool ignoreFirstSkipReveal, bool isConfession,
                                                        bool usePlainBackground) {
    // The caller's records are swapped in place, before the routine takes its own copy.
    if (engine::LocalizationSettings::SelectedLocale().rightToLeft) {
        for (DialogueLineData& line : dialogue) {
            line.AppearScreenLeft = !line.AppearScreenLeft;
        }
    }
    // Nothing is awaited in this function, so it is a plain call that has swapped the sides by the
    // time it returns. DialogueRoutine takes the list by value and therefore doesn't depend on the
    // caller's vector between frames.
    return DialogueRoutine(dialogue, ignoreFirstSkipReveal, isConfession, usePlainBackground);
}

engine::Routine NarrativeCanvas::DialogueRoutine(std::vector<DialogueLineData> dialogue, bool ignoreFirstSkipReveal,
                                                 bool isConfession, bool usePlainBackground) {
    FadeBackgrounds(true, usePlainBackground);
    // Both boxes are put away at once, without a closing fade, so nothing from an interrupted
    // dialogue stays up. The first line is never a follow-up and opens its box afresh.
    if (_dialogueBoxLeft) {
        _dialogueBoxLeft->InstantDismiss();
    }
    if (_dialogueBoxRight) {
        _dialogueBoxRight->InstantDismiss();
    }

    const DialogueLineData* previous = nullptr;
    for (size_t i = 0; i < dialogue.size(); ++i) {
        const DialogueLineData& line = dialogue[i];
        // Side and character must both match. For A left, A left, B right, the second line only
        // swaps its text, while the third closes the left box and opens the right one. A new
        // speaker on the same side also closes and reopens the box.
        const bool followUp = previous != nullptr && previous->AppearScreenLeft == line.AppearScreenLeft &&
                              previous->Character == line.Character;
        _activeDialogueBox = line.AppearScreenLeft ? _dialogueBoxLeft : _dialogueBoxRight;
        DialogueBox* box = _activeDialogueBox.get();
        if (box == nullptr) {
            co_return;
        }
        if (followUp) {
            if (AudioManager* audio = Audio()) {
                audio->PlayDialogNewLineSound(line.AppearScreenLeft);
            }
        }
        const CharacterDefAsset* definition =
            _characterDefinitionList ? _characterDefinitionList->GetCharacter(line.Character) : nullptr;
        if (previous != nullptr && !followUp) {
            if (AudioManager* audio = Audio()) {
                audio->PlayDialogExitSound(previous->AppearScreenLeft);
            }
            DialogueBox* previousBox = (previous->AppearScreenLeft ? _dialogueBoxLeft : _dialogueBoxRight).get();
            if (previousBox != nullptr) {
                // Waiting here keeps the two fades apart, as both boxes read the same cloud value.
                // When the new speaker uses the same box, it also keeps SetTheme from recolouring
                // it while it closes.
                co_await previousBox->Dismiss();
            }
        }
        if (isConfession) {
            box->SetTheme(_backgroundColorConfession, _textColorConfession, _textSizeConfession);
        } else {
            box->SetTheme(_backgroundColorNormal, _textColorNormal, _textSizeNormal);
        }
        box->ShowMessage(line, line.Character, definition, followUp);
        BoardManager::NotifyCharacterTalking(line.Character);
        AnalyticsService::SetDialogTextShown();

        const float unattended = UnattendedLineSeconds(line);
        // For a first line with ignoreFirstSkipReveal, presses during the opening and reveal are
        // dropped: the flag is cleared only once the text is complete, and the next press goes
        // straight on.
        if (i == 0 && ignoreFirstSkipReveal) {
            while (!box->IsAllTextRevealed()) {
                co_await engine::NextFrame{};
            }
            _proceed = false;
            co_await WaitForProceed(unattended);
        } else {
            // From here on presses count, even during the opening. One made then ends the wait
            // below at once, and if the text isn't complete yet it is put up in full.
            _proceed = false;
            // A follow-up finds its box already open, so there is no opening to sit through.
            if (!followUp) {
                co_await engine::WaitForSeconds{box->CurrentAnimationSettings.OpenDuration};
            }
            co_await WaitForProceed(unattended);
            // A press before the text is complete only reveals it, and a second one is needed to
            // go on. If the reveal had already finished, the first press was enough.
            if (!box->IsAllTextRevealed()) {
                box->RevealAllText();
                // Without this reset the press that revealed the text would also end the next
                // wait, and the line would be gone before it could be read.
                _proceed = false;
                co_await WaitForProceed(unattended);
            }
        }
        // Points into the routine's own copy of the list, which isn't changed while the loop runs,
        // so it stays valid through the waits.
        previous = &line;
    }

    // An empty list arrives here with no previous line: no sound and no closing, just the
    // backgrounds fading in and out.
    if (previous != nullptr) {
        if (AudioManager* audio = Audio()) {
            audio->PlayDialogExitSound(previous->AppearScreenLeft);
        }
        if (DialogueBox* last = (previous->AppearScreenLeft ? _dialogueBoxLeft : _dialogueBoxRight).get()) {
            co_await last->Dismiss();
        }
    }
    FadeBackgrounds(false, usePlainBackground);
    // Matches the length of the fade, so whoever waits for this routine resumes when the
    // backgrounds have gone.
    co_await engine::WaitForSecondsRealtime{kBackgroundFadeSeconds};
}

} // namespace virel
