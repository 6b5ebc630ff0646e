/*
 * Builds the match HUD in code and keeps it in step with the match: turn banner, end-turn and undo
 * buttons, the selected pawn's panel and ability buttons, and the zones where a throw is
 * cancelled. Awake builds the widgets once; Refresh then reads the match and board managers every
 * LateUpdate, and again on board events, and changes what no longer fits. Ending a turn goes from
 * press to question to answer to EndTurnNow, through screen fades, with _endTurnPressed stopping a
 * second end. Aiming hangs on _cancelUiState, which trades the standard and pause groups for the
 * cancel zone and blocks pausing.
 */
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Match/MatchHudCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "game/Audio/AudioManager.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Input/VirelInputActions.h"
#include "engine/input/InputAction.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/PawnHUDManager.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "game/Controllers/GamepadInputController.h"
#include "game/UI/Accessibility/AccessibilityCameraControl.h"
#include "game/UI/Accessibility/AccessibilityMatchHUD.h"
#include "game/UI/Accessibility/StartAccessibleAimController.h"
#include "game/UI/Match/GamepadMatchPrompts.h"
#include "game/UI/Utils/UIHoldButton.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Match/QuipUIHandler.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchHudCanvas);

namespace {

// The teams' shirt colours, so the banner and the panel say at a glance whose side is meant.
const engine::Color kPlayerColor{0.90f, 0.42f, 0.16f, 0.94f};
const engine::Color kOpponentColor{0.18f, 0.42f, 0.85f, 0.94f};
const engine::Color kPanelColor{0.11f, 0.13f, 0.19f, 0.85f};
const engine::Color kUseColor{0.36f, 0.80f, 0.45f, 1.0f};
const engine::Color kCancelColor{0.95f, 0.62f, 0.25f, 1.0f};
const engine::Color kInactiveColor{0.55f, 0.57f, 0.62f, 1.0f};
const engine::Color kPassiveColor{0.42f, 0.46f, 0.62f, 1.0f};
// The length of the pip row built for the selected pawn's panel. FillSelectedPawnPanel hides what
// lies beyond the shown pawn's own maximum.
constexpr int kPanelPips = 8;

// A label that follows the locale.
void Localise(engine::ui::Text* label, const char* key) {
    // A VirelText is given the table and key; any other label gets the string as it reads now and
    // keeps it until someone sets it again. A null label is let through without effect.
    if (auto* text = dynamic_cast<VirelText*>(label)) {
        text->SetLocalizedText(engine::LocalizedString(MatchHudCanvas::kTextTable, key));
    } else if (label != nullptr) {
        label->SetText(MatchHudCanvas::Text(key));
    }
}

// Replaces the first "{0}" and nothing else: "Stop {0}" with "Dash" finds the mark at 5, swaps
// three characters and gives "Stop Dash". A pattern without the mark comes back unchanged, and a
// "{0}" inside the value is not expanded again.
std::string Format(std::string pattern, const std::string& value) {
    const std::size_t at = pattern.find("{0}");
    if (at != std::string::npos) {
        pattern.replace(at, 3, value);
    }
    return pattern;
}

// A group filling its parent, faded and switched as one.
engine::ui::CanvasGroup* MakeGroup(const std::string& name, engine::Transform* parent) {
    return ScreenBuilder::FullScreen(name, parent)->gameObject()->AddComponent<engine::ui::CanvasGroup>();
}

// The image is set to Sliced so one sprite can serve many sizes. Callers that pass the circle
// sprite set the type back to Simple afterwards.
engine::ui::Image* MakePanel(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size, const engine::Color& color, const char* sprite = "Interface/Panel") {
    engine::ui::RectTransform* rect = ScreenBuilder::Element(name, parent, anchor, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ui::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// With an empty label the text object is still made but left blank; the end-turn and ability
// buttons use this, because their words are written later through labelOut. The button's own image
// comes from MakePanel, so callers can fetch it from the same object to tint it.
UIButton* MakeButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size, const engine::Color& color, const std::string& label, float fontSize,
                     engine::ui::Text** labelOut = nullptr) {
    engine::ui::Image* image = MakePanel(name, parent, anchor, position, size, color, "Interface/Button");
    auto* button = image->gameObject()->AddComponent<UIButton>();
    engine::ui::Text* text = ScreenBuilder::Label(name + "Text", image->transform(), fontSize);
    if (!label.empty()) {
        Localise(text, label.c_str());
    }
    if (labelOut != nullptr) {
        *labelOut = text;
    }
    return button;
}

// This and the three lookups below return null while the service is not registered, so each caller
// has to check. They are asked again at each use instead of being stored, which keeps the HUD from
// holding a manager that has since been replaced.
MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

AudioManager* Sound() {
    return kestrel::Service<AudioManager>::IsValid() ? kestrel::Service<AudioManager>::Instance() : nullptr;
}

CanvasManager* Canvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}

// Through a screen fade when there is one; at once otherwise.
void FadeThen(std::function<void()> callback) {
    // The callback may run later, after the HUD has gone, or right here before FadeThen returns.
    // Callers therefore capture a Ref instead of a bare this, and do their locking of buttons
    // before the call, not after it.
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(std::move(callback));
    } else {
        callback();
    }
}

// Refresh runs every frame, so objects are switched on a real change and not each time. The
// comparison uses activeSelf: a button under a hidden group is judged by its own flag, and does
// not look "changed" every frame because its parent is off.
void SetActiveIfChanged(engine::GameObject* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) {
        object->SetActive(active);
    }
}

} // namespace

// Looks the string up at the moment of the call. The result does not follow a later change of
// locale; text that has to do so goes through Localise.
std::string MatchHudCanvas::Text(std::string_view key) {
    return engine::LocalizationSettings::GetLocalizedString(kTextTable, key);
}

// The base class reads or writes its fields first. The quoted names are the keys of the stored
// values, so they have to stay as they are for existing data to be found.
void MatchHudCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_throwFadeInTime", _throwFadeInTime);
    archive.Field("_throwCancelNormalColor", _throwCancelNormalColor);
    archive.Field("_throwCancelHighlightColor", _throwCancelHighlightColor);
    archive.Field("_hintMessageTime", _hintMessageTime);
    archive.Field("_team1BackgroundColor", _team1BackgroundColor);
    archive.Field("_team2BackgroundColor", _team2BackgroundColor);
    archive.Field("_abilityDescriptionCanvas", _abilityDescriptionCanvasPath);
}

void MatchHudCanvas::Awake() {
    GameScreenCanvas::Awake();
    // The board stays playable under the HUD.
    SetAllowMatchInput(true);
    BuildWidgets();
}

// Creates the whole widget tree under this transform and stores references to what is updated
// later. The order of creation matters: what is made later lies over what was made earlier, so the
// pawn HUDs come first and the end-turn question comes after the buttons it has to cover.
void MatchHudCanvas::BuildWidgets() {
    // A second call would create a second set of widgets over the first. Refresh tests the same
    // flag and does nothing until the tree exists.
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();

    // The pawn HUDs sit under every other widget.
    engine::ui::CanvasGroup* pawnHuds = MakeGroup("PawnHUDs", root);
    // Nothing under this group catches a touch, so the pawns below can still be pressed through
    // their own HUDs.
    pawnHuds->SetBlocksRaycasts(false);
    _pawnHUDManager = pawnHuds->gameObject()->AddComponent<PawnHUDManager>();

    engine::ui::Image* banner = MakePanel("TurnBanner", root, {0.5f, 1.0f}, {0.0f, -44.0f}, {380.0f, 64.0f}, kPlayerColor);
    // Purely visual panels let touches through, otherwise they would cut pieces out of the
    // playable board. The same is done for the other panels, icons and rings below.
    banner->SetRaycastTarget(false);
    _turnBackground = banner;
    _turnText = ScreenBuilder::Label("TurnText", banner->transform(), 30.0f);

    engine::ui::Image* panel = MakePanel("CharacterInfo", root, {0.0f, 0.0f}, {214.0f, 70.0f}, {400.0f, 108.0f}, kPanelColor);
    panel->SetRaycastTarget(false);
    _profileBackground = panel;
    _characterInfoGroup = panel->gameObject();
    // The portrait is the profile button: a ring that lights up when pressed, the picture inside it.
    engine::ui::Image* portraitRing = MakePanel(kPortraitButtonName, panel->transform(), {0.0f, 0.5f}, {6.0f, 0.0f},
                                                {96.0f, 96.0f}, engine::Color::White(), "Interface/Circle");
    // MakePanel set the type to Sliced, which suits a stretched frame and not a round picture.
    portraitRing->SetType(engine::ui::Image::Type::Simple);
    _matchProfileButton = portraitRing->gameObject()->AddComponent<UIButton>();
    _matchProfileButton->onClick().Add([this] { OnProfilePressed(); });
    _characterAvatar = CharacterPortrait::Make("Avatar", portraitRing->transform(), 88.0f, kPlayerColor);
    // The picture covers most of the ring, 88 of its 96 units, and would take the press that is
    // meant for the button on the ring.
    if (engine::ui::Image* picture = _characterAvatar->Image()) {
        picture->SetRaycastTarget(false);
    }
    engine::ui::RectTransform* nameRow =
        ScreenBuilder::Element("NameRow", panel->transform(), {0.5f, 1.0f}, {52.0f, -6.0f}, {296.0f, 48.0f});
    _characterInfoName = ScreenBuilder::Label("Name", nameRow->transform(), 28.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* pointsRow =
        ScreenBuilder::Element("PointsRow", panel->transform(), {0.5f, 0.0f}, {52.0f, 6.0f}, {296.0f, 48.0f});
    _apText = ScreenBuilder::Label("Points", pointsRow->transform(), 24.0f, engine::TextAlignment::Left);
    // The hit points as pips at the top right, in the team's colour (a row as tall as its pips,
    // set a point lower so that they stand where they always have).
    _hpPointsHandler =
        UICharacterPointsHandler::Make("HPPips", panel->transform(), {1.0f, 1.0f}, {-12.0f, -17.0f}, kPanelPips, 18.0f);
    // Hidden until FillSelectedPawnPanel gets a pawn to show.
    _characterInfoGroup->SetActive(false);

    // The buttons under this group fade out and lock together while a throw is aimed. Controls
    // needed during the aim must be parented elsewhere, as BuildAccessibilityControls does.
    _standardCanvasGroup = MakeGroup("StandardButtons", root);
    engine::Transform* standard = _standardCanvasGroup->transform();
    engine::ui::Text* endTurnLabel = nullptr;
    // The label is left empty because OnEnable writes it, after passing the text through the
    // accessibility settings.
    _endTurnButton = MakeButton("EndTurnButton", standard, {1.0f, 0.0f}, {-140.0f, 56.0f}, {240.0f, 76.0f},
                                engine::Color::White(), "", 28.0f, &endTurnLabel);
    _endTurnLabel = endTurnLabel;
    _endTurnButton->onClick().Add([this] { OnEndTurnPressed(); });
    // Kept so that Refresh can pulse the button's colour once the team has no points left.
    _endTurnImage = _endTurnButton->gameObject()->GetComponent<engine::ui::Image>();
    _undoButton = MakeButton("UndoButton", standard, {1.0f, 0.0f}, {-330.0f, 56.0f}, {120.0f, 76.0f},
                             engine::Color::White(), "hud_undo", 26.0f);
    _undoButton->onClick().Add([] {
        // The board is looked up when the button is pressed, since it may not exist yet, or may be
        // another one, when the HUD is built.
        if (BoardManager* board = Board()) {
            board->Undo();
        }
    });

    // One button per ability state at the same place; exactly one (or none) is shown.
    struct AbilityButtonLook {
        const char* name;
        engine::Color color;
        // Points at the member that will hold the button, so a single loop can build all four and
        // still fill four separate fields.
        engine::Ref<UIButton>* slot;
    };
    const AbilityButtonLook looks[] = {
        {"AbilityUseButton", kUseColor, &_abilityUseButton},
        {"AbilityCancelButton", kCancelColor, &_abilityCancelButton},
        {"AbilityInactiveButton", kInactiveColor, &_abilityInactiveButton},
        {"AbilityPassiveButton", kPassiveColor, &_abilityPassiveButton},
    };
    // Loaded once and handed to all the icons made below, the one beside the pawn's panel
    // included.
    const AbilityIconLookup abilityIcons = AbilityIconLookup::Load("ui/AbilityIconLookup");
    for (const AbilityButtonLook& look : looks) {
        engine::ui::Text* label = nullptr;
        // All four share one position and size and differ in colour and name. That works because
        // UpdateAbilityButtons never leaves more than one of them active.
        UIButton* button = MakeButton(look.name, standard, {1.0f, 0.0f}, {-140.0f, 152.0f}, {240.0f, 76.0f}, look.color,
                                      "", 20.0f, &label);
        *look.slot = button;
        // The icon sits at the button's left; the name takes the rest.
        engine::ui::RectTransform* iconRect =
            ScreenBuilder::Element(std::string(look.name) + "Icon", button->transform(), {0.0f, 0.5f}, {30.0f, 0.0f},
                                   {40.0f, 40.0f});
        auto* iconImage = iconRect->gameObject()->AddComponent<engine::ui::Image>();
        iconImage->SetPreserveAspect(true);
        iconImage->SetRaycastTarget(false);
        auto* icon = iconRect->gameObject()->AddComponent<AbilityMemoriaIcon>();
        icon->SetImage(iconImage);
        icon->SetIconLookup(abilityIcons);
        // The list mixes the button icons with the panel's icon. OnSelectionChanged treats them
        // alike, so their order does not matter, unlike that of _abilityLabels.
        _abilityIcons.emplace_back(icon);
        // The name takes the rest, clear of the rounded edge; a long name wraps to two lines or shrinks.
        if (auto* labelRect = label->gameObject()->GetComponent<engine::ui::RectTransform>()) {
            // The anchors stretch the label over the button and the last argument takes 88 by 12
            // units off. On a button of 240 by 76 that leaves 152 by 64; moved 34 to the right,
            // the label runs from 78 to 230, which leaves the left side to the icon.
            labelRect->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(34.0f, 0.0f),
                           glm::vec2(-88.0f, -12.0f));
        }
        // A local copy is edited and takes effect with SetSettings. Size 20 is tried at most and
        // 12 at least; text that still does not fit ends in an ellipsis.
        engine::TextSettings labelSettings = label->settings();
        labelSettings.wrap = true;
        labelSettings.autoSize = true;
        labelSettings.minSize = 12.0f;
        labelSettings.maxSize = 20.0f;
        labelSettings.overflow = engine::TextOverflow::Ellipsis;
        label->SetSettings(labelSettings);
        // OnSelectionChanged writes these labels by index, so their order has to stay that of the
        // looks table: use, cancel, inactive, passive.
        _abilityLabels.emplace_back(label);
        // Comparing the slot picks out one round of the loop, so the disc is built a single time,
        // while the icon lookup is still at hand. It belongs to the pawn's panel and not to the
        // passive button.
        if (look.slot == &_abilityPassiveButton) {
            // The selected pawn's panel shows the ability of any pawn, the opponents' too, on a disc at its side.
            engine::GameObject* panel = _characterInfoGroup.get();
            engine::ui::Image* disc = MakePanel("AbilityIconDisc", panel->transform(), {1.0f, 0.5f}, {58.0f, 0.0f},
                                                {56.0f, 56.0f}, kPanelColor, "Interface/Circle");
            disc->SetType(engine::ui::Image::Type::Simple);
            disc->SetRaycastTarget(false);
            engine::ui::RectTransform* panelIconRect =
                ScreenBuilder::Element("AbilityIcon", disc->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 40.0f});
            auto* panelIconImage = panelIconRect->gameObject()->AddComponent<engine::ui::Image>();
            panelIconImage->SetPreserveAspect(true);
            panelIconImage->SetRaycastTarget(false);
            auto* panelIcon = panelIconRect->gameObject()->AddComponent<AbilityMemoriaIcon>();
            panelIcon->SetImage(panelIconImage);
            panelIcon->SetIconLookup(abilityIcons);
            _abilityIcons.emplace_back(panelIcon);
            _panelAbilityDisc = disc->gameObject();
        }
        // All four start hidden; UpdateAbilityButtons shows the right one when a pawn of the
        // player's team with an ability is selected.
        button->gameObject()->SetActive(false);
    }
    _abilityUseButton->onClick().Add([this] { OnAbilityUsePressed(); });
    _abilityCancelButton->onClick().Add([this] { OnAbilityCancelPressed(); });
    _abilityInactiveButton->onClick().Add([this] { OnAbilityHintPressed(); });
    _abilityPassiveButton->onClick().Add([this] { OnAbilityHintPressed(); });
    _abilityInfoButton = MakeButton("AbilityInfoButton", standard, {1.0f, 0.0f}, {-392.0f, 152.0f}, {64.0f, 76.0f},
                                    engine::Color::White(), "hud_ability_info", 30.0f);
    _abilityInfoButton->onClick().Add([this] { OnAbilityInfoPressed(); });
    _abilityInfoButton->gameObject()->SetActive(false);

    // The right-hand column climbs in steps of 96 with buttons 76 tall, which leaves gaps of 20:
    // end turn at 56, abilities at 152, this one at 248, the rest-floor exit at 344 and confirm
    // throw at 440. A new button here has to keep to that ladder.
    _startAimButton = MakeButton("StartAimButton", standard, {1.0f, 0.0f}, {-140.0f, 248.0f}, {240.0f, 76.0f},
                                 engine::Color::White(), "hud_aim", 28.0f);
    _startAimButton->gameObject()->AddComponent<StartAccessibleAimController>()->SetButton(_startAimButton.get());
    // The "group" is the button's own object, so UpdateStartAimButton switches the button itself.
    _startAimGroup = _startAimButton->gameObject();
    _startAimGroup->SetActive(false);

    // Separate from the standard buttons because it is switched separately: the end-turn question
    // takes the pause button away while the standard group stays active. During an aim both groups
    // fade together.
    _pauseCanvasGroup = MakeGroup("PauseGroup", root);
    _pauseButton = MakeButton("PauseButton", _pauseCanvasGroup->transform(), {1.0f, 1.0f}, {-76.0f, -44.0f},
                              {120.0f, 64.0f}, engine::Color::White(), "hud_pause", 24.0f);
    _pauseButton->onClick().Add([this] { OnPausePressed(); });

    BuildRestFloorButtonGroup(root);
    BuildAccessibilityControls(root);
    BuildGamepadPrompts(root);

    // Both sides are built up front. The stored setting picks one at each use, so the player can
    // change sides without the HUD being rebuilt.
    _leftThrowCancelZone = BuildCancelZone("LeftThrowCancelZone", false);
    _rightThrowCancelZone = BuildCancelZone("RightThrowCancelZone", true);

    engine::ui::Image* hint = MakePanel("HintMessage", root, {0.5f, 0.0f}, {0.0f, 214.0f}, {760.0f, 64.0f}, kPanelColor);
    hint->SetRaycastTarget(false);
    _hintMessageRoot = hint->gameObject();
    _hintMessageText = ScreenBuilder::Label("HintText", hint->transform(), 24.0f);
    _hintMessageRoot->SetActive(false);

    // The end-turn question covers the board, so a touch beside it does not reach the pawns.
    engine::ui::Image* blocker = MakePanel("EndTurnPopup", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                                           engine::Color(0.0f, 0.0f, 0.0f, 0.45f), "Interface/White");
    // Anchors from 0 to 1 with no offset and no size change stretch the pane over its whole
    // parent, replacing the zero size it was made with.
    blocker->gameObject()->GetComponent<engine::ui::RectTransform>()->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f),
                                                            glm::vec2(0.0f), glm::vec2(0.0f));
    engine::ui::Image* question = MakePanel("Question", blocker->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                            {560.0f, 220.0f}, kPanelColor);
    engine::ui::RectTransform* questionRow =
        ScreenBuilder::Element("QuestionRow", question->transform(), {0.5f, 1.0f}, {0.0f, -60.0f}, {540.0f, 80.0f});
    Localise(ScreenBuilder::Label("QuestionText", questionRow->transform(), 28.0f), "hud_end_turn_question");
    UIButton* yes = MakeButton("YesButton", question->transform(), {0.5f, 0.0f}, {-120.0f, 60.0f}, {200.0f, 72.0f},
                               engine::Color::White(), "hud_end_turn_yes", 26.0f);
    UIButton* no = MakeButton("NoButton", question->transform(), {0.5f, 0.0f}, {120.0f, 60.0f}, {200.0f, 72.0f},
                              engine::Color::White(), "hud_end_turn_no", 26.0f);
    // The component sits on the covering pane, so switching this one object shows or hides the
    // pane, the question and both answers together.
    _endTurnPopupGroup = blocker->gameObject()->AddComponent<EndTurnPopup>();
    _endTurnPopupGroup->SetButtons(yes, no);
    // A gamepad's back button answers the question with "No", as the pad's other menus do.
    _endTurnPopupGroup->SetCanPressGamepadBackAsNo(true);
    _endTurnPopupGroup->OnEndTurnConfirm.Add([this] { OnEndTurnConfirmed(); });
    _endTurnPopupGroup->OnEndTurnCancel.Add([this] { OnEndTurnCancelled(); });
    blocker->gameObject()->SetActive(false);

    engine::ui::Image* result = MakePanel("Result", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 140.0f}, kPanelColor);
    result->SetRaycastTarget(false);
    // Refresh switches the result panel through this label's parent. The label has to stay a
    // direct child of the panel, or the wrong object would be shown and hidden.
    _resultText = ScreenBuilder::Label("ResultText", result->transform(), 56.0f);
    result->gameObject()->SetActive(false);

    engine::GameObject* quips = engine::GameObject::Create("Quips");
    quips->transform()->SetParent(root, false);
    _quipUIManager = quips->AddComponent<QuipUIHandler>();
}

// Builds one zone, mirrored by the sign of its horizontal offset: 130 units from the left edge or
// -130 from the right. Only the ring goes into highlightImages, so a highlight recolours the ring
// and leaves the pane, the cross and the label alone.
MatchHudCanvas::ThrowCancelZone MatchHudCanvas::BuildCancelZone(const std::string& name, bool right) {
    ThrowCancelZone zone;
    const glm::vec2 anchor(right ? 1.0f : 0.0f, 0.5f);
    // A dark pane that takes the release, with a ring painted in the normal or the highlight colour.
    engine::ui::Image* pane = MakePanel(name, transform(), anchor, {right ? -130.0f : 130.0f, 50.0f}, {220.0f, 360.0f},
                                        engine::Color(0.08f, 0.09f, 0.13f, 0.72f));
    engine::ui::RectTransform* ringRect =
        ScreenBuilder::Element(name + "Ring", pane->transform(), {0.5f, 0.5f}, {0.0f, 50.0f}, {132.0f, 132.0f});
    auto* ring = ringRect->gameObject()->AddComponent<engine::ui::Image>();
    ring->SetSprite("Interface/Ring");
    ring->SetColor(_throwCancelNormalColor);
    ring->SetRaycastTarget(false);
    engine::ui::Text* cross = ScreenBuilder::Label(name + "Cross", ringRect->transform(), 84.0f);
    cross->SetText("X");
    engine::ui::RectTransform* labelRect =
        ScreenBuilder::Element(name + "Label", pane->transform(), {0.5f, 0.0f}, {0.0f, 14.0f}, {210.0f, 120.0f});
    engine::ui::Text* label = ScreenBuilder::Label(name + "Text", labelRect->transform(), 26.0f);
    // Wrapping is switched on through a copy that is written back, so the label's other settings
    // stay as they were.
    engine::TextSettings settings = label->settings();
    settings.wrap = true;
    label->SetSettings(settings);
    Localise(label, "hud_cancel_zone");
    zone.canvasGroup = pane->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    zone.rectTransform = pane->gameObject()->GetComponent<engine::ui::RectTransform>();
    zone.highlightImages.emplace_back(ring);
    // Alpha 0 alone would leave an invisible pane that still catches touches over the board.
    // Interaction and raycasts go off with it, and come back through SetGroupsInteractable.
    zone.canvasGroup->SetAlpha(0.0f);
    zone.canvasGroup->SetInteractable(false);
    zone.canvasGroup->SetBlocksRaycasts(false);
    return zone;
}

void MatchHudCanvas::Start() {
    // Both zones hidden and in the normal colour before the first frame.
    for (ThrowCancelZone* zone : {&_leftThrowCancelZone, &_rightThrowCancelZone}) {
        if (zone->canvasGroup) {
            zone->canvasGroup->SetAlpha(0.0f);
        }
        // The rings were first painted while the widgets were built; this puts the normal colour
        // back, whatever has been highlighted since.
        for (const engine::Ref<engine::ui::Image>& image : zone->highlightImages) {
            if (image) {
                image->SetColor(_throwCancelNormalColor);
            }
        }
    }
}

void MatchHudCanvas::OnEnable() {
    // Emptying both caches makes the Refresh at the end of this method write the banner and the
    // panel anew, even if the match stands where it did when the HUD was hidden.
    _shownTurn.clear();
    _shownPanel.clear();
    // The label's action-point icon follows the colour-blind preset in force when the HUD shows.
    if (engine::ui::Text* label = _endTurnLabel.get()) {
        // Written by hand instead of through Localise, because FixAPIcon has to edit the finished
        // string. The label therefore picks up a new locale or preset the next time the HUD is
        // enabled, not while it is showing.
        std::string text = Text("hud_end_turn");
        if (const CanvasManager* canvases = Canvases()) {
            if (const AccessibilitySettings* settings = canvases->AccessibilitySettings()) {
                text = settings->FixAPIcon(text);
            }
        }
        label->SetText(text);
    }
    if (MatchManager* match = Match()) {
        // The match manager has to be there when the HUD is enabled for these callbacks to be set.
        // Whichever team's turn starts, the press lock is lifted; the sound is not played here but
        // left to Update through _turnSoundPending.
        _subscriptions += match->OnTeamTurnStarted.Subscribe([this](Team team, bool discretely, bool) {
            _endTurnPressed = false;
            // A turn that starts discretely (a resumed save) announces nothing.
            if (!discretely) {
                _newTurnBannerTimer = 0.0f;
                _turnSoundPending = true;
            }
            if (team == Team::Team1) {
                // The player has points again: ending the turn asks first.
                _showEndTurnPopup = true;
                _endTurnFocus = false;
            }
        });
        // A reset can come in the middle of a turn, with the lock set or the question already
        // waived, so the end-turn state goes back to that of a fresh player turn.
        _subscriptions += match->OnMatchReset.Subscribe([this] {
            _endTurnPressed = false;
            _showEndTurnPopup = true;
            _endTurnFocus = false;
        });
    }
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* pause = actions->Match().Pause()) {
            // Both conditions are tested before the sound, so a refused press stays silent.
            // OnPausePressed tests them again for its other callers.
            _actionSubscriptions += pause->performed().Subscribe([this](const engine::InputAction::CallbackContext&) {
                if (!_canPause || _cancelUiState) {
                    return;
                }
                if (AudioManager* sound = Sound()) {
                    sound->PlayPauseEvent();
                }
                OnPausePressed();
            });
        }
        if (engine::InputAction* endTurn = actions->Match().EndTurn()) {
            // The shortcut obeys what is on screen: it is ignored while the standard group is
            // locked for aiming, and while the end-turn button is hidden. Otherwise it takes the
            // same road as a press on the button, question included.
            _actionSubscriptions += endTurn->performed().Subscribe([this](const engine::InputAction::CallbackContext&) {
                if (_standardCanvasGroup && !_standardCanvasGroup->interactable()) {
                    return;
                }
                if (_endTurnButton && _endTurnButton->gameObject()->activeInHierarchy()) {
                    OnEndTurnPressed();
                }
            });
        }
    }
    // The zones start hidden; the aiming state is kept, and the frame check shows a zone that should be.
    if (_standardCanvasGroup) {
        _standardCanvasGroup->SetAlpha(1.0f);
        _standardCanvasGroup->SetInteractable(true);
    }
    if (_pauseCanvasGroup) {
        _pauseCanvasGroup->SetAlpha(1.0f);
        _pauseCanvasGroup->SetInteractable(true);
    }
    // A fade cut short by hiding the HUD could leave a zone half visible or catching touches, so
    // both sides are cleared, not just the one now chosen. _cancelUiState is left as it is for
    // LateUpdate to compare with.
    for (ThrowCancelZone* zone : {&_leftThrowCancelZone, &_rightThrowCancelZone}) {
        if (engine::ui::CanvasGroup* group = zone->canvasGroup.get()) {
            group->SetAlpha(0.0f);
            group->SetInteractable(false);
            group->SetBlocksRaycasts(false);
        }
    }
    Refresh();
}

// Releases every subscription, since OnEnable and Refresh subscribe again. Clearing
// _subscribedBoard is part of that: with the old pointer left in place, Refresh would take the
// same board for already subscribed and miss its events. The fresh coroutine handle tells
// LateUpdate that no fade is running.
void MatchHudCanvas::OnDisable() {
    _subscriptions.Clear();
    _actionSubscriptions.Clear();
    _boardSubscriptions.Clear();
    _subscribedBoard = nullptr;
    _cancelUIFadeRoutine = engine::Coroutine();
}

void MatchHudCanvas::Show() {
    GameScreenCanvas::Show();
    // Brings the widgets up to date at once instead of waiting for the next LateUpdate.
    Refresh();
}

void MatchHudCanvas::Update() {
    if (_turnSoundPending) {
        // The sound waits until 0.1 seconds have added up since the turn started. With frames of
        // 0.03 seconds the sums are 0.03, 0.06, 0.09 and 0.12, so it plays on the fourth. The
        // pending flag is dropped first, so it plays once per turn even when no audio service
        // exists.
        _newTurnBannerTimer += engine::Time::deltaTime();
        if (_newTurnBannerTimer >= 0.1f) {
            _turnSoundPending = false;
            if (AudioManager* sound = Sound(); sound != nullptr && Match() != nullptr) {
                sound->PlayTurnStartedAudio(Match()->CurrentActiveTeam());
            }
        }
    }
    if (engine::GameObject* hint = _hintMessageRoot.get(); hint != nullptr && hint->activeInHierarchy()) {
        // Time counts only while the hint is really visible. If the HUD is hidden halfway, the
        // hint keeps the rest of its time for when it returns.
        _hintTextTimer += engine::Time::deltaTime();
        if (_hintTextTimer >= _hintMessageTime) {
            hint->SetActive(false);
            _hintTextTimer = 0.0f;
        }
    }
}

void MatchHudCanvas::LateUpdate() {
    // After the frame's routines, so a move that ended this frame shows its buttons this frame.
    Refresh();
    // HUD buttons never keep the selection, so Enter and the arrows do not press them by surprise.
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        if (engine::GameObject* selected = events->currentSelectedGameObject()) {
            // Climbs from the selected object to the root. Meeting this transform on the way means
            // the selection lies inside the HUD and is cleared; a selection in another canvas
            // never meets it and is left alone.
            for (engine::Transform* t = selected->transform(); t != nullptr; t = t->parent()) {
                if (t == transform()) {
                    events->SetSelectedGameObject(nullptr);
                    break;
                }
            }
        }
    }
    ThrowCancelZone& zone = CurrentThrowCancelZone();
    // Catches an aim whose zone is not fully shown though no fade is under way, as after the HUD
    // was hidden and shown again: OnEnable set the alpha to 0 while _cancelUiState stayed true.
    // The flag is turned off first because SetThrowAimTransparencyImmediate returns early when the
    // state it is given is already set.
    if (_cancelUiState && !_cancelUIFadeRoutine.IsRunning() && zone.canvasGroup && zone.canvasGroup->alpha() < 1.0f) {
        _cancelUiState = false;
        SetThrowAimTransparencyImmediate(true);
    }
}

// Acts when the application comes back, not when it leaves: a call with paused set returns at
// once. On return the pause menu opens as if the button had been pressed, provided the button is
// visible and can be pressed at that moment.
void MatchHudCanvas::OnApplicationPause(bool paused) {
    if (paused || !gameObject()->activeInHierarchy() || !_pauseButton || !_pauseCanvasGroup) {
        return;
    }
    if (_pauseButton->gameObject()->activeInHierarchy() && _pauseButton->enabled() && _pauseButton->IsInteractable() &&
        _pauseCanvasGroup->gameObject()->activeInHierarchy()) {
        if (AudioManager* sound = Sound()) {
            sound->PlayPauseEvent();
        }
        OnPausePressed();
    }
}

// Replaces whatever hint is showing and restarts the clock, so a second hint gets its full time
// and not what was left of the first one's.
void MatchHudCanvas::ShowHintMessage(const std::string& text) {
    if (_hintMessageText) {
        _hintMessageText->SetText(text);
    }
    if (_hintMessageRoot) {
        _hintMessageRoot->SetActive(true);
    }
    _hintTextTimer = 0.0f;
}

// Entry for both the button and the shortcut. It ends the turn directly when the question is
// waived, and otherwise opens the question behind a fade.
void MatchHudCanvas::OnEndTurnPressed() {
    MatchManager* match = Match();
    // Only the player's own running turn can be ended, and only once: _endTurnPressed covers the
    // stretch between the end of the turn and the start of the next one.
    if (match == nullptr || match->CurrentState() != MatchManager::State::Match ||
        match->CurrentActiveTeam() != Team::Team1 || match->IsTurnChangeInProgress || _endTurnPressed) {
        return;
    }
    if (AudioManager* sound = Sound()) {
        sound->PlayEndTurnSound();
    }
    // Refresh waives the question once the player's team has no action points left and the board
    // is still.
    if (!_showEndTurnPopup) {
        EndTurnNow();
        return;
    }
    // Both buttons are taken away before the fade starts, so nobody can open the pause menu or ask
    // for a second question while the screen is dark. Each answer, and ForceRemoveEndTurnPopup,
    // has to give them back.
    SetPauseButtonActive(false);
    SetEndTurnInteractable(false);
    // The Ref yields null if the HUD is destroyed during the fade. The answers are unlocked here
    // because the previous question left them locked.
    FadeThen([self = engine::Ref<MatchHudCanvas>(this)] {
        if (MatchHudCanvas* hud = self.get(); hud != nullptr && hud->_endTurnPopupGroup) {
            hud->_endTurnPopupGroup->gameObject()->SetActive(true);
            hud->SetEndTurnAnswersInteractable(true);
        }
    });
}

void MatchHudCanvas::OnEndTurnConfirmed() {
    // One answer per question: a second tap during the fade does nothing.
    SetEndTurnAnswersInteractable(false);
    FadeThen([self = engine::Ref<MatchHudCanvas>(this)] {
        if (MatchHudCanvas* hud = self.get()) {
            hud->SetPauseButtonActive(true);
            // Closes the question and ends the turn while the screen is still covered. EndTurnNow
            // may refuse to end the turn, but the question is closed and both buttons are restored
            // either way.
            hud->EndTurnNow();
            hud->SetEndTurnInteractable(true);
        }
    });
}

// Closes the question without touching the match. _showEndTurnPopup keeps its value, so the next
// press asks again unless the points have run out meanwhile.
void MatchHudCanvas::OnEndTurnCancelled() {
    SetEndTurnAnswersInteractable(false);
    FadeThen([self = engine::Ref<MatchHudCanvas>(this)] {
        if (MatchHudCanvas* hud = self.get()) {
            hud->SetPauseButtonActive(true);
            SetActiveIfChanged(hud->_endTurnPopupGroup ? hud->_endTurnPopupGroup->gameObject() : nullptr, false);
            hud->SetEndTurnInteractable(true);
        }
    });
}

// Locks or frees both answers together. It is called with false as soon as one is chosen and with
// true when the question opens.
void MatchHudCanvas::SetEndTurnAnswersInteractable(bool value) {
    if (!_endTurnPopupGroup) {
        return;
    }
    for (engine::ui::Button* button : {_endTurnPopupGroup->YesButton(), _endTurnPopupGroup->NoButton()}) {
        if (button != nullptr) {
            button->SetInteractable(value);
        }
    }
}

void MatchHudCanvas::SetEndTurnInteractable(bool value) {
    if (_endTurnButton) {
        _endTurnButton->SetInteractable(value);
    }
}

// The one place that ends the player's turn, reached directly or after a confirmed question.
void MatchHudCanvas::EndTurnNow() {
    _endTurnFocus = false;
    // Done before the checks below, so the question disappears even when the turn can no longer be
    // ended.
    SetActiveIfChanged(_endTurnPopupGroup ? _endTurnPopupGroup->gameObject() : nullptr, false);
    MatchManager* match = Match();
    // The same test as in OnEndTurnPressed, repeated because a whole fade may have passed since
    // then and the match may have concluded or moved on.
    if (match == nullptr || match->CurrentState() != MatchManager::State::Match ||
        match->CurrentActiveTeam() != Team::Team1 || match->IsTurnChangeInProgress || _endTurnPressed) {
        return;
    }
    // Set before the calls that follow: any Refresh they set off through a board event already
    // finds the player unable to act and keeps the buttons hidden.
    _endTurnPressed = true;
    if (BoardManager* board = Board()) {
        board->SetSelectedCharacter(nullptr);
    }
    match->EndTurn(Team::Team1);
    // Hidden at once: a second tap before the turn changes has nothing to press.
    Refresh();
}

// Reached from the button, the input action and the application's return. It refuses while a throw
// is aimed or while the end-turn question has taken the pause button away.
void MatchHudCanvas::OnPausePressed() {
    if (_cancelUiState || !_canPause) {
        return;
    }
    CanvasManager* canvases = Canvases();
    if (canvases == nullptr || canvases->PauseMenuCanvas() == nullptr) {
        engine::Debug::LogWarning("MatchHudCanvas: there is no pause menu to open", this);
        return;
    }
    // Captures nothing and asks for the manager again, as the one checked above may be gone when
    // the fade calls back.
    FadeThen([] {
        if (CanvasManager* manager = Canvases()) {
            manager->ShowPauseMenu();
        }
    });
}

void MatchHudCanvas::OnProfilePressed() {
    CanvasManager* canvases = Canvases();
    // The screen is looked for before the fade, so a missing profile gives a warning and not a
    // fade that leads nowhere.
    if (canvases == nullptr || canvases->MatchProfileCanvas() == nullptr) {
        engine::Debug::LogWarning("MatchHudCanvas: there is no character profile to open", this);
        return;
    }
    FadeThen([] {
        if (CanvasManager* manager = Canvases()) {
            manager->ShowMatchProfileCanvas();
        }
    });
}

// Works on the same object as SetStandardButtonGroupVisibility, so the last call of either one
// counts. Refresh goes on updating the buttons inside while the group is hidden, and they are
// right when it returns.
void MatchHudCanvas::SetStandardHUDVisibility(bool visible) {
    SetActiveIfChanged(_standardCanvasGroup ? _standardCanvasGroup->gameObject() : nullptr, visible);
}

void MatchHudCanvas::BuildRestFloorButtonGroup(engine::Transform* root) {
    _restFloorCanvasGroup = MakeGroup("RestFloorButtons", root);
    _exitRestFloorButton = MakeButton("ExitRestFloorButton", _restFloorCanvasGroup->transform(), {1.0f, 0.0f},
                                      {-140.0f, 344.0f}, {240.0f, 76.0f}, engine::Color::White(), "hud_exit_rest_floor", 28.0f);
    // The HUD just reports the wish; leaving the floor is up to whoever listens to this event.
    _exitRestFloorButton->onClick().Add([this] { ExitRestFloorRequested.Invoke(); });
    _restFloorCanvasGroup->gameObject()->SetActive(false);
}

void MatchHudCanvas::BuildAccessibilityControls(engine::Transform* root) {
    // Outside the standard group, which fades out while a throw is aimed: these buttons are used then.
    engine::ui::CanvasGroup* group = MakeGroup("AccessibilityControls", root);
    // Kept so the whole set of controls can be reached as one object.
    _accessibilityControls = group->gameObject();
    engine::Transform* parent = group->transform();
    // Throw on the right, above the start-aim button and the rest floor's way on; cancel on the left, above the
    // pawn's panel.
    UIButton* confirm = MakeButton("ConfirmThrowButton", parent, {1.0f, 0.0f}, {-140.0f, 440.0f}, {240.0f, 76.0f},
                                   kUseColor, "hud_confirm_throw", 28.0f);
    UIButton* cancel = MakeButton("CancelThrowButton", parent, {0.0f, 0.0f}, {140.0f, 172.0f}, {240.0f, 76.0f},
                                  kCancelColor, "hud_cancel_throw", 26.0f);
    // The controller component lives on the group and is handed its buttons, as is the camera
    // control further down.
    group->gameObject()->AddComponent<AccessibilityMatchHUD>()->SetButtons(confirm, cancel);

    // Makes a square button of the hold kind, which MakeButton cannot do because it always adds a
    // plain UIButton.
    auto holdButton = [parent](const std::string& name, glm::vec2 anchor, glm::vec2 position, const char* label) {
        engine::ui::Image* image = MakePanel(name, parent, anchor, position, {100.0f, 100.0f}, engine::Color::White(),
                                             "Interface/Button");
        auto* button = image->gameObject()->AddComponent<UIHoldButton>();
        Localise(ScreenBuilder::Label(name + "Text", image->transform(), 44.0f), label);
        return button;
    };
    // Side by side in the top left corner, clear of the button columns, the turn banner and the pause button.
    UIHoldButton* left = holdButton("TurnLeftButton", {0.0f, 1.0f}, {70.0f, -70.0f}, "hud_turn_left");
    UIHoldButton* right = holdButton("TurnRightButton", {0.0f, 1.0f}, {190.0f, -70.0f}, "hud_turn_right");
    group->gameObject()->AddComponent<AccessibilityCameraControl>()->SetButtons(left, right);
}

// Builds one row per gamepad action inside a common shadow and registers each with
// GamepadMatchPrompts, which decides from then on which rows are visible.
void MatchHudCanvas::BuildGamepadPrompts(engine::Transform* root) {
    engine::ui::RectTransform* area =
        ScreenBuilder::Element("GamepadPrompts", root, {0.0f, 1.0f}, {150.0f, -250.0f}, {260.0f, 0.0f});
    // The shadow grows with the prompts shown, top down.
    engine::ui::Image* shadow = MakePanel("Shadow", area->transform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {260.0f, 40.0f}, kPanelColor);
    shadow->SetRaycastTarget(false);
    auto* shadowRect = shadow->gameObject()->GetComponent<engine::ui::RectTransform>();
    // The pivot is at the top edge, so when the fitter changes the height the shadow grows
    // downwards and its top stays in place.
    shadowRect->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {260.0f, 40.0f});
    auto* layout = shadow->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->SetSpacing(2.0f);
    // The first two paddings make the width come out: 16 + 236 for a row + 8 = 260, the shadow's
    // width. In height, three visible rows need 3 * 34 + 2 * 2 for the spacing + 8 + 8 = 122, and
    // a single row needs 50.
    layout->SetPadding(engine::ui::RectOffset{16, 8, 8, 8});
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    shadow->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->SetVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    auto* prompts = area->gameObject()->AddComponent<GamepadMatchPrompts>();
    using Actions = GamepadInputController::Actions;
    // The order of this table is the order of the rows from top to bottom. The key serves both as
    // the row's object name and as its text key.
    const std::pair<int, const char*> entries[] = {
        {Actions::Move, "hud_prompt_move"},
        {Actions::ConfirmMove, "hud_prompt_confirm_move"},
        {Actions::Throw, "hud_prompt_throw"},
        {Actions::ConfirmThrow, "hud_prompt_confirm_throw"},
        {Actions::Ability, "hud_prompt_ability"},
        {Actions::ConfirmAbility, "hud_prompt_confirm_ability"},
        {Actions::Info, "hud_prompt_info"},
        {Actions::Undo, "hud_prompt_undo"},
        {Actions::Cancel, "hud_prompt_back"},
    };
    for (const auto& [actions, key] : entries) {
        engine::ui::RectTransform* row =
            ScreenBuilder::Element(key, shadow->transform(), {0.0f, 1.0f}, {0.0f, 0.0f}, {236.0f, 34.0f});
        Localise(ScreenBuilder::Label("Text", row->transform(), 22.0f, engine::TextAlignment::Left), key);
        // Rows and shadow start hidden, so nothing flashes up before the prompts component has
        // looked at the controller for the first time.
        row->gameObject()->SetActive(false);
        prompts->AddPrompt(actions, row->gameObject());
    }
    prompts->SetShadowObject(shadow->gameObject());
    shadow->gameObject()->SetActive(false);
}

void MatchHudCanvas::SetStandardButtonGroupVisibility(bool visible) {
    SetActiveIfChanged(_standardCanvasGroup ? _standardCanvasGroup->gameObject() : nullptr, visible);
}

void MatchHudCanvas::SetRestFloorButtonGroupVisibility(bool visible) {
    SetActiveIfChanged(_restFloorCanvasGroup ? _restFloorCanvasGroup->gameObject() : nullptr, visible);
}

// Asks for the group's own flag and not whether it is on screen: the answer stays true while the
// HUD above it is hidden. IsStandardButtonGroupVisible, in contrast, takes the parents into
// account.
bool MatchHudCanvas::IsRestFloorButtonGroupVisible() const {
    return _restFloorCanvasGroup && _restFloorCanvasGroup->gameObject()->activeSelf();
}

// Hiding the group is not enough, because the pause input action does not go through the button.
// _canPause carries the same answer to that path and to OnPausePressed.
void MatchHudCanvas::SetPauseButtonActive(bool active) {
    SetActiveIfChanged(_pauseCanvasGroup ? _pauseCanvasGroup->gameObject() : nullptr, active);
    _canPause = active;
}

bool MatchHudCanvas::IsStandardButtonGroupVisible() const {
    return _standardCanvasGroup && _standardCanvasGroup->gameObject()->activeInHierarchy();
}

// Closes the question from outside, with no fade and no answer, and without ending the turn. When
// no question is open it returns early, so it cannot bring back a pause button that was hidden for
// another reason.
void MatchHudCanvas::ForceRemoveEndTurnPopup() {
    engine::GameObject* popup = _endTurnPopupGroup ? _endTurnPopupGroup->gameObject() : nullptr;
    if (popup == nullptr || !popup->activeSelf()) {
        return;
    }
    popup->SetActive(false);
    // The question took the pause and end-turn buttons away; without an answer they would stay away.
    SetPauseButtonActive(true);
    SetEndTurnInteractable(true);
}

// True only if the button could be pressed now: on screen, with its parents active, and
// interactable.
bool MatchHudCanvas::IsUndoButtonVisible() const {
    return _undoButton && _undoButton->gameObject()->activeInHierarchy() && _undoButton->interactable();
}

// Compares the match with what the HUD shows and corrects the difference. It runs every frame and
// also from inside board events, so it has to stay cheap and bear being repeated: text is
// rewritten when a cached string differs, and objects are switched when their flag differs.
void MatchHudCanvas::Refresh() {
    MatchManager* match = Match();
    if (match == nullptr || !_built) {
        return;
    }
    const bool concluded = match->CurrentState() == MatchManager::State::Concluded;
    const bool playerTurn = match->CurrentActiveTeam() == Team::Team1;
    const bool playing = match->CurrentState() == MatchManager::State::Match;
    BoardManager* board = Board();
    // The board can appear late or be replaced during the life of the HUD, so subscriptions are
    // tied to it here and not in OnEnable. Those to the old board are dropped first; otherwise
    // each change of board would add another set of callbacks.
    if (board != _subscribedBoard.get()) {
        _boardSubscriptions.Clear();
        _subscribedBoard = board;
        if (board != nullptr) {
            _boardSubscriptions += board->OnMovementOnBoardInProgress.Subscribe([this](bool) { Refresh(); });
            _boardSubscriptions += board->OnSnapShotCountChanged.Subscribe([this](int) { Refresh(); });
            _boardSubscriptions += board->OnPawnSelected.Subscribe([this](PawnHandler*) { Refresh(); });
            _boardSubscriptions += board->OnPawnPickedUpBallFromFloor.Subscribe([this](PawnHandler*) { Refresh(); });
            // An undo can give points back, so the waived question and the pulsing button are
            // reset. The Refresh that follows waives them again if the team is still at zero.
            _boardSubscriptions += board->OnUndo.Subscribe([this] {
                _showEndTurnPopup = true;
                _endTurnFocus = false;
                Refresh();
            });
        }
    }
    // With no board nothing counts as moving, and the buttons depend on the match alone.
    const bool moving = board != nullptr && board->MovementOnBoardInProgress();

    // A short key for what the banner and the result should say. It stays empty when the match is
    // neither running nor concluded.
    std::string turn;
    if (concluded) {
        turn = match->WinningTeam() == Team::Team1 ? "won" : "lost";
    } else if (playing) {
        turn = playerTurn ? "player" : "opponent";
    }
    // Banner and result are rewritten when the key changes, not each frame. The banner shows while
    // the match runs and the result once it has concluded, so the two are never up together.
    if (turn != _shownTurn) {
        _shownTurn = turn;
        engine::GameObject* banner = _turnBackground ? _turnBackground->gameObject() : nullptr;
        if (banner != nullptr) {
            banner->SetActive(playing);
            _turnBackground->SetColor(playerTurn ? kPlayerColor : kOpponentColor);
        }
        if (_turnText) {
            _turnText->SetText(Text(playerTurn ? "hud_player_turn" : "hud_opponent_turn"));
        }
        if (_resultText) {
            // The label's parent is the result panel from BuildWidgets; switching it shows the
            // background along with the words.
            _resultText->transform()->parent()->gameObject()->SetActive(concluded);
            _resultText->SetText(Text(match->WinningTeam() == Team::Team1 ? "hud_victory" : "hud_defeat"));
        }
    }
    // The common condition for end turn and undo. _endTurnPressed closes the gap between the
    // player's press and the moment the manager reports the change of turn.
    const bool playerCanAct = playing && playerTurn && !match->IsTurnChangeInProgress && !_endTurnPressed;
    TeamManager* teams = kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
    // Waits for the board to be still, since a running move may yet change what the player can do.
    if (playerCanAct && !moving && teams != nullptr && teams->IsTeamAtZeroAP(Team::Team1)) {
        // Every point spent and the board still: the turn ends without asking, and the button says so.
        _showEndTurnPopup = false;
        _endTurnFocus = true;
    }
    if (engine::ui::Image* image = _endTurnImage.get()) {
        // The sine is moved into the range 0 to 1: at 0 the colour is (1, 0.78, 0.35), at 1 it is
        // plain white. The factor 6 gives a cycle of about 1.05 seconds, counted in unscaled time.
        // Without focus the button is simply white.
        const float pulse = _endTurnFocus ? 0.5f + 0.5f * std::sin(engine::Time::unscaledTime() * 6.0f) : 1.0f;
        const engine::Color color = _endTurnFocus
                                        ? engine::Color(1.0f, 0.78f + 0.22f * pulse, 0.35f + 0.65f * pulse, 1.0f)
                                        : engine::Color::White();
        // Skips the write when nothing changed, which is every frame while the button is not
        // pulsing.
        if (image->color() != color) {
            image->SetColor(color);
        }
    }
    if (UIButton* button = _endTurnButton.get()) {
        // Shown again only by a new turn or a reset, never in the frames between a press and the turn end;
        // hidden while anything moves, so a turn never ends under a running throw.
        SetActiveIfChanged(button->gameObject(), playerCanAct && !moving);
    }
    if (UIButton* undo = _undoButton.get()) {
        // Beyond the common condition there has to be a snapshot to go back to, so the button is
        // absent at the start of a turn with nothing to undo.
        SetActiveIfChanged(undo->gameObject(), playerCanAct && !moving && board != nullptr && board->SnapShotCount() > 0);
    }
    // Once the match has concluded nobody counts as selected, which clears the panel and the
    // ability buttons through the same path as a deselection.
    PawnHandler* selected = board != nullptr && !concluded ? board->SelectedPawn() : nullptr;
    if (selected != _selectedPawn.get()) {
        OnSelectionChanged(selected);
    }
    // Called even when the selection is the same, because hit points, action points and the ball
    // change under a selected pawn. The ability and aim buttons are checked again for the same
    // reason.
    FillSelectedPawnPanel(selected);
    UpdateAbilityButtons();
    UpdateStartAimButton();
}

// Shows the pawn's name, points, portrait and pips, or hides the panel for null. It works for
// pawns of either team.
void MatchHudCanvas::FillSelectedPawnPanel(PawnHandler* pawn) {
    engine::GameObject* group = _characterInfoGroup.get();
    if (group == nullptr) {
        return;
    }
    SetActiveIfChanged(_matchProfileButton ? _matchProfileButton->gameObject() : nullptr, pawn != nullptr);
    if (pawn == nullptr) {
        SetActiveIfChanged(group, false);
        // Forgets the last content, so selecting the same pawn again fills the panel anew.
        _shownPanel.clear();
        return;
    }
    // The values are put into the localized pattern in the order current, maximum. Action points
    // are left out for a pawn with infinite AP, and the ball is mentioned only while it is held.
    std::string points =
        LocalisationUtils::FormatString(Text("hud_points_hp"), {std::to_string(pawn->HP()), std::to_string(pawn->MaxHP())});
    if (!pawn->HasInfiniteAP()) {
        points += "   " + LocalisationUtils::FormatString(Text("hud_points_ap"),
                                                          {std::to_string(pawn->AP()), std::to_string(pawn->MaxAP())});
    }
    if (pawn->IsHoldingBall()) {
        points += "   " + Text("hud_points_ball");
    }
    // Name and points together form the cache key. When a pawn drops from 3 to 2 hit points the
    // text differs and the panel is redrawn; in a quiet frame it is equal and the method stops
    // below.
    const std::string shown = pawn->DisplayName + "|" + points;
    if (shown == _shownPanel && group->activeSelf()) {
        return;
    }
    _shownPanel = shown;
    group->SetActive(true);
    // These widgets are used without a null check. That holds because the call comes through
    // Refresh, which does nothing before BuildWidgets has made them.
    _profileBackground->SetColor(pawn->PawnTeam == Team::Team1 ? _team1BackgroundColor : _team2BackgroundColor);
    _characterInfoName->SetText(pawn->DisplayName);
    _apText->SetText(points);
    if (CharacterPortrait* avatar = _characterAvatar.get()) {
        const CharacterDefAsset* definition = pawn->CharacterDefinition();
        // Without a definition an empty avatar string is passed along with the name.
        avatar->Show(definition != nullptr ? definition->Avatar : std::string(), pawn->DisplayName);
    }
    if (UICharacterPointsHandler* pips = _hpPointsHandler.get()) {
        pips->SetPoints(pawn->HP(), pawn->MaxHP(), true, pawn->PawnTeam);
        // Beyond this pawn's maximum nothing shows, whatever the pawn shown before had.
        for (int i = std::max(0, pawn->MaxHP()); i < static_cast<int>(pips->Pips().size()); ++i) {
            if (UICharacterPointPip* pip = pips->Pips()[i].get(); pip != nullptr && pip->PipHidden() != nullptr) {
                pip->PipHidden()->SetActive(false);
            }
        }
    }
}

// ---- Ability buttons and the start-aim button --------------------------------------------------

void MatchHudCanvas::OnSelectionChanged(PawnHandler* pawn) {
    // Runs when the selected pawn changes, not every frame. It remembers the pawn's ability
    // components and writes icons and labels, so that UpdateAbilityButtons only has to ask those
    // components for their state.
    _selectedPawn = pawn;
    ToggleableAbilityComponent* toggleable = nullptr;
    ActivatableAbilityComponent* activatable = nullptr;
    PassiveAbilityComponent* passive = nullptr;
    if (pawn != nullptr) {
        // The type of the pointer chooses which kind of component is looked for. The three stay
        // null for a pawn without that kind, and all stay null when nothing is selected.
        pawn->TryGetAbilityComponent(toggleable);
        pawn->TryGetAbilityComponent(activatable);
        pawn->TryGetAbilityComponent(passive);
    }
    _toggleableAbility = toggleable;
    _activatableAbility = activatable;
    _passiveAbility = passive;
    const bool any = toggleable != nullptr || activatable != nullptr || passive != nullptr;
    // Reading the pawn here is fine because any can be true only if a pawn was there to supply a
    // component.
    _abilityType = any ? pawn->GetAbilityType() : AbilityTypes::None;

    std::string name;
    if (any) {
        if (const UIAbilityDescription* description = pawn->GetAbilityDescription()) {
            name = description->abilityName.GetLocalizedString();
        }
        // A missing description and one whose localized name is empty both end here, and the label
        // falls back to the name of the ability type.
        if (name.empty()) {
            name = ToString(_abilityType);
        }
    }
    for (const engine::Ref<AbilityMemoriaIcon>& icon : _abilityIcons) {
        if (AbilityMemoriaIcon* shown = icon.get()) {
            // For None the icon is hidden and keeps its old picture, which is replaced before it
            // is shown again.
            if (_abilityType != AbilityTypes::None) {
                shown->SetAbility(_abilityType);
            }
            SetActiveIfChanged(shown->gameObject(), _abilityType != AbilityTypes::None);
        }
    }
    SetActiveIfChanged(_panelAbilityDisc.get(), _abilityType != AbilityTypes::None);
    // Labels in the order the buttons were made: use, cancel, inactive, passive.
    const std::string labels[] = {name, Format(Text("hud_ability_stop"), name), name,
                                  Format(Text("hud_ability_passive"), name)};
    // The label at index i belongs to the button at index i of the looks table. With the ability
    // "Dash" and a stop pattern "Stop {0}", use reads "Dash" and cancel reads "Stop Dash". The
    // bound of 4 matches the array above.
    for (std::size_t i = 0; i < _abilityLabels.size() && i < 4; ++i) {
        if (engine::ui::Text* label = _abilityLabels[i].get()) {
            label->SetText(labels[i]);
        }
    }
    UpdateAbilityButtons();
    UpdateStartAimButton();
}

// Picks a single state from the selected pawn's abilities and shows the button for it. A
// toggleable ability goes before an activatable one, and that before a passive one. Opponents'
// pawns and an empty selection stay at None, which hides all the buttons.
void MatchHudCanvas::UpdateAbilityButtons() {
    PawnHandler* pawn = _selectedPawn.get();
    AbilityButtonState state = AbilityButtonState::None;
    if (pawn != nullptr && pawn->PawnTeam == Team::Team1) {
        if (ToggleableAbilityComponent* toggleable = _toggleableAbility.get()) {
            if (!toggleable->CanToggleOn()) {
                state = AbilityButtonState::Inactive;
            } else {
                state = toggleable->IsToggledOn() ? AbilityButtonState::Cancel : AbilityButtonState::Use;
            }
        } else if (ActivatableAbilityComponent* activatable = _activatableAbility.get()) {
            state = activatable->CanActivate() ? AbilityButtonState::Use : AbilityButtonState::Inactive;
        } else if (_passiveAbility) {
            state = AbilityButtonState::Passive;
        }
    }
    _abilityButtonState = state;
    SetActiveIfChanged(_abilityCancelButton ? _abilityCancelButton->gameObject() : nullptr,
                       state == AbilityButtonState::Cancel);
    SetActiveIfChanged(_abilityUseButton ? _abilityUseButton->gameObject() : nullptr, state == AbilityButtonState::Use);
    SetActiveIfChanged(_abilityInactiveButton ? _abilityInactiveButton->gameObject() : nullptr,
                       state == AbilityButtonState::Inactive);
    SetActiveIfChanged(_abilityPassiveButton ? _abilityPassiveButton->gameObject() : nullptr,
                       state == AbilityButtonState::Passive);
    // The order of the test matters: a state other than None implies a pawn, so the null pointer
    // of an empty selection is never followed.
    SetActiveIfChanged(_abilityInfoButton ? _abilityInfoButton->gameObject() : nullptr,
                       state != AbilityButtonState::None && pawn->GetAbilityDescription() != nullptr);
}

// The path is resolved starting from this HUD's transform, so moving either object in the scene
// means changing _abilityDescriptionCanvasPath.
void MatchHudCanvas::OnAbilityInfoPressed() {
    // Looked up at each press: the screen sits after the HUD in the interface scene.
    engine::Transform* found = engine::UiPath::Resolve(transform(), _abilityDescriptionCanvasPath);
    GameScreenCanvas* screen = found != nullptr ? found->gameObject()->GetComponent<GameScreenCanvas>() : nullptr;
    CanvasManager* canvases = Canvases();
    if (screen == nullptr || canvases == nullptr) {
        engine::Debug::LogWarning("MatchHudCanvas: there is no ability description screen at '" +
                                      _abilityDescriptionCanvasPath + "'", this);
        return;
    }
    canvases->ShowCanvas(screen);
}

// Looks at the board's selected pawn directly instead of _selectedPawn. Called from Refresh, it
// follows the ball, the points and the lock from frame to frame.
void MatchHudCanvas::UpdateStartAimButton() {
    MatchManager* match = Match();
    BoardManager* board = Board();
    PawnHandler* pawn = board != nullptr ? board->SelectedPawn() : nullptr;
    // Every part has to hold: buttons chosen as the throw control, no gamepad in use, and an
    // unlocked pawn of the player's team that holds the ball, has points left and is on its own
    // team's turn. A pawn with the ball but 0 AP gets no aim button.
    const bool active = SettingsPref::ThrowControlType() == ThrowControlType::Buttons && !VirelInput::InGamepadMode() &&
                        pawn != nullptr && pawn->PawnTeam == Team::Team1 && pawn->IsHoldingBall() && pawn->AP() > 0 &&
                        match != nullptr && match->CurrentActiveTeam() == Team::Team1 && !pawn->IsLocked();
    SetActiveIfChanged(_startAimGroup.get(), active);
}

// A toggleable ability takes the press whenever there is one; an activatable one is tried only if
// there is none. When the component refuses, nothing changed and the buttons are left as they are.
void MatchHudCanvas::OnAbilityUsePressed() {
    ToggleableAbilityComponent* toggleable = _toggleableAbility.get();
    ActivatableAbilityComponent* activatable = _activatableAbility.get();
    if ((toggleable != nullptr && toggleable->TrySetToggle(true)) ||
        (toggleable == nullptr && activatable != nullptr && activatable->TryActivate())) {
        UpdateAbilityButtons();
    }
}

// Only a toggleable ability can be stopped. For the other kinds, or if the component refuses, the
// press has no effect.
void MatchHudCanvas::OnAbilityCancelPressed() {
    if (ToggleableAbilityComponent* toggleable = _toggleableAbility.get(); toggleable != nullptr &&
                                                                           toggleable->TrySetToggle(false)) {
        UpdateAbilityButtons();
    }
}

// Takes the same path as the ability's cancel button: it switches off the selected pawn's toggled
// ability. The cancel zone and _cancelUiState are not touched here.
void MatchHudCanvas::NotifyCancelThrow() { OnAbilityCancelPressed(); }

// Asks the ability why it cannot be used, or what it does on its own, in the same order of
// preference as UpdateAbilityButtons, so the hint belongs to the button that was pressed.
void MatchHudCanvas::OnAbilityHintPressed() {
    IHintStringProvider* provider = nullptr;
    if (ToggleableAbilityComponent* toggleable = _toggleableAbility.get()) {
        provider = toggleable;
    } else if (ActivatableAbilityComponent* activatable = _activatableAbility.get()) {
        provider = activatable;
    } else if (PassiveAbilityComponent* passive = _passiveAbility.get()) {
        provider = passive;
    }
    if (provider == nullptr) {
        return;
    }
    // A provider may have nothing to say; then the hint now on screen stays and its clock is not
    // restarted.
    if (std::optional<std::string> hint = provider->GetHintString()) {
        ShowHintMessage(*hint);
    }
}


// ---- Throw-cancel zones ------------------------------------------------------------------------

MatchHudCanvas::ThrowCancelZone& MatchHudCanvas::CurrentThrowCancelZone() {
    // 0, which is also the default, means left, and any other value means right. Hit test,
    // highlight and fade all get their zone from here, so they agree on the side.
    return SettingsPref::GetInt(kCancelThrowLocationKey, 0) != 0 ? _rightThrowCancelZone : _leftThrowCancelZone;
}

// Takes a point in the space of the world matrix and tests it against the pane's rectangle. A
// missing pane contains no point. Visibility is not considered, so callers have to know whether a
// throw is being aimed.
bool MatchHudCanvas::IsPointInsideCancelZone(float x, float y) {
    engine::ui::RectTransform* rect = CurrentThrowCancelZone().rectTransform.get();
    if (rect == nullptr) {
        return false;
    }
    // The fourth component of 1 lets the matrix apply its translation as well as its rotation and
    // scale.
    const glm::vec4 local = rect->transform()->worldToLocalMatrix() * glm::vec4(x, y, 0.0f, 1.0f);
    const engine::Rect r = rect->rect();
    // Lower edges count as inside and upper edges do not. For a rectangle from -110 with width
    // 220, a local x of -110 is a hit and 110 is a miss.
    return local.x >= r.x && local.x < r.x + r.width && local.y >= r.y && local.y < r.y + r.height;
}

// Changes colour alone; showing and hiding the zone is left to the fade. Turning the highlight off
// again is up to the caller, or to Start.
void MatchHudCanvas::HighlightCancelZone(bool on) {
    for (const engine::Ref<engine::ui::Image>& image : CurrentThrowCancelZone().highlightImages) {
        if (image) {
            image->SetColor(on ? _throwCancelHighlightColor : _throwCancelNormalColor);
        }
    }
}

// The zone and the two button groups are opposite ends of one fade: at a zone alpha of 0.25 the
// groups stand at 0.75. Interaction is not changed here.
void MatchHudCanvas::ApplyCancelZoneAlpha(float zoneAlpha) {
    if (engine::ui::CanvasGroup* zone = CurrentThrowCancelZone().canvasGroup.get()) {
        zone->SetAlpha(zoneAlpha);
    }
    for (engine::ui::CanvasGroup* group : {_standardCanvasGroup.get(), _pauseCanvasGroup.get()}) {
        if (group != nullptr) {
            group->SetAlpha(1.0f - zoneAlpha);
        }
    }
}

// Exactly one side takes input: the zone during an aim, the button groups otherwise. The zone also
// gives up its raycasts when hidden, so that the board beneath it can be touched.
void MatchHudCanvas::SetGroupsInteractable(bool showCancelUI) {
    if (engine::ui::CanvasGroup* zone = CurrentThrowCancelZone().canvasGroup.get()) {
        zone->SetInteractable(showCancelUI);
        zone->SetBlocksRaycasts(showCancelUI);
    }
    for (engine::ui::CanvasGroup* group : {_standardCanvasGroup.get(), _pauseCanvasGroup.get()}) {
        if (group != nullptr) {
            group->SetInteractable(!showCancelUI);
        }
    }
}

// Starts a fade towards the wanted state. Repeating the current state returns at once, so a caller
// may pass it every frame without restarting the fade.
void MatchHudCanvas::SetThrowAimTransparency(bool showCancelUI) {
    if (showCancelUI == _cancelUiState) {
        return;
    }
    _cancelUiState = showCancelUI;
    // Two fades running side by side would both write the same alphas, so the old one is stopped
    // first.
    if (_cancelUIFadeRoutine.IsRunning()) {
        StopCoroutine(_cancelUIFadeRoutine);
    }
    // In a hidden HUD just the flag is kept. On return OnEnable sets the look for "not aiming",
    // and LateUpdate brings in the zone if the flag says otherwise.
    if (gameObject()->activeInHierarchy()) {
        _cancelUIFadeRoutine = StartCoroutine(CancelUIFade(showCancelUI));
    }
}

// The same change without a fade. A running fade is stopped first, otherwise it would overwrite
// these values in the next frame.
void MatchHudCanvas::SetThrowAimTransparencyImmediate(bool showCancelUI) {
    if (showCancelUI == _cancelUiState) {
        return;
    }
    _cancelUiState = showCancelUI;
    if (_cancelUIFadeRoutine.IsRunning()) {
        StopCoroutine(_cancelUIFadeRoutine);
    }
    ApplyCancelZoneAlpha(showCancelUI ? 1.0f : 0.0f);
    SetGroupsInteractable(showCancelUI);
}

// Fades between buttons and cancel zone over several frames. On the way in, the buttons are locked
// before the first step so none can be pressed as it fades; the zone becomes usable at the end. On
// the way out, the zone keeps its input until the fade is finished, and then the buttons get
// theirs back.
engine::Routine MatchHudCanvas::CancelUIFade(bool show) {
    if (show) {
        for (engine::ui::CanvasGroup* group : {_standardCanvasGroup.get(), _pauseCanvasGroup.get()}) {
            if (group != nullptr) {
                group->SetInteractable(false);
            }
        }
    }
    engine::ui::CanvasGroup* zone = CurrentThrowCancelZone().canvasGroup.get();
    // Starts from the alpha the zone has now. Without a zone it counts as 0, and the button groups
    // still fade.
    const float start = zone != nullptr ? zone->alpha() : 0.0f;
    const float end = show ? 1.0f : 0.0f;
    // A negative designer value is treated as 0, which the loop turns into an immediate change.
    const float fadeTime = std::max(_throwFadeInTime, 0.0f);
    // The share of the way still to go sets the length: a full fade from 0 to 1 takes the whole
    // fadeTime, and one that is already at its goal is due at once.
    const float endTime = engine::Time::time() + fadeTime * std::fabs(end - start);
    co_await engine::NextFrame{};
    for (;;) {
        // A zero fade time ends at once instead of dividing by zero.
        const float t = fadeTime > 0.0f ? 1.0f - (endTime - engine::Time::time()) / fadeTime : 1.0f;
        // The final step writes the exact end value, whatever t overshot to, and only then hands
        // input over. With a fade time of 0 this is reached on the first pass, one frame after the
        // start.
        if (t >= 1.0f) {
            ApplyCancelZoneAlpha(end);
            SetGroupsInteractable(show);
            co_return;
        }
        // For a full fade in over 0.4 seconds with 0.2 left, t is 1 - 0.2 / 0.4 = 0.5 and the zone
        // gets 0.5 * 0 + 0.5 * 1 = 0.5, with the button groups at the same value.
        ApplyCancelZoneAlpha((1.0f - t) * start + t * end);
        co_await engine::NextFrame{};
    }
}

} // namespace virel
