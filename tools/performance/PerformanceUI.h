#pragma once
// The performance runner's results screen: a row per tested level, in test order, made from a
// template under a parent, and the report file's path. Hidden until the runner shows results.
//
// Designer fields: "sectionResultsParent" (path), "sectionDataUiTemplate" (an object template
// carrying a SectionResultsUI), "resultsCanvas" (path to the object with the Canvas),
// "logFilePath" (path to a text), "toggleAveragesButton" (path to a button that calls
// ToggleAverages; may be empty).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "kestrel/performance/PerformanceResultRows.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Canvas;
class Text;
} // namespace ui
} // namespace engine

namespace virel {

class SectionResultsUI;
class VirelPerformanceResults;

class PerformanceUI : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void HidePanel();
    // Replaces every row with one per level result; a level with its own frame-time section
    // shows that section's figures too.
    void DisplayResults(const VirelPerformanceResults& results, float failThreshold);
    void ToggleAverages();
    // "Log file path: " and the path.
    void ShowLogFilePath(const std::string& path);

    engine::ui::Canvas* resultsCanvas() const { return _rows.canvas(); }
    engine::ui::Text* logFilePath() const { return _logFilePath.get(); }
    engine::ui::Button* toggleAveragesButton() const { return _toggleAveragesButton.get(); }
    // The rows made by the last display, in test order.
    std::vector<SectionResultsUI*> sectionRows() const;

private:
    void Resolve();

    std::string _sectionResultsParentPath;
    std::string _sectionDataUiTemplate;
    std::string _resultsCanvasPath;
    std::string _logFilePathPath;
    std::string _toggleAveragesButtonPath;
    bool _resolved = false;
    kestrel::PerformanceResultRows _rows{"screen", "level", "SectionResultsUI"};
    engine::Ref<engine::ui::Text> _logFilePath;
    engine::Ref<engine::ui::Button> _toggleAveragesButton;
    std::vector<engine::Ref<SectionResultsUI>> _sectionRows;
    engine::Subscription _toggleListener;
};

} // namespace virel
