#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiPath.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Selectable);

namespace {

std::vector<Selectable*>& Enabled() {
    static std::vector<Selectable*> selectables;
    return selectables;
}

// The point where a ray from the rectangle's centre along `direction` leaves it.
glm::vec2 PointOnRectEdge(const Rect& rect, glm::vec2 direction) {
    if (direction == glm::vec2(0.0f)) {
        return rect.center();
    }
    const float largest = std::max(std::abs(direction.x), std::abs(direction.y));
    const glm::vec2 d = direction / largest;
    return rect.center() + rect.size() * d * 0.5f;
}

void ColorField(const Json& in, const char* name, Color& value, const std::string& context) {
    if (!in.contains(name)) {
        return;
    }
    try {
        value = in[name].get<Color>();
    } catch (const std::exception& e) {
        Debug::LogError(context + ": colour '" + name + "' is malformed (" + e.what() + ")");
    }
}

} // namespace

const Color& ColorBlock::ForState(SelectionState state) const {
    switch (state) {
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Selected:
        return selectedColor;
    case SelectionState::Disabled:
        return disabledColor;
    case SelectionState::Normal:
        break;
    }
    return normalColor;
}

Selectable::~Selectable() { std::erase(Enabled(), this); }

const std::vector<Selectable*>& Selectable::allSelectables() { return Enabled(); }

void Selectable::SetInteractable(bool value) {
    if (value == _interactable) {
        return;
    }
    _interactable = value;
    if (!_interactable) {
        if (EventSystem* events = EventSystem::current(); events != nullptr && events->currentSelectedGameObject() == gameObject()) {
            events->SetSelectedGameObject(nullptr);
        }
    }
    EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const { return _interactable && _groupsAllow; }

void Selectable::SetTransition(Transition transition) {
    _transition = transition;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic = graphic;
    _normalSpriteKnown = false;
    EvaluateAndTransitionToSelectionState();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(_targetGraphic.get()); }

RectTransform* Selectable::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::SetSpriteState(const SpriteState& state) {
    _spriteState = state;
    EvaluateAndTransitionToSelectionState();
}

SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (_pointerDown) {
        return SelectionState::Pressed;
    }
    if (_hasSelection) {
        return SelectionState::Selected;
    }
    if (_pointerInside) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!isActiveAndEnabled()) {
        return;
    }
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::InstantClearState() {
    _pointerInside = false;
    _pointerDown = false;
    _hasSelection = false;
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Controls built in code get their graphic after they wake.
    if (!_targetGraphic && _targetGraphicPath.empty()) {
        _targetGraphic = gameObject()->GetComponent<Graphic>();
    }
    Graphic* target = _targetGraphic.get();
    if (target == nullptr) {
        return;
    }
    switch (_transition) {
    case Transition::ColorTint: {
        const Color base = _colors.ForState(state);
        const Color tint(base.r * _colors.colorMultiplier, base.g * _colors.colorMultiplier,
                         base.b * _colors.colorMultiplier, base.a * _colors.colorMultiplier);
        target->CrossFadeColor(tint, instant ? 0.0f : _colors.fadeDuration, true, true);
        break;
    }
    case Transition::SpriteSwap: {
        Image* picture = image();
        if (picture == nullptr) {
            break;
        }
        if (!_normalSpriteKnown) {
            _normalSprite = picture->sprite();
            _normalSpriteKnown = true;
        }
        SpriteRef sprite = _normalSprite;
        switch (state) {
        case SelectionState::Highlighted:
            sprite = _spriteState.highlightedSprite ? _spriteState.highlightedSprite : _normalSprite;
            break;
        case SelectionState::Pressed:
            sprite = _spriteState.pressedSprite ? _spriteState.pressedSprite : _normalSprite;
            break;
        case SelectionState::Selected:
            sprite = _spriteState.selectedSprite ? _spriteState.selectedSprite : _normalSprite;
            break;
        case SelectionState::Disabled:
            sprite = _spriteState.disabledSprite ? _spriteState.disabledSprite : _normalSprite;
            break;
        case SelectionState::Normal:
            break;
        }
        picture->SetSprite(sprite);
        break;
    }
    case Transition::None:
        break;
    }
}

Selectable* Selectable::FindSelectable(glm::vec3 worldDirection) const {
    if (glm::dot(worldDirection, worldDirection) <= 0.0f) {
        return nullptr;
    }
    const glm::vec3 dir = glm::normalize(worldDirection);
    const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    const glm::vec3 localDir = glm::inverse(transform()->rotation()) * dir;
    const glm::vec3 from = rect != nullptr ? transform()->TransformPoint(glm::vec3(PointOnRectEdge(rect->rect(), glm::vec2(localDir)), 0.0f))
                                           : transform()->position();
    float bestScore = -std::numeric_limits<float>::infinity();
    float farthest = std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    Selectable* wrapTo = nullptr;
    float wrapAcross = std::numeric_limits<float>::infinity();
    for (Selectable* other : Enabled()) {
        if (other == this || !other->IsInteractable() || other->_navigation.mode == Navigation::Mode::None) {
            continue;
        }
        const RectTransform* otherRect = other->gameObject()->GetComponent<RectTransform>();
        const glm::vec3 centre = otherRect != nullptr
                                     ? other->transform()->TransformPoint(glm::vec3(otherRect->rect().center(), 0.0f))
                                     : other->transform()->position();
        const glm::vec3 offset = centre - from;
        const float along = glm::dot(dir, offset);
        if (along <= 0.0f) {
            // Going round: the control farthest the other way, the one most in line among equals.
            const float across = glm::dot(offset, offset) - along * along;
            if (along < farthest - 0.5f || (along < farthest + 0.5f && across < wrapAcross)) {
                farthest = std::min(farthest, along);
                wrapAcross = across;
                wrapTo = other;
            }
            continue;
        }
        const float score = along / glm::dot(offset, offset);
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    const bool oneAxis = _navigation.mode == Navigation::Mode::Horizontal || _navigation.mode == Navigation::Mode::Vertical;
    if (best == nullptr && _navigation.wrapAround && oneAxis) {
        return wrapTo;
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    if (_navigation.mode == Navigation::Mode::Explicit) {
        return _navigation.selectOnLeft.get();
    }
    if (_navigation.mode == Navigation::Mode::Horizontal || _navigation.mode == Navigation::Mode::Automatic) {
        return FindSelectable(transform()->rotation() * glm::vec3(-1, 0, 0));
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    if (_navigation.mode == Navigation::Mode::Explicit) {
        return _navigation.selectOnRight.get();
    }
    if (_navigation.mode == Navigation::Mode::Horizontal || _navigation.mode == Navigation::Mode::Automatic) {
        return FindSelectable(transform()->rotation() * glm::vec3(1, 0, 0));
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    if (_navigation.mode == Navigation::Mode::Explicit) {
        return _navigation.selectOnUp.get();
    }
    if (_navigation.mode == Navigation::Mode::Vertical || _navigation.mode == Navigation::Mode::Automatic) {
        return FindSelectable(transform()->rotation() * glm::vec3(0, 1, 0));
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    if (_navigation.mode == Navigation::Mode::Explicit) {
        return _navigation.selectOnDown.get();
    }
    if (_navigation.mode == Navigation::Mode::Vertical || _navigation.mode == Navigation::Mode::Automatic) {
        return FindSelectable(transform()->rotation() * glm::vec3(0, -1, 0));
    }
    return nullptr;
}

void Selectable::Select() {
    EventSystem* events = EventSystem::current();
    if (events == nullptr || events->alreadySelecting()) {
        return;
    }
    events->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    if (IsInteractable() && _navigation.mode != Navigation::Mode::None) {
        Select();
    }
    _pointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    _pointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect() {
    _hasSelection = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect() {
    _hasSelection = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnMove(AxisEventData& eventData) {
    Selectable* next = nullptr;
    switch (eventData.moveDir) {
    case MoveDirection::Left:
        next = FindSelectableOnLeft();
        break;
    case MoveDirection::Right:
        next = FindSelectableOnRight();
        break;
    case MoveDirection::Up:
        next = FindSelectableOnUp();
        break;
    case MoveDirection::Down:
        next = FindSelectableOnDown();
        break;
    case MoveDirection::None:
        break;
    }
    if (next != nullptr && next->isActiveAndEnabled()) {
        eventData.Use();
        next->Select();
    }
}

void Selectable::RefreshGroupsAllow() { _groupsAllow = CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::OnCanvasGroupChanged() {
    const bool before = _groupsAllow;
    RefreshGroupsAllow();
    if (before != _groupsAllow) {
        EvaluateAndTransitionToSelectionState();
    }
}

void Selectable::ResolvePaths() {
    if (!_targetGraphic) {
        Transform* found = UiPath::Resolve(transform(), _targetGraphicPath);
        if (found != nullptr) {
            _targetGraphic = found->gameObject()->GetComponent<Graphic>();
        }
        if (!_targetGraphicPath.empty() && !_targetGraphic) {
            Debug::LogError(TypeName() + " on '" + gameObject()->name() + "': targetGraphic '" + _targetGraphicPath +
                                "' names no graphic",
                            this);
        }
    }
    Ref<Selectable>* slots[4] = {&_navigation.selectOnUp, &_navigation.selectOnDown, &_navigation.selectOnLeft,
                                 &_navigation.selectOnRight};
    for (int i = 0; i < 4; ++i) {
        if (_navigationPaths[i].empty() || *slots[i]) {
            continue;
        }
        Transform* found = UiPath::Resolve(transform(), _navigationPaths[i]);
        Selectable* target = found != nullptr ? found->gameObject()->GetComponent<Selectable>() : nullptr;
        if (target == nullptr) {
            Debug::LogError(TypeName() + " on '" + gameObject()->name() + "': navigation target '" +
                                _navigationPaths[i] + "' names no selectable",
                            this);
        }
        *slots[i] = target;
    }
}

void Selectable::Awake() { ResolvePaths(); }

void Selectable::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
    RefreshGroupsAllow();
    if (EventSystem* events = EventSystem::current(); events != nullptr && events->currentSelectedGameObject() == gameObject()) {
        _hasSelection = true;
    }
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    std::erase(Enabled(), this);
    InstantClearState();
}

void Selectable::Serialize(Archive& archive) {
    archive.Field("interactable", _interactable);
    int transition = static_cast<int>(_transition);
    archive.Field("transition", transition);
    archive.Field("targetGraphic", _targetGraphicPath);
    if (!archive.IsReading()) {
        return;
    }
    if (transition < 0 || transition > 2) {
        Debug::LogError(archive.context() + ": transition " + std::to_string(transition) + " is not 0..2; ColorTint is used");
        transition = 1;
    }
    _transition = static_cast<Transition>(transition);
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return;
    }
    if (auto it = in->find("colors"); it != in->end() && it->is_object()) {
        ColorField(*it, "normalColor", _colors.normalColor, archive.context());
        ColorField(*it, "highlightedColor", _colors.highlightedColor, archive.context());
        ColorField(*it, "pressedColor", _colors.pressedColor, archive.context());
        ColorField(*it, "selectedColor", _colors.selectedColor, archive.context());
        ColorField(*it, "disabledColor", _colors.disabledColor, archive.context());
        if (it->contains("colorMultiplier") && (*it)["colorMultiplier"].is_number()) {
            _colors.colorMultiplier = std::clamp((*it)["colorMultiplier"].get<float>(), 1.0f, 5.0f);
        }
        if (it->contains("fadeDuration") && (*it)["fadeDuration"].is_number()) {
            _colors.fadeDuration = std::max(0.0f, (*it)["fadeDuration"].get<float>());
        }
    }
    if (auto it = in->find("spriteState"); it != in->end() && it->is_object()) {
        auto spriteField = [&](const char* name, SpriteRef& value) {
            if (it->contains(name) && (*it)[name].is_string()) {
                value = SpriteSheet::Find((*it)[name].get<std::string>());
            }
        };
        spriteField("highlightedSprite", _spriteState.highlightedSprite);
        spriteField("pressedSprite", _spriteState.pressedSprite);
        spriteField("selectedSprite", _spriteState.selectedSprite);
        spriteField("disabledSprite", _spriteState.disabledSprite);
    }
    if (auto it = in->find("navigation"); it != in->end() && it->is_object()) {
        if (it->contains("mode") && (*it)["mode"].is_number_integer()) {
            const std::optional<int> mode = JsonInteger<int>((*it)["mode"]);
            if (mode && *mode >= 0 && *mode <= 4) {
                _navigation.mode = static_cast<Navigation::Mode>(*mode);
            } else {
                Debug::LogError(archive.context() + ": navigation mode " + (*it)["mode"].dump() + " is not 0..4");
            }
        }
        if (it->contains("wrapAround") && (*it)["wrapAround"].is_boolean()) {
            _navigation.wrapAround = (*it)["wrapAround"].get<bool>();
        }
        const char* names[4] = {"selectOnUp", "selectOnDown", "selectOnLeft", "selectOnRight"};
        for (int i = 0; i < 4; ++i) {
            if (it->contains(names[i]) && (*it)[names[i]].is_string()) {
                _navigationPaths[i] = (*it)[names[i]].get<std::string>();
            }
        }
    }
}

} // namespace engine::ui
