/*
 * Runs a popup with two columns, in which the player takes either a chapter shortcut or a buff.
 * Show fills in the texts and picture and disables the next button; ChooseShortcut and ChooseBuff
 * record the pick in the run's shuffle data and enable it. The close event then hands the memoria
 * given to Show back to the caller's callback. The widgets are built once, by whichever of Awake
 * and Show comes first.
 */
#include "game/UI/Popups/ShortcutChoiceScreen.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ShortcutChoiceScreen);

namespace {

// Works on its own copy of the text. The target must not be empty, because an empty string matches
// at every position; both callers pass fixed, non-empty placeholders.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the target cannot
    // loop forever. For "Chapter {0}" and "3", the match at 8 gives "Chapter 3" and the next
    // search starts at 9, the end, and finds nothing.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Asks IsValid before Instance and returns null when there is no save service, so each caller has
// to test the result.
SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

} // namespace

void ShortcutChoiceScreen::Serialize(engine::Archive& archive) {
    CustomPopUpCanvas::Serialize(archive);
    archive.Field("_shortcutDescriptionString", _shortcutDescriptionString);
    archive.Field("_buffDescriptionString", _buffDescriptionString);
    archive.Field("_chapterImages", _chapterImages);
}

void ShortcutChoiceScreen::Awake() {
    BuildWidgets();
    CustomPopUpCanvas::Awake();
}

void ShortcutChoiceScreen::OnDestroy() {
    // The click handlers capture this, so they are dropped before the base class tears down.
    _clicks.Clear();
    CustomPopUpCanvas::OnDestroy();
}

void ShortcutChoiceScreen::BuildWidgets() {
    // Both Awake and Show call this; a second build would add another panel and subscribe the
    // clicks twice.
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::Image* body = ScreenBuilder::PopupPanel(transform(), {900.0f, 600.0f});
    // Builds one column, fills the caller's three Refs and returns the panel so that more can be
    // placed in it. The offsets -215 and 215 put 430 between the centres of two 400-wide columns,
    // which leaves a gap of 30.
    auto column = [&](const char* name, float x, const char* label, engine::Ref<UIButton>& button,
                      engine::Ref<engine::GameObject>& info, engine::Ref<VirelText>& description) {
        engine::ui::Image* panel = ScreenBuilder::Panel(name, body->transform(), {0.5f, 0.5f}, {x, 20.0f},
                                                        {400.0f, 420.0f}, engine::Color{0.17f, 0.20f, 0.28f, 1.0f});
        button = ScreenBuilder::Button("Button", panel->transform(), {0.5f, 1.0f}, {0.0f, -20.0f}, {340.0f, 76.0f},
                                       engine::LocalizedString{"MenusTable", label}, 28.0f);
        engine::ui::RectTransform* infoRect =
            ScreenBuilder::Element("Info", panel->transform(), {0.5f, 0.0f}, {0.0f, 20.0f}, {360.0f, 280.0f});
        description = ScreenBuilder::Label("Description", infoRect->transform(), 22.0f, engine::TextAlignment::Left, true);
        info = infoRect->gameObject();
        // Hidden until this column's option is chosen.
        info->SetActive(false);
        return panel;
    };
    column("Buff", -215.0f, "shortcut_take_buff", _takeBuffButton, _takeBuffInfoRoot, _takeBuffDescription);
    // Unlike the buff column's, this panel is kept, because the chapter preview is attached to it.
    engine::ui::Image* shortcut = column("Shortcut", 215.0f, "shortcut_take_shortcut", _takeShortcutButton,
                                         _takeShortcutInfoRoot, _takeShortcutDescription);
    engine::ui::RectTransform* preview =
        ScreenBuilder::Element("Preview", shortcut->transform(), {0.5f, 1.0f}, {0.0f, -110.0f}, {340.0f, 120.0f});
    _shorctutPreviewImage = preview->gameObject()->AddComponent<engine::ui::RawImage>();
    _shorctutPreviewImage->SetRaycastTarget(false);
    _nextButton = ScreenBuilder::Button("NextButton", body->transform(), {0.5f, 0.0f}, {0.0f, 30.0f}, {280.0f, 80.0f},
                                        engine::LocalizedString{"MenusTable", "next"}, 30.0f);
    _clicks += _takeShortcutButton->onClick().Subscribe([this] { ChooseShortcut(); });
    _clicks += _takeBuffButton->onClick().Subscribe([this] { ChooseBuff(); });
}

void ShortcutChoiceScreen::Show(const MemoriaDefinition* prerolledMemoria,
                                std::function<void(const MemoriaDefinition*)> onChoiceMade) {
    BuildWidgets();
    _callback = std::move(onChoiceMade);
    // Only the pointer is kept, so the definition must outlive the popup's use of it in OnConfirm.
    _prerolledMemoria = prerolledMemoria;
    RegisterCloseEvent([this] { OnConfirm(); });
    const SaveGameManager* saves = Saves();
    // Without a save service the chapter counts as 0, which has no picture.
    const int chapter = saves != nullptr ? saves->FurthestChapterReached() : 0;
    _takeShortcutDescription->SetText(
        ReplaceAll(_shortcutDescriptionString.GetLocalizedString(), CHAPTER_REPLACE_TARGET, std::to_string(chapter)));
    // The first picture is chapter 2's; a chapter the list does not reach shows none instead of reading past it.
    const int image = chapter - 2;
    // With three pictures, chapter 4 gives index 2 and is shown, while chapter 5 gives 3 and
    // chapter 0 gives -2, and both hide the preview. The test for a negative index comes before
    // the cast to an unsigned type.
    if (image >= 0 && image < static_cast<int>(_chapterImages.size())) {
        _shorctutPreviewImage->SetTexture(_chapterImages[static_cast<std::size_t>(image)]);
        _shorctutPreviewImage->gameObject()->SetActive(true);
    } else {
        VirelLog::Error("ShortcutChoiceScreen has no chapter picture for chapter " + std::to_string(chapter));
        _shorctutPreviewImage->gameObject()->SetActive(false);
    }
    // A null memoria gives an empty name, so the placeholder is removed from the text instead of
    // being shown to the player.
    const std::string memoriaName = prerolledMemoria != nullptr ? prerolledMemoria->Name.GetLocalizedString() : std::string();
    _takeBuffDescription->SetText(
        ReplaceAll(_buffDescriptionString.GetLocalizedString(), MEMORIA_REPLACE_TARGET, memoriaName));
    // An earlier choice leaves one button hidden and one info area open, so both columns are put
    // back to the undecided state.
    _takeShortcutButton->gameObject()->SetActive(true);
    _takeBuffButton->gameObject()->SetActive(true);
    _takeShortcutInfoRoot->SetActive(false);
    _takeBuffInfoRoot->SetActive(false);
    _nextButton->SetInteractable(false);
}

// Writes both flags, so changing from the buff to the shortcut leaves no trace of the first pick.
// Without a save service the widgets still change but nothing is recorded.
void ShortcutChoiceScreen::ChooseShortcut() {
    if (SaveGameManager* saves = Saves()) {
        saves->RunShuffleData().ShortcutTaken = true;
        saves->RunShuffleData().EmpowerVirel = false;
    }
    _nextButton->SetInteractable(true);
    _takeShortcutInfoRoot->SetActive(true);
    _takeBuffInfoRoot->SetActive(false);
    // The other option's button comes back while the chosen one disappears, so the player can
    // still switch before confirming.
    _takeBuffButton->gameObject()->SetActive(true);
    _takeShortcutButton->gameObject()->SetActive(false);
}

// Mirror image of ChooseShortcut: the same two flags and the same widgets, with the values
// swapped. A change to one needs the matching change in the other.
void ShortcutChoiceScreen::ChooseBuff() {
    if (SaveGameManager* saves = Saves()) {
        saves->RunShuffleData().ShortcutTaken = false;
        saves->RunShuffleData().EmpowerVirel = true;
    }
    _nextButton->SetInteractable(true);
    _takeBuffInfoRoot->SetActive(true);
    _takeShortcutInfoRoot->SetActive(false);
    _takeShortcutButton->gameObject()->SetActive(true);
    _takeBuffButton->gameObject()->SetActive(false);
}

void ShortcutChoiceScreen::OnConfirm() {
    // Calling an empty std::function throws, so a caller that passed no callback is skipped. The
    // callback is not told which option won; that is in the run's shuffle data.
    if (_callback) {
        _callback(_prerolledMemoria);
    }
}

} // namespace virel
