#pragma once
// The full-screen character profile: avatar, name, level and experience, hit
// points, move range, and three tabs (ability, memoria, story). It pauses the
// game while shown. A caller may first leave override data naming the
// character and what closing does; without it the profile shows the board's
// selected pawn and closing returns to the match HUD. The override lives in a
// static slot until the next close, so re-opening keeps showing it.
//
// Designer fields: "_abilityIconLookupOn", "_memoriaIcons" (asset names),
// "_closedTabButtonGradientStart", "_closedTabButtonGradientEnd",
// "_lockedTabButtonColor" (colours), "_closeButtonUnmuffle" (audio event),
// "_abilityTabSprite", "_memoriaTabSprite", "_storyTabSprite" (left panel
// sprites per tab). Its widgets are made when it wakes.
#include <functional>
#include <optional>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/render/Color.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Widgets/AbilityIconLookup.h"
#include "game/UI/Widgets/MemoriaIconLookup.h"

namespace engine {
class GameObject;
class VideoPlayer;
namespace ui {
class Image;
class ScrollRect;
}
}

namespace virel {

class ColourGradientImage;
class UIButton;
class VirelText;

class MatchProfileCanvas : public GameScreenCanvas {
public:
    struct OverrideData {
        CharacterTypes Character = CharacterTypes::None;
        std::function<void()> OnClose;
        bool ComingFromMapOverview = false;
    };
    struct OverrideDataChallenge {
        ChallengeCharacterDefinition Character;
        std::function<void()> OnClose;
        bool ComingFromMapOverview = false;
    };
    struct TabButtonConfig {
        std::string leftPanelBGSprite;
        engine::Ref<engine::GameObject> buttonSelectedBorder;
        engine::Ref<engine::ui::Image> buttonIconImage;
        engine::Ref<UIButton> button;
        engine::Ref<ColourGradientImage> _colourGradient;
        engine::Ref<engine::GameObject> tabGroup;
        // The open tab is drawn at the button's full brightness; the closed ones are dimmed by the designer's colours.
        engine::Color _openColourGradientStart{1.0f, 1.0f, 1.0f, 1.0f};
        engine::Color _openColourGradientEnd{0.9f, 0.95f, 1.0f, 1.0f};
        std::vector<engine::Ref<engine::GameObject>> _otherObjects;
    };

    static void SetOverride(CharacterTypes character, std::function<void()> onClose, bool comingFromMapOverview);
    static void SetChallengeOverride(const ChallengeCharacterDefinition& character, std::function<void()> onClose,
                                     bool comingFromMapOverview);
    static bool HasOverride() { return s_overrideData.has_value(); }
    static bool HasChallengeOverride() { return s_challangeOverride.has_value(); }

    bool ShowingAsPopUp = false;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    void OnNavigateBack() override;

    void UpdateScreenInfo();
    void OpenTab(TabButtonConfig& tab);
    void CloseTab(TabButtonConfig& tab);
    void LockTab(TabButtonConfig& tab);
    void OpenAbilityTab();
    void OpenMemoriaTab();
    void OpenStoryTab();

    // What the screen shows, for its own tests.
    CharacterTypes ShownCharacter() const { return _shownCharacter; }
    AbilityTypes ShownAbility() const { return _shownAbility; }
    MemoriaTypes ShownMemoria() const { return _shownMemoria; }
    VirelText* CharacterNameText() const { return _characterName.get(); }
    VirelText* LevelText() const { return _levelText.get(); }
    VirelText* MaxHealthText() const { return _maxHealthText.get(); }
    VirelText* MoveRangeText() const { return _moveRangeText.get(); }
    VirelText* AbilityNameText() const { return _abilityNameText.get(); }
    VirelText* MemoriaNameText() const { return _memoriaNameText.get(); }
    VirelText* StoryText() const { return _storyText.get(); }
    engine::ui::Image* XPBarFill() const { return _xpBarFillImage.get(); }
    engine::GameObject* LevelRoot() const { return _levelRoot.get(); }
    UIButton* CloseButton() const { return _closeButton.get(); }
    const TabButtonConfig& AbilityTab() const { return _abilityTab; }
    const TabButtonConfig& MemoriaTab() const { return _memoriaTab; }
    const TabButtonConfig& StoryTab() const { return _storyTab; }
    const TabButtonConfig* OpenTabConfig() const { return _openTab; }
    const engine::Color& LockedTabButtonColor() const { return _lockedTabButtonColor; }

private:
    void BuildWidgets();
    TabButtonConfig MakeTab(const char* name, float x, const char* labelKey, std::string sprite);
    void SetTabIcon(TabButtonConfig& tab, const std::string& sprite);
    void RunCloseActions();
    void SetAvatar(const std::string& sprite, const std::string& name);

    static inline std::optional<OverrideData> s_overrideData;
    static inline std::optional<OverrideDataChallenge> s_challangeOverride;

    engine::Ref<engine::ui::Image> _avatarImage;
    engine::Ref<VirelText> _avatarInitial;
    engine::Ref<VirelText> _characterName;
    engine::Ref<VirelText> _levelText;
    engine::Ref<VirelText> _maxHealthText;
    engine::Ref<VirelText> _moveRangeText;
    engine::Ref<engine::ui::Image> _xpBarFillImage;
    engine::Ref<engine::GameObject> _levelRoot;
    engine::Ref<VirelText> _abilityNameText;
    engine::Ref<VirelText> _abilityDescriptionText;
    engine::Ref<engine::VideoPlayer> _abilityVideoPlayer;
    engine::Ref<engine::ui::Image> _storyIllustration;
    engine::Ref<engine::ui::ScrollRect> _storyScrollRect;
    engine::Ref<VirelText> _storyText;
    engine::Ref<VirelText> _memoriaNameText;
    engine::Ref<VirelText> _memoriaDescriptionText;
    engine::Ref<VirelText> _memoriaStoryText;
    engine::Ref<UIButton> _closeButton;
    engine::Ref<engine::ui::Image> _leftPanelBG;
    TabButtonConfig _abilityTab;
    TabButtonConfig _memoriaTab;
    TabButtonConfig _storyTab;
    AbilityIconLookup _abilityIconLookupOn;
    MemoriaIconLookup _memoriaIcons;
    engine::Color _closedTabButtonGradientStart{0.9686f, 0.9058f, 0.9921f, 1.0f};
    engine::Color _closedTabButtonGradientEnd{0.9686f, 0.9058f, 0.9921f, 1.0f};
    engine::Color _lockedTabButtonColor{0.9686f, 0.9058f, 0.9921f, 50.0f / 255.0f};
    engine::AudioEvent _closeButtonUnmuffle;
    bool _lockStoryPage = false;
    bool _lockMemoriaPage = false;
    TabButtonConfig* _openTab = nullptr;

    CharacterTypes _shownCharacter = CharacterTypes::None;
    AbilityTypes _shownAbility = AbilityTypes::None;
    MemoriaTypes _shownMemoria = MemoriaTypes::None;
    std::string _abilityIconLookupAsset;
    std::string _memoriaIconsAsset;
    std::string _tabSprites[3] = {"Interface/Panel", "Interface/Panel", "Interface/Panel"};
    bool _built = false;
    bool _closing = false;
    bool _pausedGame = false;
    engine::Subscription _deviceModeSubscription;
};

} // namespace virel
