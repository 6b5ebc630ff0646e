#pragma once
// A left/right option selector: previous and next buttons (or moves left and
// right while it is selected) step through a list of localised or plain labels,
// wrapping at both ends. OnOptionChanged reports every step the player makes,
// never the index set through SetOptions or SetIndex.
//
// Designer fields: those of Selectable, "_header" (SettingsUIHeader), "_prevButton",
// "_nextButton" (paths to buttons), "_optionLabelEvent" (path to the VirelText that
// follows the localised label), "_nonLocalizedOptionLabel" (path to a text),
// "_optionStrings" (localised strings), "_nonLocalizedOptionStrings" (strings).
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Selectable.h"
#include "game/UI/Settings/SettingsUIHeader.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace virel {

class VirelText;

class SettingsUIOptions : public engine::ui::Selectable {
public:
    engine::Event<int> OnOptionChanged;

    void SetOptions(const std::vector<engine::LocalizedString>& options, int startingIndex);
    void SetOptions(const std::vector<std::string>& options, int startingIndex);
    void SetIndex(int index);
    int GetOptionCount() const;
    int CurrentIndex() const { return _currIdx; }
    // The label shown now (localised or plain).
    std::string CurrentLabel() const;

    void Previous();
    void Next();

    engine::ui::Button* PrevButton() const { return _prevButton.get(); }
    engine::ui::Button* NextButton() const { return _nextButton.get(); }
    const SettingsUIHeader& Header() const { return _header; }

    void OnMove(engine::AxisEventData& eventData) override;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Step(int delta);
    void RefreshOptionLabel();

    SettingsUIHeader _header;
    SettingsUIHeader::Paths _headerPaths;
    engine::Ref<engine::ui::Button> _prevButton;
    engine::Ref<engine::ui::Button> _nextButton;
    engine::Ref<VirelText> _optionLabelEvent;
    engine::Ref<engine::ui::Text> _nonLocalizedOptionLabel;
    std::vector<engine::LocalizedString> _optionStrings;
    std::vector<std::string> _nonLocalizedOptionStrings;
    int _currIdx = 0;
    bool _localizedInUse = true;
    std::string _prevPath;
    std::string _nextPath;
    std::string _labelEventPath;
    std::string _plainLabelPath;
    engine::Subscription _prevClick;
    engine::Subscription _nextClick;
};

} // namespace virel
