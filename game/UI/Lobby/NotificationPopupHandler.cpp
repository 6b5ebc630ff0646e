#include "game/UI/Lobby/NotificationPopupHandler.h"

#include "engine/core/Transform.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(NotificationPopupHandler);

namespace {

SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

void FadeThen(std::function<void()> then) {
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(std::move(then));
    } else {
        then();
    }
}

std::string ReplaceAll(std::string text, const std::string& target, const std::string& value) {
    for (std::size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + value.size())) {
        text.replace(at, target.size(), value);
    }
    return text;
}

} // namespace

void NotificationPopupHandler::Serialize(engine::Archive& archive) {
    archive.Field("_challengeHeader", _challengeHeader);
    archive.Field("_challengeMain", _challengeMain);
    archive.Field("_abilityHeader_single", _abilityHeader_single);
    archive.Field("_abilityMain_single", _abilityMain_single);
    archive.Field("_abilityHeader_multi", _abilityHeader_multi);
    archive.Field("_abilityMain_multi", _abilityMain_multi);
    archive.Field("_memoriaHeader_single", _memoriaHeader_single);
    archive.Field("_memoriaMain_single", _memoriaMain_single);
    archive.Field("_memoriaHeader_multi", _memoriaHeader_multi);
    archive.Field("_memoriaMain_multi", _memoriaMain_multi);
    archive.Field("_difficultyHeader", _difficultyHeader);
    archive.Field("_difficultyMain", _difficultyMain);
    archive.Field("_shortcutHeader", _shortcutHeader);
    archive.Field("_shortcutMain", _shortcutMain);
    archive.Field("__nightmareUnlockHeader", __nightmareUnlockHeader);
    archive.Field("__nightmareUnlockMain", __nightmareUnlockMain);
    archive.Field("__nightmareLossHeader", __nightmareLossHeader);
    archive.Field("__nightmareLossMain", __nightmareLossMain);
    archive.Field("_openSFX", _openSFX);
    archive.Field("_abilityIconLookup", _abilityIconLookupAsset);
    archive.Field("_memoriaIcons", _memoriaIconsAsset);
}

void NotificationPopupHandler::Awake() {
    if (!_abilityIconLookupAsset.empty()) {
        _abilityIconLookup = AbilityIconLookup::Load(_abilityIconLookupAsset);
    }
    if (!_memoriaIconsAsset.empty()) {
        _memoriaIcons = MemoriaIconLookup::Load(_memoriaIconsAsset);
    }
    BuildWidgets();
}

void NotificationPopupHandler::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    // A dimmed backdrop that takes the pointer, so the lobby under the notice cannot be pressed.
    engine::ui::RectTransform* backdrop = lobbyui::MakeFill("Backdrop", transform());
    auto* dim = backdrop->gameObject()->AddComponent<engine::ui::Image>();
    dim->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.55f));

    engine::ui::Image* panel = lobbyui::MakePanel("Panel", transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 420.0f},
                                                  lobbyui::kCardColor);
    engine::ui::RectTransform* titleRow =
        lobbyui::MakeRect("TitleRow", panel->transform(), {0.5f, 1.0f}, {0.0f, -56.0f}, {700.0f, 70.0f});
    _title = lobbyui::MakeLabel("Title", titleRow->transform(), 40.0f);

    engine::ui::RectTransform* generic =
        lobbyui::MakeRect("Generic", panel->transform(), {0.5f, 0.5f}, {0.0f, 10.0f}, {680.0f, 200.0f});
    _genericGroup = generic->gameObject();
    _genericGroupMainText = lobbyui::MakeLabel("Main", generic->transform(), 28.0f, engine::TextAlignment::Center, true);

    engine::ui::RectTransform* icons =
        lobbyui::MakeRect("AbilityMemoria", panel->transform(), {0.5f, 0.5f}, {0.0f, 10.0f}, {680.0f, 200.0f});
    _abilityMemoriaGroup = icons->gameObject();
    engine::ui::RectTransform* iconText =
        lobbyui::MakeRect("MainRow", icons->transform(), {0.5f, 1.0f}, {0.0f, -40.0f}, {680.0f, 80.0f});
    _abilityMemoriaMainText = lobbyui::MakeLabel("Main", iconText->transform(), 26.0f, engine::TextAlignment::Center, true);
    _iconRoot = lobbyui::MakeRect("Icons", icons->transform(), {0.5f, 0.0f}, {0.0f, 60.0f}, {680.0f, 100.0f});
    _abilityMemoriaGroup->SetActive(false);

    _closeButton = lobbyui::MakeButton("CloseButton", panel->transform(), {0.5f, 0.0f}, {0.0f, 62.0f}, {260.0f, 76.0f},
                                       "LobbyTable", "notice_close");
    _closeButton->onClick().Add([this] { OnClosePressed(); });
}

void NotificationPopupHandler::OnDestroy() {
    if (_open) {
        VirelInput::OnPopupHidden(this);
        _open = false;
    }
}

engine::GameObject* NotificationPopupHandler::GetDefaultSelection() {
    return _closeButton ? _closeButton->gameObject() : nullptr;
}

void NotificationPopupHandler::LateUpdate() {
    if (_open && VirelInput::AnyGamepadMenuButtonPressThisFrame()) {
        OnClosePressed();
    }
}

void NotificationPopupHandler::CheckPopups() {
    if (_open || _turningOn) {
        return;
    }
    Decide();
}

void NotificationPopupHandler::Decide() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr || !saves->IsReady() || !saves->IsTutorialCompleted()) {
        Close();
        return;
    }
    if (!saves->CheckKeyword(FirstTimeSeenLobby)) {
        saves->TrySetKeyword(FirstTimeSeenLobby, false);
        Close();
        return;
    }
    const bool finished = saves->GetPlayerFinishedGame();
    if (finished && !saves->CheckKeyword(ChallengePopUpSeen)) {
        saves->TrySetKeyword(ChallengePopUpSeen, true);
        ShowTextNotice(Notice::Challenges, _challengeHeader, _challengeMain.GetLocalizedString());
        return;
    }
    if (finished && !saves->CheckKeyword(NightmareUnlockSeen)) {
        saves->TrySetKeyword(NightmareUnlockSeen, true);
        ShowTextNotice(Notice::NightmareUnlocked, __nightmareUnlockHeader, __nightmareUnlockMain.GetLocalizedString());
        return;
    }
    if (saves->CheckKeyword(NightmareLoss) && !saves->CheckKeyword(NightmareLostSeen)) {
        saves->TrySetKeyword(NightmareLostSeen, true);
        ShowTextNotice(Notice::NightmareLost, __nightmareLossHeader, __nightmareLossMain.GetLocalizedString());
        return;
    }
    const bool nightmareActive = saves->ActiveRunExists() && saves->IsNightmareRun();
    if (saves->FurthestChapterReached() > saves->PreviouslyUnlockedChapter() && saves->CheckKeyword("FIRST_LOST") &&
        !nightmareActive && !finished) {
        const int chapter = saves->FurthestChapterReached();
        saves->SetPreviouslyUnlockedChapter(chapter);
        ShowTextNotice(Notice::Shortcut, _shortcutHeader,
                       ReplaceAll(_shortcutMain.GetLocalizedString(), CHAPTER_REPLACE_TARGET, std::to_string(chapter)));
        saves->ForceSave();
        return;
    }
    if (saves->CheckKeyword(DifficultyPopUpSeen)) {
        Close();
        return;
    }
    saves->TrySetKeyword(DifficultyPopUpSeen, true);
    ShowTextNotice(Notice::Difficulty, _difficultyHeader, _difficultyMain.GetLocalizedString());
}

void NotificationPopupHandler::ShowTextNotice(Notice notice, const engine::LocalizedString& header,
                                              const std::string& main) {
    TurnOn();
    BuildWidgets();
    _current = notice;
    _genericGroup->SetActive(true);
    _abilityMemoriaGroup->SetActive(false);
    _title->SetText(header.GetLocalizedString());
    _genericGroupMainText->SetText(main);
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(_openSFX);
    }
}

void NotificationPopupHandler::ShowAbilities(const std::vector<AbilityTypes>& abilities) {
    std::vector<std::string> sprites;
    for (AbilityTypes ability : abilities) {
        sprites.push_back(_abilityIconLookup.GetIcon(ability));
    }
    ShowIcons(Notice::Abilities, sprites, abilities.size() == 1, true);
}

void NotificationPopupHandler::ShowMemoria(const std::vector<MemoriaTypes>& memoria) {
    std::vector<std::string> sprites;
    for (MemoriaTypes type : memoria) {
        sprites.push_back(_memoriaIcons.GetIcon(type));
    }
    ShowIcons(Notice::Memoria, sprites, memoria.size() == 1, false);
}

void NotificationPopupHandler::ShowIcons(Notice notice, const std::vector<std::string>& sprites, bool single,
                                         bool ability) {
    TurnOn();
    BuildWidgets();
    _current = notice;
    _genericGroup->SetActive(false);
    _abilityMemoriaGroup->SetActive(true);
    const engine::LocalizedString& header =
        ability ? (single ? _abilityHeader_single : _abilityHeader_multi) : (single ? _memoriaHeader_single : _memoriaHeader_multi);
    const engine::LocalizedString& main =
        ability ? (single ? _abilityMain_single : _abilityMain_multi) : (single ? _memoriaMain_single : _memoriaMain_multi);
    _title->SetText(header.GetLocalizedString());
    _abilityMemoriaMainText->SetText(main.GetLocalizedString());

    engine::Transform* root = _iconRoot->transform();
    for (int i = root->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = root->GetChild(i)->gameObject();
        child->transform()->SetParent(nullptr, false);
        engine::Object::Destroy(child);
    }
    const int shown = std::min<int>(MAX_ICON_COUNT, static_cast<int>(sprites.size()));
    for (int i = 0; i < shown; ++i) {
        const float x = (static_cast<float>(i) - (shown - 1) * 0.5f) * 110.0f;
        engine::ui::RectTransform* slot =
            lobbyui::MakeRect(ability ? "AbilityIcon" : "MemoriaIcon", root, {0.5f, 0.5f}, {x, 0.0f}, {96.0f, 96.0f});
        engine::ui::RectTransform* picture = lobbyui::MakeFill("Image", slot->transform());
        auto* image = picture->gameObject()->AddComponent<engine::ui::Image>();
        if (!sprites[i].empty()) {
            image->SetSprite(sprites[i]);
        }
        image->SetRaycastTarget(false);
    }
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(_openSFX);
    }
}

void NotificationPopupHandler::TurnOn() {
    if (_open || _turningOn) {
        return;
    }
    _turningOn = true;
    engine::Ref<NotificationPopupHandler> self(this);
    FadeThen([self] {
        NotificationPopupHandler* handler = self.get();
        if (handler == nullptr || !handler->_turningOn) {
            return;
        }
        handler->_turningOn = false;
        handler->_open = true;
        VirelInput::OnPopupShown(handler);
        handler->gameObject()->SetActive(true);
    });
}

void NotificationPopupHandler::Close() {
    _turningOn = false;
    _current = Notice::None;
    if (!_open) {
        return;
    }
    _open = false;
    gameObject()->SetActive(false);
    VirelInput::OnPopupHidden(this);
}

void NotificationPopupHandler::OnClosePressed() {
    if (!_open) {
        return;
    }
    engine::Ref<NotificationPopupHandler> self(this);
    FadeThen([self] {
        if (NotificationPopupHandler* handler = self.get()) {
            handler->Decide();
        }
    });
}

} // namespace virel
