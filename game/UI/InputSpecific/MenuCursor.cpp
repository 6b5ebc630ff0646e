/*
 * Places a frame around the selected control by turning its world corners into screen fractions
 * and using them as the frame's anchors. LateUpdate runs the sequence: check the conditions for
 * showing, read the control's options, measure it, place the frame, pick the arrow style and
 * finally test for a move. _previousSelection carries the last framed control between frames; Hide
 * clears it, so a frame that comes back counts as moved.
 */
#include "game/UI/InputSpecific/MenuCursor.h"

#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiPath.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/UI/InputSpecific/CustomMenuCursorBounds.h"
#include "game/UI/InputSpecific/GamepadCursorOptions.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MenuCursor);

namespace {

// The object's own component wins over one in its children; of several children the first returned
// is used, and null means there is none.
template <typename T>
T* FirstInSelfOrChildren(engine::GameObject* object) {
    if (T* own = object->GetComponent<T>()) {
        return own;
    }
    const std::vector<T*> below = object->GetComponentsInChildren<T>(false);
    return below.empty() ? nullptr : below.front();
}

} // namespace

void MenuCursor::Serialize(engine::Archive& archive) {
    archive.Field("_canvas", _paths[0]);
    archive.Field("_cursor", _paths[1]);
    archive.Field("_standardGroup", _paths[2]);
    archive.Field("_singleArrowGroup", _paths[3]);
}

void MenuCursor::Awake() {
    _canvas = ResolveDesignerRef<engine::ui::Canvas>(*this, _paths[0], "_canvas");
    _cursor = ResolveDesignerRef<engine::ui::RectTransform>(*this, _paths[1], "_cursor");
    auto object = [this](const std::string& path) {
        engine::Transform* found = path.empty() ? nullptr : engine::UiPath::Resolve(transform(), path);
        return engine::Ref<engine::GameObject>(found != nullptr ? found->gameObject() : nullptr);
    };
    _standardGroup = object(_paths[2]);
    _singleArrowGroup = object(_paths[3]);
}

bool MenuCursor::TryGetCurrentSelection(engine::ui::RectTransform*& rectangle) {
    rectangle = nullptr;
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr || !events->enabled() || events->currentSelectedGameObject() == nullptr) {
        return false;
    }
    rectangle = events->currentSelectedGameObject()->GetComponent<engine::ui::RectTransform>();
    return rectangle != nullptr;
}

bool MenuCursor::TryGetCamera(engine::ui::RectTransform* rectangle, engine::Camera*& camera) {
    camera = nullptr;
    engine::ui::Canvas* canvas = rectangle->gameObject()->GetComponentInParent<engine::ui::Canvas>(false);
    if (canvas == nullptr) {
        return false;
    }
    // The render mode and camera are read from the root canvas, not from a nested one that the
    // rectangle may sit in.
    canvas = canvas->rootCanvas();
    if (canvas == nullptr || canvas->renderMode() != engine::ui::RenderMode::ScreenSpaceCamera) {
        return false;
    }
    camera = canvas->worldCamera();
    return camera != nullptr;
}

void MenuCursor::GetCorners(engine::ui::RectTransform* rectangle, glm::vec2& min, glm::vec2& max) {
    // Bounds on the control or below it replace its rectangle if their object has one; the camera
    // is then looked up for that rectangle.
    if (CustomMenuCursorBounds* bounds = FirstInSelfOrChildren<CustomMenuCursorBounds>(rectangle->gameObject())) {
        if (auto* own = bounds->gameObject()->GetComponent<engine::ui::RectTransform>()) {
            rectangle = own;
        }
    }
    const auto corners = rectangle->GetWorldCorners();
    engine::Camera* camera = nullptr;
    const bool projected = TryGetCamera(rectangle, camera);
    // Starting at the opposite extremes lets the first corner set both values, and taking every
    // corner keeps the box right for rotated or flipped rectangles.
    min = glm::vec2(std::numeric_limits<float>::max());
    max = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : corners) {
        // Without a camera the corners are taken to be screen pixels already.
        const glm::vec3 screen = projected ? camera->WorldToScreenPoint(corner) : corner;
        min = glm::min(min, glm::vec2(screen));
        max = glm::max(max, glm::vec2(screen));
    }
    // Pixels become fractions of the screen: on 1920 by 1080, corners (480, 270) and (960, 540)
    // give min (0.25, 0.25) and max (0.5, 0.5).
    const glm::vec2 size(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    min /= size;
    max /= size;
}

bool MenuCursor::CursorHasMoved(engine::ui::RectTransform* rectangle) {
    if (rectangle == _previousSelection.get()) {
        return false;
    }
    _previousSelection = engine::Ref<engine::ui::RectTransform>(rectangle);
    return true;
}

void MenuCursor::Hide() {
    if (_canvas) {
        _canvas->SetEnabled(false);
    }
    _previousSelection.reset();
}

void MenuCursor::LateUpdate() {
    VirelInputActions* actions = VirelInput::Actions();
    const bool menuOn = actions != nullptr && actions->Menu().enabled();
    const bool transitioning =
        kestrel::Service<TransitionManager>::IsValid() && kestrel::Service<TransitionManager>::Instance()->IsTransitioning();
    engine::ui::RectTransform* selection = nullptr;
    // The order matters: selection is null until TryGetCurrentSelection succeeds, so the active
    // check must come after it.
    if (!VirelInput::InGamepadMode() || !menuOn || transitioning || !TryGetCurrentSelection(selection) ||
        !selection->gameObject()->activeInHierarchy()) {
        Hide();
        return;
    }
    GamepadCursorOptions* options = FirstInSelfOrChildren<GamepadCursorOptions>(selection->gameObject());
    if (options != nullptr && options->Mode == GamepadCursorMode::HideCursor) {
        Hide();
        return;
    }
    if (_canvas) {
        _canvas->SetEnabled(true);
    }
    glm::vec2 min;
    glm::vec2 max;
    GetCorners(selection, min, max);
    if (_cursor) {
        _cursor->SetAnchorMin(min);
        _cursor->SetAnchorMax(max);
    }
    if (_standardGroup) {
        // Options that do not hide the cursor select the single arrow, whatever their mode; a
        // control without options gets the standard group.
        _standardGroup->SetActive(options == nullptr);
    }
    if (_singleArrowGroup) {
        _singleArrowGroup->SetActive(options != nullptr);
    }
    // Call this only once per frame, since it also records the control as framed. The next frame
    // then finds no move, and the canvas enabled above stays on.
    if (CursorHasMoved(selection)) {
        if (kestrel::Service<AudioManager>::IsValid()) {
            kestrel::Service<AudioManager>::Instance()->PlayGamepadCursorMovement();
        }
        if (_canvas) {
            _canvas->SetEnabled(false);  // shows at the new place next frame
        }
    }
}

} // namespace virel
