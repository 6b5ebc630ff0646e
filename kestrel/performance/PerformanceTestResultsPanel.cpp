#include "kestrel/performance/PerformanceTestResultsPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPath.h"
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
    engine::Transform* parent = engine::UiPath::Resolve(transform(), _sectionResultsParentPath);
    if (parent == nullptr) {
        engine::Debug::LogError(gameObject()->name() + ": sectionResultsParent names '" + _sectionResultsParentPath +
                                "', which holds no object; rows go under the panel");
        parent = transform();
    }
    _sectionResultsParent = parent->gameObject();
    engine::Transform* canvas = engine::UiPath::Resolve(transform(), _resultsCanvasPath);
    _resultsCanvas = canvas != nullptr ? canvas->gameObject()->GetComponent<engine::ui::Canvas>() : nullptr;
    if (!_resultsCanvas) {
        engine::Debug::LogError(gameObject()->name() + ": resultsCanvas names '" + _resultsCanvasPath +
                                "', which holds no canvas");
    }
}

void PerformanceTestResultsPanel::HidePanel() {
    Resolve();
    if (_resultsCanvas) {
        _resultsCanvas->SetEnabled(false);
    }
}

void PerformanceTestResultsPanel::DisplayPerformanceData(const PerformanceTestResults& results, float failThreshold) {
    Resolve();
    if (_resultsCanvas) {
        _resultsCanvas->SetEnabled(true);
    }
    // Rows of an earlier display leave the layout now and are destroyed at the end of the frame.
    for (PerformanceTestSectionPanel* old : gameObject()->GetComponentsInChildren<PerformanceTestSectionPanel>(true)) {
        old->gameObject()->SetActive(false);
        engine::Object::Destroy(old->gameObject());
    }
    _sectionPanels.clear();
    const engine::TemplateAsset* row = engine::Templates::Find(_sectionDataUiTemplate);
    if (row == nullptr || !_sectionResultsParent) {
        engine::Debug::LogError(gameObject()->name() + ": no section row template '" + _sectionDataUiTemplate +
                                "'; the results are not shown");
        return;
    }
    for (const PerformanceTestSectionData& section : results.sectionDataList) {
        engine::GameObject* made = engine::Templates::Instantiate(*row, _sectionResultsParent->transform());
        PerformanceTestSectionPanel* panel =
            made != nullptr ? made->GetComponent<PerformanceTestSectionPanel>() : nullptr;
        if (panel == nullptr) {
            engine::Debug::LogError(gameObject()->name() + ": the template '" + _sectionDataUiTemplate +
                                    "' carries no PerformanceTestSectionPanel");
            if (made != nullptr) {
                engine::Object::Destroy(made);
            }
            return;
        }
        made->SetName(section.name);
        panel->PrintResults(section, failThreshold);
        _sectionPanels.emplace_back(panel);
    }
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
