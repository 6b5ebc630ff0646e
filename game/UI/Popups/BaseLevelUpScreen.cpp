/*
 * Shows what a character gained at a level, using one of three panels laid over the same spot:
 * stat, memoria or ability. Show looks the character up through the save manager, hides the panels
 * left from last time, asks the definition for the level's reward and opens the panel that fits
 * its type. The ability panel runs as a coroutine, because it swaps its icon for the video area
 * after a pause. _currentAbility links that coroutine to RefreshText, which rewrites the
 * description when the input device changes. A caller can wait on WaitForClose until the popup is
 * done.
 */
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Popups/BaseLevelUpScreen.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BaseLevelUpScreen);

namespace {

// Tints for the round disc behind each panel's icon; the ability tint also colours the video
// frame.
const engine::Color kStatColor{0.36f, 0.80f, 0.47f, 1.0f};
const engine::Color kMemoriaColor{0.93f, 0.20f, 0.55f, 1.0f};
const engine::Color kAbilityColor{0.45f, 0.40f, 0.95f, 1.0f};

// Gives null when no canvas manager is running; the lookups below then find no definition and the
// texts come out empty.
CanvasManager* Canvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}

} // namespace

void BaseLevelUpScreen::Serialize(engine::Archive& archive) {
    CustomPopUpCanvas::Serialize(archive);
    archive.Field("_abilityUnlockWaitBeforeVideo", _abilityUnlockWaitBeforeVideo);
    archive.Field("_playAllyMemoriaVO", _playAllyMemoriaVO);
    archive.Field("_abilityUnlocked", _abilityUnlocked);
    archive.Field("_statUnlocked", _statUnlocked);
    archive.Field("_memoriaUnlocked", _memoriaUnlocked);
    archive.Field("_hpBonusTitle", _hpBonusTitle);
    archive.Field("_hpBonusDescription", _hpBonusDescription);
    archive.Field("_movementRangeBonusTitle", _movementRangeBonusTitle);
    archive.Field("_movementRangeBonusDescription", _movementRangeBonusDescription);
    archive.Field("_hpIcon", _hpIcon);
    archive.Field("_movementIcon", _movementIcon);
}

// Builds before the base class wakes. Show builds too, for a popup that is filled before it has
// woken.
void BaseLevelUpScreen::Awake() {
    BuildWidgets();
    CustomPopUpCanvas::Awake();
}

// Creates the whole layout in code, once. The reward panels start hidden; the header is left empty
// here for a derived screen to fill.
void BaseLevelUpScreen::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::Image* body = ScreenBuilder::PopupPanel(transform(), {820.0f, 600.0f});
    _body = body->gameObject();
    _header = ScreenBuilder::Element("Header", body->transform(), {0.5f, 1.0f}, {0.0f, -70.0f}, {780.0f, 110.0f})
                  ->gameObject();

    // Makes a hidden panel in the middle of the body with a round disc at its left, and returns
    // both. The panels take the same place, so no more than one should be active at a time.
    auto rewardPanel = [&](const char* name, const engine::Color& color) {
        engine::ui::Image* panel =
            ScreenBuilder::Panel(name, body->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 300.0f},
                                 engine::Color{0.17f, 0.20f, 0.28f, 1.0f});
        engine::ui::Image* icon = ScreenBuilder::Panel("Icon", panel->transform(), {0.0f, 0.5f}, {30.0f, 0.0f},
                                                       {160.0f, 160.0f}, color, "Interface/Circle");
        icon->SetType(engine::ui::Image::Type::Simple);
        panel->gameObject()->SetActive(false);
        return std::make_pair(panel, icon);
    };
    // Text starts at x 210: the disc covers 30 to 190, which leaves a gap of 20. With a width of
    // 520 it ends at 730, inside the 760-wide panel.
    auto textRow = [](const char* name, engine::Transform* parent, float y, float height, float size, bool wrap) {
        engine::ui::RectTransform* row = ScreenBuilder::Element(name, parent, {0.0f, 1.0f}, {210.0f, y}, {520.0f, height});
        return ScreenBuilder::Label("Text", row->transform(), size, engine::TextAlignment::Left, wrap);
    };

    auto [stat, statIcon] = rewardPanel("StatPanel", kStatColor);
    _statPanel = stat->gameObject();
    // The stat's symbol on its disc.
    _statIcon = ScreenBuilder::Panel("Symbol", statIcon->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {96.0f, 96.0f},
                                     engine::Color::White(), "Interface/HP");
    _statIcon->SetType(engine::ui::Image::Type::Simple);
    // ShowStatPanel swaps in other sprites, and keeping the aspect stops them from being stretched
    // to the square.
    _statIcon->SetPreserveAspect(true);
    _statTitle = textRow("Title", stat->transform(), -40.0f, 60.0f, 34.0f, false);
    _statDescription = textRow("Description", stat->transform(), -110.0f, 150.0f, 24.0f, true);

    auto [memoria, memoriaIcon] = rewardPanel("MemoriaPanel", kMemoriaColor);
    _memoriaPanel = memoria->gameObject();
    // This panel holds three blocks in its 300 height: title from 24 to 80, description from 84 to
    // 174 and speech bubble from 184 to 284. Making one taller means moving those below it.
    _memoriaTitle = textRow("Title", memoria->transform(), -24.0f, 56.0f, 34.0f, false);
    _memoriaDescription = textRow("Description", memoria->transform(), -84.0f, 90.0f, 22.0f, true);
    engine::ui::Image* bubble = ScreenBuilder::Panel("SpeechBubble", memoria->transform(), {0.0f, 1.0f},
                                                     {210.0f, -184.0f}, {520.0f, 100.0f},
                                                     engine::Color{0.95f, 0.93f, 0.88f, 1.0f});
    _memoriaSpeechBubble = bubble->gameObject();
    _memoriaStory = ScreenBuilder::Label("Story", bubble->transform(), 20.0f, engine::TextAlignment::Left, true);
    // Dark text, because the bubble is light, unlike the panel around it.
    _memoriaStory->SetColor(engine::Color{0.12f, 0.12f, 0.16f, 1.0f});

    auto [ability, abilityIcon] = rewardPanel("AbilityPanel", kAbilityColor);
    _abilityPanel = ability->gameObject();
    _abilityIconRoot = abilityIcon->gameObject();
    engine::ui::Image* unlockedIcon = ScreenBuilder::Panel("AbilityIcon", abilityIcon->transform(), {0.5f, 0.5f},
                                                           {0.0f, 0.0f}, {112.0f, 112.0f}, engine::Color::White(),
                                                           "Interface/White");
    unlockedIcon->SetType(engine::ui::Image::Type::Simple);
    unlockedIcon->SetPreserveAspect(true);
    _unlockedAbilityIcon = AbilityMemoriaIcon::ForAbilities(unlockedIcon);
    _abilityName = textRow("Name", ability->transform(), -40.0f, 60.0f, 34.0f, false);
    // The video area covers x 20 to 200, over the disc and just short of the text at 210.
    // AbilityPanelRoutine therefore shows either the disc or this area, not both.
    engine::ui::RectTransform* video =
        ScreenBuilder::Element("Video", ability->transform(), {0.0f, 0.5f}, {20.0f, 0.0f}, {180.0f, 180.0f});
    auto* videoFrame = video->gameObject()->AddComponent<engine::ui::Image>();
    videoFrame->SetSprite("Interface/Panel");
    videoFrame->SetType(engine::ui::Image::Type::Sliced);
    videoFrame->SetColor(kAbilityColor);
    // The frame is decoration, so it is kept from catching presses.
    videoFrame->SetRaycastTarget(false);
    _abilityVideoRoot = video->gameObject();
    _abilityVideoRoot->SetActive(false);
    _abilityDescription = textRow("Description", ability->transform(), -110.0f, 150.0f, 24.0f, true);

    _nextButton = ScreenBuilder::Button("NextButton", body->transform(), {0.5f, 0.0f}, {0.0f, 36.0f}, {280.0f, 80.0f},
                                        engine::LocalizedString{"MenusTable", "next"}, 30.0f);
}

void BaseLevelUpScreen::OnEnable() {
    CustomPopUpCanvas::OnEnable();
    // The description is fetched again when the player changes input device. The listener lasts
    // only while the popup is enabled.
    VirelInput::InputDeviceModeChanged().Add(this, [this] { RefreshText(); });
}

void BaseLevelUpScreen::OnDisable() {
    CustomPopUpCanvas::OnDisable();
    VirelInput::InputDeviceModeChanged().RemoveAll(this);
}

// Returns the popup to showing nothing, so a second Show doesn't leave two panels up.
void BaseLevelUpScreen::HideRewardPanels() {
    for (engine::GameObject* panel : {_abilityPanel.get(), _statPanel.get(), _memoriaPanel.get()}) {
        if (panel != nullptr) {
            panel->SetActive(false);
        }
    }
    // The bubble keeps its own active flag inside the memoria panel, so hiding the panel alone
    // would leave it set for the next character.
    if (_memoriaSpeechBubble) {
        _memoriaSpeechBubble->SetActive(false);
    }
    _shownPanel = Panel::None;
    // With no current ability, RefreshText does nothing when the input device changes during a
    // stat or memoria reward.
    _currentAbility = AbilityTypes::None;
}

// The level argument, not the one in the progression, decides which reward is shown. With no save
// manager, definition or reward, the panels stay hidden and the popup shows only its frame.
void BaseLevelUpScreen::Show(const CharacterProgressionResult& progression, int level) {
    BuildWidgets();
    RegisterCloseEvent([this] { NextButton(); });
    const SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    // Stored rather than kept local because ReachedMaxLevel reads it too, so that gives a useful
    // answer only after Show.
    _characterDefinition = saves != nullptr ? saves->GetCharacterDefinition(progression.Character) : nullptr;
    _characterType = progression.Character;
    HideRewardPanels();
    CharacterLevelReward reward;
    if (_characterDefinition == nullptr || !_characterDefinition->TryGetRewardForReachingLevel(level, reward)) {
        return;
    }
    switch (reward.Type) {
    case RewardTypes::HPBonus:
    case RewardTypes::MovementRangeBonus:
    case RewardTypes::ThrowRangeBonus: ShowStatPanel(reward); break;
    case RewardTypes::MemoriaUnlock:
    case RewardTypes::MemoriaGiftToVirel: ShowMemoriaPanel(reward); break;
    case RewardTypes::AbilityUnlock:
        // This panel changes over time, so it runs as a coroutine on this object while Show
        // returns.
        _abilityRoutine = StartCoroutine(AbilityPanelRoutine(reward.GetAbilityUnlock()));
        break;
    case RewardTypes::None: break;
    }
}

// Takes the title, text and symbol from the designer fields that match the bonus.
void BaseLevelUpScreen::ShowStatPanel(const CharacterLevelReward& reward) {
    _statPanel->SetActive(true);
    _shownPanel = Panel::Stat;
    // A throw-range bonus keeps the panel's designed content.
    if (reward.Type == RewardTypes::MovementRangeBonus) {
        _statTitle->SetText(_movementRangeBonusTitle.GetLocalizedString());
        _statDescription->SetText(_movementRangeBonusDescription.GetLocalizedString());
        _statIcon->SetSprite(_movementIcon);
    } else if (reward.Type == RewardTypes::HPBonus) {
        _statTitle->SetText(_hpBonusTitle.GetLocalizedString());
        _statDescription->SetText(_hpBonusDescription.GetLocalizedString());
        _statIcon->SetSprite(_hpIcon);
    }
    // Played for every kind of stat bonus, throw range included.
    _statUnlocked.Post(gameObject());
}

// Fills the panel from the memoria's definition. Virel also gets the story in a speech bubble; for
// an ally the bubble is hidden and its text emptied.
void BaseLevelUpScreen::ShowMemoriaPanel(const CharacterLevelReward& reward) {
    _memoriaPanel->SetActive(true);
    _shownPanel = Panel::Memoria;
    const MemoriaTypes memoria = reward.GetMemoriaUnlock();
    // A reward that names no memoria has nothing to show, so the popup takes the close button's
    // path at once, before any text is set or sound played.
    if (memoria == MemoriaTypes::None) {
        OnCloseButtonClicked();
        return;
    }
    const CanvasManager* canvases = Canvases();
    const MemoriaDefinitions* definitions = canvases != nullptr ? canvases->MemoriaDefinitions() : nullptr;
    const MemoriaDefinition* definition = definitions != nullptr ? definitions->GetMemoria(memoria) : nullptr;
    const bool heroine = _characterType == CharacterTypes::Virel;
    // A missing definition gives empty strings, so the texts of an earlier memoria don't remain.
    _memoriaTitle->SetText(definition != nullptr ? definition->Name.GetLocalizedString() : std::string());
    _memoriaDescription->SetText(definition != nullptr ? definition->GameplayDescription.GetLocalizedString()
                                                       : std::string());
    _memoriaSpeechBubble->SetActive(heroine);
    _memoriaStory->SetText(heroine && definition != nullptr ? definition->Narative.GetLocalizedString() : std::string());
    _memoriaUnlocked.Post(gameObject());
    // The general unlock sound above plays regardless. The memoria's own sound plays for Virel,
    // and for an ally only when _playAllyMemoriaVO is on.
    if (definition != nullptr && (heroine || _playAllyMemoriaVO)) {
        definition->uiSound.Post(gameObject());
    }
}

// Shows the ability's icon with its name and description, waits _abilityUnlockWaitBeforeVideo
// seconds, then puts the video area in the icon's place. The texts stay up throughout.
engine::Routine BaseLevelUpScreen::AbilityPanelRoutine(AbilityTypes ability) {
    _abilityPanel->SetActive(true);
    _shownPanel = Panel::Ability;
    const CanvasManager* canvases = Canvases();
    const std::optional<UIAbilityDescription> description =
        AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, ability);
    // The ability's own sound needs both a description and a running team manager; the general
    // unlock sound further down needs neither.
    if (kestrel::Service<TeamManager>::IsValid() && description) {
        description->uiSound.Post(gameObject());
    }
    // Must be set before RefreshText is called below, which returns early while the ability is
    // None and would leave the description unwritten.
    _currentAbility = ability;
    _abilityName->SetText(description ? description->abilityName.GetLocalizedString() : std::string());
    _unlockedAbilityIcon->SetAbility(ability);
    RefreshText();
    _abilityUnlocked.Post(gameObject());
    // An earlier run ended with the icon hidden and the video area shown, so both are put back
    // before the wait.
    _abilityIconRoot->SetActive(true);
    _abilityVideoRoot->SetActive(false);
    co_await engine::WaitForSeconds{_abilityUnlockWaitBeforeVideo};
    _abilityIconRoot->SetActive(false);
    _abilityVideoRoot->SetActive(true);
}

// Looks the description up again on each call instead of keeping it, so the text is fetched anew
// after a change of input device. An ability that isn't found empties the text.
void BaseLevelUpScreen::RefreshText() {
    if (_currentAbility == AbilityTypes::None || !_abilityDescription) {
        return;
    }
    const CanvasManager* canvases = Canvases();
    const std::optional<UIAbilityDescription> description =
        AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, _currentAbility);
    _abilityDescription->SetText(description ? description->GetAbilityDescription() : std::string());
}

// Finishes once _close is set. The Ref lives in the coroutine's own frame, so the reference
// captured below stays valid for the whole wait.
engine::Routine BaseLevelUpScreen::WaitForClose() {
    engine::Ref<BaseLevelUpScreen> self(this);
    // A popup destroyed without a close (its scene gone) counts as closed, so no waiter hangs. The lambda
    // captures by reference: this compiler destroys a co_await operand's temporaries twice, which would
    // give back a counted handle twice.
    co_await engine::WaitUntil([&self] { return !self || self->_close; });
}

// True at or above the top level: with a top level of 5, levels 5 and 6 pass and 4 doesn't.
// Without a definition it is false. The ally screen uses it to choose between its two memoria
// lines.
bool BaseLevelUpScreen::ReachedMaxLevel(const CharacterProgressionResult& progression) const {
    return _characterDefinition != nullptr && progression.CurrentLevel >= _characterDefinition->MaxLevel();
}

} // namespace virel
