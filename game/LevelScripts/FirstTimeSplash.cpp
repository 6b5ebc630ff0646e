#include "game/LevelScripts/FirstTimeSplash.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FirstTimeSplash);

namespace {

engine::ui::RectTransform* FullScreen(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    return rect;
}

VirelText* AddLine(engine::Transform* parent, const std::string& text, float fontSize, float y, bool bold,
                   const engine::Color& color) {
    engine::GameObject* object = engine::GameObject::Create("Line");
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f, 0.5f), glm::vec2(1.0f, 0.5f), glm::vec2(0.5f), glm::vec2(0.0f, y), glm::vec2(0.0f, fontSize * 1.6f));
    auto* label = object->AddComponent<VirelText>();
    engine::TextSettings settings = label->settings();
    settings.fontSize = fontSize;
    settings.bold = bold;
    settings.alignment = engine::TextAlignment::Center;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.color = color;
    label->SetSettings(settings);
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

} // namespace

void FirstTimeSplash::Serialize(engine::Archive& archive) {
    archive.Field("_fadeInDuration", _fadeInDuration);
    archive.Field("_fadeOutDuration", _fadeOutDuration);
    archive.Field("_fadeInCurve", _fadeInCurve);
    archive.Field("_fadeOutCurve", _fadeOutCurve);
    archive.Field("_cloudFadeDuration", _cloudFadeDuration);
}

void FirstTimeSplash::Awake() { BuildWidgets(); }

void FirstTimeSplash::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    if (gameObject()->GetComponent<engine::ui::Canvas>() == nullptr) {
        auto* canvas = gameObject()->AddComponent<engine::ui::Canvas>();
        // Over the interface scene's screens and popups.
        canvas->SetSortingOrder(200);
        gameObject()->AddComponent<engine::ui::GraphicRaycaster>();
    }
    engine::ui::RectTransform* background = FullScreen("Background", transform());
    auto* image = background->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite("Interface/White");
    image->SetColor(engine::Color(0.09f, 0.10f, 0.15f, 1.0f));
    image->SetRaycastTarget(true);

    engine::ui::RectTransform* logo = FullScreen("Logo", transform());
    _logoGroup = logo->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    AddLine(logo->transform(), "VIREL", 120.0f, 20.0f, true, engine::Color(0.98f, 0.85f, 0.35f, 1.0f));
    AddLine(logo->transform(), std::string(), 30.0f, -80.0f, false, engine::Color(0.85f, 0.88f, 0.95f, 1.0f))
        ->SetLocalizedText(engine::LocalizedString{"StoryTable", "splash_tagline"});

    engine::ui::RectTransform* headphones = FullScreen("Headphones", transform());
    _headphonesGroup = headphones->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    AddLine(headphones->transform(), std::string(), 40.0f, 0.0f, true, engine::Color::White())
        ->SetLocalizedText(engine::LocalizedString{"StoryTable", "splash_headphones"});
    _logoGroup->SetAlpha(0.0f);
    _headphonesGroup->SetAlpha(0.0f);
}

engine::Routine FirstTimeSplash::Fade(engine::ui::CanvasGroup* group, float duration, engine::AnimationCurve curve) {
    if (duration <= 0.0f) {
        co_return;
    }
    engine::Ref<engine::ui::CanvasGroup> watched(group);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        if (engine::ui::CanvasGroup* live = watched.get()) {
            live->SetAlpha(curve.Evaluate(std::clamp(elapsed / duration, 0.0f, 1.0f)));
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine FirstTimeSplash::Run() {
    BuildWidgets();
    _logoGroup->SetAlpha(0.0f);
    _headphonesGroup->SetAlpha(0.0f);
    co_await Fade(_logoGroup.get(), _fadeInDuration, _fadeInCurve);
    co_await Fade(_logoGroup.get(), _fadeOutDuration, _fadeOutCurve);
    co_await Fade(_headphonesGroup.get(), _fadeInDuration, _fadeInCurve);
    engine::Ref<FirstTimeSplash> self(this);
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(
            [self] {
                if (FirstTimeSplash* splash = self.get()) {
                    splash->OnFadeReady();
                }
            },
            _cloudFadeDuration);
    } else {
        OnFadeReady();
    }
}

void FirstTimeSplash::OnFadeReady() {
    gameObject()->SetActive(false);
    engine::Object::Destroy(gameObject());
}

} // namespace virel
