#include "kestrel/performance/PerformanceTestResultsPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "kestrel/performance/PerformanceTestResults.h"
#include "kestrel/performance/PerformanceTestSectionPanel.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(PerformanceTestResultsPanel);

void PerformanceTestResultsPanel::Serialize(engine::Archive& archive) {
    archive.Field("sectionResultsParent", _sectionResultsParentPath);
    archive.Field("sectionDataUiTemplate", _sectionDataUiTemplate);
    archive.Field("resultsCanvas", _resultsCanvasPath);
}

void PerformanceTestResultsPanel::Awake() { Resolve(); }

void PerformanceTestResultsPanel::Start() { HidePanel(); }

void PerformanceTestResultsPanel::Resolve() {
    if (_resolved) {
        return;
    }
    _resolved = true;
    _rows.Resolve(*this, _sectionResultsParentPath, _resultsCanvasPath);
}

void PerformanceTestResultsPanel::HidePanel() {
    Resolve();
    _rows.SetShown(false);
}

void PerformanceTestResultsPanel::DisplayPerformanceData(const PerformanceTestResults& results, float failThreshold) {
    Resolve();
    _rows.SetShown(true);
    _rows.Replace(*this, _sectionDataUiTemplate, _sectionPanels, results.sectionDataList.size(),
                  [&](engine::GameObject& made, PerformanceTestSectionPanel& panel, std::size_t index) {
                      const PerformanceTestSectionData& section = results.sectionDataList[index];
                      made.SetName(section.name);
                      panel.PrintResults(section, failThreshold);
                  });
}

void PerformanceTestResultsPanel::ToggleAverages() {
    for (PerformanceTestSectionPanel* panel : gameObject()->GetComponentsInChildren<PerformanceTestSectionPanel>(true)) {
        if (!panel->gameObject()->IsDestroyPending()) {
            panel->ToggleAveragesActive();
        }
    }
}

std::vector<PerformanceTestSectionPanel*> PerformanceTestResultsPanel::sectionPanels() const {
    std::vector<PerformanceTestSectionPanel*> panels;
    for (const auto& panel : _sectionPanels) {
        if (panel) {
            panels.push_back(panel.get());
        }
    }
    return panels;
}

} // namespace kestrel
