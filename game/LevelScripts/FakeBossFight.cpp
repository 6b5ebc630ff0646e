#include "game/LevelScripts/FakeBossFight.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/HelperClasses/VirelExtentions.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FakeBossFight);

void FakeBossFight::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        (*archive.output())["_dialogList"] = engine::ToJsonValue(_dialogList);
    } else if (const engine::Json* in = archive.input(); in != nullptr && in->is_object() && in->contains("_dialogList")) {
        std::string error;
        if (!engine::FromJsonValueOverwrite((*in)["_dialogList"], _dialogList, &error)) {
            VirelLog::Error(archive.context() + ": field '_dialogList' cannot be used (" + error + ")");
        }
    }
    ReadCharacter(archive, "_fakeBossType", _fakeBossType);
    archive.Field("_recruitCharacter", _recruitCharacter);
    archive.Field("allyRecruitmentPopUp", allyRecruitmentPopUp);
}

std::optional<std::vector<BaseLevelScript::PartFactory>> FakeBossFight::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return PartA(); }};
}

std::optional<FakeBossFight::DialogForLevel> FakeBossFight::GetDialogForBoss(CharacterTypes bossType) const {
    if (_dialogList.empty()) {
        return std::nullopt;
    }
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return VirelExtentions::RandomItem(_dialogList);
    }
    SaveGameManager* save = kestrel::Service<SaveGameManager>::Instance();
    int level = -1;
    if (save->CheckKeyword(SeenKeyword(bossType))) {
        const int xp = save->GetCharacterXP(bossType);
        const CharacterDefAsset* definition = save->GetCharacterDefinition(bossType);
        level = xp == 0 ? 0 : (definition != nullptr ? definition->GetLevelFromXP(xp) : 1);
    } else {
        save->TrySetKeyword(SeenKeyword(bossType), true);
    }
    std::vector<DialogForLevel> candidates;
    for (const DialogForLevel& entry : _dialogList) {
        if (entry.AllyLevel == level) {
            candidates.push_back(entry);
        }
    }
    if (candidates.empty()) {
        for (const DialogForLevel& entry : _dialogList) {
            if (entry.AllyLevel > 0 && entry.AllyLevel < level) {
                candidates.push_back(entry);
            }
        }
    }
    return VirelExtentions::RandomItem(candidates.empty() ? _dialogList : candidates);
}

engine::Routine FakeBossFight::PartA() {
    co_await WaitForMatchIntroDismissed();
    _selectedDialog = GetDialogForBoss(_fakeBossType);
    if (_selectedDialog) {
        if (std::optional<engine::Coroutine> running = ShowDialogue(GetDialogFromLocalisation(_selectedDialog->_keyForDialog_Intro))) {
            co_await *running;
        }
    }
    if (kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->ShowMatchHud();
    }
}

engine::Routine FakeBossFight::PlayerWonOutroRoutine() {
    if (_selectedDialog) {
        if (std::optional<engine::Coroutine> running = ShowDialogue(GetDialogFromLocalisation(_selectedDialog->_keyForDialog_Outro))) {
            co_await *running;
        }
    }
    if (!_recruitCharacter) {
        co_return;
    }
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->AddCharacterToRoster(_fakeBossType);
    }
    if (auto* popup = FindComponentOn<AllyRecruitmentPopUpHelper>(allyRecruitmentPopUp)) {
        co_await popup->ShowAllyRecruitmentPopUp(_fakeBossType, false);
    }
}

} // namespace virel
