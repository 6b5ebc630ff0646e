/*
 * Plays a ball-passing scene as a single routine part. Set-up takes away the heroine's memoria and
 * ability, then IntroDialog gives both pawns unlimited points and alternates between waiting for
 * one pawn to hold the ball and playing the lines that belong to that catch. When the part is
 * done, the match is won by force and the achievement reported. Discrete turn starts are a setting
 * on MatchManager rather than on the script, so they are switched on before set-up and off again
 * on destroy.
 */
#include "game/LevelScripts/MumCatchLevelScript.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/LevelScripts/PawnHUDSwitch.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MumCatchLevelScript);

namespace {

MatchManager* Match() { return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr; }

} // namespace

void MumCatchLevelScript::Serialize(engine::Archive& archive) {
    BossLevelScript::Serialize(archive);
    archive.Field("_dialogKeys", _dialogKeys);
}

void MumCatchLevelScript::OnPreSetup() {
    // The standard buttons stay: they hold the end-turn button, and with unlimited points only the end of the
    // heroine's turn lets Mum throw the ball back.
    if (MatchManager* match = Match()) {
        match->UseDiscreteTurnStarts = true;
    }
}

void MumCatchLevelScript::OnPostSetup() {
    BossLevelScript::OnPostSetup();
    PawnHandler* heroine = nullptr;
    if (TryFindCharactersPawn(CharacterTypes::Virel, heroine)) {
        heroine->SetMemoria(MemoriaTypes::None);
        heroine->SetAbility(AbilityTypes::None);
    }
}

void MumCatchLevelScript::OnDestroy() {
    BossLevelScript::OnDestroy();
    if (MatchManager* match = Match()) {
        match->UseDiscreteTurnStarts = false;
    }
}

std::optional<std::vector<BaseLevelScript::PartFactory>> MumCatchLevelScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return IntroDialog(); }};
}

engine::Routine MumCatchLevelScript::PlayKey(std::size_t index) {
    // A short designer list loses its missing lines but does not stop the exchanges.
    if (index >= _dialogKeys.size()) {
        VirelLog::Error("MumCatchLevelScript has no dialogue key " + std::to_string(index) + "; that line is skipped");
        co_return;
    }
    co_await ShowDialogue(_dialogKeys[index], false);
}

engine::Routine MumCatchLevelScript::Exchange(PawnHandler* holder) {
    if (kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->ShowMatchHud();
    }
    co_await WaitForPawnToHoldBall(holder);
    co_await WaitForSecondsDisableInput(0.2f);
    // The selection is dropped after the short input pause, so no pawn stays selected while the
    // following lines play.
    DeselectCharacter();
}

engine::Routine MumCatchLevelScript::IntroDialog() {
    PawnHandler* heroine = FindCharactersPawn(CharacterTypes::Virel);
    PawnHandler* mum = CurrentBoss();
    if (heroine == nullptr || mum == nullptr) {
        co_return;
    }
    heroine->SetInfiniteAP(true);
    mum->SetInfiniteAP(true);
    mum->SetAbility(AbilityTypes::None);
    PawnHUDSwitch::SetActiveForAllPawnHUDs(false);
    co_await PlayKey(0);
    // Who holds the ball at the end of each exchange, and the lines that follow it.
    PawnHandler* const holders[4] = {mum, heroine, mum, heroine};
    // Entry i belongs to holders[i]: exchange 1 waits for the heroine and then plays keys 2 and 3.
    // With key 0 played before the loop, keys 0 to 5 are used.
    const std::vector<std::vector<std::size_t>> lines = {{1}, {2, 3}, {4}, {5}};
    for (int exchange = 0; exchange < 4; ++exchange) {
        co_await Exchange(holders[exchange]);
        // The match can end during the wait; the rest of the lines are then dropped and this
        // exchange is not counted.
        if (IsMatchOver()) {
            co_return;
        }
        for (std::size_t key : lines[static_cast<std::size_t>(exchange)]) {
            co_await PlayKey(key);
        }
        // Counted after its lines, so ExchangesDone still reads 0 while the lines of the first
        // exchange play.
        _exchangesDone = exchange + 1;
    }
}

void MumCatchLevelScript::AllRoutinesPartsComplete() {
    if (MatchManager* match = Match()) {
        match->ForcePlayerWinMatch();
    }
    if (kestrel::Service<AchievementsManager>::IsValid()) {
        kestrel::Service<AchievementsManager>::Instance()->ReportAchievement(AchievementId::Mum);
    }
}

} // namespace virel
