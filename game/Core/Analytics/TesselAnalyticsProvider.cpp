#include "game/Core/Analytics/TesselAnalyticsProvider.h"

#include <exception>

#include "engine/analytics/AnalyticsRecorder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Analytics/AnalyticsService.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TesselAnalyticsProvider);

namespace {

const bool g_registered = [] {
    engine::Engine::RegisterStartupHook(engine::StartupPhase::AfterSceneLoad, &TesselAnalyticsProvider::Init);
    return true;
}();

} // namespace

void TesselAnalyticsProvider::Init() {
    if (engine::GameObject::Find(kObjectName) != nullptr) {
        return;
    }
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    engine::DontDestroyOnLoad(object);
    object->AddComponent<TesselAnalyticsProvider>();
}

void TesselAnalyticsProvider::Start() {
    // A failed initialisation is not fatal: the recorder then drops what it is given.
    engine::AnalyticsRecorder::Initialize();
    _eventHook = AnalyticsService::OnAnalyticEventSend.Add(
        this,
        [this](const std::string& eventName, const engine::Json* parameters) {
            AnalyticsServiceOnOnEventSend(eventName, parameters);
        },
        engine::ListenerLifetime::Persistent);
    _userIdHook = AnalyticsService::OnUserIdChanged.Add(
        this, [this](const std::string& userId) { SetUserIdAndStart(userId); }, engine::ListenerLifetime::Persistent);
    _subscribed = true;
}

void TesselAnalyticsProvider::OnDestroy() {
    AnalyticsService::OnAnalyticEventSend.Remove(_eventHook);
    AnalyticsService::OnUserIdChanged.Remove(_userIdHook);
    _subscribed = false;
}

void TesselAnalyticsProvider::AnalyticsServiceOnOnEventSend(const std::string& eventName,
                                                            const engine::Json* parameters) {
    try {
        if (parameters == nullptr) {
            engine::AnalyticsRecorder::RecordEvent(eventName);
            return;
        }
        engine::AnalyticsRecorder::CustomEvent event(eventName);
        for (const auto& [key, value] : parameters->items()) {
            event.Add(key, value);
        }
        engine::AnalyticsRecorder::RecordEvent(event);
    } catch (const std::exception& error) {
        engine::Debug::LogError("Analytics: \"" + eventName + "\" could not be recorded: " + error.what());
    }
}

void TesselAnalyticsProvider::SetUserIdAndStart(const std::string& userId) {
    engine::AnalyticsRecorder::SetExternalUserId(userId);
    engine::AnalyticsRecorder::StartDataCollection();
}

} // namespace virel
