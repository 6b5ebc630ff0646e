/*
 * Runs the developer panel as a component that feeds tabs, rows and filters to the debug console
 * and decides when that console shows. CreatePanel stores the tuning, makes the object and calls
 * SetupTabs, which registers the tabs and starts following the console's visibility. Start then
 * fills in the scene buttons and information rows and sets up the trigger, and the first Update
 * hands over queued log filters and closes the panel. From then on Open, Close and Toggle drive
 * the console directly or through the swipe controller, depending on the trigger option.
 */
#include "kestrel/developer-panel/DeveloperPanel.h"

#include <algorithm>

#include <imgui.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/render/DevOverlay.h"
#include "engine/ui/Screen.h"
#include "kestrel/core/BuildInfo.h"
#include "kestrel/core/VersionInfo.h"
#include "kestrel/developer-panel/DebugConsole.h"
#include "kestrel/developer-panel/DeveloperConsoleOptions.h"
#include "kestrel/developer-panel/DeveloperPanelSwipeController.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(DeveloperPanel);

engine::Ref<DeveloperPanel> DeveloperPanel::_instance;
DeveloperPanelSettings DeveloperPanel::settings;

namespace {

constexpr const char* kCategory = "Kestrel";

// Gives the items of all that are not in drop, in their first order and without repeats: {"Menu",
// "TestScene1", "Menu"} without {"TestScene1"} gives {"Menu"}.
std::vector<std::string> Without(const std::vector<std::string>& all, const std::vector<std::string>& drop) {
    std::vector<std::string> kept;
    for (const std::string& item : all) {
        if (std::find(drop.begin(), drop.end(), item) == drop.end() &&
            std::find(kept.begin(), kept.end(), item) == kept.end()) {
            kept.push_back(item);
        }
    }
    return kept;
}

std::vector<std::string> Containing(const std::vector<std::string>& all, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& item : all) {
        if (item.find(text) != std::string::npos && std::find(found.begin(), found.end(), item) == found.end()) {
            found.push_back(item);
        }
    }
    return found;
}

// The texts are the keys the console knows its tabs by; "SystemInformation" is also the console's
// initial active tab. A value cast from outside the enum falls through to the empty string.
const char* TabName(DeveloperPanel::Tab tab) {
    switch (tab) {
    case DeveloperPanel::Tab::SystemInformation: return "SystemInformation";
    case DeveloperPanel::Tab::Options: return "Options";
    case DeveloperPanel::Tab::Console: return "Console";
    case DeveloperPanel::Tab::Profiler: return "Profiler";
    case DeveloperPanel::Tab::Cheats: return "Cheats";
    case DeveloperPanel::Tab::Scenes: return "Scenes";
    case DeveloperPanel::Tab::Languages: return "Languages";
    }
    return "";
}

} // namespace

DeveloperPanel* DeveloperPanel::CreatePanel() { return CreatePanel(DeveloperPanelSettings::Load()); }

// An existing panel is returned as it is, and the tuning passed in is then ignored.
DeveloperPanel* DeveloperPanel::CreatePanel(const DeveloperPanelSettings& tuning) {
    if (DeveloperPanel* existing = Instance()) {
        return existing;
    }
    // Stored before the component exists, because its Start and the trigger drawing read these
    // settings.
    settings = tuning;
    // A function-local static is initialised once per process, so making another panel after the
    // first was destroyed does not add the option buttons again.
    static const bool optionsInstalled = [] {
        DeveloperConsoleOptions::Install();
        return true;
    }();
    (void)optionsInstalled;
    engine::GameObject* holder = engine::GameObject::Create("DeveloperPanel");
    engine::DontDestroyOnLoad(holder);
    DeveloperPanel* panel = holder->AddComponent<DeveloperPanel>();
    // The console builds its panel when first asked for, which is now.
    panel->SetupTabs();
    return panel;
}

void DeveloperPanel::Awake() { _instance = engine::Ref<DeveloperPanel>(this); }

// Undoes the registrations made with this as their owner: the visibility listener from SetupTabs
// and the overlay drawing from SetUpTrigger. Both callbacks capture this, so they must not outlive
// the panel. The instance is cleared only if it still refers to this panel, which keeps a newer
// one registered.
void DeveloperPanel::OnDestroy() {
    DebugConsole::Instance().OnVisibilityChanged.RemoveAll(this);
    engine::DevOverlay::Remove(this);
    if (_instance.get() == this) {
        _instance = engine::Ref<DeveloperPanel>();
    }
}

void DeveloperPanel::Start() {
    // There may be no build information; the Scenes tab then gets its two headings and no buttons.
    const BuildInfo* build = BuildInfo::Current();
    BuildScenesTab(build != nullptr ? build->levelNames : std::vector<std::string>(),
                   build != nullptr ? build->levelPaths : std::vector<std::string>());
    if (settings.triggerOption == DevPanelTriggerOption::SwipeController) {
        _swipe = gameObject()->AddComponent<DeveloperPanelSwipeController>();
        // Open sets the shown scalar to 1, so the call with 0 has to follow it to leave the
        // content slid out. The first Update then closes the panel.
        Open();
        SetShownScalar(0.0f);
    }
    AddSystemInformationRows();
    SetUpTrigger();
}

// Clears the tab first, so calling it again replaces the buttons. Names containing "TestScene" go
// under the second heading and the rest under the first: {"Menu", "TestScene1"} puts Menu under
// LOAD SCENE and TestScene1 under TEST SCENES.
void DeveloperPanel::BuildScenesTab(const std::vector<std::string>& names, const std::vector<std::string>& paths) {
    _scenes.DeleteAllRows();
    const std::vector<std::string> testNames = Containing(names, "TestScene");
    const std::vector<std::string> testPaths = Containing(paths, "TestScene");
    const std::vector<std::string> profileNames = Without(names, testNames);
    const std::vector<std::string> profilePaths = Without(paths, testPaths);
    auto addButtons = [this](const std::vector<std::string>& groupNames, const std::vector<std::string>& groupPaths) {
        for (std::size_t i = 0; i < groupNames.size(); ++i) {
            PanelButton* button = AddButton(groupNames[i], &_scenes);
            // The click handler runs long after these lists are gone, so it captures its own
            // copies. A name with no path at its position gets an empty path.
            const std::string name = groupNames[i];
            const std::string path = i < groupPaths.size() ? groupPaths[i] : std::string();
            button->onClick.Add(this, [this, name, path] {
                // A click comes from the open panel, so Toggle dismisses it first. Listeners of
                // OnSceneLoad are told next, while the old scene has not yet been asked to give
                // way.
                Toggle();
                OnSceneLoad(name, path);
                engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
            });
        }
    };
    AddText("LOAD SCENE", &_scenes);
    addButtons(profileNames, profilePaths);
    AddText("TEST SCENES", &_scenes);
    addButtons(testNames, testPaths);
}

// The values are read once, when called: the Scene row names the scene active at that moment.
// Without build information its rows stay, with empty values, whereas the Build Number row is left
// out when there is no version information.
void DeveloperPanel::AddSystemInformationRows() {
    DebugConsole& console = DebugConsole::Instance();
    const BuildInfo* build = BuildInfo::Current();
    console.AddSystemInformation("BuildTime", build != nullptr ? build->buildTime : "", kCategory);
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    console.AddSystemInformation("Scene", active != nullptr ? active->name() : "", kCategory);
    if (const VersionInfo* version = VersionInfo::Current()) {
        console.AddSystemInformation("Build Number", version->version, kCategory);
    }
    console.AddSystemInformation("Symbols", build != nullptr ? build->scriptingSymbols : "", kCategory);
    console.AddSystemInformation("Built By", build != nullptr ? build->builtByUser : "", kCategory);
    console.AddSystemInformation("Language", engine::Application::systemLanguage(), kCategory);
}

// The trigger option is settled here once, while DrawTrigger reads the size and corner from the
// settings on each draw. The drawing is registered in the other modes too, where it returns at
// once.
void DeveloperPanel::SetUpTrigger() {
    _consoleTriggerOn = settings.triggerOption == DevPanelTriggerOption::ConsoleDefault;
    engine::DevOverlay::Add(this, [this] { DrawTrigger(); });
}

void DeveloperPanel::DrawTrigger() {
    if (!_consoleTriggerOn) {
        return;
    }
    // The console's own corner trigger: a small square that toggles the panel.
    const ImGuiIO& io = ImGui::GetIO();
    // Dear ImGui asserts on an invisible button with a zero side, so the size is held to at least
    // 1.
    const float side = static_cast<float>(std::max(1, settings.triggerButtonSize));
    const bool right = settings.triggerZonePosition == DevPanelCorner::TopRight ||
                       settings.triggerZonePosition == DevPanelCorner::BottomRight;
    const bool bottom = settings.triggerZonePosition == DevPanelCorner::BottomLeft ||
                        settings.triggerZonePosition == DevPanelCorner::BottomRight;
    // Places the square flush with the chosen corner. With a 1920 by 1080 display and a side of
    // 100, BottomRight gives (1820, 980) and TopLeft gives (0, 0).
    ImGui::SetNextWindowPos(ImVec2(right ? io.DisplaySize.x - side : 0.0f, bottom ? io.DisplaySize.y - side : 0.0f));
    ImGui::SetNextWindowSize(ImVec2(side, side));
    ImGui::SetNextWindowBgAlpha(0.0f);
    // Without padding the button fills the whole window, so the full square reacts to a click.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    if (ImGui::Begin("##DevPanelTrigger", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        if (ImGui::InvisibleButton("trigger", ImVec2(side, side))) {
            Toggle();
        }
    }
    // Dear ImGui wants End after Begin even when Begin returned false, so it stands outside the
    // if; the pop balances the push above.
    ImGui::End();
    ImGui::PopStyleVar();
}

// Null and disabled tabs are passed over. IsEnabled is asked just here, so a tab enabled later
// does not appear by itself. The callback draws through the pointer, so rows added to the tab
// afterwards show up.
void DeveloperPanel::AddTab(BaseTabController* tab) {
    if (tab == nullptr || !tab->IsEnabled()) {
        return;
    }
    DebugConsole::Instance().AddTab(tab->key(), [tab] { tab->Draw(); });
}

void DeveloperPanel::SetupTabs() {
    AddTab(&_scenes);
    AddTab(&_cheats);
    AddTab(&_languages);
    for (BaseTabController* tab : _extraTabs) {
        AddTab(tab);
    }
    // SetShownScalar does nothing until this is set.
    _contentRootKnown = true;
    // Keeps _isOpen right when the console is shown or hidden by something other than this panel,
    // and drops touches in progress when it hides.
    DebugConsole::Instance().OnVisibilityChanged.Add(this, [this](bool visible) {
        _isOpen = visible;
        if (!visible && _swipe != nullptr) {
            _swipe->ClearTouches();
        }
    }, engine::ListenerLifetime::Persistent);
    _loadState = LoadState::FIRST_UPDATE;
}

// Does its work on the first call after SetupTabs; FinishConsoleTabs moves the state to
// DONE_SETUP, so later calls return at once.
void DeveloperPanel::Update() {
    if (_loadState != LoadState::FIRST_UPDATE) {
        return;
    }
    FinishConsoleTabs();
    Close();
    // Close returns early when _isOpen is false, which it can be if the console was already
    // visible before the listener was added. Hiding it here covers that case.
    DebugConsole::Instance().HidePanel();
}

// Passes on the filters queued by AddLogFilterOption, in the order they came. With _logTabKnown
// set, later ones go straight to the console.
void DeveloperPanel::FinishConsoleTabs() {
    _logTabKnown = true;
    for (const std::string& option : _queuedLogFilters) {
        DebugConsole::Instance().AddLogFilterOption(option);
    }
    _queuedLogFilters.clear();
    _loadState = LoadState::DONE_SETUP;
}

void DeveloperPanel::Open() {
    if (_isOpen) {
        return;
    }
    DebugConsole& console = DebugConsole::Instance();
    if (!console.IsPanelVisible()) {
        console.ShowPanel();
    }
    SetShownScalar(1.0f);
    // ShowPanel was skipped if the console was already visible, so no visibility event set this
    // flag.
    _isOpen = true;
}

void DeveloperPanel::Close() {
    if (!_isOpen) {
        return;
    }
    // In swipe mode Toggle hands over to the swipe controller, so the content is moved out and the
    // console hidden directly. Otherwise Toggle does the hiding, as the console is visible while
    // _isOpen is set.
    if (settings.triggerOption == DevPanelTriggerOption::SwipeController && _swipe != nullptr) {
        SetShownScalar(0.0f);
        _swipe->ClearTouches();
        DebugConsole::Instance().HidePanel();
    } else {
        Toggle();
    }
    _isOpen = false;
}

// With a swipe controller the change is left to it, and _isOpen follows through the visibility
// listener.
void DeveloperPanel::Toggle() {
    if (settings.triggerOption == DevPanelTriggerOption::SwipeController && _swipe != nullptr) {
        _swipe->Toggle();
        return;
    }
    DebugConsole& console = DebugConsole::Instance();
    if (console.IsPanelVisible()) {
        console.HidePanel();
        _isOpen = false;
    } else {
        console.ShowPanel();
        _isOpen = true;
    }
}

// Turns a shown fraction into the panel's left edge, from half a screen width to the left at 0 up
// to fully in place at 1. On a 1920 pixel screen 0 gives -960, 0.25 gives -720 and 1 gives 0;
// values outside 0 to 1 are clamped. Other swipe directions keep the offset at 0.
void DeveloperPanel::SetShownScalar(float scalar) {
    if (!_contentRootKnown) {
        return;
    }
    if (settings.swipeDirectionTrigger == DevPanelSwipeDirectionTrigger::Left_To_Right) {
        _contentOffset = -(1.0f - std::clamp(scalar, 0.0f, 1.0f)) * static_cast<float>(engine::Screen::width()) / 2.0f;
    } else {
        _contentOffset = 0.0f;
    }
    DebugConsole::Instance().SetPanelOffset(_contentOffset);
}

// The parent is used unchecked, here and in the other row makers, so it must not be null. The
// caller gets the row itself and can attach listeners to it.
PanelButton* DeveloperPanel::AddButton(const std::string& name, BaseTabController* parent) {
    PanelButton* button = parent->Add<PanelButton>();
    button->label = name;
    return button;
}

FloatValueConfig* DeveloperPanel::AddSlider(float initValue, float min, float max, const std::string& name,
                                            BaseTabController* parent) {
    FloatValueConfig* slider = parent->Add<FloatValueConfig>();
    // The bounds are in place before SetValue runs, so it never works with the slider's default
    // range.
    slider->maxValue = max;
    slider->minValue = min;
    slider->nameDisplay = name;
    slider->SetValue(initValue);
    return slider;
}

PanelText* DeveloperPanel::AddText(const std::string& name, BaseTabController* parent) {
    PanelText* text = parent->Add<PanelText>();
    text->text = name;
    return text;
}

PanelDropDown* DeveloperPanel::AddDropDown(const std::string& name, const std::vector<std::string>& options,
                                           int initOption, BaseTabController* parent) {
    PanelDropDown* dropDown = parent->Add<PanelDropDown>();
    dropDown->label = name;
    dropDown->options = options;
    dropDown->value = initOption;
    return dropDown;
}

PanelToggle* DeveloperPanel::AddToggle(bool initValue, const std::string& name, BaseTabController* parent) {
    PanelToggle* toggle = parent->Add<PanelToggle>();
    toggle->isOn = initValue;
    toggle->label = name;
    return toggle;
}

// The Tab argument merely selects this overload: the row lands on the Cheats tab even if
// Tab::Scenes is passed.
PanelButton* DeveloperPanel::AddButton(const std::string& name, Tab) { return AddButton(name, &_cheats); }

FloatValueConfig* DeveloperPanel::AddSlider(float initValue, float min, float max, const std::string& name, Tab) {
    return AddSlider(initValue, min, max, name, &_cheats);
}

PanelText* DeveloperPanel::AddText(const std::string& name, Tab) { return AddText(name, &_cheats); }

PanelToggle* DeveloperPanel::AddToggle(bool initValue, const std::string& name) {
    return AddToggle(initValue, name, &_cheats);
}

// May be called before the first Update; the option then waits in the queue until
// FinishConsoleTabs.
void DeveloperPanel::AddLogFilterOption(const std::string& option) {
    if (_logTabKnown) {
        DebugConsole::Instance().AddLogFilterOption(option);
    } else {
        _queuedLogFilters.push_back(option);
    }
}

void DeveloperPanel::SetActiveTab(Tab tab) { DebugConsole::Instance().SetActiveTab(TabName(tab)); }

// The console's own four tabs have no controller here and give null, which makes
// DeleteAllChildrensInTab do nothing for them.
BaseTabController* DeveloperPanel::TabFor(Tab tab) {
    switch (tab) {
    case Tab::Cheats: return &_cheats;
    case Tab::Scenes: return &_scenes;
    case Tab::Languages: return &_languages;
    default: return nullptr;
    }
}

void DeveloperPanel::DeleteAllChildrensInTab(Tab tab) {
    if (BaseTabController* controller = TabFor(tab)) {
        controller->DeleteAllRows();
    }
}

} // namespace kestrel
