#pragma once
// One character's experience bar on the progression screen: its portrait, level
// and next-level reward hint. The bar animates on unscaled time from the
// experience before the match to the experience after it and stops at every
// level reached, for the ping and the screen's level-up routine.
//
// Designer fields: "_shouldShowLevel", "_levelFormatStringRef" (localised, "{0}" for the level),
// "_animationDuration" (seconds per level, 1.5), "_levelUpPingLength" (seconds the ping shows, scaled time),
// "_levelUpPingAudio" (audio event), "_nightmareKOdOverride" (colour).
#include <functional>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "engine/render/Color.h"
#include "game/MetaGame/MatchResults.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Slider;
}
}

namespace virel {

class CharacterDefAsset;
class CharacterPortrait;
class CharacterProgressCanvas;
class ProgressBarAudio;
class UIButton;
class VirelText;

class CharacterProgressWidget : public engine::Component {
public:
    // Run at each level reached: (the progression, the level, the popup template); the bar waits for it.
    using LevelUpDelegate = std::function<engine::Routine(const CharacterProgressionResult&, int, const std::string&)>;

    void Init(const CharacterProgressionResult& result, CharacterProgressCanvas* parent);
    engine::Routine AnimateProgress(LevelUpDelegate levelUpDelegate, std::string levelUpUI);
    void UpdateDisplayedLevel(int level);
    void UpdateXPBar(float xp, int level);
    void CheckNightmareModeUpdates(CharacterTypes character);
    void SetRewardButtonInteractable(bool interactable);
    // The running animation reaches its end in the next frame (it still stops at every level on the way).
    void FinishAnimation() { _finishRequested = true; }

    int DisplayedLevel() const { return _displayedLevel; }
    float BarValue() const;
    const CharacterProgressionResult& Result() const { return _result; }
    engine::GameObject* RewardHintGroup() const { return _rewardHintGroup.get(); }
    UIButton* RewardHintButton() const { return _rewardHintButton.get(); }
    VirelText* LevelText() const { return _levelText.get(); }
    engine::ui::Image* Avatar() const { return _avatar.get(); }
    engine::GameObject* LevelUpPing() const { return _levelUpPing.get(); }
    float AnimationDuration() const { return _animationDuration; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildWidgets();

    bool _shouldShowLevel = true;
    engine::LocalizedString _levelFormatStringRef{"MatchEndTable", "progress_level"};
    float _animationDuration = 1.5f;
    float _levelUpPingLength = 0.35f;
    engine::AudioEvent _levelUpPingAudio;
    engine::Color _nightmareKOdOverride{0.35f, 0.35f, 0.40f, 1.0f};
    engine::Ref<engine::ui::Image> _avatar;
    engine::Ref<CharacterPortrait> _portrait;
    engine::Ref<VirelText> _nameText;
    engine::Ref<engine::ui::Slider> _xpFill;
    engine::Ref<VirelText> _levelText;
    engine::Ref<engine::GameObject> _rewardHintGroup;
    engine::Ref<UIButton> _rewardHintButton;
    engine::Ref<ProgressBarAudio> _progressBarAudio;
    engine::Ref<engine::GameObject> _levelUpPing;
    const CharacterDefAsset* _characterDefinition = nullptr;
    CharacterProgressionResult _result;
    engine::Ref<CharacterProgressCanvas> _parent;
    int _displayedLevel = -1;
    bool _finishRequested = false;
    bool _built = false;
    engine::Subscription _rewardHintClick;
};

} // namespace virel
