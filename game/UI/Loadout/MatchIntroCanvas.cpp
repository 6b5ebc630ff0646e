/*
 * Runs the screen before a match: a map overview, the heroine's page and three pages for picking
 * an ability, a memoria and allies. BuildWidgets makes the pages once and attaches the listeners;
 * Show then reloads the picks, and SetState switches pages, mostly from inside a fade. Refresh
 * methods redraw buttons from the save, and button i stands for entry i of the list that
 * GetAbilities, GetMemoria or GetAllies builds anew on each call. Ability and memoria choices go
 * to the save at once, while ally picks stay in two members until ApplyLineup writes them.
 */
#include "game/UI/Loadout/MatchIntroCanvas.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Core/Input/VirelInputActions.h"
#include "game/Audio/AudioManager.h"
#include "engine/input/InputAction.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Loadout/AbilitySelectButton.h"
#include "game/UI/Loadout/AllySelectButton.h"
#include "game/UI/Loadout/LoadoutTexts.h"
#include "game/UI/Loadout/MemoriaSelectButton.h"
#include "game/UI/Loadout/MatchTitleWidget.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Widgets/MemoriaIcon.h"
#include "game/UI/Widgets/NightmareHPWidget.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchIntroCanvas);

namespace {

// Null both when the service is missing and while it is not ready, so callers need a single null
// check before reading any save data.
SaveGameManager* Saves() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return nullptr;
    }
    SaveGameManager* saves = kestrel::Service<SaveGameManager>::Instance();
    return saves->IsReady() ? saves : nullptr;
}
MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}
const CanvasManager* Canvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}
CanvasManager* MutableCanvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}
// Handed to MatchProfileCanvas::SetOverride as a plain function. It captures nothing and looks the
// manager up when called, so it does not depend on a particular canvas object staying alive.
void ShowThisScreenAgain() {
    if (CanvasManager* canvases = MutableCanvases()) {
        canvases->ShowMatchIntroScreen();
    }
}
const CharacterDefinitionList* Characters() {
    const CanvasManager* canvases = Canvases();
    return canvases != nullptr ? canvases->CharacterDefinitions() : nullptr;
}
std::string CharacterName(CharacterTypes type) {
    const CharacterDefinitionList* list = Characters();
    const CharacterDefAsset* definition = list != nullptr ? list->GetCharacter(type) : nullptr;
    return definition != nullptr ? definition->GetDisplayName() : ToString(type);
}
template <typename T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
// Nightmare hit points of an ally; -1 without a nightmare run or an entry.
int NightmareHP(const SaveGameManager& saves, CharacterTypes ally) {
    // The value of GetCurrentHP is passed on as it is. Callers read 0 as knocked out and treat -1
    // like a positive value, as able to play, so the two must stay distinct.
    const NightmareData* nightmare = saves.IsNightmareRun() ? saves.GetNightmareData() : nullptr;
    return nightmare != nullptr ? nightmare->GetCurrentHP(ally) : -1;
}
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}
void SetShown(const engine::Ref<UIButton>& button, bool shown) {
    if (UIButton* b = button.get()) {
        b->gameObject()->SetActive(shown);
    }
}

// A nightmare run's hit points as a row of hearts, one text per possible point.
NightmareHPWidget* MakeHPWidget(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position) {
    constexpr int kHearts = 8;
    constexpr float kStep = 30.0f;
    // Eight cells of 30 make the row 240 wide. Each cell is placed from the row's left edge by its
    // centre: cell 0 at 30 * 0.5 = 15, cell 7 at 30 * 7.5 = 225.
    engine::ui::RectTransform* row = lobbyui::MakeRect(name, parent, anchor, position, {kHearts * kStep, 34.0f});
    std::vector<engine::Ref<engine::ui::Text>> texts;
    for (int i = 0; i < kHearts; ++i) {
        engine::ui::RectTransform* cell =
            lobbyui::MakeRect("HP" + std::to_string(i), row->transform(), {0.0f, 0.5f}, {kStep * (i + 0.5f), 0.0f}, {kStep, 34.0f});
        VirelText* heart = lobbyui::MakeLabel("Text", cell->transform(), 28.0f);
        heart->SetColor(lobbyui::kAccentColor);
        texts.emplace_back(heart);
    }
    auto* widget = row->gameObject()->AddComponent<NightmareHPWidget>();
    widget->SetTexts(std::move(texts));
    widget->SetStrings("\u2665", "\u2661");
    row->gameObject()->SetActive(false);
    return widget;
}

// Two columns filled row by row. Integer division gives the row: index 0 is at (-160, 120), index
// 1 at (160, 120), and index 5 at (160, 120 - 2 * 80) = (160, -40).
glm::vec2 GridPosition(int index) {
    return {(index % 2 == 0 ? -160.0f : 160.0f), 120.0f - static_cast<float>(index / 2) * 80.0f};
}

} // namespace

void MatchIntroCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_startMatchFadeDuration", _startMatchFadeDuration);
    archive.Field("_characterSelectLeft", _characterSelectLeft);
    archive.Field("_characterSelectRight", _characterSelectRight);
    archive.Field("_menuBack", _menuBack);
    archive.Field("_menuConfirm", _menuConfirm);
    archive.Field("_openMap", _openMap);
    archive.Field("_progressToLoadout", _progressToLoadout);
}

void MatchIntroCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

engine::GameObject* MatchIntroCanvas::MakePage(const std::string& name) {
    engine::ui::RectTransform* page = lobbyui::MakeFill(name, transform());
    page->gameObject()->SetActive(false);
    return page->gameObject();
}

// The flag is set before any work, and the early return keeps a second call from making a second
// set of pages and listeners. Awake and Show both call this, so whichever runs first does the
// building. The listeners come last because they dereference the buttons made above.
void MatchIntroCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    using lobbyui::MakeButton;
    using lobbyui::MakeLabel;
    using lobbyui::MakePanel;
    using lobbyui::MakeRect;

    // Map overview: the board with the match's titles, the selected pawn's panel and the way on.
    _mapPage = engine::Ref<engine::GameObject>(MakePage("MapOverview"));
    engine::Transform* map = _mapPage->transform();
    engine::ui::Image* titles = MakePanel("Titles", map, {0.5f, 1.0f}, {0.0f, -70.0f}, {640.0f, 120.0f}, lobbyui::kPanelColor);
    // The panel lies over the board, so it is taken out of pointer hits to let clicks through to
    // what is behind it.
    titles->SetRaycastTarget(false);
    _titleWidget = titles->gameObject()->AddComponent<MatchTitleWidget>();
    engine::ui::Image* info = MakePanel("CharacterInfo", map, {0.0f, 0.0f}, {214.0f, 80.0f}, {400.0f, 120.0f}, lobbyui::kPanelColor);
    info->SetRaycastTarget(false);
    _characterInfoGroup = engine::Ref<engine::GameObject>(info->gameObject());
    _characterAvatar = CharacterPortrait::Make(
        "Avatar", MakeRect("AvatarSlot", info->transform(), {0.0f, 0.5f}, {60.0f, 0.0f}, {96.0f, 96.0f})->transform(), 96.0f,
        lobbyui::kAccentColor);
    _characterInfoName = MakeLabel("Name", MakeRect("NameRow", info->transform(), {0.5f, 1.0f}, {50.0f, -30.0f}, {260.0f, 50.0f})->transform(),
                                   28.0f, engine::TextAlignment::Left);
    _healthPointsHandler = UICharacterPointsHandler::Make("HealthPoints", info->transform(), {0.0f, 0.0f}, {120.0f, 24.0f}, 8, 22.0f);
    // The action points as a number on a disc in the side's colour.
    engine::ui::Image* apFill = MakePanel("ActionPoints", info->transform(), {1.0f, 0.0f}, {-36.0f, 36.0f}, {48.0f, 48.0f},
                                          engine::Color::White(), "Interface/Circle");
    apFill->SetType(engine::ui::Image::Type::Simple);
    apFill->SetRaycastTarget(false);
    _actionPointFill = apFill;
    _actionPointGroup = engine::Ref<engine::GameObject>(apFill->gameObject());
    _actionPointText = MakeLabel("Text", apFill->transform(), 26.0f);
    _actionPointText->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));
    _characterInfoButton = MakeButton("CharacterInfoButton", info->transform(), {1.0f, 1.0f}, {-36.0f, -30.0f}, {56.0f, 44.0f}, "", "");
    MakeLabel("Text", _characterInfoButton->transform(), 28.0f)->SetText("i");
    _characterInfoGroup->SetActive(false);
    // Both buttons lie on the same spot. EnterMapOverview shows exactly one of them, depending on
    // whether Team1 already has pawns.
    _mapLoadout = MakeButton("LoadoutButton", map, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_team");
    _mapStart = MakeButton("StartMatchButton", map, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_start");

    // The heroine's page.
    _loadoutPage = engine::Ref<engine::GameObject>(MakePage("VirelLoadout"));
    engine::Transform* loadout = _loadoutPage->transform();
    loadout->gameObject()->AddComponent<engine::ui::Image>()->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 0.92f));
    MakeLabel("Title", MakeRect("TitleRow", loadout, {0.5f, 1.0f}, {0.0f, -60.0f}, {700.0f, 80.0f})->transform(), 44.0f)
        ->SetText(CharacterName(CharacterTypes::Virel));
    _hpWidget = MakeHPWidget("HPWidget", loadout, {0.5f, 1.0f}, {0.0f, -118.0f});
    auto nameWithIcon = [&](UIButton* button, const char* name) {
        VirelText* label = MakeLabel(name, MakeRect(std::string(name) + "Row", button->transform(), {0.5f, 0.5f}, {30.0f, 0.0f},
                                                    {340.0f, 84.0f})->transform(), 28.0f);
        label->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));
        // Only the child called Label is hidden. The new row is already a child here and is named
        // after the argument, such as AbilityNameRow, so hiding every child would blank the new
        // text as well.
        for (engine::Transform* child : button->transform()->children()) {
            if (child->gameObject()->name() == "Label") {
                child->gameObject()->SetActive(false);
            }
        }
        engine::ui::RectTransform* iconRect = MakeRect("Icon", button->transform(), {0.0f, 0.5f}, {46.0f, 0.0f}, {60.0f, 60.0f});
        auto* image = iconRect->gameObject()->AddComponent<engine::ui::Image>();
        image->SetRaycastTarget(false);
        image->SetPreserveAspect(true);
        return std::pair<VirelText*, engine::ui::Image*>(label, image);
    };
    _loadoutAbility = MakeButton("AbilitySelectButton", loadout, {0.5f, 0.5f}, {0.0f, 110.0f}, {460.0f, 84.0f}, "", "");
    auto [abilityName, abilityImage] = nameWithIcon(_loadoutAbility.get(), "AbilityName");
    _abilityName = abilityName;
    _abilityIcon = AbilityMemoriaIcon::ForAbilities(abilityImage);
    _loadoutMemoria = MakeButton("MemoriaSelectButton", loadout, {0.5f, 0.5f}, {0.0f, 10.0f}, {460.0f, 84.0f}, "", "");
    auto [memoriaName, memoriaImage] = nameWithIcon(_loadoutMemoria.get(), "MemoriaName");
    _memoriaName = memoriaName;
    _memoriaIcon = memoriaImage->gameObject()->AddComponent<MemoriaIcon>();
    auto pip = [](UIButton* button) {
        engine::ui::RectTransform* rect = MakeRect("Notification", button->transform(), {1.0f, 1.0f}, {-10.0f, -10.0f}, {26.0f, 26.0f});
        auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
        image->SetSprite("Interface/Circle");
        image->SetColor(lobbyui::kAccentColor);
        image->SetRaycastTarget(false);
        return engine::Ref<engine::GameObject>(rect->gameObject());
    };
    _abilityPip = pip(_loadoutAbility.get());
    _memoriaPip = pip(_loadoutMemoria.get());
    // The two share one place: EnterVirelLoadout shows the ally button when the level needs allies
    // and the start button otherwise.
    _loadoutAlly = MakeButton("AllySelectButton", loadout, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_allies");
    _loadoutStart = MakeButton("StartMatchButton", loadout, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_start");
    _loadoutMap = MakeButton("MapOverviewButton", loadout, {0.0f, 0.0f}, {150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_map");

    // The selection pages.
    auto page = [&](const char* name, const char* titleKey, engine::Ref<UIButton>& back) {
        engine::GameObject* root = MakePage(name);
        root->AddComponent<engine::ui::Image>()->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 0.92f));
        MakeLabel("Title", MakeRect("TitleRow", root->transform(), {0.5f, 1.0f}, {0.0f, -60.0f}, {700.0f, 80.0f})->transform(), 44.0f)
            ->SetLocalizedText(engine::LocalizedString{"LobbyTable", titleKey});
        back = MakeButton("VirelLoadoutButton", root->transform(), {0.0f, 0.0f}, {150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable",
                          "menu_back");
        return engine::Ref<engine::GameObject>(root);
    };
    _abilityPage = page("AbilitySelect", "loadout_abilities", _abilityBack);
    _memoriaPage = page("MemoriaSelect", "loadout_memoria", _memoriaBack);
    _allyPage = page("AllySelect", "loadout_allies", _allyBack);
    // The order of creation matters: button i later shows entry i of the list from GetAbilities,
    // and its listener passes the same i. Entries beyond the button count get no button. The
    // memoria and ally buttons follow the same rule.
    for (int i = 0; i < kAbilityButtonCount; ++i) {
        _abilityButtons.emplace_back(AbilitySelectButton::Make("Ability" + std::to_string(i), _abilityPage->transform(), GridPosition(i)));
    }
    for (int i = 0; i < kMemoriaButtonCount; ++i) {
        _memoriaButtons.emplace_back(MemoriaSelectButton::Make("Memoria" + std::to_string(i), _memoriaPage->transform(), GridPosition(i)));
    }
    for (int i = 0; i < kAllyButtonCount; ++i) {
        glm::vec2 at = GridPosition(i);
        // The ally grid sits 60 lower than the other two, so button 0 is at (-160, 60); the team's
        // slot cards take up the top of this page.
        at.y -= 60.0f;
        _allyButtons.emplace_back(AllySelectButton::Make("Ally" + std::to_string(i), _allyPage->transform(), at));
    }
    engine::Transform* allies = _allyPage->transform();
    // The two places of the team: the chosen ally's picture on a bright disc, its name and its hearts.
    auto slot = [&](const char* name, float x, engine::Ref<VirelText>& label, engine::Ref<CharacterPortrait>& avatar,
                    engine::Ref<engine::ui::Image>& background, engine::Ref<NightmareHPWidget>& hearts) {
        engine::ui::Image* card = MakePanel(name, allies, {0.5f, 1.0f}, glm::vec2(x, -170.0f),
                                            {300.0f, 110.0f}, lobbyui::kCardColor);
        engine::ui::Image* disc = MakePanel("BackGround", card->transform(), {0.0f, 0.5f}, {56.0f, 0.0f}, {92.0f, 92.0f},
                                            lobbyui::kTextColor, "Interface/Circle");
        disc->SetType(engine::ui::Image::Type::Simple);
        disc->SetRaycastTarget(false);
        background = disc;
        avatar = CharacterPortrait::Make("Avatar", disc->transform(), 84.0f, lobbyui::kDimmedColor);
        label = MakeLabel("Text", MakeRect("NameRow", card->transform(), {0.5f, 0.5f}, {20.0f, 12.0f}, {150.0f, 50.0f})->transform(), 26.0f);
        hearts = MakeHPWidget("HPWidget", card->transform(), {0.5f, 0.0f}, {-10.0f, -20.0f});
        return card;
    };
    engine::ui::Image* left = slot("SlotLeft", -170.0f, _slotLeft, _avatarLeft, _backGroundLeft, _hpWidgetLeft);
    engine::ui::Image* right = slot("SlotRight", 170.0f, _slotRight, _avatarRight, _backGroundRight, _hpWidgetRight);
    // This is the whole right card with its disc, name and hearts, not just a backdrop.
    // RefreshAllySelect hides it unless two allies are needed.
    _backgroundEmptyRight = engine::Ref<engine::GameObject>(right->gameObject());
    auto slotInfo = [](engine::ui::Image* slot) {
        UIButton* button = MakeButton("AvatarInfo", slot->transform(), {1.0f, 0.5f}, {-30.0f, 0.0f}, {48.0f, 48.0f}, "", "");
        MakeLabel("Text", button->transform(), 26.0f)->SetText("i");
        return engine::Ref<UIButton>(button);
    };
    _slotInfoLeft = slotInfo(left);
    _slotInfoRight = slotInfo(right);
    _allyStart = MakeButton("StartMatchButton", allies, {1.0f, 0.0f}, {-150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_start");
    _allyMap = MakeButton("MapOverviewButton", allies, {0.5f, 0.0f}, {0.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable", "loadout_map");

    // Every listener once, when the canvas is made.
    _mapLoadout->onClick().Add([this] { FadeToState(State::VirelLoadout); });
    _mapStart->onClick().Add([this] { FadeToStart(); });
    _loadoutAbility->onClick().Add([this] { FadeToState(State::AbilitySelect); });
    _loadoutMemoria->onClick().Add([this] { FadeToState(State::MemoriaSelect); });
    _loadoutAlly->onClick().Add([this] { FadeToState(State::AllySelect); });
    _loadoutStart->onClick().Add([this] { FadeToStart(); });
    _loadoutMap->onClick().Add([this] { FadeToState(State::MapOverview); });
    _abilityBack->onClick().Add([this] { FadeToState(State::VirelLoadout); });
    _memoriaBack->onClick().Add([this] { FadeToState(State::VirelLoadout); });
    _allyBack->onClick().Add([this] { FadeToState(State::VirelLoadout); });
    _allyMap->onClick().Add([this] { FadeToState(State::MapOverview); });
    _allyStart->onClick().Add([this] { FadeToStart(); });
    _characterInfoButton->onClick().Add([this] { OnCharacterInfoPressed(); });
    _slotInfoLeft->onClick().Add([this] { FadeThen([this] { ShowAvatarInfo(true); }); });
    _slotInfoRight->onClick().Add([this] { FadeThen([this] { ShowAvatarInfo(false); }); });
    for (int i = 0; i < kAbilityButtonCount; ++i) {
        // The index is captured by value and looked up in a freshly built list at click time, so
        // the listener needs no update when the save's contents change.
        _abilityButtons[i]->Button->onClick().Add([this, i] { SelectAbility(i); });
    }
    for (int i = 0; i < kMemoriaButtonCount; ++i) {
        _memoriaButtons[i]->Button->onClick().Add([this, i] { SelectMemoria(i); });
    }
    for (int i = 0; i < kAllyButtonCount; ++i) {
        _allyButtons[i]->Button->onClick().Add([this, i] { ToggleAlly(i); });
        _allyButtons[i]->InfoCallback = [this, i] { FadeThen([this, i] { ViewAllyInfo(i); }); };
    }
}

// Without a fade manager the action runs at once, so navigation still works. With one it runs when
// the manager calls it, possibly after this method has returned, so anything it captures must
// still exist then, the canvas included.
void MatchIntroCanvas::FadeThen(std::function<void()> then) {
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(std::move(then));
    } else {
        then();
    }
}

void MatchIntroCanvas::FadeToState(State state) {
    FadeThen([this, state] { SetState(state); });
}

// Accepts one start only: further clicks on a start button, or the confirm input, return at the
// flag while the fade is running. Show clears it again, so a later visit can start another match.
void MatchIntroCanvas::FadeToStart() {
    if (_starting) {
        return;
    }
    _starting = true;
    auto start = [this] { StartMatch(); };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(start, _startMatchFadeDuration);
    } else {
        start();
    }
}

// Reloads the picks from the save on each showing and then resumes. From None it opens the map
// overview; on the map overview it calls EnterMapOverview directly, because SetState returns early
// for the current state. A different page, such as the ally page after a visit to a profile, stays
// open as it was.
void MatchIntroCanvas::Show() {
    BuildWidgets();
    LoadLineup();
    // These flags describe one showing of the screen and are what StartMatch reports to the
    // analytics.
    _abilityOrMemoriaViewed = _abilityOrMemoriaChanged = _abilityOrMemoriaPipActive = _allyChanged = _hadChoiceForAlly = false;
    _starting = false;
    if (_currentState == State::None) {
        SetState(State::MapOverview);
    } else if (_currentState == State::MapOverview) {
        EnterMapOverview();
    }
    BindInputActions();
    GameScreenCanvas::Show();
}

// ExitMapOverview runs only if the map overview is current and the canvas is showing, so a second
// Hide does not undo the map's input and selection state again. The check has to come before the
// base Hide, which ends the showing.
void MatchIntroCanvas::Hide() {
    _inputBindings.Clear();
    if (_currentState == State::MapOverview && IsShowing()) {
        ExitMapOverview();
    }
    GameScreenCanvas::Hide();
}

// Switches pages: the new state is stored, only the matching page is made active, then the old map
// overview is left before the new page is entered. None matches no page and so hides them all.
// Asking for the current state does nothing, so an enter method is not run twice.
void MatchIntroCanvas::SetState(State state) {
    if (state == _currentState) {
        return;
    }
    _previousState = _currentState;
    _currentState = state;
    SetActive(_mapPage, state == State::MapOverview);
    SetActive(_loadoutPage, state == State::VirelLoadout);
    SetActive(_abilityPage, state == State::AbilitySelect);
    SetActive(_memoriaPage, state == State::MemoriaSelect);
    SetActive(_allyPage, state == State::AllySelect);
    if (_previousState == State::MapOverview) {
        ExitMapOverview();
    }
    switch (state) {
        case State::MapOverview: EnterMapOverview(); break;
        case State::VirelLoadout:
            // Coming back from a choice page, the button that led there is saved as the selection,
            // before RefreshSelection runs at the end. Coming from the map or the ally page saves
            // nothing here.
            if (_previousState == State::MemoriaSelect) {
                SaveSelection(_loadoutMemoria->gameObject());
            } else if (_previousState == State::AbilitySelect) {
                SaveSelection(_loadoutAbility->gameObject());
            }
            EnterVirelLoadout();
            break;
        case State::AbilitySelect:
            RefreshAbilitySelect();
            _abilityOrMemoriaViewed = true;
            break;
        case State::MemoriaSelect:
            RefreshMemoriaSelect();
            _abilityOrMemoriaViewed = true;
            break;
        case State::AllySelect: RefreshAllySelect(); break;
        case State::None: break;
    }
    // Last, because by now the page is active and its buttons have their states, which the choice
    // of a gamepad target depends on.
    RefreshSelection();
}

void MatchIntroCanvas::EnterMapOverview() {
    // With pawns already in Team1's list the match can start from the map; otherwise the way leads
    // through the loadout. A missing team manager counts as no pawns.
    const bool pawnsPlaced = kestrel::Service<TeamManager>::IsValid() &&
                             !kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team1).empty();
    SetShown(_mapStart, pawnsPlaced);
    SetShown(_mapLoadout, !pawnsPlaced);
    // Switched on afresh, the title widget plays its titles again.
    if (MatchTitleWidget* titles = _titleWidget.get()) {
        titles->gameObject()->SetActive(false);
        titles->gameObject()->SetActive(true);
    }
    _characterInfoGroup->SetActive(false);
    if (kestrel::Service<BoardManager>::IsValid()) {
        BoardManager* board = kestrel::Service<BoardManager>::Instance();
        // The subscription is kept in a member, so it lasts until ExitMapOverview resets it. The
        // selection is then cleared, so the map starts without a chosen pawn.
        _pawnSelected = board->OnPawnSelected.Subscribe([this](PawnHandler* pawn) { OnMapPawnSelected(pawn); });
        board->SetSelectedCharacter(nullptr);
    }
    VirelInput::OnMapOverviewShown();
}

// Undoes EnterMapOverview. The subscription is dropped before the selection is cleared, so that
// clearing it does not reach OnMapPawnSelected.
void MatchIntroCanvas::ExitMapOverview() {
    _pawnSelected.Reset();
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->SetSelectedCharacter(nullptr);
    }
    VirelInput::OnMapOverviewHidden();
}

// The pawn is read and handed to the profile before the fade begins, so a change of selection
// during the fade has no effect. With no pawn selected the press is ignored. The manager is looked
// up again inside the fade, as it may be gone by then.
void MatchIntroCanvas::OnCharacterInfoPressed() {
    const BoardManager* board = kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
    const PawnHandler* pawn = board != nullptr ? board->SelectedPawn() : nullptr;
    if (pawn == nullptr) {
        return;
    }
    MatchProfileCanvas::SetOverride(pawn->CharacterType, ShowThisScreenAgain, true);
    FadeThen([] {
        if (CanvasManager* canvases = MutableCanvases()) {
            canvases->ShowMatchProfileCanvas();
        }
    });
}

// Opens the profile of one ally; an empty slot, or a missing manager or profile canvas, makes it
// do nothing. SetOverride has to come before ShowCanvas so that the profile knows whom to show and
// how to return.
void MatchIntroCanvas::ShowAvatarInfo(CharacterTypes character) {
    CanvasManager* canvases = MutableCanvases();
    if (character == CharacterTypes::None || canvases == nullptr || canvases->MatchProfileCanvas() == nullptr) {
        return;
    }
    // The picks live only in this canvas, and the next Show reloads them from the save's lineup.
    // Without this step the picks made so far would be lost on the way back.
    ApplyLineup();
    MatchProfileCanvas::SetOverride(character, ShowThisScreenAgain, false);
    const std::vector<CharacterTypes> allies = GetAllies();
    // An ally's position in GetAllies is also the index of its button, which is saved as the
    // selection for the return.
    const auto index = static_cast<std::size_t>(std::find(allies.begin(), allies.end(), character) - allies.begin());
    if (index < _allyButtons.size()) {
        SaveSelection(_allyButtons[index]->Button->gameObject());
    }
    canvases->ShowCanvas(canvases->MatchProfileCanvas());
}

void MatchIntroCanvas::ShowAvatarInfo(bool left) {
    ShowAvatarInfo(left ? _selectedAllyLeft : _selectedAllyRight);
}

void MatchIntroCanvas::ViewAllyInfo(int allyIndex) {
    const std::vector<CharacterTypes> allies = GetAllies();
    if (allyIndex >= 0 && allyIndex < static_cast<int>(allies.size())) {
        ShowAvatarInfo(allies[allyIndex]);
    }
}

void MatchIntroCanvas::OnMapPawnSelected(PawnHandler* pawn) {
    if (pawn == nullptr) {
        _characterInfoGroup->SetActive(false);
        return;
    }
    _characterInfoGroup->SetActive(true);
    _characterInfoName->SetText(pawn->DisplayName);
    const CharacterDefAsset* definition = pawn->CharacterDefinition();
    _characterAvatar->Show(definition != nullptr ? definition->Avatar : std::string(), pawn->DisplayName);
    _healthPointsHandler->SetPoints(pawn->HP(), pawn->MaxHP(), true, pawn->PawnTeam);
    // Beyond this pawn's maximum nothing shows, whatever the pawn shown before had.
    for (int i = std::max(0, pawn->MaxHP()); i < static_cast<int>(_healthPointsHandler->Pips().size()); ++i) {
        // With a maximum of 5 and 8 pips, this handles indices 5, 6 and 7. Starting at max(0, ...)
        // keeps a negative maximum from indexing below the list.
        if (UICharacterPointPip* pip = _healthPointsHandler->Pips()[i].get(); pip != nullptr && pip->PipHidden() != nullptr) {
            pip->PipHidden()->SetActive(false);
        }
    }
    // The number is the pawn's maximum, not what it has left. Pawns with no action points or with
    // infinite ones get no disc.
    const bool showAP = pawn->MaxAP() > 0 && !pawn->HasInfiniteAP();
    _actionPointGroup->SetActive(showAP);
    _actionPointText->SetText(showAP ? std::to_string(pawn->MaxAP()) : std::string());
    const CanvasManager* canvases = Canvases();
    const AccessibilitySettings* settings = canvases != nullptr ? canvases->AccessibilitySettings() : nullptr;
    if (settings != nullptr) {
        // The disc's colour follows the chosen colour-blind preset: Team1 has one colour and any
        // other team gets the second. Without settings the disc keeps the colour it had.
        const AccessibilitySettings::ColorPresetData& preset = settings->GetColorBlindPreset(SettingsPref::ColorBlindPreset());
        _actionPointFill->SetColor(pawn->PawnTeam == Team::Team1 ? preset.team1APBgColor : preset.team2APBgColor);
    }
}

// Reads the whole page from the save at each entry, so choices made on the ability and memoria
// pages show up here without any notice from them. Without a ready save the page is left as it
// was.
void MatchIntroCanvas::EnterVirelLoadout() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return;
    }
    const CanvasManager* canvases = Canvases();
    const AbilityTypes ability = saves->VirelAbility();
    _abilityIcon->gameObject()->SetActive(ability != AbilityTypes::None);
    if (ability != AbilityTypes::None) {
        _abilityIcon->SetAbility(ability);
    }
    _abilityName->SetText(ability == AbilityTypes::None
                              ? std::string("-")
                              : LocalisedAbilityName(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability));
    const MemoriaTypes memoria = saves->VirelMemoria();
    // The memoria is set first, because the test below looks at the sprite that this call leaves
    // in the image.
    _memoriaIcon->SetMemoria(memoria);
    // No memoria, or one drawn without an icon: no empty square.
    _memoriaIcon->gameObject()->SetActive(memoria != MemoriaTypes::None && _memoriaIcon->image() != nullptr &&
                                          _memoriaIcon->image()->sprite() != nullptr);
    _memoriaName->SetText(memoria == MemoriaTypes::None
                              ? std::string("-")
                              : LocalisedMemoriaName(canvases != nullptr ? canvases->MemoriaDefinitions() : nullptr, memoria));
    // The memoria page can only be reached from here once at least one is acquired; merely
    // unlocked ones are not enough.
    SetShown(_loadoutMemoria, !saves->GetAcquiredVirelMemoria().empty());
    const bool allies = GetRequiredAllyCount() > 0;
    SetShown(_loadoutAlly, allies);
    SetShown(_loadoutStart, !allies);
    const bool abilityPip = !saves->GetAbilityNotifications().empty();
    const bool memoriaPip = !saves->GetMemoriaNotifications().empty();
    SetActive(_abilityPip, abilityPip);
    SetActive(_memoriaPip, memoriaPip);
    // Once set, the flag stays set until the next Show, even if a later entry finds no
    // notification.
    _abilityOrMemoriaPipActive = _abilityOrMemoriaPipActive || abilityPip || memoriaPip;
    _hpWidget->SetCharacter(CharacterTypes::Virel);
}

// ---- Lineup --------------------------------------------------------------------------------------------

int MatchIntroCanvas::GetRequiredAllyCount() const {
    // One start tile is the heroine's, so three tiles ask for two allies. A nightmare run can
    // lower this: with two playable characters it becomes min(2, 2 - 1) = 1. No level gives 0, and
    // an empty tile list gives -1, which is why callers test for "above 0" or "0 and below" rather
    // than for 0 itself.
    const MatchManager* match = Match();
    const LevelData* level = match != nullptr ? match->CurrentLevel() : nullptr;
    int required = level != nullptr ? static_cast<int>(level->PlayerStartTiles.size()) - 1 : 0;
    SaveGameManager* saves = Saves();
    if (saves != nullptr && saves->IsNightmareRun()) {
        if (const NightmareData* nightmare = saves->GetNightmareData()) {
            required = std::min(required, nightmare->PlayableCharacterCount() - 1);
        }
    }
    return required;
}

int MatchIntroCanvas::GetSelectedAllyCount() const {
    return (_selectedAllyLeft != CharacterTypes::None ? 1 : 0) + (_selectedAllyRight != CharacterTypes::None ? 1 : 0);
}

// The number of picks the player can really make: the required count, but no more than the allies
// still able to fight. With two required and one of two allies at 0 hit points the result is 1, so
// a single pick is enough to start. The outer max turns a required count of -1 into 0.
int MatchIntroCanvas::GetChoosableAllyCount() const {
    SaveGameManager* saves = Saves();
    int available = 0;
    if (saves != nullptr) {
        for (CharacterTypes ally : saves->Roster()) {
            if (ally != CharacterTypes::Virel && (!saves->IsNightmareRun() || NightmareHP(*saves, ally) > 0 ||
                                                  NightmareHP(*saves, ally) == -1)) {
                ++available;
            }
        }
    }
    return std::max(0, std::min(GetRequiredAllyCount(), available));
}

// Restores the picks from the save's lineup: the first ally goes to the left slot, the second to
// the right, and the heroine is skipped. Reading stops at the required count, so on a level for
// one ally a stored second one is left out.
void MatchIntroCanvas::LoadLineup() {
    _selectedAllyLeft = CharacterTypes::None;
    _selectedAllyRight = CharacterTypes::None;
    _mostRecentAdditionWasLeftSide = false;
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return;
    }
    const int required = GetRequiredAllyCount();
    int taken = 0;
    for (CharacterTypes entry : saves->Lineup()) {
        if (taken >= required) {
            break;
        }
        if (entry == CharacterTypes::Virel) {
            continue;
        }
        // A knocked-out ally leaves its slot empty but still uses up a place. With two required
        // and the first ally at 0 hit points, the left slot stays empty and the second ally goes
        // to the right.
        const bool knockedOut = saves->IsNightmareRun() && NightmareHP(*saves, entry) == 0;
        if (!knockedOut) {
            (taken == 0 ? _selectedAllyLeft : _selectedAllyRight) = entry;
        }
        ++taken;
    }
}

// Rewrites the save's lineup in place: the heroine first, then left, then right. LoadLineup reads
// it back in the same order. Empty slots leave no gap, so the list has one to three entries.
void MatchIntroCanvas::ApplyLineup() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return;
    }
    std::vector<CharacterTypes>& lineup = saves->Lineup();
    lineup.clear();
    lineup.push_back(CharacterTypes::Virel);
    if (_selectedAllyLeft != CharacterTypes::None) {
        lineup.push_back(_selectedAllyLeft);
    }
    if (_selectedAllyRight != CharacterTypes::None) {
        lineup.push_back(_selectedAllyRight);
    }
}

// The lineup must be in the save before the match starts. Going to None closes every page, leaves
// the map overview if it was open and makes the next Show begin at the map again.
void MatchIntroCanvas::StartMatch() {
    ApplyLineup();
    SetState(State::None);
    if (MatchManager* match = Match()) {
        match->StartMatch();
    }
    AnalyticsService::SendLoadoutExit(_abilityOrMemoriaViewed, _abilityOrMemoriaChanged, _abilityOrMemoriaPipActive,
                                      _hadChoiceForAlly, _allyChanged);
}

// ---- Selection pages -----------------------------------------------------------------------------------

std::vector<AbilityTypes> MatchIntroCanvas::GetAbilities() const {
    SaveGameManager* saves = Saves();
    return saves != nullptr ? saves->GetAcquiredVirelAbilities() : std::vector<AbilityTypes>{};
}

// Acquired memoria come first, then the unlocked ones not already in the list. Refreshing and
// selecting both index into this list, so its order must be the same for both.
std::vector<MemoriaTypes> MatchIntroCanvas::GetMemoria() const {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return {};
    }
    std::vector<MemoriaTypes> list = saves->GetAcquiredVirelMemoria();
    for (MemoriaTypes memoria : saves->GetUnlockedVirelMemoria()) {
        if (!Contains(list, memoria)) {
            list.push_back(memoria);
        }
    }
    return list;
}

// The roster comes first, followed by the known allies that are not in it, so roster members take
// the first buttons and the others fill the places after them.
std::vector<CharacterTypes> MatchIntroCanvas::GetAllies() const {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return {};
    }
    std::vector<CharacterTypes> list = saves->Roster();
    if (const CharacterDefinitionList* characters = Characters()) {
        for (CharacterTypes ally : characters->AllAllies()) {
            if (!Contains(list, ally)) {
                list.push_back(ally);
            }
        }
    }
    return list;
}

// Redraws every ability button from the save; SelectAbility calls it again after each pick. A
// button past the end of the list, or without a ready save, is emptied completely, so nothing
// remains from an earlier, longer list.
void MatchIntroCanvas::RefreshAbilitySelect() {
    SaveGameManager* saves = Saves();
    const std::vector<AbilityTypes> abilities = GetAbilities();
    const CanvasManager* canvases = Canvases();
    for (int i = 0; i < kAbilityButtonCount; ++i) {
        AbilitySelectButton& choice = *_abilityButtons[i];
        const bool shown = i < static_cast<int>(abilities.size()) && saves != nullptr;
        choice.Button->SetInteractable(shown);
        SetActive(choice.HiddenContent, !shown);
        for (const engine::Ref<AbilityMemoriaIcon>& icon : choice.Icons) {
            SetActive(engine::Ref<engine::GameObject>(icon ? icon->gameObject() : nullptr), shown);
        }
        if (!shown) {
            SetActive(choice.SelectedContent, false);
            SetActive(choice.AvailableContent, false);
            SetActive(choice.Notification, false);
            choice.Label->SetText("");
            for (const engine::Ref<engine::ui::Image>& mastery : choice.MasteryIndicators) {
                if (mastery) {
                    mastery->SetFillAmount(0.0f);
                }
            }
            continue;
        }
        const AbilityTypes ability = abilities[i];
        const bool equipped = ability == saves->VirelAbility();
        choice.Label->SetText(LocalisedAbilityName(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability));
        SetActive(choice.SelectedContent, equipped);
        SetActive(choice.AvailableContent, !equipped);
        SetActive(choice.Notification, Contains(saves->GetAbilityNotifications(), ability));
        for (const engine::Ref<AbilityMemoriaIcon>& icon : choice.Icons) {
            if (icon) {
                icon->SetAbility(ability);
            }
        }
        unsigned current = 0;
        unsigned target = 0;
        saves->GetMasteryData(ability, current, target);
        // 3 of 4 gives 0.75, and 5 of 4 is capped at 1. A target of 0 would divide by zero and
        // counts as no progress.
        const float mastery = target == 0 ? 0.0f : std::min(static_cast<float>(current) / static_cast<float>(target), 1.0f);
        for (const engine::Ref<engine::ui::Image>& indicator : choice.MasteryIndicators) {
            if (indicator) {
                indicator->SetFillAmount(mastery);
            }
        }
    }
}

// An index without an ability behind it, or no ready save, is ignored. The new ability is stored
// first, because RefreshAbilitySelect asks the save which one is equipped. The page stays open, so
// the player can pick again.
void MatchIntroCanvas::SelectAbility(int abilityIndex) {
    SaveGameManager* saves = Saves();
    const std::vector<AbilityTypes> abilities = GetAbilities();
    if (saves == nullptr || abilityIndex < 0 || abilityIndex >= static_cast<int>(abilities.size())) {
        return;
    }
    saves->SetVirelAbility(abilities[abilityIndex]);
    const CanvasManager* canvases = Canvases();
    if (const std::optional<UIAbilityDescription> description =
            AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, abilities[abilityIndex])) {
        PlaySound(description->uiSound);
    }
    RefreshAbilitySelect();
    _abilityOrMemoriaChanged = true;
}

// Unlike abilities, a listed memoria may be unlocked but not owned: it shows its name and locked
// mark and cannot be pressed.
void MatchIntroCanvas::RefreshMemoriaSelect() {
    SaveGameManager* saves = Saves();
    const std::vector<MemoriaTypes> memoria = GetMemoria();
    const CanvasManager* canvases = Canvases();
    for (int i = 0; i < kMemoriaButtonCount; ++i) {
        MemoriaSelectButton& choice = *_memoriaButtons[i];
        const bool shown = i < static_cast<int>(memoria.size()) && saves != nullptr;
        SetActive(choice.HiddenContent, !shown);
        if (!shown) {
            // A place beyond the list keeps its locked mark as it was.
            choice.Button->SetInteractable(false);
            SetActive(choice.SelectedContent, false);
            SetActive(choice.AvailableContent, false);
            SetActive(choice.Notification, false);
            choice.Label->SetText("");
            for (const engine::Ref<MemoriaIcon>& icon : choice.Icons) {
                SetActive(engine::Ref<engine::GameObject>(icon ? icon->gameObject() : nullptr), false);
            }
            continue;
        }
        // Worn implies owned, so a listed entry is in exactly one of three looks: selected,
        // available or locked.
        const bool owned = Contains(saves->GetAcquiredVirelMemoria(), memoria[i]);
        const bool worn = owned && memoria[i] == saves->VirelMemoria();
        choice.Button->SetInteractable(owned);
        choice.Label->SetText(LocalisedMemoriaName(canvases != nullptr ? canvases->MemoriaDefinitions() : nullptr, memoria[i]));
        SetActive(choice.SelectedContent, worn);
        SetActive(choice.AvailableContent, owned && !worn);
        SetActive(choice.LockedContent, !owned);
        SetActive(choice.Notification, Contains(saves->GetMemoriaNotifications(), memoria[i]));
        for (const engine::Ref<MemoriaIcon>& icon : choice.Icons) {
            if (MemoriaIcon* shownIcon = icon.get()) {
                shownIcon->SetMemoria(memoria[i]);
                shownIcon->gameObject()->SetActive(shownIcon->image() != nullptr && shownIcon->image()->sprite() != nullptr);
            }
        }
    }
}

// Works like SelectAbility: the save is changed first, then comes the redraw that reads it.
void MatchIntroCanvas::SelectMemoria(int memoriaIndex) {
    SaveGameManager* saves = Saves();
    const std::vector<MemoriaTypes> memoria = GetMemoria();
    if (saves == nullptr || memoriaIndex < 0 || memoriaIndex >= static_cast<int>(memoria.size())) {
        return;
    }
    // A memoria unlocked in an earlier run but not acquired in this one is shown, not worn.
    if (!Contains(saves->GetAcquiredVirelMemoria(), memoria[memoriaIndex])) {
        return;
    }
    saves->SetVirelMemoria(memoria[memoriaIndex]);
    RefreshMemoriaSelect();
    _abilityOrMemoriaChanged = true;
}

// Redraws the ally buttons, both slots and the start button from the picks and the save. The picks
// must be changed before it is called, as ToggleAlly does, since the slots are only updated here.
void MatchIntroCanvas::RefreshAllySelect() {
    SaveGameManager* saves = Saves();
    const std::vector<CharacterTypes> allies = GetAllies();
    const int required = GetRequiredAllyCount();
    // Start opens once the picks reach the number that can be made, not the required number, so a
    // run with too few able allies is not stuck.
    _allyStart->SetInteractable(GetSelectedAllyCount() == GetChoosableAllyCount());
    SetActive(_backgroundEmptyRight, required == 2);
    const CharacterDefinitionList* characters = Characters();
    for (int i = 0; i < kAllyButtonCount; ++i) {
        AllySelectButton& choice = *_allyButtons[i];
        const bool listed = i < static_cast<int>(allies.size()) && saves != nullptr;
        if (!listed) {
            // A place for allies still to come.
            choice.Button->SetInteractable(false);
            SetActive(choice.AvailableContent, false);
            SetActive(choice.SelectedContent, false);
            SetActive(choice.HiddenContent, false);
            SetActive(choice.NightmareKO, false);
            SetActive(choice.FutureContent, true);
            SetShown(choice.InfoButton, false);
            choice.Label->SetText("");
            choice.Portrait->gameObject()->SetActive(false);
            continue;
        }
        const CharacterTypes ally = allies[i];
        const bool inRoster = Contains(saves->Roster(), ally);
        const int hp = NightmareHP(*saves, ally);
        // Outside a nightmare run, being in the roster is enough. Inside one, 3 hit points or a
        // missing entry (-1) make an ally available, while 0 makes it knocked out.
        const bool available = inRoster && (!saves->IsNightmareRun() || hp > 0 || hp == -1);
        const bool knockedOut = inRoster && saves->IsNightmareRun() && hp == 0;
        const bool selected = ally == _selectedAllyLeft || ally == _selectedAllyRight;
        choice.Button->SetInteractable(available);
        choice.Label->SetText(inRoster ? CharacterName(ally) : std::string());
        const CharacterDefAsset* definition = characters != nullptr ? characters->GetCharacter(ally) : nullptr;
        // An ally not in the roster keeps its place but shows neither name nor portrait, so the
        // player sees that it exists and not who it is.
        choice.Portrait->gameObject()->SetActive(inRoster);
        choice.Portrait->Show(definition != nullptr ? definition->AvatarSmall : std::string(), CharacterName(ally));
        SetActive(choice.SelectedContent, selected);
        SetActive(choice.AvailableContent, available && !selected);
        SetActive(choice.HiddenContent, !available && !knockedOut);
        SetActive(choice.NightmareKO, saves->IsNightmareRun() && !available && knockedOut);
        SetActive(choice.FutureContent, false);
        SetShown(choice.InfoButton, inRoster);
    }
    SetAllyDisplay(_selectedAllyLeft, _avatarLeft.get(), _backGroundLeft.get());
    SetAllyDisplay(_selectedAllyRight, _avatarRight.get(), _backGroundRight.get());
    _slotLeft->SetText(_selectedAllyLeft != CharacterTypes::None ? CharacterName(_selectedAllyLeft) : std::string());
    _slotRight->SetText(_selectedAllyRight != CharacterTypes::None ? CharacterName(_selectedAllyRight) : std::string());
    SetShown(_slotInfoLeft, _selectedAllyLeft != CharacterTypes::None);
    SetShown(_slotInfoRight, _selectedAllyRight != CharacterTypes::None);
    // Set only here, so it stays false in a showing that never opened the ally page.
    _hadChoiceForAlly = required > 0 && saves != nullptr && required < static_cast<int>(saves->Roster().size());
    _hpWidgetLeft->SetCharacter(_selectedAllyLeft);
    _hpWidgetRight->SetCharacter(_selectedAllyRight);
}

// Only the disc's image is disabled, not its object. The portrait is a child object and is
// switched by itself, so a null for either argument still leaves the other handled.
void MatchIntroCanvas::SetAllyDisplay(CharacterTypes character, CharacterPortrait* avatar, engine::ui::Image* background) {
    const bool filled = character != CharacterTypes::None;
    if (background != nullptr) {
        background->SetEnabled(filled);
    }
    if (avatar == nullptr) {
        return;
    }
    avatar->gameObject()->SetActive(filled);
    if (filled) {
        const CharacterDefinitionList* characters = Characters();
        const CharacterDefAsset* definition = characters != nullptr ? characters->GetCharacter(character) : nullptr;
        avatar->Show(definition != nullptr ? definition->Illustration : std::string(), CharacterName(character));
    }
}

// Pressing a picked ally removes it, from whichever side it is on; pressing another adds it or
// lets it replace one. Allies outside the roster are refused here, whatever state their button is
// in.
void MatchIntroCanvas::ToggleAlly(int allyIndex) {
    SaveGameManager* saves = Saves();
    const std::vector<CharacterTypes> allies = GetAllies();
    if (saves == nullptr || allyIndex < 0 || allyIndex >= static_cast<int>(allies.size()) ||
        !Contains(saves->Roster(), allies[allyIndex])) {
        return;
    }
    const CharacterTypes ally = allies[allyIndex];
    if (ally == _selectedAllyLeft) {
        _selectedAllyLeft = CharacterTypes::None;
    } else if (ally == _selectedAllyRight) {
        _selectedAllyRight = CharacterTypes::None;
    } else {
        const int required = GetRequiredAllyCount();
        if (required <= 0) {
            return;
        }
        bool left = false;
        // With one place the pick goes left and replaces what was there.
        if (required == 1) {
            left = true;
        } else if (GetSelectedAllyCount() >= required) {
            // With both slots full, the side that was not filled last gives way. After A went left
            // and B right, C replaces A on the left, and the next pick D replaces B on the right.
            // Straight after LoadLineup the flag is false, so the left side is replaced first.
            left = !_mostRecentAdditionWasLeftSide;
        } else {
            left = _selectedAllyLeft == CharacterTypes::None;
        }
        (left ? _selectedAllyLeft : _selectedAllyRight) = ally;
        _mostRecentAdditionWasLeftSide = left;
        const CharacterDefinitionList* characters = Characters();
        const CharacterDefAsset* definition = characters != nullptr ? characters->GetCharacter(ally) : nullptr;
        // The pick's voice answers on the side it went to.
        if (definition != nullptr && definition->characterSelect.IsValid() && kestrel::Service<AudioManager>::IsValid()) {
            // The switch selects the character's voice for the event, so it has to be set before
            // the event is played.
            kestrel::Service<AudioManager>::Instance()->SetSwitch(definition->characterSelect);
            PlaySound(left ? _characterSelectLeft : _characterSelectRight);
        }
    }
    RefreshAllySelect();
    _allyChanged = true;
}

// Steps one page back: choice pages to the heroine's page, that page to the map. On the map there
// is nothing further back here, so the call does nothing.
void MatchIntroCanvas::OnNavigateBack() {
    switch (_currentState) {
        case State::VirelLoadout:
            PlaySound(_openMap);
            FadeToState(State::MapOverview);
            break;
        case State::AbilitySelect:
        case State::MemoriaSelect:
            PlaySound(_menuConfirm);
            FadeToState(State::VirelLoadout);
            break;
        case State::AllySelect:
            PlaySound(_menuBack);
            FadeToState(State::VirelLoadout);
            break;
        default: break;
    }
}

// Without an audio manager sounds are dropped silently, so callers need no check.
void MatchIntroCanvas::PlaySound(const engine::AudioEvent& sound) {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(sound);
    }
}

// Clearing first keeps repeated Shows from stacking subscriptions, with which one press would run
// a handler several times. The bindings stay active on every page, so each handler checks
// _currentState itself.
void MatchIntroCanvas::BindInputActions() {
    _inputBindings.Clear();
    VirelInputActions* actions = VirelInput::Actions();
    if (actions == nullptr) {
        return;
    }
    auto bind = [this](engine::InputAction* action, void (MatchIntroCanvas::*handler)()) {
        if (action != nullptr) {
            _inputBindings += action->performed().SubscribePersistent(
                [this, handler](const engine::InputAction::CallbackContext&) { (this->*handler)(); });
        }
    };
    bind(actions->Match().Confirm(), &MatchIntroCanvas::OnMatchConfirm);
    bind(actions->Match().Pause(), &MatchIntroCanvas::OnMatchPause);
    bind(actions->Menu().ButtonTertiary(), &MatchIntroCanvas::OnButtonTertiary);
    bind(actions->Menu().ButtonSecondary(), &MatchIntroCanvas::OnButtonSecondary);
}

// Does what the visible button on the map would do. The start flag is checked because the state is
// still MapOverview while the starting fade runs.
void MatchIntroCanvas::OnMatchConfirm() {
    if (_currentState != State::MapOverview || _starting) {
        return;
    }
    // EnterMapOverview has shown one of the two buttons, and which one is active decides here, so
    // the rule about placed pawns lives in one place.
    if (_mapLoadout && _mapLoadout->gameObject()->activeSelf()) {
        PlaySound(_progressToLoadout);
        if (kestrel::Service<AudioManager>::IsValid()) {
            kestrel::Service<AudioManager>::Instance()->PlayPauseEvent();
        }
        FadeToState(State::VirelLoadout);
    } else {
        FadeToStart();
    }
}

void MatchIntroCanvas::OnMatchPause() {
    CanvasManager* canvases = MutableCanvases();
    if (_currentState == State::MapOverview && canvases != nullptr && canvases->PauseMenuCanvas() != nullptr) {
        canvases->ShowPauseMenu();
    }
}

// A shortcut to the map from the two pages that have a map button of their own.
void MatchIntroCanvas::OnButtonTertiary() {
    if (_currentState != State::VirelLoadout && _currentState != State::AllySelect) {
        return;
    }
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlayUnpauseEffect();
    }
    PlaySound(_openMap);
    FadeToState(State::MapOverview);
}

void MatchIntroCanvas::OnButtonSecondary() {
    if (_currentState != State::AllySelect) {
        return;
    }
    // The ally whose button holds the selection (a gamepad's focus), else the left slot's.
    const engine::EventSystem* events = engine::EventSystem::current();
    const engine::GameObject* selected = events != nullptr ? events->currentSelectedGameObject() : nullptr;
    if (selected == nullptr) {
        return;
    }
    const std::vector<CharacterTypes> allies = GetAllies();
    for (std::size_t i = 0; i < _allyButtons.size() && i < allies.size(); ++i) {
        if (_allyButtons[i]->Button && _allyButtons[i]->Button->gameObject() == selected) {
            const int index = static_cast<int>(i);
            FadeThen([this, index] { ViewAllyInfo(index); });
            return;
        }
    }
}

// Picks the object a gamepad should start on, from the current page; null means this canvas names
// none. The map overview falls under the default and names none.
engine::GameObject* MatchIntroCanvas::GetGamepadNavigationObjectToSelect() {
    switch (_currentState) {
        case State::VirelLoadout:
            // Only one of the two is shown, and activeInHierarchy also needs the page to be
            // active, so SetState switches the page before it refreshes the selection.
            return _loadoutStart->gameObject()->activeInHierarchy() ? _loadoutStart->gameObject() : _loadoutAlly->gameObject();
        case State::AllySelect:
            // While picks are missing the focus goes to the first ally button, afterwards to the
            // start button, which is interactable exactly when the counts are equal.
            return GetSelectedAllyCount() < GetChoosableAllyCount() ? _allyButtons[0]->Button->gameObject()
                                                                   : _allyStart->gameObject();
        case State::AbilitySelect: {
            // The equipped ability's button; none when it is not listed or has no button.
            const SaveGameManager* saves = Saves();
            const std::vector<AbilityTypes> abilities = GetAbilities();
            // Without a save the search is replaced by end(), so the test below catches both a
            // missing save and an ability that is not found.
            const auto at = saves != nullptr ? std::find(abilities.begin(), abilities.end(), saves->VirelAbility()) : abilities.end();
            const auto index = static_cast<std::size_t>(at - abilities.begin());
            return at != abilities.end() && index < _abilityButtons.size() ? _abilityButtons[index]->Button->gameObject() : nullptr;
        }
        case State::MemoriaSelect: {
            const SaveGameManager* saves = Saves();
            const std::vector<MemoriaTypes> memoria = GetMemoria();
            const auto at = saves != nullptr ? std::find(memoria.begin(), memoria.end(), saves->VirelMemoria()) : memoria.end();
            const auto index = static_cast<std::size_t>(at - memoria.begin());
            // The list may be longer than the set of buttons, so the index is checked against the
            // buttons too.
            return at != memoria.end() && index < _memoriaButtons.size() ? _memoriaButtons[index]->Button->gameObject() : nullptr;
        }
        default: return nullptr;
    }
}

} // namespace virel
