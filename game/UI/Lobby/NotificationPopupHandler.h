#pragma once
// The lobby's notices: each refresh of the lobby decides whether the player is
// told something new (challenges, nightmare mode unlocked, a nightmare run lost,
// a chapter shortcut, the difficulty options). One notice shows at a time;
// closing it decides again, so pending notices follow one another. Keywords in
// the save record remember what was seen, so each notice shows once per save,
// also when two decisions fall in one frame.
//
// Designer fields: the localised header and main text of each notice ({"table",
// "key"}, named as below), "_openSFX" (audio event), "_abilityIconLookup" and
// "_memoriaIcons" (asset names). Its widgets are made when it first shows.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/Core/Input/IPopup.h"
#include "game/UI/Widgets/AbilityIconLookup.h"
#include "game/UI/Widgets/MemoriaIconLookup.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace virel {

class UIButton;
class VirelText;

class NotificationPopupHandler : public engine::Component, public IPopup {
public:
    static constexpr int MAX_ICON_COUNT = 5;
    static constexpr const char* ChallengePopUpSeen = "CHP_SEEN_";
    static constexpr const char* FirstTimeSeenLobby = "FTL";
    static constexpr const char* DifficultyPopUpSeen = "DIFF_SEEN";
    static constexpr const char* NightmareUnlockSeen = "NIGHTMARE_UNLOCK_SEEN";
    static constexpr const char* NightmareLostSeen = "NIGHTMARE_LOST_SEEN";
    static constexpr const char* NightmareLoss = "NIGHTMARE_LOSS";
    static constexpr const char* CHAPTER_REPLACE_TARGET = "{0}";

    // Which notice is up; None while closed.
    enum class Notice { None, Challenges, NightmareUnlocked, NightmareLost, Shortcut, Difficulty, Abilities, Memoria };

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Decides and shows the next notice, or closes. While a notice is up (or fading in) only its close decides
    // again, so no notice is marked seen without having been shown.
    void CheckPopups();
    void ShowAbilities(const std::vector<AbilityTypes>& abilities);
    void ShowMemoria(const std::vector<MemoriaTypes>& memoria);
    engine::GameObject* GetDefaultSelection() override;
    // What the close button does: a screen fade, then the next decision.
    void OnClosePressed();

    Notice CurrentNotice() const { return _current; }
    bool IsOpen() const { return _open; }
    UIButton* CloseButton() const { return _closeButton.get(); }
    VirelText* Title() const { return _title.get(); }
    VirelText* MainText() const { return _genericGroupMainText.get(); }
    engine::ui::RectTransform* IconRoot() const { return _iconRoot.get(); }

private:
    void Decide();
    void BuildWidgets();
    void ShowTextNotice(Notice notice, const engine::LocalizedString& header, const std::string& main);
    void ShowIcons(Notice notice, const std::vector<std::string>& sprites, bool single, bool ability);
    void TurnOn();
    void Close();

    engine::LocalizedString _challengeHeader, _challengeMain;
    engine::LocalizedString _abilityHeader_single, _abilityMain_single;
    engine::LocalizedString _abilityHeader_multi, _abilityMain_multi;
    engine::LocalizedString _memoriaHeader_single, _memoriaMain_single;
    engine::LocalizedString _memoriaHeader_multi, _memoriaMain_multi;
    engine::LocalizedString _difficultyHeader, _difficultyMain;
    engine::LocalizedString _shortcutHeader, _shortcutMain;
    engine::LocalizedString __nightmareUnlockHeader, __nightmareUnlockMain;
    engine::LocalizedString __nightmareLossHeader, __nightmareLossMain;
    engine::AudioEvent _openSFX;
    std::string _abilityIconLookupAsset;
    std::string _memoriaIconsAsset;
    AbilityIconLookup _abilityIconLookup;
    MemoriaIconLookup _memoriaIcons;

    engine::Ref<VirelText> _title;
    engine::Ref<VirelText> _abilityMemoriaMainText;
    engine::Ref<UIButton> _closeButton;
    engine::Ref<engine::GameObject> _genericGroup;
    engine::Ref<engine::GameObject> _abilityMemoriaGroup;
    engine::Ref<engine::ui::RectTransform> _iconRoot;
    engine::Ref<VirelText> _genericGroupMainText;
    bool _built = false;
    bool _open = false;
    // A turn-on fade is under way; the notice's object activates when it ends.
    bool _turningOn = false;
    Notice _current = Notice::None;
};

} // namespace virel
