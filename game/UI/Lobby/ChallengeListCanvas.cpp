/*
 * Builds the challenge screen on the first Show and only refreshes it on later ones. CreateSlots
 * walks the definitions once, stacks headers and slots downwards, and records each slot twice: in
 * order within its set, and in a map to its definition. RefreshSlots walks those records against
 * the save data to work out the lock flags of each slot. A press stores the definition in a static
 * selection, which the summary reads and which also decides where gamepad focus lands. Definitions
 * swapped in after the first Show would not change the slots already built.
 */
#include "game/UI/Lobby/ChallengeListCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/ChallengeSlotUI.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeListCanvas);

namespace {

// A row moves the column on by its height plus the gap: 98 units for a slot, 74 for a header.
constexpr float kSlotHeight = 84.0f;
constexpr float kHeaderHeight = 60.0f;
constexpr float kGap = 14.0f;
// The list's viewport: from under the title to just above the bottom edge.
constexpr float kListTop = 110.0f;
constexpr float kListBottom = 20.0f;
constexpr float kListWidth = 640.0f;

} // namespace

void ChallengeListCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_stateIcons", _stateIcons);
    archive.Field("_locaStrings", _locaStrings);
    // The archive key differs from the member it fills: this is the asset name, while the member
    // called _challengeDefinitions holds the loaded object.
    archive.Field("_challengeDefinitions", _challengeDefinitionsAsset);
    archive.Field("_wonEffectTemplate", _wonEffectTemplate);
}

const ChallengeDefinitions& ChallengeListCanvas::Definitions() {
    // Loading happens on first use and the result is kept. Definitions given through
    // SetDefinitions beforehand make the pointer non-null, so the asset is then not loaded at all.
    if (_challengeDefinitions == nullptr) {
        _challengeDefinitions = ChallengeDefinitions::Load(
            _challengeDefinitionsAsset.empty() ? ChallengeDefinitions::kDefaultAsset : _challengeDefinitionsAsset);
    }
    return *_challengeDefinitions;
}

void ChallengeListCanvas::Show() {
    // Building twice would duplicate every slot and make one press of the back button navigate
    // twice.
    if (!_initialized) {
        _initialized = true;
        CreateSlots();
        _backButton->onClick().Add([this] { OnNavigateBack(); });
    }
    GameScreenCanvas::Show();
    // Wins and the saved challenge can change between two showings, so the flags are worked out
    // again each time.
    RefreshSlots();
}

void ChallengeListCanvas::CreateSlots() {
    engine::Transform* root = transform();
    engine::ui::RectTransform* background = lobbyui::MakeFill("Background", root);
    auto* backdrop = background->gameObject()->AddComponent<engine::ui::Image>();
    backdrop->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));
    engine::ui::RectTransform* titleRow = lobbyui::MakeRect("Title", root, {0.5f, 1.0f}, {0.0f, -60.0f}, {700.0f, 80.0f});
    lobbyui::MakeLabel("Text", titleRow->transform(), 48.0f)
        ->SetLocalizedText(engine::LocalizedString{"LobbyTable", "challenges_title"});
    _backButton = lobbyui::MakeButton("BackButton", root, {0.0f, 1.0f}, {130.0f, -60.0f}, {200.0f, 70.0f}, "LobbyTable",
                                      "menu_back");

    // The headers and slots stand in one column under the title, in set order, inside a scroll view
    // that clips them to the screen below the title: a list longer than the screen scrolls.
    engine::ui::RectTransform* viewport = lobbyui::MakeRect("Scroll", root, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // The anchors span the full height of the root, so the size is a difference from it: 110 + 20
    // makes the viewport 130 shorter. Shifted down by 110 from the top, it ends 20 above the
    // bottom edge; a root 1080 high gives a viewport of 950.
    viewport->Set({0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -kListTop}, {kListWidth, -(kListTop + kListBottom)});
    // The invisible image gives the viewport a surface for the pointer, so a drag that starts in a
    // gap between slots is caught too.
    auto* dragArea = viewport->gameObject()->AddComponent<engine::ui::Image>();
    dragArea->SetColor(engine::Color::Clear());
    dragArea->SetRaycastTarget(true);
    viewport->gameObject()->AddComponent<engine::ui::RectMask>();
    _scrollRect = viewport->gameObject()->AddComponent<engine::ui::ScrollRect>();
    _scrollRect->SetHorizontal(false);
    _scrollRect->SetVertical(true);
    _scrollRect->SetMovementType(engine::ui::ScrollRect::MovementType::Clamped);
    _content = lobbyui::MakeRect("Content", viewport->transform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Here y is the top edge of the next row, measured downwards as a negative number, while rows
    // are placed by their centre. The first header starts at -14 and is centred at -44; the first
    // slot then starts at -88 and is centred at -130.
    float y = -kGap;
    for (const ChallengeSet& set : Definitions().ChallengeSets) {
        engine::ui::RectTransform* header = lobbyui::MakeRect("SetHeader", _content->transform(), {0.5f, 1.0f},
                                                              {0.0f, y - kHeaderHeight * 0.5f}, {620.0f, kHeaderHeight});
        VirelText* label = lobbyui::MakeLabel("Text", header->transform(), 32.0f, engine::TextAlignment::Left);
        label->SetText(ChallengeText(set.DisplayName));
        y -= kHeaderHeight + kGap;
        std::vector<ChallengeSlotUI*> slots;
        for (std::size_t i = 0; i < set.ChallengeList.size(); ++i) {
            engine::ui::RectTransform* rect = lobbyui::MakeRect("Slot", _content->transform(), {0.5f, 1.0f},
                                                                {0.0f, y - kSlotHeight * 0.5f}, {600.0f, kSlotHeight});
            auto* slot = rect->gameObject()->AddComponent<ChallengeSlotUI>();
            slot->SetWonEffectTemplate(_wonEffectTemplate);
            // Slot numbers start at 1 and begin again in each set.
            slot->Init([this](const std::shared_ptr<const ChallengeDefinition>& challenge,
                              int number) { OnSlotPressed(challenge, number); },
                       static_cast<int>(i) + 1, set.ChallengeList[i]);
            slots.push_back(slot);
            _slotDefinitionMap[slot] = set.ChallengeList[i];
            y -= kSlotHeight + kGap;
        }
        _challangeSetSlots.push_back(std::move(slots));
    }
    // The final y gives the content height, including one trailing gap. One set with two slots
    // takes y from -14 through -88 and -186 to -284, so the content is 284 high.
    _content->Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {620.0f, -y});
    _scrollRect->SetContent(_content.get());
    _scrollRect->SetVerticalNormalizedPosition(1.0f);
}

void ChallengeListCanvas::RefreshSlots() {
    SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    // Without a save service the key stays empty, and the check below then marks no slot as having
    // a savegame, not even one whose unlock key is empty.
    const std::string savedKey = saves != nullptr ? saves->GetSavedChallengeKey() : std::string();
    // This carries over from one set to the next, so the first slot of a set looks at the last
    // slot of the set before it.
    bool previousOpen = true;
    for (const std::vector<ChallengeSlotUI*>& slots : _challangeSetSlots) {
        // This starts afresh for each set. The last slot is excluded from the win check, so a set
        // with a single slot is never held back by it.
        bool allEarlierWon = true;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const ChallengeDefinition& challenge = *_slotDefinitionMap[slots[i]];
            const bool isLast = i + 1 == slots.size();
            if (allEarlierWon && !isLast) {
                allEarlierWon = saves != nullptr &&
                                saves->CheckKeyword(challenge.UnlockKey + ChallengeDefinition::CHALLENGE_WON_SUFFIX);
            }
            // Only the first locked challenge after an open one is next. With A unlocked and B and
            // C locked, B gets the flag and C does not, because B leaves previousOpen false.
            const bool isNextToUnlock = previousOpen && !challenge.IsUnlocked;
            const bool lockedTillEarlier = isLast && !allEarlierWon;
            const bool savegameExists = !savedKey.empty() && challenge.UnlockKey == savedKey;
            slots[i]->Refresh([] {}, _stateIcons, _locaStrings, isNextToUnlock, lockedTillEarlier, savegameExists);
            // A final slot that waits for earlier wins counts as open here, so it does not stop
            // the next set's first locked slot from being marked as next.
            previousOpen = challenge.IsUnlocked || lockedTillEarlier;
        }
    }
}

void ChallengeListCanvas::OnSlotPressed(const std::shared_ptr<const ChallengeDefinition>& challenge, int) {
    // The selection is stored before the summary is opened because the summary reads it. It stays
    // set even when there is no summary screen.
    _selected = challenge;
    if (kestrel::Service<CanvasManager>::IsValid()) {
        CanvasManager* canvases = kestrel::Service<CanvasManager>::Instance();
        if (canvases->ChallengeSummaryCanvas() == nullptr) {
            VirelLog::Error("ChallengeListCanvas: there is no challenge summary screen");
            return;
        }
        canvases->ShowChallengeSummary();
    }
}

void ChallengeListCanvas::OnNavigateBack() {
    // The callback captures nothing and looks its services up when it runs, so it does not depend
    // on this screen still existing by then.
    auto back = [] {
        // Come back to after a challenge, the list is the state's own screen: the lobby is a state change
        // too, or the lobby would run on as if a challenge were being chosen.
        if (kestrel::Service<GameStateManager>::IsValid()) {
            GameStateManager* states = kestrel::Service<GameStateManager>::Instance();
            if (states->CurrentApplicationState() == GameStateManager::ApplicationState::ChallengeSelection) {
                states->ShowLobbyScreen();
                return;
            }
        }
        if (kestrel::Service<CanvasManager>::IsValid()) {
            kestrel::Service<CanvasManager>::Instance()->ShowLobby();
        }
    };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(back);
    } else {
        back();
    }
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlayMenuBack();
    }
}

// The map is ordered by slot address, not by list position, so if two challenges shared an unlock
// key either slot could be returned.
ChallengeSlotUI* ChallengeListCanvas::SlotOf(const std::string& unlockKey) const {
    for (const auto& [slot, challenge] : _slotDefinitionMap) {
        if (challenge->UnlockKey == unlockKey) {
            // Only the map key is const; the slots themselves were created as mutable objects in
            // CreateSlots.
            return const_cast<ChallengeSlotUI*>(slot);
        }
    }
    return nullptr;
}

engine::GameObject* ChallengeListCanvas::GetGamepadNavigationObjectToSelect() {
    // The selection is static and can name a challenge that has no slot in this list, or be set
    // before the slots exist. Both cases fall through to the base class's choice.
    if (_selected != nullptr) {
        if (ChallengeSlotUI* slot = SlotOf(_selected->UnlockKey)) {
            return slot->gameObject();
        }
    }
    return GameScreenCanvas::GetGamepadNavigationObjectToSelect();
}

} // namespace virel
