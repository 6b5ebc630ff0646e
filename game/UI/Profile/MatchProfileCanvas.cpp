/*
 * Shows one character's profile: portrait, level and stats on the left, with ability, memoria and
 * story tabs beside them. UpdateScreenInfo takes the character from the challenge override, else
 * the character override, else the board's selected pawn, then fills the widgets and sets the lock
 * flags. Show turns those flags into open, closed or locked tabs, so an override must be set
 * before it. Show and Hide pair the game pause and the device subscription. OnNavigateBack leads,
 * through a fade if there is one, to RunCloseActions, which consumes the overrides.
 */
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Profile/MatchProfileCanvas.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/video/VideoPlayer.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/ColourGradientImage.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchProfileCanvas);

namespace {

using kestrel::ServiceOrNull;
// A save manager that is not ready yet is treated as absent, so callers fall back to zero
// experience and no memoria instead of reading half-loaded data.
const SaveGameManager* Saves() {
    const SaveGameManager* saves = ServiceOrNull<SaveGameManager>();
    return saves != nullptr && saves->IsReady() ? saves : nullptr;
}
// Accepts an empty Ref and does nothing, which lets the tab code run over objects that were not
// set.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}
void SetText(const engine::Ref<VirelText>& text, const std::string& value) {
    if (VirelText* t = text.get()) {
        t->SetText(value);
    }
}

} // namespace

// Replaces an earlier character override and its callback, which is then not called. Nothing on
// screen changes until the next UpdateScreenInfo.
void MatchProfileCanvas::SetOverride(CharacterTypes character, std::function<void()> onClose, bool comingFromMapOverview) {
    s_overrideData = OverrideData{character, std::move(onClose), comingFromMapOverview};
}

// While this is set it wins over a character override in UpdateScreenInfo, and the stats shown are
// the definition's own instead of ones worked out from saved experience.
void MatchProfileCanvas::SetChallengeOverride(const ChallengeCharacterDefinition& character, std::function<void()> onClose,
                                              bool comingFromMapOverview) {
    s_challangeOverride = OverrideDataChallenge{character, std::move(onClose), comingFromMapOverview};
}

void MatchProfileCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    // The archive supplies only an asset name under this key; BuildWidgets loads the lookup from
    // it. The same goes for the memoria icons.
    archive.Field("_abilityIconLookupOn", _abilityIconLookupAsset);
    archive.Field("_memoriaIcons", _memoriaIconsAsset);
    archive.Field("_closedTabButtonGradientStart", _closedTabButtonGradientStart);
    archive.Field("_closedTabButtonGradientEnd", _closedTabButtonGradientEnd);
    archive.Field("_lockedTabButtonColor", _lockedTabButtonColor);
    archive.Field("_closeButtonUnmuffle", _closeButtonUnmuffle);
    // The indices follow the MakeTab calls in BuildWidgets: 0 is ability, 1 is memoria, 2 is
    // story.
    archive.Field("_abilityTabSprite", _tabSprites[0]);
    archive.Field("_memoriaTabSprite", _tabSprites[1]);
    archive.Field("_storyTabSprite", _tabSprites[2]);
}

void MatchProfileCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

void MatchProfileCanvas::OnDestroy() {
    // The handler captures this, so the subscription ends before the base class is torn down, even
    // if Hide was never called.
    _deviceModeSubscription.Reset();
    GameScreenCanvas::OnDestroy();
}

// Builds a tab's button, with its gradient, border and icon, and a separate content group that
// hangs from the canvas instead of from the button. The result goes into a member, and OpenTab
// later tells tabs apart by that member's address.
MatchProfileCanvas::TabButtonConfig MatchProfileCanvas::MakeTab(const char* name, float x, const char* labelKey, std::string sprite) {
    using namespace lobbyui;
    TabButtonConfig tab;
    tab.leftPanelBGSprite = std::move(sprite);
    tab.button = MakeButton(std::string(name) + "TabButton", transform(), {0.5f, 1.0f}, {x, -70.0f}, {190.0f, 76.0f}, "LobbyTable",
                            labelKey);
    engine::GameObject* buttonObject = tab.button->gameObject();
    tab._colourGradient = buttonObject->AddComponent<ColourGradientImage>();
    engine::ui::RectTransform* border = MakeRect("SelectedBorder", buttonObject->transform(), {0.5f, 0.0f}, {0.0f, -8.0f}, {150.0f, 6.0f});
    auto* borderImage = border->gameObject()->AddComponent<engine::ui::Image>();
    borderImage->SetColor(kAccentColor);
    borderImage->SetRaycastTarget(false);
    tab.buttonSelectedBorder = engine::Ref<engine::GameObject>(border->gameObject());
    engine::ui::RectTransform* iconRect = MakeRect("Icon", buttonObject->transform(), {0.0f, 0.5f}, {30.0f, 0.0f}, {40.0f, 40.0f});
    tab.buttonIconImage = iconRect->gameObject()->AddComponent<engine::ui::Image>();
    tab.buttonIconImage->SetRaycastTarget(false);
    // Hidden until SetTabIcon is given a sprite.
    iconRect->gameObject()->SetActive(false);
    engine::ui::RectTransform* group = MakeRect(std::string(name) + "Tab", transform(), {0.5f, 0.5f}, {250.0f, -50.0f}, {700.0f, 480.0f});
    // Groups start hidden because all three occupy the same rectangle; OpenTab reveals one at a
    // time.
    group->gameObject()->SetActive(false);
    tab.tabGroup = engine::Ref<engine::GameObject>(group->gameObject());
    return tab;
}

void MatchProfileCanvas::BuildWidgets() {
    // Awake and UpdateScreenInfo both come through here; a second pass would duplicate the widgets
    // and click handlers.
    if (_built) {
        return;
    }
    _built = true;
    using namespace lobbyui;
    // The names come from Serialize, so that has to run before the first build; names that arrive
    // later are not loaded. An empty name leaves the lookup as it was constructed.
    if (!_abilityIconLookupAsset.empty()) {
        _abilityIconLookupOn = AbilityIconLookup::Load(_abilityIconLookupAsset);
    }
    if (!_memoriaIconsAsset.empty()) {
        _memoriaIcons = MemoriaIconLookup::Load(_memoriaIconsAsset);
    }
    gameObject()->AddComponent<engine::ui::Image>()->SetColor(engine::Color(0.08f, 0.09f, 0.14f, 1.0f));

    // Left: who it is and what the character can do on the board.
    _leftPanelBG = MakePanel("LeftPanel", transform(), {0.0f, 0.5f}, {250.0f, 0.0f}, {440.0f, 660.0f}, kCardColor);
    _leftPanelBG->SetRaycastTarget(false);
    engine::Transform* left = _leftPanelBG->transform();
    engine::ui::RectTransform* avatar = MakeRect("Avatar", left, {0.5f, 1.0f}, {0.0f, -150.0f}, {240.0f, 240.0f});
    _avatarImage = avatar->gameObject()->AddComponent<engine::ui::Image>();
    _avatarImage->SetRaycastTarget(false);
    _avatarInitial = MakeLabel("Initial", avatar->transform(), 120.0f);
    _characterName = MakeLabel("Name", MakeRect("NameRow", left, {0.5f, 1.0f}, {0.0f, -310.0f}, {400.0f, 60.0f})->transform(), 40.0f);
    engine::ui::RectTransform* level = MakeRect("Level", left, {0.5f, 1.0f}, {0.0f, -385.0f}, {400.0f, 70.0f});
    _levelRoot = engine::Ref<engine::GameObject>(level->gameObject());
    MakeLabel("Caption", MakeRect("CaptionRow", level->transform(), {0.0f, 0.5f}, {50.0f, 12.0f}, {100.0f, 40.0f})->transform(), 24.0f)
        ->SetLocalizedText(engine::LocalizedString{"LobbyTable", "profile_level"});
    _levelText = MakeLabel("Value", MakeRect("ValueRow", level->transform(), {0.0f, 0.5f}, {130.0f, 12.0f}, {60.0f, 40.0f})->transform(), 30.0f);
    engine::ui::Image* bar = MakePanel("XPBar", level->transform(), {0.5f, 0.0f}, {0.0f, 10.0f}, {380.0f, 16.0f}, kPanelColor);
    bar->SetRaycastTarget(false);
    engine::ui::RectTransform* fill = MakeFill("Fill", bar->transform());
    _xpBarFillImage = fill->gameObject()->AddComponent<engine::ui::Image>();
    _xpBarFillImage->SetColor(kAccentColor);
    // The Filled type is what makes SetFillAmount act as a progress bar on this image.
    _xpBarFillImage->SetType(engine::ui::Image::Type::Filled);
    _xpBarFillImage->SetRaycastTarget(false);
    // Only the value label is returned, since the localised caption never changes after this,
    // while UpdateScreenInfo rewrites the number.
    auto statRow = [&](const char* name, const char* key, float y) {
        engine::ui::RectTransform* row = MakeRect(name, left, {0.5f, 1.0f}, {0.0f, y}, {380.0f, 50.0f});
        MakeLabel("Caption", MakeRect("CaptionRow", row->transform(), {0.0f, 0.5f}, {130.0f, 0.0f}, {260.0f, 44.0f})->transform(), 26.0f,
                  engine::TextAlignment::Left)
            ->SetLocalizedText(engine::LocalizedString{"LobbyTable", key});
        return engine::Ref<VirelText>(
            MakeLabel("Value", MakeRect("ValueRow", row->transform(), {1.0f, 0.5f}, {-50.0f, 0.0f}, {100.0f, 44.0f})->transform(), 30.0f));
    };
    _maxHealthText = statRow("MaxHealth", "profile_health", -470.0f);
    _moveRangeText = statRow("MoveRange", "profile_move_range", -530.0f);

    _abilityTab = MakeTab("Ability", 0.0f, "profile_tab_ability", _tabSprites[0]);
    _memoriaTab = MakeTab("Memoria", 200.0f, "profile_tab_memoria", _tabSprites[1]);
    _storyTab = MakeTab("Story", 400.0f, "profile_tab_story", _tabSprites[2]);

    engine::Transform* ability = _abilityTab.tabGroup->transform();
    _abilityNameText = MakeLabel("Name", MakeRect("NameRow", ability, {0.5f, 1.0f}, {0.0f, -30.0f}, {680.0f, 60.0f})->transform(), 38.0f);
    engine::ui::RectTransform* video = MakeRect("Video", ability, {0.5f, 1.0f}, {0.0f, -170.0f}, {360.0f, 202.0f});
    video->gameObject()->AddComponent<engine::ui::RawImage>()->SetRaycastTarget(false);
    _abilityVideoPlayer = video->gameObject()->AddComponent<engine::VideoPlayer>();
    _abilityVideoPlayer->SetLooping(true);
    _abilityDescriptionText = MakeLabel("Description", MakeRect("DescriptionRow", ability, {0.5f, 0.0f}, {0.0f, 100.0f}, {640.0f, 180.0f})->transform(),
                                        26.0f, engine::TextAlignment::Center, true);

    engine::Transform* memoria = _memoriaTab.tabGroup->transform();
    _memoriaNameText = MakeLabel("Name", MakeRect("NameRow", memoria, {0.5f, 1.0f}, {0.0f, -30.0f}, {680.0f, 60.0f})->transform(), 38.0f);
    _memoriaDescriptionText = MakeLabel("Description", MakeRect("DescriptionRow", memoria, {0.5f, 1.0f}, {0.0f, -150.0f}, {640.0f, 160.0f})->transform(),
                                        26.0f, engine::TextAlignment::Center, true);
    _memoriaStoryText = MakeLabel("Story", MakeRect("StoryRow", memoria, {0.5f, 0.0f}, {0.0f, 100.0f}, {640.0f, 180.0f})->transform(), 24.0f,
                                  engine::TextAlignment::Center, true);

    engine::Transform* story = _storyTab.tabGroup->transform();
    engine::ui::RectTransform* illustration = MakeRect("Illustration", story, {0.5f, 1.0f}, {0.0f, -110.0f}, {400.0f, 200.0f});
    _storyIllustration = illustration->gameObject()->AddComponent<engine::ui::Image>();
    _storyIllustration->SetRaycastTarget(false);
    _storyIllustration->SetPreserveAspect(true);
    engine::ui::RectTransform* scroll = MakeRect("Scroll", story, {0.5f, 0.0f}, {0.0f, 130.0f}, {640.0f, 240.0f});
    _storyScrollRect = scroll->gameObject()->AddComponent<engine::ui::ScrollRect>();
    _storyScrollRect->SetVertical(true);
    _storyText = MakeLabel("Text", scroll->transform(), 24.0f, engine::TextAlignment::Left, true);

    _closeButton = MakeButton("CloseButton", transform(), {1.0f, 1.0f}, {-80.0f, -60.0f}, {110.0f, 70.0f}, "LobbyTable", "menu_back");

    // These handlers are added once per canvas, under the guard at the top, and go through the
    // same methods that outside callers use.
    _closeButton->onClick().Add([this] { OnNavigateBack(); });
    _abilityTab.button->onClick().Add([this] { OpenAbilityTab(); });
    _memoriaTab.button->onClick().Add([this] { OpenMemoriaTab(); });
    _storyTab.button->onClick().Add([this] { OpenStoryTab(); });
}

// Collects everything into locals from one of three sources and only then touches the widgets.
// Show calls it, and so does a change of input device while the screen is up, so it must not alter
// which tab is open.
void MatchProfileCanvas::UpdateScreenInfo() {
    // The screen may be shown before its object ever woke.
    BuildWidgets();
    // A missing canvas manager leaves the list null, and with it the definition; the code below
    // then falls back to type names and empty texts.
    const CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    const CharacterDefinitionList* list = canvases != nullptr ? canvases->CharacterDefinitions() : nullptr;
    const SaveGameManager* saves = Saves();
    CharacterTypes character = CharacterTypes::None;
    AbilityTypes ability = AbilityTypes::None;
    MemoriaTypes memoria = MemoriaTypes::None;
    const CharacterDefAsset* definition = nullptr;
    int level = 1;
    int experience = 0;
    int maxHP = 0;
    int moveRange = 0;

    // Challenge members carry their own health, range, ability and memoria. Level and experience
    // keep their defaults of 1 and 0, and Show hides the level row in this case.
    if (s_challangeOverride) {
        const ChallengeCharacterDefinition& member = s_challangeOverride->Character;
        character = member.Type;
        maxHP = member.HP;
        moveRange = member.MovementRange;
        ability = member.Ability;
        memoria = member.Memoria;
        definition = list != nullptr ? list->GetCharacter(character) : nullptr;
    } else if (s_overrideData) {
        character = s_overrideData->Character;
        definition = list != nullptr ? list->GetCharacter(character) : nullptr;
        // Experience comes first because the level is derived from it, and health, range and the
        // level's memoria are derived from the level in turn.
        experience = saves != nullptr ? saves->GetCharacterXP(character) : 0;
        if (definition != nullptr) {
            ability = definition->AbilityType;
            level = definition->GetLevelFromXP(experience);
            maxHP = definition->GetHP(level);
            moveRange = definition->GetMovementRange(level);
        }
        // This one character's memoria is read from the save. For the others a permanent memoria
        // wins, and the one for the current level is used only when there is none.
        if (character == CharacterTypes::Virel) {
            memoria = saves != nullptr ? saves->VirelMemoria() : MemoriaTypes::None;
        } else if (definition != nullptr) {
            memoria = definition->PermanentMemoria != MemoriaTypes::None ? definition->PermanentMemoria : definition->GetMemoria(level);
        }
    } else {
        const BoardManager* board = ServiceOrNull<BoardManager>();
        const PawnHandler* pawn = board != nullptr ? board->SelectedPawn() : nullptr;
        if (pawn == nullptr) {
            // Returning here leaves the texts, the lock flags and the remembered character as the
            // last successful update set them.
            engine::Debug::LogWarning("MatchProfileCanvas: no override and no selected pawn; the previous character stays", this);
            return;
        }
        // On the board the pawn's live values are used, so its current memoria, ability, health
        // and range can differ from what the definition gives for its level. A pawn without an
        // active memoria counts as None.
        memoria = pawn->ActiveMemoria != nullptr ? pawn->ActiveMemoria->Type : MemoriaTypes::None;
        character = pawn->CharacterType;
        ability = pawn->GetAbilityType();
        maxHP = pawn->MaxHP();
        moveRange = pawn->MovementRange;
        definition = list != nullptr ? list->GetCharacter(character) : nullptr;
        experience = saves != nullptr ? saves->GetCharacterXP(character) : 0;
        level = definition != nullptr ? definition->GetLevelFromXP(experience) : 1;
    }
    _shownCharacter = character;
    _shownAbility = ability;
    _shownMemoria = memoria;

    if (definition != nullptr) {
        SetAvatar(definition->Avatar, definition->GetDisplayName());
        SetText(_characterName, definition->GetDisplayName());
        // The fill stops at 0.95, so the bar never looks full: progress of 0.99 is drawn as 0.95,
        // while 0.40 is drawn as it is.
        _xpBarFillImage->SetFillAmount(std::min(definition->GetProgressToNextLevel(static_cast<float>(experience)), 0.95f));
    } else {
        // With no definition the type's own name stands in for the display name, and the empty
        // sprite makes the portrait fall back to an initial.
        engine::Debug::LogError("MatchProfileCanvas: no character definition for " + ToString(character), this);
        SetText(_characterName, ToString(character));
        SetAvatar(std::string(), ToString(character));
        _xpBarFillImage->SetFillAmount(0.0f);
    }
    SetText(_levelText, std::to_string(level));
    SetText(_maxHealthText, std::to_string(maxHP));
    SetText(_moveRangeText, std::to_string(moveRange));
    SetTabIcon(_abilityTab, _abilityIconLookupOn.GetIcon(ability));

    const std::string illustration = definition != nullptr ? definition->Illustration : std::string();
    _storyIllustration->SetSprite(illustration);
    // The image is switched off when there is no illustration, so no blank rectangle is left above
    // the story.
    _storyIllustration->gameObject()->SetActive(!illustration.empty());
    const engine::LocalizedString* story = definition != nullptr ? &definition->StoryLocaString() : nullptr;
    // The null test must come first, as IsEmpty is called through the pointer. Once this is false
    // the pointer is known to be valid, which the block below relies on.
    _lockStoryPage = story == nullptr || story->IsEmpty();
    _storyTab.button->SetInteractable(!_lockStoryPage);
    if (!_lockStoryPage) {
        SetText(_storyText, story->GetLocalizedString());
        // Scrolls back to the top, so a new story does not open where the previous one was left.
        _storyScrollRect->SetVerticalNormalizedPosition(1.0f);
    }

    const MemoriaDefinitions* memoriaTable = canvases != nullptr ? canvases->MemoriaDefinitions() : nullptr;
    const MemoriaDefinition* memoriaDefinition = memoriaTable != nullptr ? memoriaTable->GetMemoria(memoria) : nullptr;
    // The lock depends on the memoria type, not on its definition. A type that the table does not
    // know still gets an open page, with its type name as title and an empty description.
    _lockMemoriaPage = memoria == MemoriaTypes::None;
    _memoriaTab.button->SetInteractable(!_lockMemoriaPage);
    if (!_lockMemoriaPage) {
        SetText(_memoriaNameText, memoriaDefinition != nullptr ? memoriaDefinition->Name.GetLocalizedString() : ToString(memoria));
        SetText(_memoriaDescriptionText, memoriaDefinition != nullptr ? memoriaDefinition->GameplayDescription.GetLocalizedString() : "");
        // The narrative belongs to one character only; for the others the text is cleared so that
        // an earlier one does not stay on the page.
        SetText(_memoriaStoryText, memoriaDefinition != nullptr && character == CharacterTypes::Virel
                                       ? memoriaDefinition->Narative.GetLocalizedString()
                                       : std::string());
    }
    SetTabIcon(_memoriaTab, _memoriaIcons.GetIcon(_lockMemoriaPage ? MemoriaTypes::None : memoria));

    const std::optional<UIAbilityDescription> description =
        AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability);
    if (description) {
        SetText(_abilityNameText, description->abilityName.IsEmpty() ? std::string() : description->abilityName.GetLocalizedString());
        SetText(_abilityDescriptionText, description->GetAbilityDescription());
        // A clip that is already loaded is not set again, so a refresh after a device change
        // leaves the running video alone.
        if (!description->abilityVideo.empty() && description->abilityVideo != _abilityVideoPlayer->clip()) {
            _abilityVideoPlayer->SetClip(description->abilityVideo);
        }
    }
}

// Sets the sprite and the icon's visibility together, so an ability or memoria without an icon
// leaves no empty square on its tab.
void MatchProfileCanvas::SetTabIcon(TabButtonConfig& tab, const std::string& sprite) {
    tab.buttonIconImage->SetSprite(sprite);
    tab.buttonIconImage->gameObject()->SetActive(!sprite.empty());
}

void MatchProfileCanvas::SetAvatar(const std::string& sprite, const std::string& name) {
    // A character without a portrait gets a disc with the first letter of its name.
    CharacterPortrait::Fill(_avatarImage.get(), _avatarInitial.get(), sprite, name, lobbyui::kAccentColor);
}

void MatchProfileCanvas::Show() {
    _closing = false;
    // Must come before the tab calls, which read the lock flags it sets, and before the clip is
    // examined further down.
    UpdateScreenInfo();
    // Each showing starts on the ability tab. If the memoria tab was left open last time, OpenTab
    // closes it first, and the checks below then put it in its closed or locked state.
    OpenTab(_abilityTab);
    if (_lockMemoriaPage) {
        LockTab(_memoriaTab);
    } else {
        CloseTab(_memoriaTab);
    }
    if (_lockStoryPage) {
        LockTab(_storyTab);
    } else {
        CloseTab(_storyTab);
    }
    GameScreenCanvas::Show();
    if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
        audio->PlayShowMatchProfileUI();
    }
    // One pause request per showing, so hiding never takes back another screen's pause.
    if (GameSpeedManager* speed = ServiceOrNull<GameSpeedManager>(); speed != nullptr && !_pausedGame) {
        speed->PauseGame();
        _pausedGame = true;
    }
    const RunManager* run = ServiceOrNull<RunManager>();
    // The level row has no meaning for challenge characters, so it is hidden on a challenge floor
    // and whenever a challenge override is set, even outside such a floor.
    SetActive(_levelRoot, !(run != nullptr && run->InChallengeFloor()) && !s_challangeOverride);
    // A clip that cannot play leaves no blank frame behind.
    bool playing = false;
    if (!_abilityVideoPlayer->clip().empty()) {
        _abilityVideoPlayer->Prepare();
        // The error is read after Prepare, so a clip that fails to load counts as not playing. An
        // empty clip name skips both calls and hides the frame as well.
        playing = !_abilityVideoPlayer->hasError();
    }
    _abilityVideoPlayer->gameObject()->SetActive(playing);
    if (playing) {
        _abilityVideoPlayer->Play();
    }
    // Taken out last, once the screen is filled; Hide and OnDestroy both reset it.
    _deviceModeSubscription = VirelInput::InputDeviceModeChanged().SubscribePersistent([this] { UpdateScreenInfo(); });
}

void MatchProfileCanvas::Hide() {
    // Gives back the pause only if Show took one, so calling Hide twice, or without a Show, does
    // not unpause the game for another screen.
    if (GameSpeedManager* speed = ServiceOrNull<GameSpeedManager>(); speed != nullptr && _pausedGame) {
        speed->UnpauseGame();
    }
    _pausedGame = false;
    _deviceModeSubscription.Reset();
    // The player is null until BuildWidgets has run, and Hide may be called on a canvas that was
    // never shown.
    if (_abilityVideoPlayer) {
        _abilityVideoPlayer->Pause();
    }
    GameScreenCanvas::Hide();
}

// Keeps at most one tab open, remembered as a pointer to one of the three tab members. It does not
// look at the lock flags; the callers do that.
void MatchProfileCanvas::OpenTab(TabButtonConfig& tab) {
    if (_openTab == &tab) {
        return;
    }
    // CloseTab also clears _openTab, which is why the new tab is stored only at the end.
    if (_openTab != nullptr) {
        CloseTab(*_openTab);
    }
    // A tab without its own background keeps the one that is already on the left panel.
    if (!tab.leftPanelBGSprite.empty()) {
        _leftPanelBG->SetSprite(tab.leftPanelBGSprite);
    }
    SetActive(tab.buttonSelectedBorder, true);
    // Moves the input selection to the tab's button, so it does not stay on something in the group
    // that was just hidden. There may be no current event system.
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        events->SetSelectedGameObject(tab.button->gameObject());
    }
    SetActive(tab.tabGroup, true);
    tab._colourGradient->SetGradient(tab._openColourGradientStart, tab._openColourGradientEnd);
    for (const engine::Ref<engine::GameObject>& other : tab._otherObjects) {
        SetActive(other, true);
    }
    _openTab = &tab;
}

// Returns a tab to its closed but usable state. It makes the button interactable again, so a tab
// that should stay unavailable has to go through LockTab instead.
void MatchProfileCanvas::CloseTab(TabButtonConfig& tab) {
    SetActive(tab.buttonSelectedBorder, false);
    tab.button->SetInteractable(true);
    SetActive(tab.tabGroup, false);
    tab._colourGradient->SetGradient(_closedTabButtonGradientStart, _closedTabButtonGradientEnd);
    for (const engine::Ref<engine::GameObject>& other : tab._otherObjects) {
        SetActive(other, false);
    }
    // Show also closes tabs that are not open. When it closes the memoria tab right after opening
    // the ability tab, the pointer to the ability tab has to survive.
    if (_openTab == &tab) {
        _openTab = nullptr;
    }
}

// Differs from CloseTab in that the button stops responding and the gradient has the same colour
// at both ends, which gives a flat fill.
void MatchProfileCanvas::LockTab(TabButtonConfig& tab) {
    SetActive(tab.buttonSelectedBorder, false);
    tab.button->SetInteractable(false);
    SetActive(tab.tabGroup, false);
    tab._colourGradient->SetGradient(_lockedTabButtonColor, _lockedTabButtonColor);
    for (const engine::Ref<engine::GameObject>& other : tab._otherObjects) {
        SetActive(other, false);
    }
    if (_openTab == &tab) {
        _openTab = nullptr;
    }
}

void MatchProfileCanvas::OpenAbilityTab() {
    OpenTab(_abilityTab);
}

void MatchProfileCanvas::OpenMemoriaTab() {
    // The button is disabled while locked, but this method can also be called directly, so the
    // flag is tested again to keep an empty page from opening.
    if (!_lockMemoriaPage) {
        OpenTab(_memoriaTab);
    }
}

void MatchProfileCanvas::OpenStoryTab() {
    if (!_lockStoryPage) {
        OpenTab(_storyTab);
    }
}

void MatchProfileCanvas::OnNavigateBack() {
    // One close per showing: a second press during the fade would run the close actions twice.
    if (_closing || !IsShowing()) {
        return;
    }
    const MatchManager* match = ServiceOrNull<MatchManager>();
    // With no override at all this is false, so the event below is posted only for a profile
    // opened from the map overview, and then only during the match's intro state.
    const bool fromMapOverview =
        s_overrideData ? s_overrideData->ComingFromMapOverview : (s_challangeOverride && s_challangeOverride->ComingFromMapOverview);
    if (match != nullptr && match->CurrentState() == MatchManager::State::Intro && fromMapOverview) {
        _closeButtonUnmuffle.Post(gameObject());
    }
    // Set before the close actions start, because RunCloseActions clears it. Set afterwards, it
    // would stay true on the path without a fade and block closing until the next Show.
    _closing = true;
    if (UIFadeManager* fade = ServiceOrNull<UIFadeManager>()) {
        // The callback captures this, so the canvas has to stay alive until the fade calls it.
        fade->Fade([this] { RunCloseActions(); });
    } else {
        RunCloseActions();
    }
}

// A character override leaves the next step to its callback. Otherwise a pop-up hides itself and a
// normal screen gives way to the match HUD. With only a challenge override set, its callback runs
// first and control then still reaches the pop-up or HUD branch.
void MatchProfileCanvas::RunCloseActions() {
    _closing = false;
    if (s_challangeOverride) {
        // The callback is moved out and the override cleared before the call, so a callback that
        // sets a new override for the next showing does not have it wiped afterwards.
        std::function<void()> onClose = std::move(s_challangeOverride->OnClose);
        s_challangeOverride.reset();
        if (onClose) {
            onClose();
        }
    }
    if (s_overrideData) {
        std::function<void()> onClose = std::move(s_overrideData->OnClose);
        s_overrideData.reset();
        if (onClose) {
            onClose();
        }
    } else if (ShowingAsPopUp) {
        // Cleared before hiding, so the next showing counts as a normal screen unless it is marked
        // as a pop-up again.
        ShowingAsPopUp = false;
        // If the manager regards this as its current screen, hiding goes through the manager to
        // keep its record right. Otherwise the canvas hides itself, provided it is still showing.
        if (CanvasManager* canvases = ServiceOrNull<CanvasManager>(); canvases != nullptr && canvases->CurrentScreenCanvas() == this) {
            canvases->Hide();
        } else if (IsShowing()) {
            Hide();
        }
    } else if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->ShowCanvas(canvases->MatchHudCanvas());
    }
    // The closing sound is requested after the branches above, so it is played whichever of them
    // ran.
    if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
        audio->PlayCloseMatchProfileUI();
    }
}

} // namespace virel
