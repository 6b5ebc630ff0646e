#pragma once
// The framework's on-screen results of a performance run: a row per recorded section, made
// from a template under a parent, on a canvas that stays hidden until there is something to show.
//
// Designer fields: "sectionResultsParent" (path), "sectionDataUiTemplate" (an object template
// carrying a PerformanceTestSectionPanel), "resultsCanvas" (path to the object with the Canvas).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kestrel/performance/PerformanceResultRows.h"

namespace engine {
class GameObject;
namespace ui {
class Canvas;
}
} // namespace engine

namespace kestrel {

class PerformanceTestResults;
class PerformanceTestSectionPanel;

class PerformanceTestResultsPanel : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;

    void HidePanel();
    // Replaces every row with one per section of `results`, coloured against `failThreshold`.
    void DisplayPerformanceData(const PerformanceTestResults& results, float failThreshold);
    void ToggleAverages();

    engine::ui::Canvas* resultsCanvas() const { return _rows.canvas(); }
    engine::GameObject* sectionResultsParent() const { return _rows.parent(); }
    // The rows made by the last display, in section order.
    std::vector<PerformanceTestSectionPanel*> sectionPanels() const;

private:
    void Resolve();

    std::string _sectionResultsParentPath;
    std::string _sectionDataUiTemplate;
    std::string _resultsCanvasPath;
    bool _resolved = false;
    PerformanceResultRows _rows{"panel", "section", "PerformanceTestSectionPanel"};
    std::vector<engine::Ref<PerformanceTestSectionPanel>> _sectionPanels;
};

} // namespace kestrel
