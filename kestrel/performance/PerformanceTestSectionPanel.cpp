#include "kestrel/performance/PerformanceTestSectionPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "kestrel/performance/PerformanceTestSectionData.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(PerformanceTestSectionPanel);

namespace {

engine::GameObject* FindObject(const engine::Component& owner, const std::string& path, const char* field) {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = engine::UiPath::Resolve(owner.transform(), path);
    if (found == nullptr) {
        engine::Debug::LogError(owner.gameObject()->name() + ": " + field + " names '" + path +
                                "', which holds no object");
        return nullptr;
    }
    return found->gameObject();
}

engine::ui::Text* FindText(const engine::Component& owner, const std::string& path, const char* field) {
    engine::GameObject* object = FindObject(owner, path, field);
    if (object == nullptr) {
        return nullptr;
    }
    auto* text = object->GetComponent<engine::ui::Text>();
    if (text == nullptr) {
        engine::Debug::LogError(owner.gameObject()->name() + ": " + field + " names '" + path +
                                "', which holds no text");
    }
    return text;
}

std::string Milliseconds(float value, const char* suffix) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2fms%s", value, suffix);
    return text;
}

// Equal within the engine's tolerance for floats: a millionth of the larger magnitude.
bool ApproximatelyZero(float value) {
    return std::fabs(value) < std::fmax(1e-6f * std::fabs(value), 8.0f * 1.401298e-45f);
}

} // namespace

void PerformanceTestSectionPanel::Serialize(engine::Archive& archive) {
    archive.Field("title", _titlePath);
    archive.Field("droppedFramesResults", _droppedFramesPath);
    archive.Field("frameTimeResults", _frameTimePath);
    archive.Field("cpuResults", _cpuPath);
    archive.Field("gpuResults", _gpuPath);
    archive.Field("averages", _averagesPath);
}

void PerformanceTestSectionPanel::Awake() { Resolve(); }

void PerformanceTestSectionPanel::Resolve() {
    if (_resolved) {
        return;
    }
    _resolved = true;
    _title = FindText(*this, _titlePath, "title");
    _droppedFramesResults = FindText(*this, _droppedFramesPath, "droppedFramesResults");
    _frameTimeResults = FindText(*this, _frameTimePath, "frameTimeResults");
    _cpuResults = FindText(*this, _cpuPath, "cpuResults");
    _gpuResults = FindText(*this, _gpuPath, "gpuResults");
    _averages = FindObject(*this, _averagesPath, "averages");
}

std::string PerformanceTestSectionPanel::FormatAverages(const PerformanceAverages& averages) {
    return Milliseconds(averages.percentile99, " \n") + Milliseconds(averages.percentile75, " \n") +
           Milliseconds(averages.median, " \n") + Milliseconds(averages.percentile25, " \n") +
           Milliseconds(averages.min, " \n");
}

void PerformanceTestSectionPanel::PrintResults(const PerformanceTestSectionData& section, float failThreshold) {
    Resolve();
    const float dropped = section.GetPercentageOfFramesDropped();
    if (_title) {
        _title->SetText(section.name);
    }
    if (_droppedFramesResults) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f%%", dropped);
        _droppedFramesResults->SetText(text);
        _droppedFramesResults->SetColor(ApproximatelyZero(dropped) ? kNoDropsColor
                                        : dropped < failThreshold ? kBelowThresholdColor
                                                                  : kFailedColor);
    }
    if (_frameTimeResults) {
        _frameTimeResults->SetText(FormatAverages(section.GetFrameTimeAverages()));
    }
    if (_cpuResults) {
        _cpuResults->SetText(FormatAverages(section.GetCpuPerformanceAverages()));
    }
    if (_gpuResults) {
        _gpuResults->SetText(FormatAverages(section.GetGpuPerformanceAverages()));
    }
}

void PerformanceTestSectionPanel::ToggleAveragesActive() {
    Resolve();
    if (_averages) {
        _averages->SetActive(!_averages->activeSelf());
    }
}

} // namespace kestrel
