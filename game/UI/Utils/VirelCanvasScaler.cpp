#include "game/UI/Utils/VirelCanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPath.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(VirelCanvasScaler);

namespace {

void Anchor(engine::ui::RectTransform* rect, glm::vec2 min, glm::vec2 max) {
    if (rect == nullptr) {
        return;
    }
    rect->Set(min, max, rect->pivot(), glm::vec2(0.0f), glm::vec2(0.0f));
}

} // namespace

float VirelCanvasScaler::GetUIScale() {
    return SettingsPref::UIScale() == virel::UIScale::Small ? SCALE_SMALL : SCALE_LARGE;
}

void VirelCanvasScaler::SetReferenceSize(float value) {
    if (!(value > 0.0f) || !std::isfinite(value)) {
        engine::Debug::LogError("VirelCanvasScaler: a reference size must be above 0", this);
        return;
    }
    _referenceSize = value;
}

void VirelCanvasScaler::SetAspectRange(float minimum, float maximum) {
    _minAspectRatio = minimum;
    _maxAspectRatio = maximum;
}

void VirelCanvasScaler::SetRects(engine::ui::RectTransform* mainContent, engine::ui::RectTransform* left,
                                 engine::ui::RectTransform* right, engine::ui::RectTransform* above,
                                 engine::ui::RectTransform* below) {
    _mainContent = mainContent;
    _paddingLeft = left;
    _paddingRight = right;
    _paddingAbove = above;
    _paddingBelow = below;
}

void VirelCanvasScaler::UpdateCanvasSettings() {
    engine::ui::Canvas* canvas = _canvas.get();
    if (canvas == nullptr) {
        return;
    }
    const glm::vec2 display = engine::ui::Canvas::renderingDisplaySize();
    const float w = display.x;
    const float h = display.y;
    if (!(w > 0.0f) || !(h > 0.0f)) {
        return;
    }
    const float a = w / h;
    // A range given the wrong way round is read as the range between the two.
    const float low = std::min(_minAspectRatio, _maxAspectRatio);
    const float high = std::max(_minAspectRatio, _maxAspectRatio);
    const float c = std::clamp(a, low, high);
    const float u = _ignoreScaleSetting ? 1.0f : GetUIScale();
    float s = (_matchHeight ? h : w) * u / _referenceSize;
    float px = 0.0f;
    float py = 0.0f;
    if (a > c) {
        px = (1.0f - c / a) * 0.5f;
        if (!_matchHeight) {
            s = s * c / a;
        }
    } else if (a < c) {
        py = (1.0f - a / c) * 0.5f;
        if (_matchHeight) {
            s = s * a / c;
        }
    }
    canvas->SetScaleFactor(s);
    Anchor(_mainContent.get(), {px, py}, {1.0f - px, 1.0f - py});
    Anchor(_paddingLeft.get(), {0.0f, 0.0f}, {px, 1.0f});
    Anchor(_paddingRight.get(), {1.0f - px, 0.0f}, {1.0f, 1.0f});
    Anchor(_paddingAbove.get(), {0.0f, 1.0f - py}, {1.0f, 1.0f});
    Anchor(_paddingBelow.get(), {0.0f, 0.0f}, {1.0f, py});
}

void VirelCanvasScaler::Unsubscribe() {
    if (_renderListener != 0) {
        engine::ui::Canvas::willRenderCanvases().Remove(_renderListener);
        _renderListener = 0;
    }
    if (_scaleListener != 0) {
        SettingsPref::UIScaleChanged.Remove(_scaleListener);
        _scaleListener = 0;
    }
}

void VirelCanvasScaler::Awake() {
    engine::Ref<engine::ui::RectTransform>* slots[5] = {&_mainContent, &_paddingLeft, &_paddingRight, &_paddingAbove,
                                                        &_paddingBelow};
    for (int i = 0; i < 5; ++i) {
        if (_paths[i].empty()) {
            continue;
        }
        engine::Transform* found = engine::UiPath::Resolve(transform(), _paths[i]);
        *slots[i] = found != nullptr ? found->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!*slots[i]) {
            engine::Debug::LogError("VirelCanvasScaler on '" + gameObject()->name() + "': '" + _paths[i] +
                                        "' names no rectangle",
                                    this);
        }
    }
}

void VirelCanvasScaler::OnEnable() {
    _canvas = gameObject()->GetComponent<engine::ui::Canvas>();
    UpdateCanvasSettings();
    Unsubscribe();
    engine::Ref<VirelCanvasScaler> self(this);
    _renderListener = engine::ui::Canvas::willRenderCanvases().Add([self] {
        if (VirelCanvasScaler* scaler = self.get()) {
            scaler->UpdateCanvasSettings();
        }
    });
    _scaleListener = SettingsPref::UIScaleChanged.Add([self] {
        if (VirelCanvasScaler* scaler = self.get()) {
            scaler->UpdateCanvasSettings();
        }
    });
}

void VirelCanvasScaler::OnDisable() { Unsubscribe(); }

void VirelCanvasScaler::Serialize(engine::Archive& archive) {
    archive.Field("_matchHeight", _matchHeight);
    archive.Field("_referenceSize", _referenceSize);
    archive.Field("_ignoreScaleSetting", _ignoreScaleSetting);
    archive.Field("_minAspectRatio", _minAspectRatio);
    archive.Field("_maxAspectRatio", _maxAspectRatio);
    archive.Field("_mainContent", _paths[0]);
    archive.Field("_paddingLeft", _paths[1]);
    archive.Field("_paddingRight", _paths[2]);
    archive.Field("_paddingAbove", _paths[3]);
    archive.Field("_paddingBelow", _paths[4]);
    if (archive.IsReading()) {
        if (!(_referenceSize > 0.0f) || !std::isfinite(_referenceSize)) {
            engine::Debug::LogError(archive.context() + ": _referenceSize must be above 0; 2000 is used");
            _referenceSize = 2000.0f;
        }
        if (!(_minAspectRatio > 0.0f) || !(_maxAspectRatio > 0.0f)) {
            engine::Debug::LogError(archive.context() + ": aspect ratios must be above 0; 1.3 to 2 is used");
            _minAspectRatio = 1.3f;
            _maxAspectRatio = 2.0f;
        }
    }
}

} // namespace virel
