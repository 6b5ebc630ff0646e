/*
 * Shows the benchmark's results as rows built from a template. Serialize reads object paths as
 * strings, and Resolve turns them into live references once; the methods that show or hide
 * something call it first, so they also work before Awake. DisplayResults rebuilds the rows
 * through _rows, and ToggleAverages then acts on the rows found beneath this object.
 */
#include "tools/performance/PerformanceUI.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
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

// The listener captures this, so it is dropped here to keep a later click from reaching a
// destroyed component.
void PerformanceUI::OnDestroy() { _toggleListener.Reset(); }

void PerformanceUI::Resolve() {
    if (_resolved) {
        return;
    }
    // Set before the lookups, so a reference that was not found is not searched for again and the
    // button gets a single subscription.
    _resolved = true;
    _rows.Resolve(*this, _sectionResultsParentPath, _resultsCanvasPath);
    _logFilePath = ResolveDesignerRef<engine::ui::Text>(*this, _logFilePathPath, "logFilePath");
    _toggleAveragesButton =
        ResolveDesignerRef<engine::ui::Button>(*this, _toggleAveragesButtonPath, "toggleAveragesButton");
    if (_toggleAveragesButton) {
        _toggleListener = _toggleAveragesButton->onClick().Subscribe([this] { ToggleAverages(); });
    }
}

void PerformanceUI::HidePanel() {
    Resolve();
    _rows.SetShown(false);
}

void PerformanceUI::DisplayResults(const VirelPerformanceResults& results, float failThreshold) {
    Resolve();
    _rows.SetShown(true);
    _rows.Replace(*this, _sectionDataUiTemplate, _sectionRows, results.Results.size(),
                  [&](engine::GameObject& made, SectionResultsUI& ui, std::size_t index) {
                      const VirelPerformanceResults::Result& result = results.Results[index];
                      made.SetName(result.levelName);
                      // The summary is printed for every row. Without a matching section, the
                      // dropped-frame, CPU, GPU and idle texts keep what the template holds.
                      ui.PrintResults(result);
                      // A level tested twice shows each visit's own section, not the first one's.
                      if (const kestrel::PerformanceTestSectionData* section = results.SectionFor(index)) {
                          ui.PrintKestrelPerformanceTestResults(*section, failThreshold);
                      }
                  });
}

void PerformanceUI::ToggleAverages() {
    // Passing true includes inactive rows. Rows replaced by a newer display may still be awaiting
    // destruction, so those are passed over.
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
        // A row destroyed since the last display leaves an empty reference, so the list can be
        // shorter than the number of results.
        if (row) {
            rows.push_back(row.get());
        }
    }
    return rows;
}

} // namespace virel
