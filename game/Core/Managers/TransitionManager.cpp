#include "game/Core/Managers/TransitionManager.h"

#include <utility>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPath.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TransitionManager);

namespace {
// The cover is as opaque as the current transition's material says.
constexpr const char* kCoverAlpha = "_alpha";
} // namespace

void TransitionManager::Serialize(engine::Archive& archive) {
    archive.Field("_availableTransitions", _availableTransitionPaths);
    archive.Field("_cover", _coverPath);
}

void TransitionManager::Register() {
    kestrel::Service<TransitionManager>::Register();
    for (const std::string& path : _availableTransitionPaths) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), path);
        BaseTransition* transition = found != nullptr ? found->gameObject()->GetComponent<BaseTransition>() : nullptr;
        if (transition == nullptr) {
            VirelLog::Error("TransitionManager: _availableTransitions names '" + path + "', which holds no transition");
            continue;
        }
        _availableTransitions.emplace_back(transition);
    }
    if (!_coverPath.empty()) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), _coverPath);
        engine::ui::Graphic* cover = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Graphic>() : nullptr;
        if (cover == nullptr) {
            VirelLog::Error("TransitionManager: _cover names '" + _coverPath + "', which holds no graphic");
        }
        _cover = engine::Ref<engine::ui::Graphic>(cover);
    }
    ShowCover(false);
    SetEnabled(false);
}

void TransitionManager::AddAvailableTransition(BaseTransition* transition) {
    if (transition != nullptr) {
        _availableTransitions.emplace_back(transition);
    }
}

void TransitionManager::Submit(Request request) {
    if (!request.transition) {
        return;  // not found: logged by Find, nothing happens
    }
    if (_playing) {
        _queue.push_back(std::move(request));
        return;
    }
    if (_holding) {
        engine::Debug::LogWarning("TransitionManager: the screen is held covered; a transition was refused until it is cleared");
        return;
    }
    Begin(std::move(request));
}

void TransitionManager::Begin(Request request) {
    _playing = true;
    _currentTransition = request.transition;
    SetEnabled(true);
    StartCoroutine(Run(std::move(request)));
}

engine::Routine TransitionManager::Run(Request request) {
    BaseTransition* transition = request.transition.get();
    if (transition == nullptr) {
        Finish();
        co_return;
    }
    if (request.kind == Kind::Out || request.kind == Kind::OutIn) {
        transition->TransitionOutSFX().Post(gameObject());
        co_await transition->PlayTransitionOut();
        if (request.onOut) {
            request.onOut();
        }
        if (request.kind == Kind::Out) {
            _holding = true;
            Finish();
            co_return;
        }
        if (request.waitUntil) {
            // A named wait: the compiler destroys a co_await operand's temporaries twice, and this one holds a copy
            // of the caller's callable.
            engine::WaitUntil wait(request.waitUntil);
            co_await wait;
            co_await engine::WaitForEndOfFrame{};
        } else {
            co_await engine::NextFrame{};
        }
    }
    if (!request.transition) {
        Finish();
        co_return;
    }
    _holding = false;
    transition->TransitionInSFX().Post(gameObject());
    co_await transition->PlayTransitionIn();
    if (request.onIn) {
        request.onIn();
    }
    if (request.kind == Kind::OutIn) {
        _currentTransition.reset();
    }
    Finish();
}

void TransitionManager::Finish() {
    _playing = false;
    if (!_queue.empty()) {
        Request next = std::move(_queue.front());
        _queue.pop_front();
        Begin(std::move(next));
        return;
    }
    if (!_holding) {
        SetEnabled(false);  // last: it also ends the routine that called it
    }
}

void TransitionManager::ClearTransition() {
    BaseTransition* current = _currentTransition.get();
    if (current == nullptr) {
        return;
    }
    _holding = false;
    _playing = false;
    SetEnabled(false);
    current->Clear();
    _currentTransition.reset();
    if (!_queue.empty()) {
        Request next = std::move(_queue.front());
        _queue.pop_front();
        Begin(std::move(next));
    }
}

void TransitionManager::TestTransitionOutIn(int index) {
    if (index < 0 || index >= static_cast<int>(_availableTransitions.size()) || !_availableTransitions[index]) {
        VirelLog::Error("TransitionManager: no available transition at index " + std::to_string(index));
        return;
    }
    _currentTransition = _availableTransitions[index];
    SetEnabled(true);
    StartCoroutine(Run(Request{_availableTransitions[index], Kind::OutIn, nullptr, nullptr, nullptr}));
}

void TransitionManager::OnEnable() { ShowCover(true); }

void TransitionManager::OnDisable() { ShowCover(false); }

void TransitionManager::LateUpdate() {
    engine::ui::Graphic* cover = _cover.get();
    BaseTransition* current = _currentTransition.get();
    if (cover == nullptr || current == nullptr) {
        return;
    }
    const std::shared_ptr<engine::Material> material = current->GetRenderMaterial();
    if (!material) {
        return;
    }
    // The cover is drawn through the transition's material, so its shader shapes it (the blink's lids).
    if (cover->material() != material) {
        cover->SetMaterial(material);
    }
    engine::Color color = cover->color();
    color.a = material->GetFloat(kCoverAlpha);
    cover->SetColor(color);
}

void TransitionManager::ShowCover(bool shown) {
    if (engine::ui::Graphic* cover = _cover.get()) {
        cover->gameObject()->SetActive(shown);
    }
}

} // namespace virel
