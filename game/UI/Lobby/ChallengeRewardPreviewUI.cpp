/*
 * Builds a popup once and reuses it: Show fills in the portrait and text, then activates the
 * object, and closing only deactivates it. Activation runs OnEnable, which announces the popup to
 * VirelInput, and deactivation runs OnDisable, which withdraws it, so the two calls stay paired.
 * Gamepad closing is armed one LateUpdate after the popup is enabled.
 */
#include "game/UI/Lobby/ChallengeRewardPreviewUI.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeRewardPreviewUI);

void ChallengeRewardPreviewUI::Serialize(engine::Archive& archive) {
    archive.Field("_descriptionLocaString", _descriptionLocaString);
}

void ChallengeRewardPreviewUI::Awake() { BuildWidgets(); }

void ChallengeRewardPreviewUI::BuildWidgets() {
    // Both Awake and Show come through here, since Show may be called on an object that is still
    // inactive and has not been woken. The flag keeps the second call from adding another set of
    // widgets.
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::RectTransform* backdrop = lobbyui::MakeFill("Backdrop", transform());
    backdrop->gameObject()->AddComponent<engine::ui::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.55f));
    engine::ui::Image* panel =
        lobbyui::MakePanel("Panel", transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 420.0f}, lobbyui::kCardColor);
    engine::ui::RectTransform* portrait =
        lobbyui::MakeRect("Portrait", panel->transform(), {0.5f, 1.0f}, {0.0f, -110.0f}, {140.0f, 140.0f});
    _rewardCharacterImage = portrait->gameObject()->AddComponent<engine::ui::Image>();
    _rewardCharacterImage->SetRaycastTarget(false);
    _rewardCharacterInitial = lobbyui::MakeLabel("Initial", _rewardCharacterImage.get()->transform(), 72.0f);
    engine::ui::RectTransform* text =
        lobbyui::MakeRect("Description", panel->transform(), {0.5f, 0.5f}, {0.0f, -40.0f}, {560.0f, 110.0f});
    _descriptionText = lobbyui::MakeLabel("Text", text->transform(), 28.0f, engine::TextAlignment::Center, true);
    _closeButton = lobbyui::MakeButton("CloseButton", panel->transform(), {0.5f, 0.0f}, {0.0f, 60.0f}, {240.0f, 72.0f},
                                       "LobbyTable", "notice_close");
    _closeButton->onClick().Add([this] { CloseButtonPressed(); });
}

void ChallengeRewardPreviewUI::Show(CharacterTypes rewardCharacter) {
    BuildWidgets();
    const CharacterDefinitionList* characters = kestrel::Service<CanvasManager>::IsValid()
                                                    ? kestrel::Service<CanvasManager>::Instance()->CharacterDefinitions()
                                                    : nullptr;
    const CharacterDefAsset* definition = characters != nullptr ? characters->GetCharacter(rewardCharacter) : nullptr;
    // Without a canvas manager or a definition for this character, the popup still opens: the
    // type's own name stands in for the display name and the avatar name stays empty.
    std::string name = definition != nullptr ? definition->GetDisplayName() : ToString(rewardCharacter);
    CharacterPortrait::Fill(_rewardCharacterImage.get(), _rewardCharacterInitial.get(),
                            definition != nullptr ? definition->AvatarSmall : std::string(), name, lobbyui::kAccentColor);
    std::string description = _descriptionLocaString.GetLocalizedString();
    // The search resumes behind the inserted name, so a name that itself contained {0} could not
    // loop forever. With "Win {0}" and "Ada", the match at 4 gives "Win Ada" and the search goes
    // on from 7, where it ends.
    for (std::size_t at = description.find("{0}"); at != std::string::npos; at = description.find("{0}", at + name.size())) {
        description.replace(at, 3, name);
    }
    _descriptionText->SetText(description);
    // Activation comes last, so OnEnable runs with the content already in place.
    gameObject()->SetActive(true);
}

void ChallengeRewardPreviewUI::OnEnable() {
    // Disarms the gamepad check each time the popup opens; otherwise the button press that opened
    // it could also close it in the same frame.
    processInput = false;
    VirelInput::OnPopupShown(this);
}

void ChallengeRewardPreviewUI::OnDisable() { VirelInput::OnPopupHidden(this); }

void ChallengeRewardPreviewUI::CloseButtonPressed() { gameObject()->SetActive(false); }

void ChallengeRewardPreviewUI::LateUpdate() {
    // The first LateUpdate after enabling skips this branch and only sets the flag below. From the
    // next one on, a gamepad menu button closes the popup.
    if (processInput && VirelInput::AnyGamepadMenuButtonPressThisFrame()) {
        CloseButtonPressed();
        return;
    }
    processInput = true;
}

} // namespace virel
