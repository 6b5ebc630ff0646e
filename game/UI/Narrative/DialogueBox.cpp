/*
 * Runs one speech box from the building of its widgets to its closing. ShowMessage starts
 * ShowRoutine, which fills in the speaker, pronouns and portrait, plays the opening, leaves the
 * text to RevealRoutine and then idles until _dismissed is set. RevealAllText cuts the reveal
 * short; Dismiss and InstantDismiss end the line. Opening and closing only write the global cloud
 * value, and LateUpdate turns it into the background's alpha. Boxes share that one value, so one
 * has to finish closing before another starts to open.
 */
#include "game/UI/Narrative/DialogueBox.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"
#include "game/Audio/AudioManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Widgets/AvatarUI.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DialogueBox);

namespace {

constexpr float kTextFadeSeconds = 0.2f;
// Until this time has passed, IsAllTextRevealed still answers false although the text is already
// on screen.
constexpr float kAfterRevealSeconds = 0.25f;
constexpr float kBoxWidth = 760.0f;
constexpr float kBoxHeight = 250.0f;
// In a box 250 high this leaves 25 above and below, which is the -25 used when the portrait is
// placed.
constexpr float kPortraitSize = 200.0f;
// The disc behind a missing portrait, as the character profile draws one.
constexpr engine::Color kInitialDiscColor{0.90f, 0.33f, 0.28f, 1.0f};
constexpr const char* kInitialDiscSprite = "Interface/Circle";

// The first character of a UTF-8 text, whole.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) {
        return std::string();
    }
    size_t length = 1;
    // Bytes of the form 10xxxxxx continue a character, so the cut never lands inside one. "É" is
    // the two bytes C3 89: the loop takes 89 along and both are returned, where a cut after one
    // byte would leave broken UTF-8.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return text.substr(0, length);
}

engine::ui::RectTransform* MakeChild(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                                     glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(anchorMin, anchorMax, pivot, position, size);
    return rect;
}

// Texts hang from the parent's top left corner, so a negative y moves them down. The settings are
// a copy: changes reach the text only through SetSettings.
engine::ui::Text* MakeText(const std::string& name, engine::Transform* parent, glm::vec2 position, glm::vec2 size,
                           float fontSize, bool bold, bool wrap, engine::TextAlignment alignment) {
    engine::ui::RectTransform* rect =
        MakeChild(name, parent, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, position, size);
    auto* text = rect->gameObject()->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = fontSize;
    settings.bold = bold;
    settings.wrap = wrap;
    settings.alignment = alignment;
    settings.verticalAlignment = engine::TextVerticalAlignment::Top;
    // Wrapped text picks its own size between 16 and the requested one, so a long line shrinks
    // before it overflows. Unwrapped labels keep the size they are given.
    if (wrap) {
        settings.autoSize = true;
        settings.minSize = 16.0f;
        settings.maxSize = fontSize;
    }
    text->SetSettings(settings);
    text->SetRaycastTarget(false);
    return text;
}

} // namespace

// The name is looked up on the first call only and the id kept, as LateUpdate needs it every
// frame.
int DialogueBox::CloudFadeOut() {
    static const int id = engine::Shader::PropertyToID(kCloudFadeOutName);
    return id;
}

// The side is stored under "left", without an underscore. The fields must be read before Awake,
// because BuildWidgets lays the box out from _left and does its work only once.
void DialogueBox::Serialize(engine::Archive& archive) {
    archive.Field("_pronounShe", _pronounShe);
    archive.Field("_pronounThey", _pronounThey);
    archive.Field("_pronounHe", _pronounHe);
    archive.Field("chapterOnePronounsOnly", chapterOnePronounsOnly);
    archive.Field("left", _left);
}

void DialogueBox::Awake() {
    BuildWidgets();
    gameObject()->SetActive(false);
}

void DialogueBox::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    auto* rect = gameObject()->GetComponent<engine::ui::RectTransform>();
    // An object that already has a rect keeps its own placement. A new one goes into the bottom
    // corner of its side, 40 units in from both edges; its pivot equals its anchor, so the box
    // extends inwards from that corner.
    if (rect == nullptr) {
        rect = gameObject()->AddComponent<engine::ui::RectTransform>();
        const glm::vec2 anchor = _left ? glm::vec2(0.0f, 0.0f) : glm::vec2(1.0f, 0.0f);
        rect->Set(anchor, anchor, anchor, glm::vec2(_left ? 40.0f : -40.0f, 40.0f), glm::vec2(kBoxWidth, kBoxHeight));
    }
    auto* background = gameObject()->AddComponent<engine::ui::Image>();
    background->SetSprite("Interface/Panel");
    background->SetType(engine::ui::Image::Type::Sliced);
    background->SetRaycastTarget(false);
    _backgroundImage = background;

    // The portrait stands on the outer side of the box, the text beside it.
    const float portraitX = _left ? 24.0f : kBoxWidth - 24.0f - kPortraitSize;
    // On the left box the portrait spans 24 to 224 and the text 248 to 732; on the right box the
    // text spans 28 to 512 and the portrait 536 to 736. Both keep 24 between the two, so a changed
    // margin has to be carried through all three values.
    const float textX = _left ? 48.0f + kPortraitSize : 28.0f;
    const float textWidth = kBoxWidth - kPortraitSize - 76.0f;
    engine::ui::RectTransform* portrait = MakeChild("Avatar", transform(), {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f},
                                                    {portraitX, -25.0f}, {kPortraitSize, kPortraitSize});
    auto* portraitImage = portrait->gameObject()->AddComponent<engine::ui::Image>();
    portraitImage->SetRaycastTarget(false);
    portraitImage->SetPreserveAspect(true);
    _avatarImage = portraitImage;
    avatar = portrait->gameObject()->AddComponent<AvatarUI>();
    _avatarInitial = MakeText("Initial", portrait->transform(), {0.0f, 0.0f}, {kPortraitSize, kPortraitSize}, 120.0f,
                              true, false, engine::TextAlignment::Center);
    // MakeText aligns to the top, but the initial has to sit in the middle of the disc, so its
    // settings are adjusted afterwards.
    if (engine::ui::Text* initial = _avatarInitial.get()) {
        engine::TextSettings settings = initial->settings();
        settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
        settings.color = engine::Color(0.96f, 0.94f, 0.88f, 1.0f);
        initial->SetSettings(settings);
    }

    // Name and pronouns share one row of the 484 wide text column: 290.4 for the name, and the
    // other 193.6 for the pronouns, aligned to the right.
    txt_name = MakeText("Name", transform(), {textX, -18.0f}, {textWidth * 0.6f, 44.0f}, 32.0f, true, false,
                        engine::TextAlignment::Left);
    txt_pronouns = MakeText("Pronouns", transform(), {textX + textWidth * 0.6f, -26.0f}, {textWidth * 0.4f, 36.0f},
                            22.0f, false, false, engine::TextAlignment::Right);
    txt_content = MakeText("Content", transform(), {textX, -70.0f}, {textWidth, kBoxHeight - 92.0f}, 28.0f, false,
                           true, engine::TextAlignment::Left);
}

void DialogueBox::LateUpdate() {
    // The box background stands in for the cloud material: the global value clouds it over.
    if (engine::ui::Image* background = _backgroundImage.get()) {
        const float cloud = std::clamp(engine::Shader::GetGlobalFloat(CloudFadeOut()), 0.0f, 1.0f);
        engine::Color shown = _backgroundColor;
        // Alpha is worked out from the theme's colour, not from the one on screen, so the fade
        // doesn't compound from frame to frame. A theme alpha of 0.8 with a cloud value of 0.25
        // shows as 0.8 * 0.75 = 0.6.
        shown.a *= 1.0f - cloud;
        if (!(background->color() == shown)) {
            background->SetColor(shown);
        }
    }
}

void DialogueBox::SetTheme(const engine::Color& backgroundColor, const engine::Color& textColor, float textSize) {
    // Kept as the full-strength colour that LateUpdate fades from.
    _backgroundColor = backgroundColor;
    if (engine::ui::Image* background = _backgroundImage.get()) {
        background->SetColor(backgroundColor);
    }
    if (engine::ui::Text* content = txt_content.get()) {
        engine::TextSettings settings = content->settings();
        settings.color = textColor;
        // The content text sizes itself, so its upper limit has to move along with the font size;
        // otherwise the old limit would still apply.
        settings.maxSize = textSize;
        settings.fontSize = textSize;
        content->SetSettings(settings);
    }
    // The speaker's name and pronouns stay readable on the theme's background.
    for (engine::ui::Text* label : {txt_name.get(), txt_pronouns.get()}) {
        if (label != nullptr) {
            engine::TextSettings settings = label->settings();
            settings.color = textColor;
            label->SetSettings(settings);
        }
    }
}

// Pronouns::none and unlisted values give an empty string, and so does a string reference that was
// left empty.
std::string DialogueBox::GetPronounText(Pronouns pronouns) const {
    const engine::LocalizedString* chosen = nullptr;
    switch (pronouns) {
    case Pronouns::they:
        chosen = &_pronounThey;
        break;
    case Pronouns::she:
        chosen = &_pronounShe;
        break;
    case Pronouns::he:
        chosen = &_pronounHe;
        break;
    default:
        return std::string();
    }
    return chosen->IsEmpty() ? std::string() : chosen->GetLocalizedString();
}

// A follow-up expects the box to be open already: it plays no opening and leaves the cloud value
// alone. It also reads characterDefinition after a wait, so the asset has to outlive this call.
void DialogueBox::ShowMessage(const DialogueLineData& lineData, CharacterTypes characterType,
                              const CharacterDefAsset* characterDefinition, bool followUpOnSameSide) {
    (void)characterType;
    // Routines run only on an active object; a new speaker's texts are hidden before the first frame draws.
    gameObject()->SetActive(true);
    // ShowRoutine stays in its last loop until the box is dismissed, so on a follow-up the earlier
    // one is normally still running. Left alone, two routines would work on the same widgets.
    if (_showRoutine.IsRunning()) {
        StopCoroutine(_showRoutine);
    }
    _showRoutine = StartCoroutine(ShowRoutine(lineData, characterDefinition, followUpOnSameSide));
}

void DialogueBox::SetTextsAlpha(float alpha, float duration) {
    for (engine::ui::Text* text : {txt_name.get(), txt_content.get(), txt_pronouns.get()}) {
        if (text != nullptr) {
            text->CrossFadeAlpha(alpha, duration, true);
        }
    }
}

engine::Routine DialogueBox::ShowRoutine(DialogueLineData lineData, const CharacterDefAsset* definition,
                                         bool followUp) {
    // The old text fades out first and everything below waits for it, so the new text never
    // replaces one that is still visible.
    if (followUp) {
        if (txt_content) {
            txt_content->CrossFadeAlpha(0.0f, kTextFadeSeconds, true);
        }
        co_await engine::WaitForSecondsRealtime{kTextFadeSeconds};
    }
    _txtRevealComplete = false;
    _dismissed = false;
    _dialogueLineData = lineData;
    if (txt_name) {
        txt_name->SetText(definition != nullptr ? definition->GetDisplayName() : std::string());
    }

    std::string pronounLine;
    // With the restriction on, pronouns need a RunManager that reports chapter index 0; without a
    // RunManager they stay hidden. With it off, the chapter isn't asked for.
    bool pronounsAllowed = !chapterOnePronounsOnly;
    if (!pronounsAllowed && kestrel::Service<RunManager>::IsValid()) {
        pronounsAllowed = kestrel::Service<RunManager>::Instance()->CurrentChapterIndex() == 0;
    }
    if (pronounsAllowed && definition != nullptr && definition->DisplayPronouns != Pronouns::none) {
        pronounLine = "- " + GetPronounText(definition->DisplayPronouns);
    }
    if (txt_pronouns) {
        txt_pronouns->SetText(pronounLine);
    }

    std::string portrait;
    if (definition != nullptr) {
        if (lineData.DialogMood == DialogMoods::Happy) {
            portrait = definition->Avatar_Happy;
        } else if (lineData.DialogMood == DialogMoods::Sad) {
            portrait = definition->Avatar_Sad;
        }
        // A mood sprite that isn't named or can't be found falls back to the default: a Sad line
        // with an empty Avatar_Sad shows Avatar. Moods other than Happy and Sad arrive here empty
        // and take the same way.
        if (portrait.empty() || engine::ui::SpriteSheet::Find(portrait) == nullptr) {
            portrait = definition->Avatar;
        }
    }
    _shownPortrait = portrait;
    if (AvatarUI* portraitUi = avatar.get()) {
        engine::ui::SpriteRef sprite = portrait.empty() ? nullptr : engine::ui::SpriteSheet::Find(portrait);
        const std::string name = definition != nullptr ? definition->GetDisplayName() : std::string();
        // Without a portrait the speaker still gets a face in the box: the first letter of the name.
        const bool initialDisc = sprite == nullptr && !name.empty();
        if (initialDisc) {
            sprite = engine::ui::SpriteSheet::Find(kInitialDiscSprite);
        }
        portraitUi->SetImage(sprite);
        // Without a definition there is no name and so no disc either; the image is then made
        // fully transparent.
        portraitUi->SetAlpha(sprite != nullptr ? 1.0f : 0.0f);
        // The tint comes after SetImage and SetAlpha, so the disc ends up in this colour whatever
        // those calls leave behind.
        if (initialDisc && sprite != nullptr && _avatarImage) {
            _avatarImage->SetColor(kInitialDiscColor);
        }
        if (_avatarInitial) {
            // With a real portrait the letter is cleared, or one from an earlier speaker would
            // stay over the face.
            _avatarInitial->SetText(initialDisc ? FirstCharacter(name) : std::string());
        }
    }

    // The text is only stored here and the label emptied; RevealRoutine or RevealAllText later
    // puts it up from _currentMessage.
    _currentMessage = lineData.Text;
    if (txt_content) {
        txt_content->SetText(std::string());
    }
    if (lineData.HasAudioCue && kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->SetDialogKey(lineData.DialogKey, gameObject());
    }
    gameObject()->SetActive(true);

    if (followUp) {
        if (txt_content) {
            txt_content->CrossFadeAlpha(1.0f, kTextFadeSeconds, true);
        }
    } else {
        // A zero duration hides the texts at once, so name and pronouns don't stand on screen
        // before the box has opened.
        SetTextsAlpha(0.0f, 0.0f);
        if (kestrel::Service<AudioManager>::IsValid()) {
            kestrel::Service<AudioManager>::Instance()->PlayDialogEnterSound(lineData.AppearScreenLeft);
        }
        const float openDuration = CurrentAnimationSettings.OpenDuration;
        float elapsed = 0.0f;
        // Here t falls from 1 towards 0, so the cloud clears. With the default 0.35 seconds, 0.07
        // elapsed gives t = 0.8, and the linear curve returns 0.8. A duration of 0 skips the loop
        // and with it the division.
        while (elapsed < openDuration) {
            const float t = std::min(1.0f - elapsed / openDuration, 1.0f);
            engine::Shader::SetGlobalFloat(CloudFadeOut(), CurrentAnimationSettings.LerpOpenCurve.Evaluate(t));
            co_await engine::NextFrame{};
            elapsed += engine::Time::deltaTime();
        }
        // The loop's last value lies just short of the end, so the fully shown state is set
        // outright.
        engine::Shader::SetGlobalFloat(CloudFadeOut(), 0.0f);
        SetTextsAlpha(1.0f, kTextFadeSeconds);
    }

    // A reveal left over from the line before would put the new text up ahead of its delay and
    // report it as revealed too early.
    if (_revealRoutine.IsRunning()) {
        StopCoroutine(_revealRoutine);
    }
    _revealRoutine = StartCoroutine(RevealRoutine());
    co_await _revealRoutine;
    while (!_dismissed) {
        co_await engine::NextFrame{};
    }
}

// By default the text appears 0.15 seconds after this starts and counts as revealed at 0.4.
engine::Routine DialogueBox::RevealRoutine() {
    co_await engine::WaitForSeconds{CurrentAnimationSettings.TextRevealDelay};
    if (txt_content) {
        txt_content->SetText(_currentMessage);
    }
    co_await engine::WaitForSeconds{kAfterRevealSeconds};
    _revealRoutine = engine::Coroutine();
    _txtRevealComplete = true;
}

// Skips both waits of RevealRoutine. Called while the box is still opening, it finds no reveal to
// stop, and the one ShowRoutine starts later sets the same text again.
void DialogueBox::RevealAllText() {
    if (_revealRoutine.IsRunning()) {
        StopCoroutine(_revealRoutine);
    }
    _revealRoutine = engine::Coroutine();
    if (txt_content) {
        txt_content->SetText(_currentMessage);
    }
    _txtRevealComplete = true;
}

engine::Routine DialogueBox::Dismiss() {
    // A box that is already put away has nothing to fade, so the caller's wait ends at once and
    // the cloud value stays as it is.
    if (!gameObject()->activeSelf()) {
        co_return;
    }
    SetTextsAlpha(0.0f, kTextFadeSeconds);
    const float closeDuration = CurrentAnimationSettings.CloseDuration;
    float elapsed = 0.0f;
    while (elapsed < closeDuration) {
        // The closing runs its curve forwards: 0.05 of the default 0.25 seconds gives 0.2, which
        // leaves the background 80% of its alpha.
        engine::Shader::SetGlobalFloat(CloudFadeOut(), CurrentAnimationSettings.LerpCloseCurve.Evaluate(elapsed / closeDuration));
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    // Set outright so the box ends fully clouded even when CloseDuration is 0 and the loop never
    // ran.
    engine::Shader::SetGlobalFloat(CloudFadeOut(), 1.0f);
    _dismissed = true;
    gameObject()->SetActive(false);
}

// Leaves the cloud value untouched; the next opening writes its own.
void DialogueBox::InstantDismiss() {
    _dismissed = true;
    gameObject()->SetActive(false);
}

} // namespace virel
