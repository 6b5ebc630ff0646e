#include "tools/performance/PerformanceUI.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/UI/Utils/DesignerRef.h"
#include "tools/performance/SectionResultsUI.h"
#include "tools/performance/VirelPerformanceResults.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PerformanceUI);

void PerformanceUI::Serialize(engine::Archive& archive) {
    archive.Field("sectionResultsParent", _sectionResultsParentPath);
    archive.Field("sectionDataUiTemplate", _sectionDataUiTemplate);
    archive.Field("resultsCanvas", _resultsCanvasPath);
    archive.Field("logFilePath", _logFilePathPath);
    archive.Field("toggleAveragesButton", _toggleAveragesButtonPath);
}

void PerformanceUI::Awake() { Resolve(); }

void PerformanceUI::Start() { HidePanel(); }

void PerformanceUI::OnDestroy() { _toggleListener.Reset(); }

void PerformanceUI::Resolve() {
    if (_resolved) {
        return;
    }
    _resolved = true;
    engine::Transform* parent = engine::UiPath::Resolve(transform(), _sectionResultsParentPath);
    if (parent == nullptr) {
        engine::Debug::LogError(gameObject()->name() + ": sectionResultsParent names '" + _sectionResultsParentPath +
                                "', which holds no object; rows go under the screen");
        parent = transform();
    }
    _sectionResultsParent = parent->gameObject();
    // An empty path names this object, whose canvas is then the screen's.
    engine::Transform* canvas = engine::UiPath::Resolve(transform(), _resultsCanvasPath);
    _resultsCanvas = canvas != nullptr ? canvas->gameObject()->GetComponent<engine::ui::Canvas>() : nullptr;
    if (!_resultsCanvas) {
        engine::Debug::LogError(gameObject()->name() + ": resultsCanvas names '" + _resultsCanvasPath +
                                "', which holds no canvas");
    }
    _logFilePath = ResolveDesignerRef<engine::ui::Text>(*this, _logFilePathPath, "logFilePath");
    _toggleAveragesButton =
        ResolveDesignerRef<engine::ui::Button>(*this, _toggleAveragesButtonPath, "toggleAveragesButton");
    if (_toggleAveragesButton) {
        _toggleListener = _toggleAveragesButton->onClick().Subscribe([this] { ToggleAverages(); });
    }
}

void PerformanceUI::HidePanel() {
    Resolve();
    if (_resultsCanvas) {
        _resultsCanvas->SetEnabled(false);
    }
}

void PerformanceUI::DisplayResults(const VirelPerformanceResults& results, float failThreshold) {
    Resolve();
    if (_resultsCanvas) {
        _resultsCanvas->SetEnabled(true);
    }
    // Rows of an earlier display leave the layout now and are destroyed at the end of the frame.
    for (SectionResultsUI* old : gameObject()->GetComponentsInChildren<SectionResultsUI>(true)) {
        old->gameObject()->SetActive(false);
        engine::Object::Destroy(old->gameObject());
    }
    _sectionRows.clear();
    const engine::TemplateAsset* row = engine::Templates::Find(_sectionDataUiTemplate);
    if (row == nullptr) {
        engine::Debug::LogError(gameObject()->name() + ": no level row template '" + _sectionDataUiTemplate +
                                "'; the results are not shown");
        return;
    }
    for (std::size_t index = 0; index < results.Results.size(); ++index) {
        const VirelPerformanceResults::Result& result = results.Results[index];
        engine::GameObject* made = engine::Templates::Instantiate(*row, _sectionResultsParent->transform());
        SectionResultsUI* ui = made != nullptr ? made->GetComponent<SectionResultsUI>() : nullptr;
        if (ui == nullptr) {
            engine::Debug::LogError(gameObject()->name() + ": the template '" + _sectionDataUiTemplate +
                                    "' carries no SectionResultsUI");
            if (made != nullptr) {
                engine::Object::Destroy(made);
            }
            return;
        }
        made->SetName(result.levelName);
        ui->PrintResults(result);
        // A level tested twice shows each visit's own section, not the first one's.
        if (const kestrel::PerformanceTestSectionData* section = results.SectionFor(index)) {
            ui->PrintKestrelPerformanceTestResults(*section, failThreshold);
        }
        _sectionRows.emplace_back(ui);
    }
}

void PerformanceUI::ToggleAverages() {
    for (SectionResultsUI* row : gameObject()->GetComponentsInChildren<SectionResultsUI>(true)) {
        if (!row->gameObject()->IsDestroyPending()) {
            row->ToggleAveragesActive();
        }
    }
}

void PerformanceUI::ShowLogFilePath(const std::string& path) {
    Resolve();
    if (_logFilePath) {
        _logFilePath->SetText("Log file path: " + path);
    }
}

std::vector<SectionResultsUI*> PerformanceUI::sectionRows() const {
    std::vector<SectionResultsUI*> rows;
    for (const auto& row : _sectionRows) {
        if (row) {
            rows.push_back(row.get());
        }
    }
    return rows;
}

} // namespace virel
