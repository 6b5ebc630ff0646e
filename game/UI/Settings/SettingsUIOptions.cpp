/*
 * Runs one current index over two lists, localised and plain, with _localizedInUse saying which of
 * them counts. Clicks on the two buttons and left or right moves all end in Step, which wraps the
 * index, redraws the label and then raises the event. SetOptions and SetIndex store the index and
 * redraw without going through Step. The label widgets and buttons come from Awake, and the button
 * handlers are attached in Start.
 */
#include "game/UI/Settings/SettingsUIOptions.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Input/VirelInput.h"
#include "game/HelperClasses/SceneObjectExtensions.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SettingsUIOptions);

void SettingsUIOptions::Serialize(engine::Archive& archive) {
    Selectable::Serialize(archive);
    archive.Field("_header", _headerPaths);
    archive.Field("_prevButton", _prevPath);
    archive.Field("_nextButton", _nextPath);
    archive.Field("_optionLabelEvent", _labelEventPath);
    archive.Field("_nonLocalizedOptionLabel", _plainLabelPath);
    archive.Field("_optionStrings", _optionStrings);
    archive.Field("_nonLocalizedOptionStrings", _nonLocalizedOptionStrings);
}

void SettingsUIOptions::Awake() {
    Selectable::Awake();
    // Plain strings take precedence: if the designer fills both lists, the localised one is
    // ignored until SetOptions switches the mode.
    _localizedInUse = _nonLocalizedOptionStrings.empty();
    _header.Resolve(*this, _headerPaths);
    _prevButton = ResolveDesignerRef<engine::ui::Button>(*this, _prevPath, "_prevButton");
    _nextButton = ResolveDesignerRef<engine::ui::Button>(*this, _nextPath, "_nextButton");
    _optionLabelEvent = ResolveDesignerRef<VirelText>(*this, _labelEventPath, "_optionLabelEvent");
    _nonLocalizedOptionLabel = ResolveDesignerRef<engine::ui::Text>(*this, _plainLabelPath, "_nonLocalizedOptionLabel");
}

void SettingsUIOptions::Start() {
    Selectable::Start();
    // Either button may be absent; moves and direct calls to Previous and Next still step the
    // selector.
    if (_prevButton) {
        _prevClick = _prevButton->onClick().Subscribe([this] { Previous(); });
    }
    if (_nextButton) {
        _nextClick = _nextButton->onClick().Subscribe([this] { Next(); });
    }
}

void SettingsUIOptions::OnDestroy() {
    _prevClick.Reset();
    _nextClick.Reset();
    Selectable::OnDestroy();
}

void SettingsUIOptions::SetOptions(const std::vector<engine::LocalizedString>& options, int startingIndex) {
    _optionStrings = options;
    // One list is emptied as the other is filled, and the flag changes with them, so
    // GetOptionCount and CurrentLabel read the list just given.
    _nonLocalizedOptionStrings.clear();
    _localizedInUse = true;
    _currIdx = startingIndex;
    RefreshOptionLabel();
}

void SettingsUIOptions::SetOptions(const std::vector<std::string>& options, int startingIndex) {
    _nonLocalizedOptionStrings = options;
    _optionStrings.clear();
    _localizedInUse = false;
    _currIdx = startingIndex;
    RefreshOptionLabel();
}

void SettingsUIOptions::SetIndex(int index) {
    // The index is stored unchecked. RefreshOptionLabel corrects it only when the label widget for
    // the mode in use exists and its list has entries: with four options, SetIndex(7) then logs an
    // error and ends at 0.
    _currIdx = index;
    RefreshOptionLabel();
}

int SettingsUIOptions::GetOptionCount() const {
    return static_cast<int>(_localizedInUse ? _optionStrings.size() : _nonLocalizedOptionStrings.size());
}

// An index outside the list gives an empty string instead of an error. Such an index can remain
// when there was no label widget to make RefreshOptionLabel correct it.
std::string SettingsUIOptions::CurrentLabel() const {
    if (_currIdx < 0) {
        return std::string();
    }
    const size_t index = static_cast<size_t>(_currIdx);
    if (_localizedInUse) {
        return index < _optionStrings.size() ? _optionStrings[index].GetLocalizedString() : std::string();
    }
    return index < _nonLocalizedOptionStrings.size() ? _nonLocalizedOptionStrings[index] : std::string();
}

void SettingsUIOptions::Previous() { Step(-1); }
void SettingsUIOptions::Next() { Step(+1); }

void SettingsUIOptions::Step(int delta) {
    const int count = GetOptionCount();
    // An empty list has nothing to step to; wrapping backwards would otherwise leave the index at
    // -1.
    if (count <= 0) {
        return;
    }
    _currIdx += delta;
    // With four options, a step forward from 3 gives 4 and wraps to 0, and a step back from 0
    // gives -1 and wraps to 3. With one option every step lands on 0 again, and listeners are
    // still told.
    if (_currIdx < 0) {
        _currIdx = count - 1;
    } else if (_currIdx >= count) {
        _currIdx = 0;
    }
    // Steps sound only in gamepad mode, and a missing audio service costs the sound but not the
    // step.
    if (VirelInput::InGamepadMode() && kestrel::Service<AudioManager>::IsValid()) {
        AudioManager* audio = kestrel::Service<AudioManager>::Instance();
        if (delta < 0) {
            audio->PlayPreviousOptionToggle();
        } else {
            audio->PlayNextOptionToggle();
        }
    }
    RefreshOptionLabel();
    // Raised last, so a listener that reads CurrentIndex or CurrentLabel already finds the new
    // option.
    OnOptionChanged(_currIdx);
}

void SettingsUIOptions::OnMove(engine::AxisEventData& eventData) {
    // A left or right move that steps the option returns early and never reaches the base class.
    // Up and down, and any move while the control is inactive or not interactable, go on to
    // Selectable.
    const bool usable = gameObject()->activeInHierarchy() && IsInteractable();
    if (usable && eventData.moveDir == engine::MoveDirection::Left) {
        Previous();
        return;
    }
    if (usable && eventData.moveDir == engine::MoveDirection::Right) {
        Next();
        return;
    }
    Selectable::OnMove(eventData);
}

void SettingsUIOptions::RefreshOptionLabel() {
    if (_localizedInUse && _optionLabelEvent) {
        // With no strings the label keeps its old text and the index stays as it was.
        if (_optionStrings.empty()) {
            engine::Debug::LogError("RefreshOptionLabel in " + SceneObjectExtensions::GetObjectPath(gameObject()) +
                                    " has zero _optionStrings.Length");
            return;
        }
        if (_currIdx < 0 || static_cast<size_t>(_currIdx) >= _optionStrings.size()) {
            engine::Debug::LogError("RefreshOptionLabel in " + SceneObjectExtensions::GetObjectPath(gameObject()) +
                                    " has index out of bounds, _currIdx: " + std::to_string(_currIdx) +
                                    " / _optionStrings lenght " + std::to_string(_optionStrings.size()));
            // The index itself is repaired, not just the text drawn, so the next step starts from
            // a valid option. Listeners are not told of the correction.
            _currIdx = 0;
        }
        _optionLabelEvent->SetLocalizedText(_optionStrings[static_cast<size_t>(_currIdx)]);
        return;
    }
    // Localised mode without its VirelText also ends here, so localised options are never written
    // to the plain label.
    if (_localizedInUse || !_nonLocalizedOptionLabel) {
        return;
    }
    if (_nonLocalizedOptionStrings.empty()) {
        engine::Debug::LogError("RefreshOptionLabel in " + SceneObjectExtensions::GetObjectPath(gameObject()) +
                                " has zero _nonLocalizedOptionLabel.Length");
        return;
    }
    if (_currIdx < 0 || static_cast<size_t>(_currIdx) >= _nonLocalizedOptionStrings.size()) {
        engine::Debug::LogError("RefreshOptionLabel in " + SceneObjectExtensions::GetObjectPath(gameObject()) +
                                " has index out of bounds, _currIdx: " + std::to_string(_currIdx) +
                                " / _nonLocalizedOptionStrings lenght " +
                                std::to_string(_nonLocalizedOptionStrings.size()));
        _currIdx = 0;
    }
    _nonLocalizedOptionLabel->SetText(_nonLocalizedOptionStrings[static_cast<size_t>(_currIdx)]);
}

} // namespace virel
