#include "game/Core/BoardItems/TileHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TileHandler);

void TileHandler::Serialize(engine::Archive& archive) {
    archive.Field("_moveTappableHighlight", _moveTappableHighlight.path);
    archive.Field("_bonusMoveTappableHighlight", _bonusMoveTappableHighlight.path);
    archive.Field("_abilityTappableHighlight", _abilityTappableHighlight.path);
    archive.Field("_selectedHighlight", _selectedHighlight.path);
    archive.Field("_opponentSelectedHighlight", _opponentSelectedHighlight.path);
    archive.Field("_allySelectedHighlight", _allySelectedHighlight.path);
    archive.Field("_selectedBlink", _selectedBlinkPath);
    archive.Field("_selectedBlink_StayDuration", _selectedBlink_StayDuration);
    archive.Field("_selectedBlink_FadeOutDuration", _selectedBlink_FadeOutDuration);
}

void TileHandler::Awake() {
    auto resolve = [this](const std::string& path) -> engine::GameObject* {
        if (path.empty()) {
            return nullptr;
        }
        engine::Transform* found = transform()->Find(path);
        return found != nullptr ? found->gameObject() : nullptr;
    };
    for (Layer* layer : {&_moveTappableHighlight, &_bonusMoveTappableHighlight, &_abilityTappableHighlight,
                         &_selectedHighlight, &_opponentSelectedHighlight, &_allySelectedHighlight}) {
        layer->object = resolve(layer->path);
    }
    if (engine::GameObject* blink = resolve(_selectedBlinkPath)) {
        _selectedBlink = blink->GetComponent<engine::Rectangle>();
    }
}

void TileHandler::SetLayer(Layer& layer, bool show) {
    if (!enabled() || !layer.object) {
        return;
    }
    layer.object->SetActive(show);
}

void TileHandler::ClearHighlight() {
    for (Layer* layer : {&_moveTappableHighlight, &_bonusMoveTappableHighlight, &_abilityTappableHighlight,
                         &_selectedHighlight, &_opponentSelectedHighlight, &_allySelectedHighlight}) {
        if (layer->object) {
            layer->object->SetActive(false);
        }
    }
}

void TileHandler::BlinkHighlightedTile() { StartCoroutine(BlinkRoutine()); }

engine::Routine TileHandler::BlinkRoutine() {
    if (!_selectedBlink) {
        co_return;
    }
    _selectedBlink->gameObject()->SetActive(true);
    _selectedBlink->SetAlpha(1.0f);
    co_await engine::WaitForSeconds{_selectedBlink_StayDuration};
    const float endTime = engine::Time::time() + _selectedBlink_FadeOutDuration;
    while (true) {
        const float now = engine::Time::time();
        if (!_selectedBlink) {
            co_return;
        }
        if (now >= endTime) {
            _selectedBlink->gameObject()->SetActive(false);
            co_return;
        }
        _selectedBlink->SetAlpha(_selectedBlink_FadeOutDuration > 0.0f ? (endTime - now) / _selectedBlink_FadeOutDuration : 0.0f);
        co_await engine::NextFrame{};
    }
}

} // namespace virel
