/*
 * Presents the challenge picked in the challenge list and starts its match. Awake or Show builds
 * the fixed widgets once; each Show then adds a card per team member, lays out the row and links
 * the buttons for left and right, and Hide removes those cards again. Confirming asks first if
 * another challenge has a saved match, then marks this one as played and starts it through a
 * transition when one is available. Two fields remember which detail view was opened, so that
 * gamepad focus can return to the button it came from.
 */
#include "game/UI/Lobby/ChallengeSummaryCanvas.h"

#include <algorithm>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteSheet.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Lobby/ChallengeRewardPreviewUI.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeSummaryCanvas);

namespace {

// Null when the service is not running; callers check before use.
SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}
CanvasManager* Canvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}
// Null if the canvas manager, its list or the entry is missing. Callers then fall back to the
// type's name and an empty avatar name, so a character without a definition still appears.
const CharacterDefAsset* DefinitionOf(CharacterTypes type) {
    const CanvasManager* canvases = Canvases();
    const CharacterDefinitionList* list = canvases != nullptr ? canvases->CharacterDefinitions() : nullptr;
    return list != nullptr ? list->GetCharacter(type) : nullptr;
}

// Continues behind each inserted value, so replaced text is not scanned again: "{0}/{0}" with "12"
// becomes "12/12". The target must not be empty, since an empty string matches at every position.
std::string ReplaceAll(std::string text, const std::string& target, const std::string& value) {
    for (std::size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + value.size())) {
        text.replace(at, target.size(), value);
    }
    return text;
}

// Distance between neighbouring places in the team row. Cards and empty frames are 14 narrower,
// 156 wide, which leaves a gap of 14 between them.
constexpr float kPortraitWidth = 170.0f;

} // namespace

void ChallengeSummaryCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_confirmationPopupTemplate", _confirmationPopupTemplate);
    archive.Field("_saveGameConfirmationLocale", _saveGameConfirmationLocale);
    std::vector<std::string> kinds;
    archive.Field("_portraitCharacters", kinds);
    for (const std::string& kind : kinds) {
        // A name that matches no character is logged and skipped, so one bad entry does not lose
        // the rest of the list.
        if (const std::optional<CharacterTypes> type = ParseCharacterType(kind)) {
            _portraitCharacters.push_back(*type);
        } else {
            VirelLog::Error("ChallengeSummaryCanvas: _portraitCharacters names no character '" + kind + "'");
        }
    }
}

void ChallengeSummaryCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
}

void ChallengeSummaryCanvas::BuildWidgets() {
    // Show also calls this in case it runs before Awake; the flag keeps the widgets from being
    // made twice.
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();
    engine::ui::RectTransform* background = lobbyui::MakeFill("Background", root);
    background->gameObject()->AddComponent<engine::ui::Image>()->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));

    engine::ui::RectTransform* numberRow = lobbyui::MakeRect("Number", root, {0.5f, 1.0f}, {-300.0f, -70.0f}, {120.0f, 90.0f});
    _numberText = lobbyui::MakeLabel("Text", numberRow->transform(), 64.0f);
    engine::ui::RectTransform* titleRow = lobbyui::MakeRect("Title", root, {0.5f, 1.0f}, {60.0f, -70.0f}, {640.0f, 90.0f});
    _titleText = lobbyui::MakeLabel("Text", titleRow->transform(), 44.0f, engine::TextAlignment::Left);

    // The frame holds the picture; without a picture the whole frame goes, not just its content.
    engine::ui::Image* previewFrame =
        lobbyui::MakePanel("Preview", root, {0.5f, 0.5f}, {-300.0f, 40.0f}, {372.0f, 252.0f}, lobbyui::kCardColor);
    previewFrame->SetRaycastTarget(false);
    _previewFrame = previewFrame->gameObject();
    engine::ui::RectTransform* picture =
        lobbyui::MakeRect("Picture", previewFrame->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 240.0f});
    _previewImage = picture->gameObject()->AddComponent<engine::ui::Image>();
    _previewImage->SetRaycastTarget(false);

    engine::ui::RectTransform* team = lobbyui::MakeRect("Team", root, {0.5f, 0.5f}, {210.0f, 40.0f}, {3 * kPortraitWidth, 220.0f});
    _portraitRow = team->gameObject();
    // Makes a placeholder for an unfilled team place. Its position here is provisional, since Show
    // places the row's active children, and it takes no raycasts because it does nothing when
    // clicked.
    auto frame = [team](const char* name) {
        engine::ui::Image* image = lobbyui::MakePanel(name, team->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                      {kPortraitWidth - 14.0f, 200.0f}, lobbyui::kPanelColor);
        image->SetRaycastTarget(false);
        return image->gameObject();
    };
    _emptyPortraitFrameLeft = frame("EmptyFrameLeft");
    _emptyPortraitFrameRight = frame("EmptyFrameRight");

    UIButton* reward = lobbyui::MakeButton("RewardCharacterButton", root, {0.5f, 0.0f}, {-300.0f, 150.0f},
                                           {300.0f, 84.0f}, "LobbyTable", "challenge_reward");
    _rewardCharacterButtonRoot = reward->gameObject();
    engine::ui::RectTransform* avatar =
        lobbyui::MakeRect("Avatar", reward->transform(), {0.0f, 0.5f}, {44.0f, 0.0f}, {60.0f, 60.0f});
    _rewardCharacterImage = avatar->gameObject()->AddComponent<engine::ui::Image>();
    _rewardCharacterImage->SetRaycastTarget(false);
    _rewardCharacterInitial = lobbyui::MakeLabel("Initial", _rewardCharacterImage.get()->transform(), 30.0f);
    reward->onClick().Add([this] { RewardCharacterButtonPressed(); });

    _backButton = lobbyui::MakeButton("BackButton", root, {0.0f, 0.0f}, {150.0f, 60.0f}, {240.0f, 76.0f}, "LobbyTable",
                                      "menu_back");
    _confirmButton = lobbyui::MakeButton("ConfirmButton", root, {1.0f, 0.0f}, {-170.0f, 60.0f}, {280.0f, 76.0f},
                                         "LobbyTable", "challenge_start");
    // The button uses the same handler as other ways of going back, so the transition check there
    // applies to it too.
    _backButton->onClick().Add([this] { OnNavigateBack(); });
    _confirmButton->onClick().Add([this] { ConfirmButtonPressed(); });

    engine::GameObject* popup = engine::GameObject::Create("RewardPreview");
    popup->transform()->SetParent(root, false);
    popup->AddComponent<engine::ui::RectTransform>()->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f),
                                                          glm::vec2(0.0f), glm::vec2(0.0f));
    // Switched off before the popup component is added, so that its OnEnable does not announce an
    // open popup while the screen is being built.
    popup->SetActive(false);
    _challengeRewardPreviewUI = popup->AddComponent<ChallengeRewardPreviewUI>();
    _challengeRewardPreviewUI->SetDescription(engine::LocalizedString{"LobbyTable", "challenge_reward_description"});
}

// An empty list means no restriction: each character gets a portrait. Otherwise only the listed
// ones do.
bool ChallengeSummaryCanvas::HasPortrait(CharacterTypes type) const {
    return _portraitCharacters.empty() ||
           std::find(_portraitCharacters.begin(), _portraitCharacters.end(), type) != _portraitCharacters.end();
}

// Cards are appended here and cleared only in Hide, so a second Show without a Hide between them
// would add the team again. With no challenge picked it returns before the base Show is reached.
void ChallengeSummaryCanvas::Show() {
    BuildWidgets();
    _challenge = ChallengeListCanvas::SelectedChallengeDefinition();
    if (_challenge == nullptr) {
        VirelLog::Error("ChallengeSummaryCanvas: no challenge was picked");
        return;
    }
    const ChallengeDefinition& challenge = *_challenge;
    engine::Transform* row = _portraitRow->transform();
    for (const ChallengeCharacterDefinition& member : challenge.GetTeam()) {
        if (!HasPortrait(member.Type)) {
            continue;
        }
        // The card is named after the character type. GetGamepadNavigationObjectToSelect looks for
        // that same name, so changing it would break the return of focus from the profile.
        engine::ui::Image* card = lobbyui::MakePanel(ToString(member.Type), row, {0.5f, 0.5f}, {0.0f, 0.0f},
                                                     {kPortraitWidth - 14.0f, 200.0f}, engine::Color::White(),
                                                     "Interface/Button");
        auto* button = card->gameObject()->AddComponent<UIButton>();
        const CharacterDefAsset* definition = DefinitionOf(member.Type);
        engine::ui::RectTransform* avatar =
            lobbyui::MakeRect("Avatar", card->transform(), {0.5f, 1.0f}, {0.0f, -70.0f}, {100.0f, 100.0f});
        auto* avatarImage = avatar->gameObject()->AddComponent<engine::ui::Image>();
        avatarImage->SetRaycastTarget(false);
        CharacterPortrait::Fill(avatarImage, lobbyui::MakeLabel("Initial", avatarImage->transform(), 52.0f),
                                definition != nullptr ? definition->AvatarSmall : std::string(),
                                definition != nullptr ? definition->GetDisplayName() : ToString(member.Type), lobbyui::kAccentColor);
        engine::ui::RectTransform* nameRow =
            lobbyui::MakeRect("Name", card->transform(), {0.5f, 0.0f}, {0.0f, 36.0f}, {kPortraitWidth - 20.0f, 50.0f});
        lobbyui::MakeLabel("Text", nameRow->transform(), 24.0f)
            ->SetText(definition != nullptr ? definition->GetDisplayName() : ToString(member.Type));
        // The member is captured by value because the click comes long after this loop and its
        // reference have ended.
        button->onClick().Add([this, member] { CharacterInfoButtonPressed(member); });
        _instantiatedPortraits.emplace_back(card->gameObject());
    }
    const int portraits = static_cast<int>(_instantiatedPortraits.size());
    _numberText->SetText(std::to_string(challenge.Number));
    _titleText->SetText(ChallengeText(challenge.DisplayName));
    // Empty frames fill the row up to three places: with three portraits both are hidden, with two
    // only the left one shows, and with one or none both show.
    _emptyPortraitFrameRight->SetActive(portraits < 2);
    _emptyPortraitFrameLeft->SetActive(portraits < 3);
    // The frames stay in the row between visits while the cards are made anew, so without this
    // step they would come before the portraits.
    _emptyPortraitFrameRight->transform()->SetAsLastSibling();
    _emptyPortraitFrameLeft->transform()->SetAsLastSibling();
    // The row's children, laid out left to right in their order.
    int slot = 0;
    for (int i = 0; i < row->childCount(); ++i) {
        engine::GameObject* child = row->GetChild(i)->gameObject();
        if (!child->activeSelf()) {
            continue;
        }
        if (auto* rect = child->GetComponent<engine::ui::RectTransform>()) {
            // Places are centred on the middle one: slots 0, 1 and 2 land at -170, 0 and 170.
            // Inactive children take no slot, so a hidden frame leaves no hole.
            rect->SetAnchoredPosition({(static_cast<float>(slot) - 1.0f) * kPortraitWidth, 0.0f});
        }
        ++slot;
    }
    // An unknown picture name is logged by the sprite lookup and treated like no picture.
    _previewImage->SetSprite(engine::ui::SpriteSheet::Find(challenge.PreviewImage));
    _previewFrame->SetActive(_previewImage->sprite() != nullptr);
    // None means the challenge gives no character, and the button disappears. This is settled
    // before the navigation order is built, which asks whether the button is active.
    if (challenge.RewardCharacter != CharacterTypes::None) {
        const CharacterDefAsset* definition = DefinitionOf(challenge.RewardCharacter);
        CharacterPortrait::Fill(_rewardCharacterImage.get(), _rewardCharacterInitial.get(),
                                definition != nullptr ? definition->AvatarSmall : std::string(),
                                definition != nullptr ? definition->GetDisplayName() : ToString(challenge.RewardCharacter), lobbyui::kAccentColor);
        _rewardCharacterButtonRoot->SetActive(true);
    } else {
        _rewardCharacterButtonRoot->SetActive(false);
    }
    // Left and right walk the row: the reward button when shown, the portraits in order, the confirm button.
    std::vector<engine::ui::Selectable*> order;
    if (_rewardCharacterButtonRoot->activeSelf()) {
        order.push_back(_rewardCharacterButtonRoot->GetComponent<UIButton>());
    }
    for (const engine::Ref<engine::GameObject>& portrait : _instantiatedPortraits) {
        if (engine::GameObject* object = portrait.get()) {
            order.push_back(object->GetComponent<UIButton>());
        }
    }
    order.push_back(_confirmButton.get());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == nullptr) {
            continue;
        }
        engine::ui::Navigation navigation;
        navigation.mode = engine::ui::Navigation::Mode::Explicit;
        // The ends get no neighbour, so the selection stops there and does not wrap round. With a
        // reward, two portraits and confirm, the first portrait has the reward on its left and the
        // second portrait on its right.
        navigation.selectOnLeft = i > 0 ? order[i - 1] : nullptr;
        navigation.selectOnRight = i + 1 < order.size() ? order[i + 1] : nullptr;
        order[i]->SetNavigation(navigation);
    }
    // The base class shows the screen only once its content and navigation are complete.
    GameScreenCanvas::Show();
}

void ChallengeSummaryCanvas::Hide() {
    GameScreenCanvas::Hide();
    for (const engine::Ref<engine::GameObject>& portrait : _instantiatedPortraits) {
        if (engine::GameObject* object = portrait.get()) {
            // Detaching takes the card out of the row at once, so a Show that follows directly
            // does not lay it out, however soon Destroy removes the object.
            object->transform()->SetParent(nullptr, false);
            engine::Object::Destroy(object);
        }
    }
    _instantiatedPortraits.clear();
}

void ChallengeSummaryCanvas::ConfirmButtonPressed() {
    SaveGameManager* saves = Saves();
    if (_challenge == nullptr || saves == nullptr) {
        return;
    }
    const std::string saved = saves->GetSavedChallengeKey();
    // With no saved match, or one of this same challenge, there is nothing of another challenge to
    // lose, so no question is asked.
    if (saved.empty() || saved == _challenge->UnlockKey) {
        StartChallenge();
        return;
    }
    CanvasManager* canvases = Canvases();
    ConfirmationPopup* popup =
        canvases != nullptr ? canvases->ShowCustomPopup<ConfirmationPopup>(_confirmationPopupTemplate, nullptr) : nullptr;
    if (popup == nullptr) {
        // Starting unasked would throw away the other challenge's saved match.
        VirelLog::Error("ChallengeSummaryCanvas: the question cannot be shown; the saved challenge is kept");
        return;
    }
    popup->SetupConfirmButton(
        [this] {
            // The callback runs later, when the player confirms, so the save manager is looked up
            // again. The other challenge's saved match is cleared before the new one starts.
            if (SaveGameManager* saves = Saves()) {
                saves->ClearChallengeRunSave();
            }
            StartChallenge();
        },
        _saveGameConfirmationLocale, true, false);
    // The text names both challenges: {0} is the saved one and {1} the one picked here. With 2
    // saved and 5 picked, "Drop {0} for {1}?" becomes "Drop 2 for 5?".
    std::string main = _saveGameConfirmationLocale.MainText().GetLocalizedString();
    main = ReplaceAll(main, "{0}", std::to_string(GetChallengeNumberWithKey(saved)));
    main = ReplaceAll(main, "{1}", std::to_string(_challenge->Number));
    popup->OverrideMainText(main);
}

// Searches the sets of the challenge list screen in order and returns the number of the first
// challenge with this key, or -1 if the screen is missing or no key matches.
int ChallengeSummaryCanvas::GetChallengeNumberWithKey(const std::string& key) const {
    const CanvasManager* canvases = Canvases();
    auto* list = canvases != nullptr ? dynamic_cast<virel::ChallengeListCanvas*>(canvases->ChallengeListCanvas()) : nullptr;
    if (list == nullptr) {
        return -1;
    }
    for (const ChallengeSet& set : list->Definitions().ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            if (challenge->UnlockKey == key) {
                return challenge->Number;
            }
        }
    }
    return -1;
}

void ChallengeSummaryCanvas::StartChallenge() {
    if (SaveGameManager* saves = Saves()) {
        // This keyword is what the challenge list reads as played, so it is set as soon as the
        // match is started, whatever its outcome.
        saves->TrySetKeyword(_challenge->UnlockKey, true);
    }
    // Blocks a second press while the transition runs. StartChallengeLevel turns both buttons on
    // again.
    _backButton->SetInteractable(false);
    _confirmButton->SetInteractable(false);
    if (!kestrel::Service<TransitionManager>::IsValid()) {
        // Without a transition manager the match starts directly, with no blink.
        StartChallengeLevel();
        return;
    }
    // The transition calls back later, when this screen may be gone. The Ref lets the callback
    // find that out, where a plain pointer would not.
    engine::Ref<ChallengeSummaryCanvas> self(this);
    kestrel::Service<TransitionManager>::Instance()->PlayTransitionOutIn<BlinkTransition>(
        [self] {
            if (ChallengeSummaryCanvas* summary = self.get()) {
                summary->StartChallengeLevel();
            }
        },
        nullptr, nullptr);
}

void ChallengeSummaryCanvas::StartChallengeLevel() {
    // Forgets the last detail view, so the next visit to this screen starts with focus on the
    // confirm button.
    _wasViewingRewardCharacter = false;
    _wasViewingAllyCharacter.clear();
    if (kestrel::Service<RunManager>::IsValid()) {
        kestrel::Service<RunManager>::Instance()->StartChallengeLevel(_challenge);
    } else {
        VirelLog::Error("ChallengeSummaryCanvas: no run manager to start the challenge");
    }
    // Done whether or not a run manager was found, so the buttons work when the screen is used
    // again.
    _backButton->SetInteractable(true);
    _confirmButton->SetInteractable(true);
}

void ChallengeSummaryCanvas::RewardCharacterButtonPressed() {
    if (_challenge == nullptr) {
        return;
    }
    // Remembered so that focus goes back to the reward button the next time a selection is asked
    // for.
    _wasViewingRewardCharacter = true;
    _challengeRewardPreviewUI->Show(_challenge->RewardCharacter);
}

void ChallengeSummaryCanvas::CharacterInfoButtonPressed(const ChallengeCharacterDefinition& member) {
    // Stored in the same form as the card's object name, which is how the card is found again.
    _wasViewingAllyCharacter = ToString(member.Type);
    CanvasManager* canvases = Canvases();
    if (canvases == nullptr || canvases->MatchProfileCanvas() == nullptr) {
        VirelLog::Error("ChallengeSummaryCanvas: there is no character profile screen to open");
        return;
    }
    // Held as a value because the fade may run it after this method has returned; it carries its
    // own copy of the member and a Ref to the screen.
    auto show = [self = engine::Ref<ChallengeSummaryCanvas>(this), member] {
        // The override is set before the profile opens, so that the profile has this team member
        // to show. Its callback brings this screen back, provided both the manager and the screen
        // still exist.
        MatchProfileCanvas::SetChallengeOverride(
            member,
            [self] {
                CanvasManager* manager = Canvases();
                if (manager != nullptr && self) {
                    manager->ShowCanvas(self.get());
                }
            },
            false);
        if (CanvasManager* manager = Canvases()) {
            manager->ShowMatchProfileCanvasAsPopup();
        }
    };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(show);
    } else {
        // With no fade manager the profile opens at once.
        show();
    }
}

void ChallengeSummaryCanvas::OnNavigateBack() {
    // Going back is ignored during a transition. Otherwise the player could leave for the list
    // while the blink is still on its way to starting the level.
    if (kestrel::Service<TransitionManager>::IsValid() && kestrel::Service<TransitionManager>::Instance()->IsTransitioning()) {
        return;
    }
    _wasViewingRewardCharacter = false;
    _wasViewingAllyCharacter.clear();
    if (CanvasManager* canvases = Canvases()) {
        canvases->ShowChallengeList();
    }
}

// Returns focus to the button of the last detail view, once: each memory is cleared as it is used,
// so later calls give the confirm button. The reward button is considered first, and only while it
// is shown.
engine::GameObject* ChallengeSummaryCanvas::GetGamepadNavigationObjectToSelect() {
    if (_wasViewingRewardCharacter && _rewardCharacterButtonRoot->activeSelf()) {
        _wasViewingRewardCharacter = false;
        return _rewardCharacterButtonRoot.get();
    }
    if (!_wasViewingAllyCharacter.empty()) {
        // Copied before the field is cleared, because the search below still needs the name. If no
        // card carries it, the confirm button is used.
        const std::string name = _wasViewingAllyCharacter;
        _wasViewingAllyCharacter.clear();
        for (const engine::Ref<engine::GameObject>& portrait : _instantiatedPortraits) {
            if (portrait && portrait->name() == name) {
                return portrait.get();
            }
        }
    }
    return _confirmButton->gameObject();
}

} // namespace virel
