#pragma once
// One challenge in the challenge list: its state icon and label (new, played,
// resolved, locked behind the set's earlier challenges, counting down to its
// release, or coming soon), the save icon while its match is saved half-played,
// and the won effect the first time it is shown won.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/UI/Lobby/ChallengeListTypes.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace virel {

class ChallengeDefinition;
class UIButton;

class ChallengeSlotUI : public engine::Component {
public:
    using PressedCallback = std::function<void(const std::shared_ptr<const ChallengeDefinition>&, int)>;

    void OnDisable() override;

    // Makes the slot's widgets under its object (a rectangle) and remembers its challenge.
    void Init(PressedCallback onPressed, int number, std::shared_ptr<const ChallengeDefinition> challengeDefinition);
    void Refresh(std::function<void()> onUnlockCountdownComplete, const ChallengeStateIcons& icons,
                 const ChallengeLocaStrings& locaStrings, bool isNextToUnlock, bool lockedTillEarilerChallengesResolved,
                 bool savegameExists);
    void OnPressed();

    UIButton* Button() const { return _button.get(); }
    const std::string& IconSprite() const { return _iconSprite; }
    engine::ui::Text* Label() const { return _label.get(); }
    engine::GameObject* SaveGameIcon() const { return _saveGameIcon.get(); }
    engine::GameObject* CompletedIconEffect() const { return _completedIconEffect.get(); }
    const ChallengeDefinition* Definition() const { return _challengeDefinition.get(); }
    void SetWonEffectTemplate(std::string name) { _wonEffectTemplate = std::move(name); }
    void SetWonIconEffectDelay(float seconds) { _wonIconEffectDelay = seconds; }

private:
    void SetIcon(const std::string& sprite);
    engine::Routine Countdown(std::function<void()> onComplete, ChallengeLocaStrings texts);
    engine::Routine WonEffect();

    engine::Ref<UIButton> _button;
    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::GameObject> _saveGameIcon;
    std::string _wonEffectTemplate;
    float _wonIconEffectDelay = 0.5f;
    std::shared_ptr<const ChallengeDefinition> _challengeDefinition;
    engine::Ref<engine::GameObject> _completedIconEffect;
    bool _isPendingWin = false;
    PressedCallback _onPressed;
    int _number = 0;
    bool _lockedTillEarlierChallengesResolved = false;
    std::string _iconSprite;
    engine::Coroutine _countdown;
};

} // namespace virel
