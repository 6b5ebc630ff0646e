#pragma once
// The developer panel over the debug console: its own Cheats, Scenes and Languages tabs (and
// any a subsystem adds), extra system-information rows, log filters, the console's corner
// trigger or an edge swipe, and the rows game code places on the Cheats tab. Development
// builds only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kestrel/developer-panel/BaseTabController.h"
#include "kestrel/developer-panel/DeveloperPanelSettings.h"

namespace kestrel {

class DeveloperPanelSwipeController;

class DeveloperPanel : public engine::Component {
public:
    enum class LoadState : int { NOT_INITIALISED = 0, FIRST_UPDATE = 1, DONE_SETUP = 2 };
    enum class Tab : int { SystemInformation = 0, Options = 1, Console = 2, Profiler = 3, Cheats = 4, Scenes = 5,
                           Languages = 6 };

    static DeveloperPanel* Instance() { return _instance.get(); }
    static DeveloperPanelSettings settings;
    // Makes the panel's object (kept across scene loads), registers it and sets its tabs up,
    // with the settings asset's tuning or the given one.
    static DeveloperPanel* CreatePanel();
    static DeveloperPanel* CreatePanel(const DeveloperPanelSettings& tuning);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool isOpen() const { return _isOpen; }
    LoadState loadState() const { return _loadState; }
    // (scene name, scene path), before the Scenes tab loads a scene.
    engine::Event<const std::string&, const std::string&> OnSceneLoad;

    void Open();
    void Close();
    void Toggle();
    void SetShownScalar(float scalar);
    void SetupTabs();

    PanelButton* AddButton(const std::string& name, BaseTabController* parent);
    FloatValueConfig* AddSlider(float initValue, float min, float max, const std::string& name,
                                BaseTabController* parent);
    PanelText* AddText(const std::string& name, BaseTabController* parent);
    PanelDropDown* AddDropDown(const std::string& name, const std::vector<std::string>& options, int initOption,
                               BaseTabController* parent);
    PanelToggle* AddToggle(bool initValue, const std::string& name, BaseTabController* parent);
    // The short forms place their row on the Cheats tab.
    PanelButton* AddButton(const std::string& name, Tab tab);
    FloatValueConfig* AddSlider(float initValue, float min, float max, const std::string& name, Tab tab);
    PanelText* AddText(const std::string& name, Tab tab);
    PanelToggle* AddToggle(bool initValue, const std::string& name);

    void AddLogFilterOption(const std::string& option);
    void SetActiveTab(Tab tab);
    void DeleteAllChildrensInTab(Tab tab);

    BaseTabController& cheatsTabController() { return _cheats; }
    BaseTabController& scenesTabController() { return _scenes; }
    BaseTabController& languagesTabController() { return _languages; }
    std::vector<BaseTabController*>& extraTabsController() { return _extraTabs; }
    DeveloperPanelSwipeController* swipeController() const { return _swipe; }
    // The content's left edge as SetShownScalar last put it, in pixels.
    float contentOffset() const { return _contentOffset; }
    bool contentRootKnown() const { return _contentRootKnown; }

    // Rebuilds the Scenes tab from the build's level names and paths.
    void BuildScenesTab(const std::vector<std::string>& names, const std::vector<std::string>& paths);

private:
    static engine::Ref<DeveloperPanel> _instance;

    void AddSystemInformationRows();
    void SetUpTrigger();
    void FinishConsoleTabs();
    void DrawTrigger();
    void AddTab(BaseTabController* tab);
    BaseTabController* TabFor(Tab tab);

    CheatsTabController _cheats;
    ScenesTabController _scenes;
    LanguagesTabController _languages;
    std::vector<BaseTabController*> _extraTabs;
    bool _isOpen = false;
    LoadState _loadState = LoadState::NOT_INITIALISED;
    std::vector<std::string> _queuedLogFilters;
    bool _logTabKnown = false;
    bool _contentRootKnown = false;
    float _contentOffset = 0.0f;
    bool _consoleTriggerOn = true;
    DeveloperPanelSwipeController* _swipe = nullptr;
    int _visibilityListener = 0;
};

} // namespace kestrel
