#include "kestrel/developer-panel/DebugConsole.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "engine/core/Debug.h"
#include "engine/render/DevOverlay.h"

namespace kestrel {

namespace {

const char* kOwnTabs[] = {"SystemInformation", "Options", "Console", "Profiler"};

ImVec4 TypeColour(engine::LogType type) {
    switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception: return ImVec4(1.0f, 0.45f, 0.4f, 1.0f);
    case engine::LogType::Warning: return ImVec4(1.0f, 0.85f, 0.3f, 1.0f);
    case engine::LogType::Log:
    default: return ImVec4(0.9f, 0.9f, 0.9f, 1.0f);
    }
}

} // namespace

DebugConsole& DebugConsole::Instance() {
    static DebugConsole console;
    return console;
}

DebugConsole::DebugConsole() {
    _logListener = engine::Debug::AddListener(
        [this](const std::string& message, engine::LogType type, const engine::Object*) { Add(message, type); });
    engine::DevOverlay::Add(this, [this] { Draw(); });
}

// The log and the overlay outlive the console at exit; neither may call it afterwards.
DebugConsole::~DebugConsole() {
    engine::Debug::RemoveListener(_logListener);
    engine::DevOverlay::Remove(this);
}

void DebugConsole::Add(const std::string& message, engine::LogType type) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (ConsoleEntry& entry : _entries) {
        if (entry.type == type && entry.message == message && entry.stackTrace.empty()) {
            ++entry.count;
            return;
        }
    }
    _entries.push_back(ConsoleEntry{type, message, std::string(), 1});
}

void DebugConsole::ShowPanel() {
    if (_visible) {
        return;
    }
    _visible = true;
    OnVisibilityChanged(true);
}

void DebugConsole::HidePanel() {
    if (!_visible) {
        return;
    }
    _visible = false;
    OnVisibilityChanged(false);
}

void DebugConsole::AddSystemInformation(const std::string& name, const std::string& value,
                                        const std::string& category) {
    _info.push_back(InfoRow{name, value, category});
}

void DebugConsole::AddOption(const std::string& name, std::function<void()> action) {
    _options.emplace_back(name, std::move(action));
}

void DebugConsole::AddTab(const std::string& key, std::function<void()> draw) {
    _tabs.push_back(Tab{key, std::move(draw)});
}

std::vector<std::string> DebugConsole::TabKeys() const {
    std::vector<std::string> keys(std::begin(kOwnTabs), std::end(kOwnTabs));
    for (const Tab& tab : _tabs) {
        keys.push_back(tab.key);
    }
    return keys;
}

void DebugConsole::SetActiveTab(const std::string& key) {
    const std::vector<std::string> keys = TabKeys();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
        _activeTab = key;
    }
}

std::vector<ConsoleEntry> DebugConsole::Entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries;
}

void DebugConsole::ClearEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

std::vector<ConsoleEntry> DebugConsole::VisibleEntries() const {
    std::vector<ConsoleEntry> visible;
    for (ConsoleEntry& entry : Entries()) {
        if (!_levelShown[static_cast<int>(entry.type)]) {
            continue;
        }
        const bool filtered = std::any_of(_hiddenFilters.begin(), _hiddenFilters.end(), [&entry](const std::string& f) {
            return !f.empty() && entry.message.find(f) != std::string::npos;
        });
        if (!filtered) {
            visible.push_back(std::move(entry));
        }
    }
    return visible;
}

void DebugConsole::SetLevelShown(engine::LogType type, bool shown) { _levelShown[static_cast<int>(type)] = shown; }

void DebugConsole::HideFilter(const std::string& text) {
    if (std::find(_hiddenFilters.begin(), _hiddenFilters.end(), text) == _hiddenFilters.end()) {
        _hiddenFilters.push_back(text);
    }
}

void DebugConsole::ShowFilter(const std::string& text) { std::erase(_hiddenFilters, text); }

void DebugConsole::AddLogFilterOption(const std::string& option) {
    ShowFilter(option);
    _filterOptions.push_back(option);
}

void DebugConsole::Draw() {
    if (!_visible) {
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(_panelOffset, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y));
    ImGui::SetNextWindowBgAlpha(0.92f);
    if (!ImGui::Begin("Developer console", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                                        ImGuiWindowFlags_NoCollapse)) {
        ImGui::End();
        return;
    }
    // The side bar of tabs.
    ImGui::BeginChild("tabs", ImVec2(150.0f, 0.0f), true);
    for (const std::string& key : TabKeys()) {
        if (ImGui::Selectable(key.c_str(), key == _activeTab)) {
            _activeTab = key;
        }
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("content", ImVec2(0.0f, 0.0f), true);
    if (_activeTab == "SystemInformation") {
        std::string category;
        for (const InfoRow& row : _info) {
            if (row.category != category) {
                category = row.category;
                ImGui::Separator();
                ImGui::TextUnformatted(category.c_str());
            }
            ImGui::Text("%s: %s", row.name.c_str(), row.value.c_str());
        }
    } else if (_activeTab == "Options") {
        for (const auto& [name, action] : _options) {
            if (ImGui::Button(name.c_str())) {
                action();
            }
        }
    } else if (_activeTab == "Console") {
        for (int type = 0; type < 5; ++type) {
            ImGui::Checkbox(engine::LogTypeName(static_cast<engine::LogType>(type)), &_levelShown[type]);
            ImGui::SameLine();
        }
        ImGui::NewLine();
        if (!_filterOptions.empty() && ImGui::Button(_filterListShown ? "Hide filters" : "Filters")) {
            ToggleFilterList();
        }
        if (_filterListShown) {
            for (const std::string& option : _filterOptions) {
                bool shown = std::find(_hiddenFilters.begin(), _hiddenFilters.end(), option) == _hiddenFilters.end();
                if (ImGui::Checkbox(option.c_str(), &shown)) {
                    shown ? ShowFilter(option) : HideFilter(option);
                }
            }
        }
        if (!_hiddenFilters.empty()) {
            std::string hidden = "Hidden:";
            for (const std::string& filter : _hiddenFilters) {
                hidden += " \"" + filter + "\"";
            }
            ImGui::TextUnformatted(hidden.c_str());
        }
        ImGui::Separator();
        for (const ConsoleEntry& entry : VisibleEntries()) {
            ImGui::PushStyleColor(ImGuiCol_Text, TypeColour(entry.type));
            if (entry.count > 1) {
                ImGui::TextWrapped("[%d] %s", entry.count, entry.message.c_str());
            } else {
                ImGui::TextWrapped("%s", entry.message.c_str());
            }
            ImGui::PopStyleColor();
        }
    } else if (_activeTab == "Profiler") {
        const ImGuiIO& frameIo = ImGui::GetIO();
        ImGui::Text("%.1f frames a second (%.2f ms)", frameIo.Framerate,
                    frameIo.Framerate > 0.0f ? 1000.0f / frameIo.Framerate : 0.0f);
    } else {
        for (const Tab& tab : _tabs) {
            if (tab.key == _activeTab && tab.draw) {
                tab.draw();
            }
        }
    }
    ImGui::EndChild();
    ImGui::End();
}

} // namespace kestrel
