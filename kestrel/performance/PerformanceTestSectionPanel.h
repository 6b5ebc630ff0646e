#pragma once
// One section of a performance run on the results panel: its name, its dropped-frame share
// coloured against a threshold, and the frame-time, CPU and GPU statistics (the three lines of
// statistics sit under the `averages` object, which the panel switches on and off).
//
// Designer fields (paths from this object): "title", "droppedFramesResults", "frameTimeResults"
// (may be empty), "cpuResults", "gpuResults", "averages".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "kestrel/performance/PerformanceAverages.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
} // namespace engine

namespace kestrel {

class PerformanceTestSectionData;

class PerformanceTestSectionPanel : public engine::Component {
public:
    static constexpr engine::Color kNoDropsColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color kBelowThresholdColor{1.0f, 0.5f, 0.0f, 1.0f};
    static constexpr engine::Color kFailedColor{1.0f, 0.0f, 0.0f, 1.0f};

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    void PrintResults(const PerformanceTestSectionData& section, float failThreshold);
    void ToggleAveragesActive();
    // Highest percentile first, one "0.00ms " line each, down to the minimum.
    static std::string FormatAverages(const PerformanceAverages& averages);

    engine::ui::Text* title() const { return _title.get(); }
    engine::ui::Text* droppedFramesResults() const { return _droppedFramesResults.get(); }
    engine::ui::Text* frameTimeResults() const { return _frameTimeResults.get(); }
    engine::ui::Text* cpuResults() const { return _cpuResults.get(); }
    engine::ui::Text* gpuResults() const { return _gpuResults.get(); }
    engine::GameObject* averages() const { return _averages.get(); }

private:
    void Resolve();

    std::string _titlePath, _droppedFramesPath, _frameTimePath, _cpuPath, _gpuPath, _averagesPath;
    bool _resolved = false;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _droppedFramesResults;
    engine::Ref<engine::ui::Text> _frameTimeResults;
    engine::Ref<engine::ui::Text> _cpuResults;
    engine::Ref<engine::ui::Text> _gpuResults;
    engine::Ref<engine::GameObject> _averages;
};

} // namespace kestrel
