#pragma once
// The interface's text component. Every assignment is set for the selected
// locale: under a right-to-left locale a text holding right-to-left letters is
// laid out right to left (the text library orders it, so the logical text is
// kept) and right-aligned unless the designer centred it or asked to keep the
// alignment; under Thai the library's shaping places the marks; an UpperCase
// style shows the text upper-cased for the locale.
//
// With a localised string set, the text follows it and is set again whenever the
// selected locale changes.
//
// Designer fields: those of engine::ui::Text, "_doNotRightAlignRTL" (bool),
// "fontStyle" (flags: Bold 1, UpperCase 16), "localizedText" (a localised string).
#include <string>
#include <string_view>

#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "engine/ui/Text.h"

namespace virel {

class VirelText : public engine::ui::Text {
public:
    static constexpr const char* THAI_LOCALE_CODE = "th";
    static constexpr int kFontStyleBold = 1;
    static constexpr int kFontStyleUpperCase = 16;

    // Shapes and shows the text (see above).
    void SetText(std::string newText) override;
    // The text given by the last assignment, before it was set for the locale.
    const std::string& sourceText() const { return _sourceText; }

    void EnsureHorizonalAlignmentCached();
    // The text in the order the text library takes it: the logical order.
    std::string FixArabicText(std::string_view input);
    bool IsRightToLeft() const { return settings().direction == engine::TextDirection::RightToLeft; }

    int FontStyle() const { return _fontStyle; }
    void SetFontStyle(int style);
    const engine::LocalizedString& LocalizedText() const { return _localizedText; }
    // Shows the string now and again after every change of locale; an empty one stops following.
    void SetLocalizedText(engine::LocalizedString value);
    void SetDoNotRightAlignRTL(bool value) { _doNotRightAlignRTL = value; }

    // True when the text holds a letter of a right-to-left script.
    static bool ContainsRightToLeft(std::string_view text);
    // Upper case for the locale (Turkish and Azeri dotted i included); rich-text tags are kept.
    static std::string ToUpperForLocale(std::string_view text, std::string_view localeCode);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateText(const std::string& newValue);
    void FollowLocale();

    std::string finalText;
    engine::TextAlignment _startHorizontalAlignment = engine::TextAlignment::Left;
    bool _haveCachedAlignment = false;
    bool _doNotRightAlignRTL = false;
    int _fontStyle = 0;
    engine::LocalizedString _localizedText;
    std::string _sourceText;
    engine::Subscription _localeChanged;
};

} // namespace virel
