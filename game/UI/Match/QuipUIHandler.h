#pragma once
// The speech bubble of the quip a pawn says. It follows its pawn on screen and
// hangs on the side away from the board's centre; every frame it is pushed out of
// the screen-space blockers (HUD rectangles, pawn capsules) and pulled back to its
// pawn by a damped spring, and its tail points at the pawn. It stays for a time
// that grows with the number of words, and goes at once when its pawn is gone or
// starts to aim. The match HUD holds the one bubble; it makes its widgets when it
// wakes and hides the bubble.
//
// Designer fields (defaults in brackets): "_inflation" (40), "_farDistanceProportion"
// (0.2), "_springStrength" (100), "_springDamping" (0.001), "_depenetrationStrength"
// (30), "_pawnAnchorOffset" ([0, 0.5, 0]), "_lineCutoffDistance" (25), "_baseDuration"
// (0.7), "_additionalSecondsPerWord" (0.3).
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Canvas;
class RectTransform;
class Text;
}

namespace virel {

class PawnHandler;

class QuipUIHandler : public engine::Component {
public:
    // Shows the bubble for the pawn and ends when it is hidden.
    engine::Routine ShowQuip(PawnHandler* pawn, std::string text);
    void HideAllQuips();
    float GetDisplayDuration(const std::string& text) const;
    // Places bubble and tail for this frame; nothing without a target or without its capsule.
    void AlignTo(PawnHandler* targetPawn);

    PawnHandler* CurrentQuipTarget() const { return _currentQuipTarget.get(); }
    engine::ui::RectTransform* Bubble() const { return _quip.get(); }
    engine::ui::RectTransform* Tail() const { return _line.get(); }
    engine::ui::Text* QuipText() const { return _quipText.get(); }
    const glm::vec3& CurrentQuipOffset() const { return _currentQuipOffset; }
    bool IsShowing() const;
    // The bubble's pivot point on screen, in pixels.
    glm::vec2 BubbleScreenPosition() const;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void BuildWidgets();
    float ScaleFactor() const;
    // Puts the element's pivot at a screen point.
    void PlaceAt(engine::ui::RectTransform* element, glm::vec2 screenPoint) const;

    engine::Ref<engine::ui::RectTransform> _quip;
    engine::Ref<engine::ui::RectTransform> _line;
    engine::Ref<engine::ui::Text> _quipText;
    float _inflation = 40.0f;
    float _farDistanceProportion = 0.2f;
    float _springStrength = 100.0f;
    float _springDamping = 0.001f;
    float _depenetrationStrength = 30.0f;
    glm::vec3 _pawnAnchorOffset{0.0f, 0.5f, 0.0f};
    float _lineCutoffDistance = 25.0f;
    float _baseDuration = 0.7f;
    float _additionalSecondsPerWord = 0.3f;
    engine::Ref<engine::ui::Canvas> _rootCanvas;
    engine::Ref<PawnHandler> _currentQuipTarget;
    glm::vec3 _currentQuipOffset{0.0f};
    glm::vec3 _currentSpringVelocity{0.0f};
    bool _built = false;
};

} // namespace virel
