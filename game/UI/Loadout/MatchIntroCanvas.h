#pragma once
// The pre-match loadout of a story match: the map overview, the heroine's page
// (equipped ability and memoria), the ability, memoria and ally pages, and the
// start that writes the lineup and begins the match. One page per state; the
// two ally slots are the loadout's working copy of the save record's lineup.
//
// A roster shorter than the level's ally places never locks the player in: the
// required count is what the level asks for, but the start needs only as many
// allies as can be chosen (the run's available allies, at most the required
// count), so the match starts with the allies there are.
//
// While shown, the "Match" map's "Confirm" and "Pause" act on the map overview, the "Menu" map's
// "Button Tertiary" leads from the heroine's and the ally page to the map, and its "Button Secondary"
// opens the profile of the ally chosen on the ally page.
//
// Designer fields: "_startMatchFadeDuration" (seconds, 1), the audio events "_characterSelectLeft",
// "_characterSelectRight", "_menuBack", "_menuConfirm", "_openMap", "_progressToLoadout". Its pages
// are made when it wakes.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/UI/Loadout/AbilitySelectButton.h"
#include "game/UI/Loadout/AllySelectButton.h"
#include "game/UI/Loadout/MemoriaSelectButton.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}

namespace virel {

class AbilityMemoriaIcon;
class CharacterPortrait;
class MatchTitleWidget;
class MemoriaIcon;
class NightmareHPWidget;
class UICharacterPointsHandler;
class PawnHandler;
class UIButton;
class VirelText;

class MatchIntroCanvas : public GameScreenCanvas {
public:
    static constexpr int kAbilityButtonCount = 6;
    static constexpr int kMemoriaButtonCount = 8;
    static constexpr int kAllyButtonCount = 8;

    enum class State : int { None = 0, MapOverview = 1, VirelLoadout = 2, AbilitySelect = 3, MemoriaSelect = 4, AllySelect = 5 };

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Show() override;
    void Hide() override;
    void OnNavigateBack() override;
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    void SetState(State state);
    State CurrentState() const { return _currentState; }
    void StartMatch();
    void ApplyLineup();
    void LoadLineup();
    // The level's ally places (player start tiles - 1; in a nightmare run also at most the playable characters - 1).
    int GetRequiredAllyCount() const;
    int GetSelectedAllyCount() const;
    // What the start asks for: the required count, or fewer when the run has fewer allies to choose from.
    int GetChoosableAllyCount() const;

    std::vector<AbilityTypes> GetAbilities() const;
    std::vector<MemoriaTypes> GetMemoria() const;
    std::vector<CharacterTypes> GetAllies() const;
    void SelectAbility(int abilityIndex);
    void SelectMemoria(int memoriaIndex);
    void ToggleAlly(int allyIndex);
    void RefreshAbilitySelect();
    void RefreshMemoriaSelect();
    void RefreshAllySelect();
    // The chosen ally's profile; the lineup is applied first so the slots survive the visit.
    void ShowAvatarInfo(CharacterTypes character);
    void ShowAvatarInfo(bool left);
    void ViewAllyInfo(int allyIndex);
    // A slot's picture: hidden with its background when the slot is empty, else the ally's illustration.
    void SetAllyDisplay(CharacterTypes character, CharacterPortrait* avatar, engine::ui::Image* background);
    // The map overview's pawn panel: the selected pawn's profile, back to this page on close.
    void OnCharacterInfoPressed();

    CharacterTypes SelectedAllyLeft() const { return _selectedAllyLeft; }
    CharacterTypes SelectedAllyRight() const { return _selectedAllyRight; }

    // The pages' controls, for the screen's own tests.
    UIButton* MapStartButton() const { return _mapStart.get(); }
    UIButton* MapLoadoutButton() const { return _mapLoadout.get(); }
    UIButton* LoadoutAllyButton() const { return _loadoutAlly.get(); }
    UIButton* LoadoutStartButton() const { return _loadoutStart.get(); }
    UIButton* LoadoutAbilityButton() const { return _loadoutAbility.get(); }
    UIButton* LoadoutMemoriaButton() const { return _loadoutMemoria.get(); }
    UIButton* LoadoutMapButton() const { return _loadoutMap.get(); }
    VirelText* LoadoutAbilityName() const { return _abilityName.get(); }
    VirelText* LoadoutMemoriaName() const { return _memoriaName.get(); }
    UIButton* AbilityPageBackButton() const { return _abilityBack.get(); }
    UIButton* MemoriaPageBackButton() const { return _memoriaBack.get(); }
    UIButton* AllyPageBackButton() const { return _allyBack.get(); }
    UIButton* AllyPageStartButton() const { return _allyStart.get(); }
    const AbilitySelectButton& AbilityButton(int i) const { return *_abilityButtons[i]; }
    const MemoriaSelectButton& MemoriaButton(int i) const { return *_memoriaButtons[i]; }
    const AllySelectButton& AllyButton(int i) const { return *_allyButtons[i]; }
    AbilityMemoriaIcon* LoadoutAbilityIcon() const { return _abilityIcon.get(); }
    MemoriaIcon* LoadoutMemoriaIcon() const { return _memoriaIcon.get(); }
    NightmareHPWidget* LoadoutHPWidget() const { return _hpWidget.get(); }
    NightmareHPWidget* SlotHPWidget(bool left) const { return left ? _hpWidgetLeft.get() : _hpWidgetRight.get(); }
    CharacterPortrait* SlotAvatar(bool left) const { return left ? _avatarLeft.get() : _avatarRight.get(); }
    CharacterPortrait* CharacterAvatar() const { return _characterAvatar.get(); }
    UICharacterPointsHandler* HealthPointsHandler() const { return _healthPointsHandler.get(); }
    engine::GameObject* ActionPointGroup() const { return _actionPointGroup.get(); }
    engine::ui::Image* ActionPointFill() const { return _actionPointFill.get(); }
    MatchTitleWidget* TitleWidget() const { return _titleWidget.get(); }
    VirelText* SlotLabel(bool left) const { return left ? _slotLeft.get() : _slotRight.get(); }
    UIButton* SlotInfoButton(bool left) const { return left ? _slotInfoLeft.get() : _slotInfoRight.get(); }
    UIButton* CharacterInfoButton() const { return _characterInfoButton.get(); }

private:
    void BuildWidgets();
    engine::GameObject* MakePage(const std::string& name);
    void EnterMapOverview();
    void ExitMapOverview();
    void EnterVirelLoadout();
    void OnMapPawnSelected(PawnHandler* pawn);
    void FadeThen(std::function<void()> then);
    void FadeToState(State state);
    void FadeToStart();
    void BindInputActions();
    void OnMatchConfirm();
    void OnMatchPause();
    void OnButtonTertiary();
    void OnButtonSecondary();
    static void PlaySound(const engine::AudioEvent& sound);

    float _startMatchFadeDuration = 1.0f;
    engine::AudioEvent _characterSelectLeft, _characterSelectRight, _menuBack, _menuConfirm, _openMap, _progressToLoadout;
    State _currentState = State::None;
    State _previousState = State::None;
    bool _abilityOrMemoriaViewed = false;
    bool _abilityOrMemoriaChanged = false;
    bool _abilityOrMemoriaPipActive = false;
    bool _allyChanged = false;
    bool _hadChoiceForAlly = false;
    CharacterTypes _selectedAllyLeft = CharacterTypes::None;
    CharacterTypes _selectedAllyRight = CharacterTypes::None;
    bool _mostRecentAdditionWasLeftSide = false;
    bool _built = false;
    bool _starting = false;

    engine::Ref<engine::GameObject> _mapPage, _loadoutPage, _abilityPage, _memoriaPage, _allyPage;
    engine::Ref<UIButton> _mapStart, _mapLoadout;
    engine::Ref<engine::GameObject> _characterInfoGroup;
    engine::Ref<VirelText> _characterInfoName, _actionPointText;
    engine::Ref<UICharacterPointsHandler> _healthPointsHandler;
    engine::Ref<engine::ui::Image> _actionPointFill;
    engine::Ref<engine::GameObject> _actionPointGroup;
    engine::Ref<UIButton> _characterInfoButton, _slotInfoLeft, _slotInfoRight;
    engine::Ref<MatchTitleWidget> _titleWidget;
    engine::Ref<UIButton> _loadoutAlly, _loadoutStart, _loadoutAbility, _loadoutMemoria, _loadoutMap;
    engine::Ref<VirelText> _abilityName, _memoriaName;
    engine::Ref<engine::GameObject> _abilityPip, _memoriaPip;
    engine::Ref<UIButton> _abilityBack, _memoriaBack, _allyBack, _allyStart, _allyMap;
    engine::Ref<AbilityMemoriaIcon> _abilityIcon;
    engine::Ref<MemoriaIcon> _memoriaIcon;
    engine::Ref<NightmareHPWidget> _hpWidget, _hpWidgetLeft, _hpWidgetRight;
    std::vector<engine::Ref<AbilitySelectButton>> _abilityButtons;
    std::vector<engine::Ref<MemoriaSelectButton>> _memoriaButtons;
    std::vector<engine::Ref<AllySelectButton>> _allyButtons;
    engine::Ref<VirelText> _slotLeft, _slotRight;
    engine::Ref<CharacterPortrait> _avatarLeft, _avatarRight, _characterAvatar;
    engine::Ref<engine::ui::Image> _backGroundLeft, _backGroundRight;
    engine::Ref<engine::GameObject> _backgroundEmptyRight;
    engine::SubscriptionList _subscriptions;
    engine::Subscription _pawnSelected;
    engine::SubscriptionList _inputBindings;
};

} // namespace virel
