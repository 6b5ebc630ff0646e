#pragma once
// The small panel of the progression screen that tells what a character gets
// on reaching its next level. While open it counts as a popup for the input
// layer; its close button and the menu's "Cancel" and "Confirm" close it.
//
// Designer fields: "_hpBonusTitle", "_movementRangeBonusTitle", "_throwRangeBonusTitle" (localised strings),
// "_hpIcon", "_movementIcon", "_throwRangeIcon" (sprites of the stat rewards).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Input/IPopup.h"
#include "game/MetaGame/MatchResults.h"
#include "game/UI/Widgets/AbilityIconLookup.h"
#include "game/UI/Widgets/MemoriaIconLookup.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}

namespace virel {

class UIButton;
class VirelText;

class RewardPreview : public engine::Component, public IPopup {
public:
    enum class Background { None, Stat, Ability, Memoria };

    void Show(const CharacterProgressionResult& result);
    void Close();
    engine::GameObject* GetDefaultSelection() override { return nullptr; }

    VirelText* RewardText() const { return _rewardText.get(); }
    UIButton* CloseButton() const { return _closeButton.get(); }
    Background ShownBackground() const { return _shownBackground; }
    const std::vector<engine::Ref<engine::ui::Image>>& Icons() const { return _icons; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildWidgets();
    void ShowBackground(Background background);
    void SetIcon(const std::string& sprite);

    engine::Ref<UIButton> _closeButton;
    engine::Ref<VirelText> _rewardText;
    engine::Ref<engine::GameObject> _statBackground;
    engine::Ref<engine::GameObject> _abilityBackground;
    engine::Ref<engine::GameObject> _memoriaBackground;
    std::vector<engine::Ref<engine::ui::Image>> _icons;
    AbilityIconLookup _abilityIconLookup;
    MemoriaIconLookup _memoriaIcons;
    std::string _hpIcon = "Interface/HP";
    std::string _movementIcon = "Interface/Move";
    std::string _throwRangeIcon = "Interface/Throw";
    engine::LocalizedString _hpBonusTitle{"MatchEndTable", "levelup_hp_title"};
    engine::LocalizedString _movementRangeBonusTitle{"MatchEndTable", "levelup_move_title"};
    engine::LocalizedString _throwRangeBonusTitle{"MatchEndTable", "levelup_throw_title"};
    Background _shownBackground = Background::None;
    bool _registered = false;
    bool _built = false;
    engine::Subscription _closeClick;
    engine::SubscriptionList _shortcuts;
};

} // namespace virel
