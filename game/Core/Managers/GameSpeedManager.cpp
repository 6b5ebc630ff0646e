#include "game/Core/Managers/GameSpeedManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GameSpeedManager);

void GameSpeedManager::Register() {
    Service<GameSpeedManager>::Register();
    _startFixedDeltaTime = engine::Time::fixedDeltaTime();
}

void GameSpeedManager::PauseGame() { ++_pauseGameRequests; }

void GameSpeedManager::UnpauseGame() { _pauseGameRequests = std::max(0, _pauseGameRequests - 1); }

void GameSpeedManager::PushTimeScaleRequest(float timeScale, Requester requester) {
    auto it = _timeScaleRequests.find(requester);
    if (it != _timeScaleRequests.end()) {
        it->second = timeScale;
        return;
    }
    _timeScaleRequests.emplace(requester, timeScale);
    _timeScaleRequesterStack.push_back(requester);
}

void GameSpeedManager::PopTimeScaleRequest(Requester requester) {
    auto it = _timeScaleRequests.find(requester);
    if (it == _timeScaleRequests.end()) {
        return;
    }
    _timeScaleRequests.erase(it);
    if (!_timeScaleRequesterStack.empty() && _timeScaleRequesterStack.back() == requester) {
        _timeScaleRequesterStack.pop_back();
        while (!_timeScaleRequesterStack.empty() &&
               _timeScaleRequests.find(_timeScaleRequesterStack.back()) == _timeScaleRequests.end()) {
            _timeScaleRequesterStack.pop_back();
        }
    }
}

bool GameSpeedManager::HasTimeScaleRequest(Requester requester) const {
    return _timeScaleRequests.find(requester) != _timeScaleRequests.end();
}

void GameSpeedManager::StartHalfSpeedTest() { PushTimeScaleRequest(0.5f, this); }

void GameSpeedManager::EndHalfSpeedTest() { PopTimeScaleRequest(this); }

void GameSpeedManager::SetSlowmo(bool slowmoActive, Requester requester, bool isPotentialKoHit, float distanceRatio) {
    const SlowmoSettings& settings = _throwSettings;
    if (!slowmoActive) {
        if (_isSlowMoActive) {
            _isSlowMoActive = false;
            _slowmoRoutine = StartCoroutine(SlowmoExitRoutine(1.0f, settings._slowmoOutDuration, requester));
        }
        return;
    }
    if (!_isSlowMoActive) {
        if (OnSlowmoStart) {
            OnSlowmoStart.Invoke(isPotentialKoHit);
        }
        _isSlowMoActive = true;
        if (_slowmoRoutine.IsRunning()) {
            StopCoroutine(_slowmoRoutine);
        }
        _slowmoRoutine = engine::Coroutine();
    }
    const float maxRatio = settings._slowmoMaxDistanceRatio;
    const float depth = maxRatio > 0.0f ? std::clamp(1.0f - (distanceRatio - maxRatio) / maxRatio, 0.0f, 1.0f) : 1.0f;
    const float speed = isPotentialKoHit ? settings._slowmoSpeedKo : settings._slowmoSpeedNormal;
    PushTimeScaleRequest(1.0f + (speed - 1.0f) * depth, requester);
}

engine::Routine GameSpeedManager::SlowmoExitRoutine(float targetTimeScale, float duration, Requester requester) {
    const float startTimeScale = engine::Time::timeScale();
    const double endTime = engine::Time::realtimeSinceStartup() + duration;
    while (true) {
        if (IsPaused()) {
            co_await engine::WaitWhile([this] { return IsPaused(); });
        } else {
            co_await engine::NextFrame{};
        }
        const double now = engine::Time::realtimeSinceStartup();
        const float progress = duration > 0.0f ? static_cast<float>(1.0 - (endTime - now) / duration) : 1.0f;
        if (progress >= 1.0f) {
            PushTimeScaleRequest(targetTimeScale, requester);
            _slowmoRoutine = engine::Coroutine();
            if (targetTimeScale == 1.0f) {
                PopTimeScaleRequest(requester);
                if (OnSlowmoStop) {
                    OnSlowmoStop.Invoke();
                }
            }
            co_return;
        }
        PushTimeScaleRequest(startTimeScale + std::clamp(progress, 0.0f, 1.0f) * (targetTimeScale - startTimeScale),
                             requester);
    }
}

void GameSpeedManager::LateUpdate() { ApplyTimeScale(); }

void GameSpeedManager::OnDestroy() {
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(_startFixedDeltaTime);
    Service<GameSpeedManager>::OnDestroy();
}

void GameSpeedManager::ApplyTimeScale() {
    if (_pauseGameRequests > 0) {
        engine::Time::SetTimeScale(0.0f);
        return;
    }
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(_startFixedDeltaTime);
    if (_timeScaleRequesterStack.empty()) {
        return;
    }
    const Requester top = _timeScaleRequesterStack.back();
    const auto it = _timeScaleRequests.find(top);
    if (it == _timeScaleRequests.end()) {
        VirelLog::Error("Unexpected lingering time scale requester in stack");
        _timeScaleRequesterStack.pop_back();
        return;
    }
    engine::Time::SetTimeScale(it->second);
    engine::Time::SetFixedDeltaTime(_startFixedDeltaTime * it->second);
}

void GameSpeedManager::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        engine::Json& out = (*archive.output())["_throwSettings"];
        if (!_throwSettingsAsset.empty()) {
            out = _throwSettingsAsset;
        } else {
            out = engine::Json{{"_slowmoSpeedKo", _throwSettings._slowmoSpeedKo},
                               {"_slowmoSpeedNormal", _throwSettings._slowmoSpeedNormal},
                               {"_slowmoOutDuration", _throwSettings._slowmoOutDuration},
                               {"_slowmoMaxDistanceRatio", _throwSettings._slowmoMaxDistanceRatio}};
        }
        return;
    }
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object() || !fields->contains("_throwSettings")) {
        return;
    }
    const engine::Json& field = (*fields)["_throwSettings"];
    std::optional<engine::Json> document;
    if (field.is_string()) {
        _throwSettingsAsset = field.get<std::string>();
        document = engine::Resources::LoadJson(_throwSettingsAsset);
        if (!document) {
            VirelLog::Error(archive.context() + ": the throw settings '" + _throwSettingsAsset +
                            "' could not be read; slow motion uses the default values");
            return;
        }
    } else {
        document = field;
    }
    std::string error;
    if (!_throwSettings.ReadFrom(*document, &error)) {
        VirelLog::Error(archive.context() + ": the throw settings' slow-motion values are not usable (" + error +
                        "); the default values are kept");
    }
}

} // namespace virel
