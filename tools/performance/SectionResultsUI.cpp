/*
 * Prints one level's figures into the texts of a results row. Resolve looks the texts up once from
 * the serialized paths, and both print methods and the toggle call it first, so a freshly made row
 * can be filled at once. PrintResults writes the level summary and
 * PrintKestrelPerformanceTestResults the frame-time statistics; neither depends on the other
 * having run.
 */
#include "tools/performance/SectionResultsUI.h"

#include <cstdio>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SectionResultsUI);

namespace {

// The pattern must hold exactly one floating-point conversion: 16.667 with "%.2fms" gives
// "16.67ms". Output beyond 95 characters is cut off.
std::string Fixed2(float value, const char* pattern) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

// A text that was not resolved is skipped, so a row with missing fields still shows the rest.
void Show(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

} // namespace

void SectionResultsUI::Serialize(engine::Archive& archive) {
    archive.Field("title", _titlePath);
    archive.Field("fps", _fpsPath);
    archive.Field("loadTime", _loadTimePath);
    archive.Field("droppedFramesResults", _droppedFramesPath);
    archive.Field("cpuResults", _cpuPath);
    archive.Field("gpuResults", _gpuPath);
    archive.Field("idleResults", _idlePath);
    archive.Field("averages", _averagesPath);
}

void SectionResultsUI::Awake() { Resolve(); }

void SectionResultsUI::Resolve() {
    if (_resolved) {
        return;
    }
    _resolved = true;
    _title = ResolveDesignerRef<engine::ui::Text>(*this, _titlePath, "title");
    _fps = ResolveDesignerRef<engine::ui::Text>(*this, _fpsPath, "fps");
    _loadTime = ResolveDesignerRef<engine::ui::Text>(*this, _loadTimePath, "loadTime");
    _droppedFramesResults = ResolveDesignerRef<engine::ui::Text>(*this, _droppedFramesPath, "droppedFramesResults");
    _cpuResults = ResolveDesignerRef<engine::ui::Text>(*this, _cpuPath, "cpuResults");
    _gpuResults = ResolveDesignerRef<engine::ui::Text>(*this, _gpuPath, "gpuResults");
    _idleResults = ResolveDesignerRef<engine::ui::Text>(*this, _idlePath, "idleResults");
    // The averages field names a whole object rather than a text, so it is looked up by path here.
    // An empty path is allowed and simply leaves the toggle without effect; a path that finds
    // nothing is logged.
    if (!_averagesPath.empty()) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), _averagesPath);
        _averages = found != nullptr ? found->gameObject() : nullptr;
        if (!_averages) {
            engine::Debug::LogError(gameObject()->name() + ": averages names '" + _averagesPath +
                                    "', which holds no object");
        }
    }
}

// Five lines, from the slowest figure to the fastest: 99th percentile, 75th, median, 25th and
// minimum. The last has no line break, so the text does not end in an empty line. Labels placed
// beside it must follow the same order.
std::string SectionResultsUI::FormatAverages(const kestrel::PerformanceAverages& averages) {
    return Fixed2(averages.percentile99, "%.2fms\n") + Fixed2(averages.percentile75, "%.2fms\n") +
           Fixed2(averages.median, "%.2fms\n") + Fixed2(averages.percentile25, "%.2fms\n") +
           Fixed2(averages.min, "%.2fms");
}

void SectionResultsUI::PrintResults(const VirelPerformanceResults::Result& result) {
    Resolve();
    Show(_title, "Level: " + result.levelName);
    Show(_fps, "FPS. Average:" + std::to_string(result.averageFps) + " Highest:<color=green>" +
                   std::to_string(result.highestFps) + "</color> Lowest:" + std::to_string(result.lowestFps));
    Show(_loadTime, Fixed2(result.loadTime, "Level load time: %.2fs"));
}

void SectionResultsUI::PrintKestrelPerformanceTestResults(const kestrel::PerformanceTestSectionData& section,
                                                          float /*failThreshold: this row does not colour*/) {
    Resolve();
    // The doubled percent sign prints a literal one, so 3.5 becomes "3.50%".
    Show(_droppedFramesResults, Fixed2(section.GetPercentageOfFramesDropped(), "%.2f%%"));
    Show(_cpuResults, FormatAverages(section.GetCpuPerformanceAverages()));
    Show(_gpuResults, FormatAverages(section.GetGpuPerformanceAverages()));
    // The idle text is filled from the section's frame-time averages.
    Show(_idleResults, FormatAverages(section.GetFrameTimeAverages()));
}

void SectionResultsUI::ToggleAveragesActive() {
    Resolve();
    if (_averages) {
        // Flips the object's own flag, not its visibility under its parents, so a toggle made
        // while the screen is hidden still shows once it appears.
        _averages->SetActive(!_averages->activeSelf());
    }
}

} // namespace virel
