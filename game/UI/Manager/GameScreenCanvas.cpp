#include "game/UI/Manager/GameScreenCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GameScreenCanvas);

std::vector<engine::ui::Selectable*>& GameScreenCanvas::ChildSelectables() {
    static std::vector<engine::ui::Selectable*> list = [] {
        std::vector<engine::ui::Selectable*> made;
        made.reserve(24);
        return made;
    }();
    return list;
}

void GameScreenCanvas::Serialize(engine::Archive& archive) {
    archive.Field("_onShownSFX", _onShownSFX);
    archive.Field("AllowMatchInput", _allowMatchInput);
    archive.Field("_gamepadNavigationOnly", _gamepadNavigationOnlyPaths);
    archive.Field("_pointerNavigationOnly", _pointerNavigationOnlyPaths);
}

void GameScreenCanvas::Awake() { ResolvePaths(); }

void GameScreenCanvas::ResolvePaths() {
    if (_pathsResolved) {
        return;
    }
    _pathsResolved = true;
    auto resolve = [this](const std::vector<std::string>& paths, std::vector<engine::Ref<engine::GameObject>>& into,
                          const char* field) {
        for (const std::string& path : paths) {
            engine::Transform* found = engine::UiPath::Resolve(transform(), path);
            if (found == nullptr) {
                VirelLog::Error(gameObject()->name() + ": " + field + " names '" + path + "', which does not exist");
                continue;
            }
            into.emplace_back(found->gameObject());
        }
    };
    resolve(_gamepadNavigationOnlyPaths, _gamepadNavigationOnly, "_gamepadNavigationOnly");
    resolve(_pointerNavigationOnlyPaths, _pointerNavigationOnly, "_pointerNavigationOnly");
}

void GameScreenCanvas::Show() {
    if (!_isShowing) {
        if (!_allowMatchInput) {
            VirelInput::OnMenuShown();
        }
        _isShowing = true;
    }
    gameObject()->SetActive(true);
    _onShownSFX.Post(gameObject());
    RefreshSelection();
}

void GameScreenCanvas::Hide() {
    gameObject()->SetActive(false);
    if (_isShowing) {
        if (!_allowMatchInput) {
            VirelInput::OnMenuHidden();
        }
        _isShowing = false;
    }
}

void GameScreenCanvas::OnDestroy() {
    if (_isShowing) {
        _isShowing = false;
        if (!_allowMatchInput) {
            VirelInput::OnMenuHidden();
        }
    }
}

void GameScreenCanvas::RefreshSelection() {
    ResolvePaths();
    const bool gamepad = VirelInput::InGamepadMode();
    engine::GameObject* toSelect = nullptr;
    if (gamepad && !VirelInput::InMapOverview()) {
        toSelect = _savedSelection.get();
        _savedSelection.reset();
        if (toSelect == nullptr) {
            toSelect = GetGamepadNavigationObjectToSelect();
        }
    }
    VirelInput::SetSelection(toSelect);
    for (const auto& object : _gamepadNavigationOnly) {
        if (object) {
            object->SetActive(gamepad);
        }
    }
    for (const auto& object : _pointerNavigationOnly) {
        if (object) {
            object->SetActive(!gamepad);
        }
    }
}

void GameScreenCanvas::SaveSelection(engine::GameObject* object) { _savedSelection = engine::Ref<engine::GameObject>(object); }

engine::GameObject* GameScreenCanvas::GetGamepadNavigationObjectToSelect() {
    std::vector<engine::ui::Selectable*>& list = ChildSelectables();
    list.clear();
    for (engine::ui::Selectable* selectable : gameObject()->GetComponentsInChildren<engine::ui::Selectable>()) {
        list.push_back(selectable);
    }
    engine::GameObject* found = nullptr;
    for (engine::ui::Selectable* selectable : list) {
        if (selectable->IsInteractable()) {
            found = selectable->gameObject();
            break;
        }
    }
    list.clear();
    return found;
}

} // namespace virel
