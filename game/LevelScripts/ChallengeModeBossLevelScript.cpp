#include "game/LevelScripts/ChallengeModeBossLevelScript.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeModeBossLevelScript);

ChallengeModeBossLevelScript::ChallengeModeBossLevelScript() {
    _shape.ballWaitAtEveryKnockOut = true;
    _shape.hideHudAtKnockOut = false;
    _shape.conversation1Wait = 0.0f;
    _shape.conversation2Wait = 0.0f;
    _shape.allowVictoryInLastWave = true;
}

void ChallengeModeBossLevelScript::Serialize(engine::Archive& archive) {
    ReadCharacter(archive, "_bossCharacterType", _bossCharacterType);
    ReadCharacter(archive, "_recruitCharacter", _recruitCharacterType);
    archive.Field("_recruitCharacterModelPrefab", _recruitCharacterModelPrefab);
    archive.Field("_dialogKeyIntro", _dialogKeyIntro);
    archive.Field("_dialogKeyMid1", _dialogKeyMid1);
    archive.Field("_dialogKeyMid2", _dialogKeyMid2);
    archive.Field("_confessionDialogKey", _confessionDialogKey);
    archive.Field("_dialogKeyEnd", _dialogKeyEnd);
    archive.Field("_allyRecruitmentPopUp", _allyRecruitmentPopUp);
    archive.Field("_characterSpawner_Wave2", _wave2.characterSpawner);
    archive.Field("_characterSpawner_Wave3", _wave3.characterSpawner);
    archive.Field("_healingTileSpawner", _wave2.healingTileSpawner);
    _wave3.healingTileSpawner = _wave2.healingTileSpawner;
    archive.Field("_wave1Objects", _wave1Objects);
    archive.Field("_wave2Objects", _wave2Objects);
    ReadCharacterList(archive, "_opponentsWave2", _wave2.opponents);
    ReadCharacterList(archive, "_opponentsWave3", _wave3.opponents);
}

void ChallengeModeBossLevelScript::OnPostSetup() {
    PawnHandler* boss = nullptr;
    if (kestrel::Service<TeamManager>::IsValid()) {
        boss = kestrel::Service<TeamManager>::Instance()->GetCharacterWithTypeAndTeam(_bossCharacterType, Team::Team2);
    }
    SetupFight(DialogForBossFight{_dialogKeyIntro, _dialogKeyMid1, _dialogKeyMid2, _dialogKeyEnd}, boss);
}

engine::Routine ChallengeModeBossLevelScript::MatchIntroRoutine() {
    DeselectCharacter();
    co_await ShowDialogue(_dialogKeyIntro, false);
}

engine::Routine ChallengeModeBossLevelScript::PlayKey(DialogForBossFightKeys key) {
    switch (key) {
    case DialogForBossFightKeys::Intro:
        return ShowDialogue(_dialogKeyIntro, false);
    case DialogForBossFightKeys::Middle1:
        return ShowDialogue(_dialogKeyMid1, false);
    case DialogForBossFightKeys::Middle2:
        return ShowDialogue(_dialogKeyMid2, false);
    }
    return ShowDialogue(std::string(), false);
}

engine::Routine ChallengeModeBossLevelScript::ShowDialogue(std::string dialogKey, bool isConfession) {
    const bool blank = std::all_of(dialogKey.begin(), dialogKey.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) {
        co_return;
    }
    co_await BossLevelScript::ShowDialogue(std::move(dialogKey), isConfession);
    if (!isConfession && kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->ShowMatchHud();
    }
}

void ChallengeModeBossLevelScript::EnterMatchEndFlow() {
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->SetInMatchEndFlow_Challenges(true);
    }
}

engine::Routine ChallengeModeBossLevelScript::PlayerWonOutroRoutine() {
    co_await ShowDialogue(_dialogKeyEnd, false);
    AllyRecruitmentPopUpHelper* popup = AllyRecruitmentPopUp();
    if (_recruitCharacterType != CharacterTypes::None && popup != nullptr) {
        HideHUD(true);
        co_await popup->ShowAllyRecruitmentPopUp(_recruitCharacterType, true);
    }
}

} // namespace virel
