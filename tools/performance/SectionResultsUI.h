#pragma once
// One tested level on the performance results screen: its frames per second and load time,
// and, when the level has a frame-time section, its dropped frames and the CPU, GPU and whole
// frame statistics (under the `averages` object, which the screen switches on and off).
//
// Designer fields (paths from this object): "title", "fps", "loadTime", "droppedFramesResults",
// "cpuResults", "gpuResults", "idleResults", "averages".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "tools/performance/VirelPerformanceResults.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
} // namespace engine

namespace virel {

class SectionResultsUI : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    void PrintResults(const VirelPerformanceResults::Result& result);
    void PrintKestrelPerformanceTestResults(const kestrel::PerformanceTestSectionData& section, float failThreshold);
    void ToggleAveragesActive();
    // "0.00ms" lines from the 99th percentile down to the minimum.
    static std::string FormatAverages(const kestrel::PerformanceAverages& averages);

    engine::ui::Text* title() const { return _title.get(); }
    engine::ui::Text* fps() const { return _fps.get(); }
    engine::ui::Text* loadTime() const { return _loadTime.get(); }
    engine::ui::Text* droppedFramesResults() const { return _droppedFramesResults.get(); }
    engine::ui::Text* cpuResults() const { return _cpuResults.get(); }
    engine::ui::Text* gpuResults() const { return _gpuResults.get(); }
    engine::ui::Text* idleResults() const { return _idleResults.get(); }
    engine::GameObject* averages() const { return _averages.get(); }

private:
    void Resolve();

    std::string _titlePath, _fpsPath, _loadTimePath, _droppedFramesPath, _cpuPath, _gpuPath, _idlePath, _averagesPath;
    bool _resolved = false;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _fps;
    engine::Ref<engine::ui::Text> _loadTime;
    engine::Ref<engine::ui::Text> _droppedFramesResults;
    engine::Ref<engine::ui::Text> _cpuResults;
    engine::Ref<engine::ui::Text> _gpuResults;
    engine::Ref<engine::ui::Text> _idleResults;
    engine::Ref<engine::GameObject> _averages;
};

} // namespace virel
