#include "game/AbilityComponents/DamageCharactersOnKO.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DamageCharactersOnKO);

void DamageCharactersOnKO::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        engine::Json names = engine::Json::array();
        for (CharacterTypes type : _characterTypesToDamage) {
            names.push_back(ToString(type));
        }
        (*archive.output())["_characterTypesToDamage"] = names;
        return;
    }
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    const auto it = fields->find("_characterTypesToDamage");
    if (it == fields->end()) {
        return;
    }
    if (!it->is_array()) {
        VirelLog::Error(archive.context() + ": _characterTypesToDamage must be an array of character names");
        return;
    }
    _characterTypesToDamage.clear();
    for (const engine::Json& entry : *it) {
        std::optional<CharacterTypes> type;
        if (entry.is_string()) {
            type = ParseCharacterType(entry.get<std::string>());
        } else if (const std::optional<int> number = engine::JsonInteger<int>(entry);
                   number && IsNamedCharacterType(*number)) {
            type = static_cast<CharacterTypes>(*number);
        }
        if (!type) {
            VirelLog::Error(archive.context() + ": _characterTypesToDamage holds an unknown character " + entry.dump() +
                            "; it is skipped");
            continue;
        }
        _characterTypesToDamage.push_back(*type);
    }
}

void DamageCharactersOnKO::Init(PawnHandler* pawnHandler) {
    Unsubscribe();
    BaseAbilityComponent::Init(pawnHandler);
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    TeamManager* teams = kestrel::Service<TeamManager>::Instance();
    teams->OnPawnEliminated.Add(this, [this](PawnHandler* pawn) { HandlePawnEliminated(pawn); });
    _subscribedTeams = teams;
}

void DamageCharactersOnKO::OnDestroy() { Unsubscribe(); }

void DamageCharactersOnKO::Unsubscribe() {
    if (TeamManager* teams = _subscribedTeams.get()) {
        teams->OnPawnEliminated.RemoveAll(this);
    }
    _subscribedTeams = nullptr;
}

void DamageCharactersOnKO::HandlePawnEliminated(PawnHandler* eliminatedPawn) {
    if (eliminatedPawn == nullptr || eliminatedPawn != Pawn()) {
        return;
    }
    if (!kestrel::Service<TeamManager>::IsValid() || !kestrel::Service<BoardManager>::IsValid()) {
        VirelLog::Error("DamageCharactersOnKO: the match services are missing; nobody is damaged");
        return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    // A copy: the damage may knock pawns out and change the team lists.
    std::vector<engine::Ref<PawnHandler>> pawns;
    for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetAllActivePawns()) {
        pawns.emplace_back(pawn);
    }
    for (auto it = pawns.rbegin(); it != pawns.rend(); ++it) {
        PawnHandler* pawn = it->get();
        // The knocked-out pawn is still listed while its elimination is announced.
        if (pawn == nullptr || pawn == eliminatedPawn || pawn->HP() <= 0) {
            continue;
        }
        if (std::find(_characterTypesToDamage.begin(), _characterTypesToDamage.end(), pawn->CharacterType) ==
            _characterTypesToDamage.end()) {
            continue;
        }
        const bool wasInvulnerable = pawn->IsInvulnerable;
        pawn->IsInvulnerable = false;
        board->ApplyDamageToPawn(pawn, 1);
        if (PawnHandler* live = it->get()) {
            live->IsInvulnerable = wasInvulnerable;
        }
    }
}

} // namespace virel
