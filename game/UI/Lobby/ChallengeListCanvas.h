#pragma once
// The challenge list, the screen of the ChallengeSelection state: a header per
// challenge set and a slot per challenge, refreshed each time it shows; an open
// slot opens the challenge's summary.
//
// Designer fields: "_stateIcons" (sprite names), "_locaStrings" (localised slot texts),
// "_challengeDefinitions" (asset name), "_wonEffectTemplate" (template name).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/UI/Lobby/ChallengeListTypes.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}

namespace virel {

class ChallengeDefinition;
class ChallengeDefinitions;
class ChallengeSlotUI;
class UIButton;

class ChallengeListCanvas : public GameScreenCanvas {
public:
    // The challenge last picked; the summary reads it.
    static std::shared_ptr<const ChallengeDefinition> SelectedChallengeDefinition() { return _selected; }
    static void SetSelectedChallengeDefinition(std::shared_ptr<const ChallengeDefinition> value) {
        _selected = std::move(value);
    }

    void Serialize(engine::Archive& archive) override;
    void Show() override;
    void OnNavigateBack() override;
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    UIButton* BackButton() const { return _backButton.get(); }
    engine::ui::ScrollRect* ScrollRect() const { return _scrollRect.get(); }
    const std::vector<std::vector<ChallengeSlotUI*>>& ChallengeSetSlots() const { return _challangeSetSlots; }
    // The slot of the challenge with that unlock key, or null.
    ChallengeSlotUI* SlotOf(const std::string& unlockKey) const;
    const virel::ChallengeDefinitions& Definitions();
    // In place of the designer asset, before the list first shows.
    void SetDefinitions(std::shared_ptr<virel::ChallengeDefinitions> definitions) {
        _challengeDefinitions = std::move(definitions);
    }

private:
    void CreateSlots();
    void RefreshSlots();
    void OnSlotPressed(const std::shared_ptr<const ChallengeDefinition>& challenge, int number);

    static inline std::shared_ptr<const ChallengeDefinition> _selected;

    engine::Ref<UIButton> _backButton;
    engine::Ref<engine::ui::ScrollRect> _scrollRect;
    engine::Ref<engine::ui::RectTransform> _content;
    ChallengeStateIcons _stateIcons;
    ChallengeLocaStrings _locaStrings;
    std::string _challengeDefinitionsAsset;
    std::string _wonEffectTemplate;
    std::shared_ptr<virel::ChallengeDefinitions> _challengeDefinitions;
    std::vector<std::vector<ChallengeSlotUI*>> _challangeSetSlots;
    std::map<const ChallengeSlotUI*, std::shared_ptr<const ChallengeDefinition>> _slotDefinitionMap;
    bool _initialized = false;
};

} // namespace virel
