#pragma once
// The in-game debug console the developer panel sits on: a full-screen tabbed overlay drawn
// with Dear ImGui (system information, options, the log, a frame-time profiler, and the tabs
// others add). It keeps every log entry, identical ones counted as one, from any thread.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"

namespace kestrel {

struct ConsoleEntry {
    engine::LogType type = engine::LogType::Log;
    std::string message;
    std::string stackTrace;
    int count = 1;  // identical entries it stands for
};

class DebugConsole {
public:
    struct InfoRow {
        std::string name;
        std::string value;
        std::string category;
    };
    struct Tab {
        std::string key;
        std::function<void()> draw;
    };

    // The process's console; it starts listening to the log when first asked for.
    static DebugConsole& Instance();

    bool IsPanelVisible() const { return _visible; }
    void ShowPanel();
    void HidePanel();
    // (visible) on every change.
    engine::Event<bool> OnVisibilityChanged;

    void AddSystemInformation(const std::string& name, const std::string& value, const std::string& category);
    const std::vector<InfoRow>& systemInformation() const { return _info; }
    // Buttons of the options tab, in the order added.
    void AddOption(const std::string& name, std::function<void()> action);
    const std::vector<std::pair<std::string, std::function<void()>>>& options() const { return _options; }

    // The tab list of the side bar: the console's own four, then those added.
    void AddTab(const std::string& key, std::function<void()> draw);
    std::vector<std::string> TabKeys() const;
    void SetActiveTab(const std::string& key);
    const std::string& activeTab() const { return _activeTab; }

    // Entries in arrival order; a copy, since other threads may add to them.
    std::vector<ConsoleEntry> Entries() const;
    void ClearEntries();
    // Those the level switches show and whose message contains no hidden filter text.
    std::vector<ConsoleEntry> VisibleEntries() const;
    void SetLevelShown(engine::LogType type, bool shown);
    void HideFilter(const std::string& text);
    void ShowFilter(const std::string& text);
    const std::vector<std::string>& hiddenFilters() const { return _hiddenFilters; }
    // A filter row on the log tab, shown at first; switching it off hides what holds its text.
    void AddLogFilterOption(const std::string& option);
    const std::vector<std::string>& filterOptions() const { return _filterOptions; }
    bool filterListShown() const { return _filterListShown; }
    // The filter button: shows or hides the filter list.
    void ToggleFilterList() { _filterListShown = !_filterListShown; }

    // The left edge of the panel in pixels (it slides in from the left); 0 when fully shown.
    void SetPanelOffset(float pixels) { _panelOffset = pixels; }
    // Draws the panel over the frame while it is visible; the overlay calls it.
    void Draw();

    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

private:
    DebugConsole();
    void Add(const std::string& message, engine::LogType type);

    mutable std::mutex _mutex;
    std::vector<ConsoleEntry> _entries;
    bool _visible = false;
    std::vector<InfoRow> _info;
    std::vector<std::pair<std::string, std::function<void()>>> _options;
    std::vector<Tab> _tabs;
    std::string _activeTab = "SystemInformation";
    bool _levelShown[5] = {true, true, true, true, true};
    std::vector<std::string> _hiddenFilters;
    std::vector<std::string> _filterOptions;
    bool _filterListShown = false;
    float _panelOffset = 0.0f;
    int _logListener = 0;
};

} // namespace kestrel
