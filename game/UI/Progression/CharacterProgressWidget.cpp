#include "game/UI/Progression/CharacterProgressWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/Audio/ProgressBarAudio.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Progression/CharacterProgressCanvas.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CharacterProgressWidget);

namespace {

SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

std::string Format(std::string format, int level) {
    const std::size_t at = format.find("{0}");
    if (at != std::string::npos) {
        format.replace(at, 3, std::to_string(level));
    }
    return format;
}

// Halves go to the even neighbour; values past the int range stay at its ends.
int RoundToLevelXP(float xp) {
    const float rounded = std::nearbyint(xp);
    if (!(rounded > static_cast<float>(std::numeric_limits<int>::min()))) {
        return std::numeric_limits<int>::min();
    }
    if (rounded >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(rounded);
}

} // namespace

void CharacterProgressWidget::Serialize(engine::Archive& archive) {
    archive.Field("_shouldShowLevel", _shouldShowLevel);
    archive.Field("_levelFormatStringRef", _levelFormatStringRef);
    archive.Field("_animationDuration", _animationDuration);
    archive.Field("_levelUpPingLength", _levelUpPingLength);
    archive.Field("_levelUpPingAudio", _levelUpPingAudio);
    archive.Field("_nightmareKOdOverride", _nightmareKOdOverride);
}

void CharacterProgressWidget::Awake() { BuildWidgets(); }

void CharacterProgressWidget::OnDestroy() { _rewardHintClick.Reset(); }

void CharacterProgressWidget::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();
    _progressBarAudio = gameObject()->AddComponent<ProgressBarAudio>();
    engine::ui::RectTransform* avatarSlot = ScreenBuilder::Element("AvatarSlot", root, {0.0f, 0.5f}, {64.0f, 0.0f}, {88.0f, 88.0f});
    _portrait = CharacterPortrait::Make("Avatar", avatarSlot->transform(), 88.0f, ScreenBuilder::kWinColor);
    _avatar = _portrait->Image();
    engine::ui::RectTransform* nameRow =
        ScreenBuilder::Element("Name", root, {0.0f, 1.0f}, {128.0f, -10.0f}, {400.0f, 44.0f});
    _nameText = ScreenBuilder::Label("Text", nameRow->transform(), 28.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* levelRow =
        ScreenBuilder::Element("Level", root, {1.0f, 1.0f}, {-10.0f, -10.0f}, {180.0f, 44.0f});
    _levelText = ScreenBuilder::Label("Text", levelRow->transform(), 26.0f, engine::TextAlignment::Right);
    _xpFill = ScreenBuilder::Bar("XPBar", root, {0.0f, 0.0f}, {140.0f, 22.0f}, {460.0f, 26.0f});
    engine::ui::Image* ping = ScreenBuilder::Panel("LevelUpPing", root, {0.0f, 0.5f}, {8.0f, 0.0f}, {112.0f, 112.0f},
                                                   ScreenBuilder::kBarColor, "Interface/Ring");
    ping->SetType(engine::ui::Image::Type::Simple);
    _levelUpPing = ping->gameObject();
    _levelUpPing->SetActive(false);
    UIButton* hint = ScreenBuilder::Button("RewardHint", root, {1.0f, 0.0f}, {-16.0f, 12.0f}, {120.0f, 48.0f}, engine::LocalizedString{"MenusTable", "reward"}, 20.0f);
    _rewardHintGroup = hint->gameObject();
    _rewardHintButton = hint;
    _rewardHintClick = hint->onClick().Subscribe([this] {
        if (CharacterProgressCanvas* parent = _parent.get()) {
            parent->GoToCharacterRewardHint(_result);
        }
    });
}

void CharacterProgressWidget::Init(const CharacterProgressionResult& result, CharacterProgressCanvas* parent) {
    BuildWidgets();
    _parent = parent;
    _result = result;
    const SaveGameManager* saves = Saves();
    _characterDefinition = saves != nullptr ? saves->GetCharacterDefinition(result.Character) : nullptr;
    const std::string name = _characterDefinition != nullptr ? _characterDefinition->GetDisplayName() : ToString(result.Character);
    _nameText->SetText(name);
    _portrait->Show(_characterDefinition);
    UpdateDisplayedLevel(result.InitialLevel);
    UpdateXPBar(static_cast<float>(result.InitialXP), result.InitialLevel);
    _levelUpPing->SetActive(false);
    CheckNightmareModeUpdates(result.Character);
}

void CharacterProgressWidget::UpdateDisplayedLevel(int level) {
    _displayedLevel = level;
    _levelText->SetEnabled(_shouldShowLevel);
    if (_shouldShowLevel) {
        const std::string format =
            _levelFormatStringRef.IsEmpty() ? std::string("__LEVEL__ {0}") : _levelFormatStringRef.GetLocalizedString();
        _levelText->SetText(Format(format, level));
    }
    CharacterLevelReward reward;
    const bool hasReward = _characterDefinition != nullptr &&
                           _characterDefinition->TryGetRewardForReachingLevel(level + 1, reward) &&
                           reward.Type != RewardTypes::None;
    _rewardHintGroup->SetActive(hasReward);
}

void CharacterProgressWidget::UpdateXPBar(float xp, int level) {
    if (_characterDefinition == nullptr || level >= _characterDefinition->MaxLevel()) {
        _xpFill->SetValue(1.0f);
        return;
    }
    const float progress = _characterDefinition->GetProgressToNextLevel(xp);
    _xpFill->SetValue(progress);
    _progressBarAudio->PlayProgressAudio(progress);
}

void CharacterProgressWidget::CheckNightmareModeUpdates(CharacterTypes character) {
    const SaveGameManager* saves = Saves();
    const NightmareData* nightmare = saves != nullptr && saves->IsNightmareRun() ? saves->GetNightmareData() : nullptr;
    const bool knockedOut = nightmare != nullptr && nightmare->GetCurrentHP(character) == 0;
    _portrait->SetTint(knockedOut ? _nightmareKOdOverride : engine::Color::White());
}

void CharacterProgressWidget::SetRewardButtonInteractable(bool interactable) {
    if (_rewardHintButton) {
        _rewardHintButton->SetEnabled(interactable);
    }
}

float CharacterProgressWidget::BarValue() const { return _xpFill ? _xpFill->value() : 0.0f; }

engine::Routine CharacterProgressWidget::AnimateProgress(LevelUpDelegate levelUpDelegate, std::string levelUpUI) {
    if (_result.InitialXP == _result.CurrentXP) {
        co_return;
    }
    _finishRequested = false;
    _displayedLevel = _result.InitialLevel;
    const int levelsGained = _result.CurrentLevel - _result.InitialLevel;
    const float totalTime = _animationDuration * static_cast<float>(levelsGained < 2 ? 1 : levelsGained);
    _progressBarAudio->PlayStartAudio();
    float t = 0.0f;
    while (true) {
        const float step = totalTime > 0.0f ? engine::Time::unscaledDeltaTime() / totalTime : 1.0f;
        t = _finishRequested ? 1.0f : std::min(1.0f, t + step);
        const float shownXP = static_cast<float>(_result.InitialXP) +
                              static_cast<float>(_result.CurrentXP - _result.InitialXP) * t;
        const int shownLevel = _characterDefinition != nullptr
                                   ? _characterDefinition->GetLevelFromXP(RoundToLevelXP(shownXP))
                                   : _result.CurrentLevel;
        UpdateXPBar(shownXP, shownLevel);
        // Every level on the way gets its stop, even when a long frame passed several at once.
        while (shownLevel > _displayedLevel) {
            const int reached = _displayedLevel + 1;
            UpdateDisplayedLevel(reached);
            _xpFill->SetValue(1.0f);
            _progressBarAudio->PlayStopAudio();
            if (_levelUpPing) {
                _levelUpPing->SetActive(true);
                _levelUpPingAudio.Post(gameObject());
                co_await engine::WaitForSeconds{_levelUpPingLength};
                _levelUpPing->SetActive(false);
            }
            if (levelUpDelegate) {
                co_await levelUpDelegate(_result, reached, levelUpUI);
            }
            _progressBarAudio->PlayStartAudio();
        }
        if (shownLevel != _displayedLevel) {
            UpdateDisplayedLevel(shownLevel);
        }
        co_await engine::NextFrame{};
        if (t >= 1.0f) {
            break;
        }
    }
    _progressBarAudio->PlayStopAudio();
}

} // namespace virel
