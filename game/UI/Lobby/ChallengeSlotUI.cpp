/*
 * Shows one challenge as a button whose icon and label follow from the challenge's definition and
 * the saved keywords. Init must come first, because it makes the widgets and stores the definition
 * that Refresh uses unchecked. Refresh then picks one state and, where needed, starts a coroutine:
 * a countdown that reports back when the challenge unlocks, or a delayed won effect. A press goes
 * through OnPressed, which passes it to the owner's callback only if the challenge is open.
 */
#include "game/UI/Lobby/ChallengeSlotUI.h"

#include <chrono>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/UIButton.h"
#include "kestrel/core/LocalClock.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeSlotUI);

namespace {

// Puts the number in place of each {0} in the localized text, searching on from behind the
// inserted digits.
std::string Format(const engine::LocalizedString& text, long long number) {
    std::string result = text.GetLocalizedString();
    const std::string value = std::to_string(number);
    for (std::size_t at = result.find("{0}"); at != std::string::npos; at = result.find("{0}", at + value.size())) {
        result.replace(at, 3, value);
    }
    return result;
}

// Without a save manager nothing counts as saved, so an unlocked challenge is then shown as new.
bool Saved(const std::string& keyword) {
    return kestrel::Service<SaveGameManager>::IsValid() && kestrel::Service<SaveGameManager>::Instance()->CheckKeyword(keyword);
}

} // namespace

void ChallengeSlotUI::Init(PressedCallback onPressed, int number,
                           std::shared_ptr<const ChallengeDefinition> challengeDefinition) {
    _onPressed = std::move(onPressed);
    _number = number;
    _challengeDefinition = std::move(challengeDefinition);
    // A repeated Init swaps the callback, number and challenge but keeps the existing widgets. The
    // click handler stays valid because OnPressed reads these members at the time of the press.
    if (_button) {
        return;
    }
    auto* background = gameObject()->AddComponent<engine::ui::Image>();
    background->SetSprite("Interface/Button");
    background->SetType(engine::ui::Image::Type::Sliced);
    _button = gameObject()->AddComponent<UIButton>();
    _button->onClick().Add([this] { OnPressed(); });
    engine::ui::RectTransform* iconRect =
        lobbyui::MakeRect("Icon", transform(), {0.0f, 0.5f}, {48.0f, 0.0f}, {52.0f, 52.0f});
    _icon = iconRect->gameObject()->AddComponent<engine::ui::Image>();
    _icon->SetRaycastTarget(false);
    engine::ui::RectTransform* labelRect =
        lobbyui::MakeRect("LabelRow", transform(), {0.5f, 0.5f}, {40.0f, 0.0f}, {420.0f, 70.0f});
    _label = lobbyui::MakeLabel("Label", labelRect->transform(), 28.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* saveRect =
        lobbyui::MakeRect("SaveGameIcon", transform(), {1.0f, 0.5f}, {-40.0f, 0.0f}, {36.0f, 36.0f});
    auto* saveImage = saveRect->gameObject()->AddComponent<engine::ui::Image>();
    saveImage->SetSprite("Interface/Checkbox");
    saveImage->SetRaycastTarget(false);
    _saveGameIcon = saveRect->gameObject();
    _saveGameIcon->SetActive(false);
}

void ChallengeSlotUI::OnDisable() {
    _countdown = engine::Coroutine();
    // The effect is a separate object beside the icon, so it is removed here; left in place it
    // would still be there when the slot is enabled again.
    if (engine::GameObject* effect = _completedIconEffect.get()) {
        engine::Object::Destroy(effect);
        _completedIconEffect.reset();
    }
}

void ChallengeSlotUI::SetIcon(const std::string& sprite) {
    // The name is remembered even when there is no icon yet, so IconSprite() reports the last one
    // asked for.
    _iconSprite = sprite;
    if (_icon) {
        _icon->SetSprite(sprite);
    }
}

// The order of the branches decides which state wins. A challenge that is already won but still
// has unresolved earlier ones shows as locked, and one with CanUnlock off shows as coming soon
// whatever else is true.
void ChallengeSlotUI::Refresh(std::function<void()> onUnlockCountdownComplete, const ChallengeStateIcons& icons,
                              const ChallengeLocaStrings& locaStrings, bool isNextToUnlock,
                              bool lockedTillEarilerChallengesResolved, bool savegameExists) {
    const ChallengeDefinition& challenge = *_challengeDefinition;
    _lockedTillEarlierChallengesResolved = lockedTillEarilerChallengesResolved;
    _saveGameIcon->SetActive(savegameExists);
    if (!challenge.CanUnlock) {
        SetIcon(icons.ComingSoonSprite);
        _label->SetText(locaStrings.ComingSoon.GetLocalizedString());
    } else if (lockedTillEarilerChallengesResolved) {
        SetIcon(icons.LockedSprite);
        _label->SetText(locaStrings.ResolveAllPrevious.GetLocalizedString());
    } else if (challenge.IsUnlocked && Saved(challenge.UnlockKey + ChallengeDefinition::CHALLENGE_WON_SUFFIX)) {
        SetIcon(icons.ResolvedSprite);
        _label->SetText(ChallengeText(challenge.DisplayName));
        // Pending is set only by the unlocked-but-not-won branch below, so the effect plays when
        // this slot has been seen unwon and is now won. A slot whose first Refresh already finds
        // the win stays quiet, and clearing the flag stops a replay.
        if (_isPendingWin) {
            StartCoroutine(WonEffect());
        }
        _isPendingWin = false;
    } else if (challenge.IsUnlocked) {
        // The bare unlock key is saved when a match is started from the summary screen, so played
        // means started, not won.
        const bool played = Saved(challenge.UnlockKey);
        const bool character = challenge.RewardCharacter != CharacterTypes::None;
        // Two questions pick one of four icons: is there a reward character, and was it played? A
        // played challenge with a reward character gets PlayedCharacterSprite, an unplayed one
        // without gets NewSprite.
        SetIcon(character ? (played ? icons.PlayedCharacterSprite : icons.NewCharacterSprite)
                          : (played ? icons.PlayedSprite : icons.NewSprite));
        _label->SetText(ChallengeText(challenge.DisplayName));
        _isPendingWin = true;
    } else if (isNextToUnlock) {
        SetIcon(icons.TimeLockedSprite);
        // The label is left to the coroutine, which writes the remaining time itself.
        _countdown = StartCoroutine(Countdown(std::move(onUnlockCountdownComplete), locaStrings));
    } else {
        SetIcon(icons.ComingSoonSprite);
        _label->SetText(locaStrings.ComingSoon.GetLocalizedString());
    }
}

void ChallengeSlotUI::OnPressed() {
    // A challenge without a scene or key could never be started or remembered; it stays closed.
    if (_challengeDefinition == nullptr || !_challengeDefinition->IsUnlocked || _lockedTillEarlierChallengesResolved ||
        _challengeDefinition->Scene.empty() || _challengeDefinition->UnlockKey.empty()) {
        return;
    }
    if (_onPressed) {
        _onPressed(_challengeDefinition, _number);
    }
}

// The callback and texts are taken by value because the coroutine outlives the Refresh call, whose
// references may be gone when it resumes.
engine::Routine ChallengeSlotUI::Countdown(std::function<void()> onComplete, ChallengeLocaStrings texts) {
    const auto unlockDate = _challengeDefinition->GetUnlockDate();
    for (;;) {
        // Checked at the start of each pass, so the unlock is noticed after the current wait,
        // whatever the clock says.
        if (_challengeDefinition->IsUnlocked) {
            if (onComplete) {
                onComplete();
            }
            co_return;
        }
        const auto now = std::chrono::floor<std::chrono::seconds>(kestrel::LocalClock::Now());
        const std::chrono::seconds remaining = unlockDate - now;
        // Each unit is the remainder below the next larger one. For 93784 seconds left this gives
        // 1 day, 2 hours, 3 minutes and 4 seconds. A date already past gives zero or negative
        // values, so none of the tests below hold and the last branch is taken.
        const long long days = std::chrono::floor<std::chrono::days>(remaining).count();
        const long long hours = std::chrono::floor<std::chrono::hours>(remaining).count() % 24;
        const long long minutes = std::chrono::floor<std::chrono::minutes>(remaining).count() % 60;
        const long long seconds = remaining.count() % 60;
        // Only the largest non-zero unit is shown, and the wait lasts one such unit. With 93784
        // seconds left the label says 1 day; a day later 7384 seconds remain and it switches to 2
        // hours, then to 1 hour, then to minutes.
        if (days > 0) {
            _label->SetText(Format(texts.UnlockInDays, days));
            co_await engine::WaitForSeconds{86400.0f};
        } else if (hours > 0) {
            _label->SetText(Format(texts.UnlockInHours, hours));
            co_await engine::WaitForSeconds{3600.0f};
        } else if (minutes > 0) {
            _label->SetText(Format(texts.UnlockInMinutes, minutes));
            co_await engine::WaitForSeconds{60.0f};
        } else if (seconds > 0) {
            _label->SetText(Format(texts.UnlockInSeconds, seconds));
            co_await engine::WaitForSeconds{1.0f};
        } else {
            _label->SetText("");
            // The date has been reached but the challenge does not report itself unlocked yet, so
            // the label is blanked and the coroutine waits for the flag before telling the owner.
            co_await engine::WaitUntil([this] { return _challengeDefinition->IsUnlocked; });
            if (onComplete) {
                onComplete();
            }
            co_return;
        }
    }
}

engine::Routine ChallengeSlotUI::WonEffect() {
    co_await engine::WaitForSeconds{_wonIconEffectDelay};
    if (kestrel::Service<AudioManager>::IsValid()) {
        // The sound does not depend on the effect template, so it plays even when no template is
        // set or found.
        kestrel::Service<AudioManager>::Instance()->PlayChallengeWonEffectSound();
    }
    if (_wonEffectTemplate.empty()) {
        co_return;
    }
    const engine::TemplateAsset* asset = engine::Templates::Find(_wonEffectTemplate);
    if (asset == nullptr) {
        co_return;
    }
    engine::GameObject* effect = engine::Templates::Instantiate(*asset, _icon->transform()->parent());
    // The effect is created under the icon's parent, not under the icon, so the icon's position
    // has to be copied over.
    if (auto* rect = effect->GetComponent<engine::ui::RectTransform>()) {
        auto* iconRect = _icon->gameObject()->GetComponent<engine::ui::RectTransform>();
        rect->SetAnchoredPosition(iconRect->anchoredPosition());
    }
    // Kept so that OnDisable can destroy it.
    _completedIconEffect = engine::Ref<engine::GameObject>(effect);
}

} // namespace virel
