/*
 * Shows a speech bubble with a tail for one pawn at a time. ShowQuip is a routine that sets the
 * target and text, waits for a time based on the word count and then hides the bubble; it ends
 * early if the pawn aims, vanishes or is no longer the target. Meanwhile LateUpdate calls AlignTo,
 * which puts the bubble at the pawn's screen point plus an offset that is pushed away from
 * blockers and drawn back by a spring, then points the tail at the pawn. The target, offset and
 * spring velocity are shared between the routine and AlignTo.
 */
#include "game/UI/Match/QuipUIHandler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/UI/Utils/UIBlockerCapsule.h"
#include "game/UI/Utils/UIDepenetration.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(QuipUIHandler);

namespace {

constexpr glm::vec2 kBubbleSize{300.0f, 84.0f};
constexpr float kTailThickness = 10.0f;
const engine::Color kBubbleColor{0.98f, 0.97f, 0.92f, 0.96f};
const engine::Color kInkColor{0.13f, 0.13f, 0.18f, 1.0f};

// Without a main camera the point is the screen's origin.
glm::vec2 ScreenPointOf(const glm::vec3& world) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return glm::vec2(0.0f);
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return glm::vec2(screen.x, screen.y);
}

} // namespace

void QuipUIHandler::Serialize(engine::Archive& archive) {
    archive.Field("_inflation", _inflation);
    archive.Field("_farDistanceProportion", _farDistanceProportion);
    archive.Field("_springStrength", _springStrength);
    archive.Field("_springDamping", _springDamping);
    archive.Field("_depenetrationStrength", _depenetrationStrength);
    // The vector goes through an array and back, so the same code serves whether the archive reads
    // or writes the field.
    std::array<float, 3> offset{_pawnAnchorOffset.x, _pawnAnchorOffset.y, _pawnAnchorOffset.z};
    archive.Field("_pawnAnchorOffset", offset);
    _pawnAnchorOffset = glm::vec3(offset[0], offset[1], offset[2]);
    archive.Field("_lineCutoffDistance", _lineCutoffDistance);
    archive.Field("_baseDuration", _baseDuration);
    archive.Field("_additionalSecondsPerWord", _additionalSecondsPerWord);
}

void QuipUIHandler::Awake() {
    // Must come before the canvas lookup, since it adds the RectTransform that the lookup needs if
    // the object has none.
    BuildWidgets();
    if (auto* rect = gameObject()->GetComponent<engine::ui::RectTransform>()) {
        _rootCanvas = rect->rootCanvas();
    }
    if (_quip) {
        _quip->gameObject()->SetActive(false);
    }
}

void QuipUIHandler::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    if (gameObject()->GetComponent<engine::ui::RectTransform>() == nullptr) {
        auto* own = gameObject()->AddComponent<engine::ui::RectTransform>();
        own->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    }
    engine::GameObject* bubble = engine::GameObject::Create("QuipBubble");
    bubble->transform()->SetParent(transform(), false);
    auto* bubbleRect = bubble->AddComponent<engine::ui::RectTransform>();
    // The lower left anchor is what PlaceAt counts from. The pivot is provisional: AlignTo sets it
    // anew each time it places the bubble.
    bubbleRect->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), glm::vec2(0.0f), kBubbleSize);
    _quip = bubbleRect;

    // The tail is drawn under the bubble: its base sits inside the bubble's middle half.
    engine::GameObject* tail = engine::GameObject::Create("Tail");
    tail->transform()->SetParent(bubble->transform(), false);
    auto* tailRect = tail->AddComponent<engine::ui::RectTransform>();
    // The pivot is the middle of the left edge, so the tail turns about its base and grows away
    // from it. Its width is 0 until AlignTo sets a length.
    tailRect->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f, 0.5f), glm::vec2(0.0f), glm::vec2(0.0f, kTailThickness));
    auto* tailImage = tail->AddComponent<engine::ui::Image>();
    tailImage->SetSprite("Interface/White");
    tailImage->SetColor(kBubbleColor);
    tailImage->SetRaycastTarget(false);
    _line = tailRect;

    engine::GameObject* panel = engine::GameObject::Create("Panel");
    // Added after the tail, so as the later sibling it is drawn over the tail's base.
    panel->transform()->SetParent(bubble->transform(), false);
    auto* panelRect = panel->AddComponent<engine::ui::RectTransform>();
    panelRect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    auto* panelImage = panel->AddComponent<engine::ui::Image>();
    panelImage->SetSprite("Interface/Panel");
    panelImage->SetType(engine::ui::Image::Type::Sliced);
    panelImage->SetColor(kBubbleColor);
    panelImage->SetRaycastTarget(false);

    engine::GameObject* label = engine::GameObject::Create("Text");
    label->transform()->SetParent(panel->transform(), false);
    auto* labelRect = label->AddComponent<engine::ui::RectTransform>();
    // Stretched but smaller than the panel by 28 and 16, which leaves margins of 14 at the sides
    // and 8 above and below: 272 by 68 in a bubble of 300 by 84.
    labelRect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(-28.0f, -16.0f));
    auto* text = label->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = 24.0f;
    settings.autoSize = true;
    settings.minSize = 14.0f;
    settings.maxSize = 24.0f;
    settings.wrap = true;
    settings.bold = true;
    settings.alignment = engine::TextAlignment::Center;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.color = kInkColor;
    text->SetSettings(settings);
    text->SetRaycastTarget(false);
    _quipText = text;
}

// Screen pixels per canvas unit. The fallback to 1 matters because PlaceAt and AlignTo divide by
// it.
float QuipUIHandler::ScaleFactor() const {
    const engine::ui::Canvas* canvas = _rootCanvas.get();
    return canvas != nullptr && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
}

bool QuipUIHandler::IsShowing() const { return _quip && _quip->gameObject()->activeSelf(); }

float QuipUIHandler::GetDisplayDuration(const std::string& text) const {
    // Words are counted by spaces: two spaces make 3 words, an empty text counts as 1, and a
    // doubled space adds one more.
    const int words = 1 + static_cast<int>(std::count(text.begin(), text.end(), ' '));
    float base = _baseDuration;
    const SaveGameManager* save =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    if (save != nullptr && save->saveData() != nullptr &&
        save->saveData()->Settings.QuipTextSpeedType == QuipTextSpeedType::ReduceSpeed) {
        const CanvasManager* canvases =
            kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
        // Without the interface's settings asset the extra time is taken from a default-made
        // AccessibilitySettings. It is added once per quip, not per word.
        base += canvases != nullptr && canvases->AccessibilitySettings() != nullptr
                    ? canvases->AccessibilitySettings()->extraQuipTextSpeed
                    : AccessibilitySettings{}.extraQuipTextSpeed;
    }
    return base + _additionalSecondsPerWord * static_cast<float>(words);
}

// The text is taken by value because the routine lives on over many frames, when a reference to
// the caller's string could have expired.
engine::Routine QuipUIHandler::ShowQuip(PawnHandler* pawn, std::string text) {
    _currentQuipTarget = pawn;
    if (_quipText) {
        _quipText->SetText(text);
    }
    if (_quip) {
        _quip->gameObject()->SetActive(true);
    }
    // The offset and velocity left by the previous quip would make the new bubble start out of
    // place and drift.
    _currentQuipOffset = glm::vec3(0.0f);
    _currentSpringVelocity = glm::vec3(0.0f);
    float elapsed = 0.0f;
    const float duration = GetDisplayDuration(text);
    // A Ref rather than the raw pointer, so that the loop notices a pawn destroyed between frames.
    const engine::Ref<PawnHandler> target(pawn);
    for (;;) {
        PawnHandler* live = target.get();
        // The last test ends the routine when a quip for another pawn has taken the bubble or
        // HideAllQuips has cleared the target.
        if (elapsed >= duration || live == nullptr || live->IsAiming() || _currentQuipTarget.get() != live) {
            break;
        }
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // While its pawn lives, a routine whose target has been replaced leaves the bubble alone, as
    // it now belongs to the newer quip.
    if (_currentQuipTarget.get() == target.get() || !target) {
        HideAllQuips();
    }
}

void QuipUIHandler::HideAllQuips() {
    // Clearing the target stops AlignTo and lets a waiting ShowQuip finish when it next resumes.
    _currentQuipTarget = nullptr;
    if (_quip) {
        _quip->gameObject()->SetActive(false);
    }
}

void QuipUIHandler::OnDisable() { HideAllQuips(); }

void QuipUIHandler::LateUpdate() { AlignTo(_currentQuipTarget.get()); }

glm::vec2 QuipUIHandler::BubbleScreenPosition() const {
    return _quip ? glm::vec2(_quip->transform()->position()) : glm::vec2(0.0f);
}

// Turns a screen point into an anchored position: the offset from the parent's corner, divided by
// the canvas scale. With the corner at (100, 40) and a scale of 2, the point (500, 240) becomes
// (200, 100). The element must be anchored at its parent's lower left.
void QuipUIHandler::PlaceAt(engine::ui::RectTransform* element, glm::vec2 screenPoint) const {
    auto* parent = element->transform()->parent();
    auto* parentRect = parent != nullptr ? parent->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    const glm::vec2 origin = parentRect != nullptr ? glm::vec2(parentRect->GetWorldCorners()[0]) : glm::vec2(0.0f);
    element->SetAnchoredPosition((screenPoint - origin) / ScaleFactor());
}

void QuipUIHandler::AlignTo(PawnHandler* targetPawn) {
    if (targetPawn == nullptr || !_quip || !_line) {
        return;
    }
    auto* capsule = targetPawn->gameObject()->GetComponentInParent<UIBlockerCapsule>(true);
    // The spring needs the pawn's capsule to measure its distance; without one the bubble is not
    // moved.
    if (capsule == nullptr) {
        return;
    }
    const float s = ScaleFactor();
    const float dt = engine::Time::deltaTime();
    // At least 1, because the height is a divisor in the spring formula.
    const float screenHeight = static_cast<float>(std::max(engine::Screen::height(), 1));

    const glm::vec2 anchor = ScreenPointOf(targetPawn->transform()->position() + _pawnAnchorOffset);
    const glm::vec2 centre = ScreenPointOf(glm::vec3(3.5f, 0.0f, 3.5f));
    glm::vec2 direction = anchor - centre;
    // When both points nearly coincide there is no direction to normalise, so the bubble goes
    // straight up.
    direction = glm::dot(direction, direction) < 0.01f ? glm::vec2(0.0f, 1.0f) : glm::normalize(direction);
    // The pivot is on the side facing the centre point, so the bubble extends away from it. A
    // direction of (1, 0) gives pivot (0, 0.5), with the left edge at the anchor; (0, 1) gives
    // (0.5, 0), with the bottom edge there.
    _quip->SetPivot(glm::vec2(0.5f - 0.5f * direction.x, 0.5f - 0.5f * direction.y));

    // The bubble has to be at its current offset before the overlap is measured, since the push is
    // computed from its rectangle.
    PlaceAt(_quip.get(), anchor + glm::vec2(_currentQuipOffset));
    const glm::vec3 push = UIDepenetration::GetSummedDepenetrationVector(_quip.get(), _inflation * s);
    // Capped at 1 so that a long frame applies the push once at most and does not overshoot.
    const float t = std::clamp(dt * _depenetrationStrength, 0.0f, 1.0f);
    _currentQuipOffset += push * t;

    const float gap = UIDepenetration::GetDistanceFromCapsule(capsule, _quip.get(), _inflation * s);
    // The pull grows with the distance from the pawn's capsule, relative to a share of the screen
    // height; at a gap of 0 there is no pull and the velocity just decays.
    const float k = dt * gap * _springStrength / (_farDistanceProportion * screenHeight);
    // Raising the damping to the power dt makes the decay independent of frame rate: with a
    // damping of 0.25, half a second leaves 0.5 of the velocity and two such steps leave 0.25.
    _currentSpringVelocity = (_currentSpringVelocity - _currentQuipOffset * k) * std::pow(_springDamping, dt);
    _currentQuipOffset += _currentSpringVelocity * dt;
    // Placed again with the new offset, because the tail is computed from the bubble's final
    // rectangle and is its child.
    PlaceAt(_quip.get(), anchor + glm::vec2(_currentQuipOffset));

    const engine::Rect bubble = UIDepenetration::RectTransformToScreenSpace(_quip.get());
    // The anchor is clamped to the bubble's middle half, so the tail's base stays under the panel.
    // For a bubble at x 100 with width 200 the range is 150 to 250, and an anchor at 90 gives 150.
    const glm::vec2 base(std::clamp(anchor.x, bubble.x + 0.25f * bubble.width, bubble.x + 0.75f * bubble.width),
                         std::clamp(anchor.y, bubble.y + 0.25f * bubble.height, bubble.y + 0.75f * bubble.height));
    PlaceAt(_line.get(), base);
    glm::vec2 toAnchor = anchor - base;
    if (glm::dot(toAnchor, toAnchor) < 0.01f) {
        toAnchor = glm::vec2(1.0f, 0.0f);
    }
    const float length = glm::length(toAnchor);
    float degrees = 0.0f;
    if (length >= 1e-15f) {
        // acos yields 0 to 180 degrees and the sign of y picks the side: (0, -5) gives 90, then
        // -90. The clamp keeps rounding from leaving acos's valid range.
        degrees = glm::degrees(std::acos(std::clamp(toAnchor.x / length, -1.0f, 1.0f)));
        if (toAnchor.y < 0.0f) {
            degrees = -degrees;
        }
    }
    _line->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
    // The tail stops short of the anchor by the cutoff, and its pixels are turned back into canvas
    // units: length 100, cutoff 10 and scale 2 give (100 - 20) / 2 = 40. An anchor nearer than the
    // cutoff gives width 0.
    const float width = std::max(length - _lineCutoffDistance * s, 0.0f) / s;
    _line->SetSizeDelta(glm::vec2(width, _line->sizeDelta().y));
}

} // namespace virel
