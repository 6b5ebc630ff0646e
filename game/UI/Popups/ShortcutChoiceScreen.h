#pragma once
// The rest floor's choice between the shortcut (skip ahead to the furthest
// chapter reached) and a buff (the pre-rolled memoria for a stronger heroine).
// The choice goes into the run cursor as it is tapped; the next button
// confirms it once one has been made.
//
// Designer fields: CustomPopUpCanvas's, "_shortcutDescriptionString" (localised, "{0}" for the chapter),
// "_buffDescriptionString" (localised, "{Sports Jacket}" for the memoria's name), "_chapterImages" (texture
// names, the first for chapter 2).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine::ui {
class RawImage;
}

namespace virel {

struct MemoriaDefinition;
class UIButton;
class VirelText;

class ShortcutChoiceScreen : public CustomPopUpCanvas {
public:
    static constexpr const char* CHAPTER_REPLACE_TARGET = "{0}";
    static constexpr const char* MEMORIA_REPLACE_TARGET = "{Sports Jacket}";

    // The memoria may be null (none could be rolled); the callback hears it back, whichever choice was made.
    void Show(const MemoriaDefinition* prerolledMemoria, std::function<void(const MemoriaDefinition*)> onChoiceMade);
    void ChooseShortcut();
    void ChooseBuff();

    UIButton* NextButton() const { return _nextButton.get(); }
    UIButton* TakeShortcutButton() const { return _takeShortcutButton.get(); }
    UIButton* TakeBuffButton() const { return _takeBuffButton.get(); }
    VirelText* ShortcutDescription() const { return _takeShortcutDescription.get(); }
    VirelText* BuffDescription() const { return _takeBuffDescription.get(); }
    engine::ui::RawImage* PreviewImage() const { return _shorctutPreviewImage.get(); }
    engine::GameObject* ShortcutInfoRoot() const { return _takeShortcutInfoRoot.get(); }
    engine::GameObject* BuffInfoRoot() const { return _takeBuffInfoRoot.get(); }
    void SetChapterImages(std::vector<std::string> images) { _chapterImages = std::move(images); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildWidgets();
    void OnConfirm();

    engine::Ref<UIButton> _nextButton;
    engine::Ref<UIButton> _takeBuffButton;
    engine::Ref<UIButton> _takeShortcutButton;
    engine::Ref<engine::GameObject> _takeShortcutInfoRoot;
    engine::Ref<engine::GameObject> _takeBuffInfoRoot;
    engine::Ref<VirelText> _takeShortcutDescription;
    engine::LocalizedString _shortcutDescriptionString{"MatchEndTable", "shortcut_desc"};
    engine::Ref<VirelText> _takeBuffDescription;
    engine::LocalizedString _buffDescriptionString{"MatchEndTable", "shortcut_buff_desc"};
    engine::Ref<engine::ui::RawImage> _shorctutPreviewImage;
    std::vector<std::string> _chapterImages;
    std::function<void(const MemoriaDefinition*)> _callback;
    const MemoriaDefinition* _prerolledMemoria = nullptr;
    engine::SubscriptionList _clicks;
    bool _built = false;
};

} // namespace virel
