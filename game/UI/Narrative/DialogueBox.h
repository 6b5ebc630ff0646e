#pragma once
// One of the dialogue screen's two speech boxes: the speaker's name, pronoun line,
// portrait and the line's text over a tinted background. It opens and closes with
// the cloud fade (the global shader value "_CloudFadeOut": 1 clouded over, 0
// shown), fades only its text when the same speaker goes on, and puts the text on
// screen in one piece after a short delay. The box makes its widgets when it wakes
// and starts inactive.
//
// Designer fields: "_pronounShe", "_pronounThey", "_pronounHe" (localised string
// references), "chapterOnePronounsOnly" (bool), "left" (which side the box is on).
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/localization/LocalizedString.h"
#include "engine/render/Color.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/UI/Localisation/DialogueLineData.h"

namespace engine::ui {
class Image;
class Text;
}

namespace virel {

class AvatarUI;

class DialogueBox : public engine::Component {
public:
    static constexpr const char* kCloudFadeOutName = "_CloudFadeOut";
    // The shader property id of "_CloudFadeOut".
    static int CloudFadeOut();

    struct AnimationSettings {
        float TextRevealDelay = 0.15f;
        engine::AnimationCurve LerpOpenCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        float OpenDuration = 0.35f;
        engine::AnimationCurve LerpCloseCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        float CloseDuration = 0.25f;
    };

    // Starts the show routine; a follow-up keeps the box open and replaces only the text.
    void ShowMessage(const DialogueLineData& lineData, CharacterTypes characterType,
                     const CharacterDefAsset* characterDefinition, bool followUpOnSameSide);
    void RevealAllText();
    bool IsAllTextRevealed() const { return _txtRevealComplete; }
    // The closing routine; the caller runs it to its end.
    engine::Routine Dismiss();
    void InstantDismiss();
    void SetTheme(const engine::Color& backgroundColor, const engine::Color& textColor, float textSize);
    std::string GetPronounText(Pronouns pronouns) const;

    AnimationSettings CurrentAnimationSettings;

    bool IsDismissed() const { return _dismissed; }
    bool ChapterOnePronounsOnly() const { return chapterOnePronounsOnly; }
    void SetChapterOnePronounsOnly(bool value) { chapterOnePronounsOnly = value; }
    const DialogueLineData& LineData() const { return _dialogueLineData; }
    const std::string& CurrentMessage() const { return _currentMessage; }
    engine::ui::Text* NameText() const { return txt_name.get(); }
    engine::ui::Text* PronounsText() const { return txt_pronouns.get(); }
    engine::ui::Text* ContentText() const { return txt_content.get(); }
    engine::ui::Image* BackgroundImage() const { return _backgroundImage.get(); }
    engine::ui::Image* AvatarImage() const { return _avatarImage.get(); }
    // The first letter of the speaker's name, shown on a disc when the speaker has no portrait.
    engine::ui::Text* AvatarInitialText() const { return _avatarInitial.get(); }
    // The portrait sprite handed to the avatar for the line shown ("" when none).
    const std::string& ShownPortrait() const { return _shownPortrait; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;

private:
    void BuildWidgets();
    engine::Routine ShowRoutine(DialogueLineData lineData, const CharacterDefAsset* definition, bool followUp);
    engine::Routine RevealRoutine();
    void SetTextsAlpha(float alpha, float duration);

    engine::LocalizedString _pronounShe;
    engine::LocalizedString _pronounThey;
    engine::LocalizedString _pronounHe;
    engine::Ref<engine::ui::Text> txt_name;
    engine::Ref<engine::ui::Text> txt_pronouns;
    engine::Ref<engine::ui::Text> txt_content;
    engine::Ref<AvatarUI> avatar;
    engine::Ref<engine::ui::Image> _backgroundImage;
    bool chapterOnePronounsOnly = false;
    DialogueLineData _dialogueLineData;
    std::string _currentMessage;
    bool _txtRevealComplete = false;
    bool _dismissed = true;
    engine::Coroutine _revealRoutine;

    bool _left = true;
    bool _built = false;
    engine::Ref<engine::ui::Image> _avatarImage;
    engine::Ref<engine::ui::Text> _avatarInitial;
    engine::Color _backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string _shownPortrait;
    engine::Coroutine _showRoutine;
};

} // namespace virel
