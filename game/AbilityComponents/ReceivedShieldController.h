#pragma once
// The match's keeper of received shields: a mass-shield bearer hands one to
// each neighbouring team-mate when its barrier goes up and takes them back
// when it goes down; moves, knock-outs and restored snapshots re-check them.
// A pawn has a received shield exactly when one is among its descendants.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/BoardItems/TilePos.h"
#include "kestrel/core/Service.h"

namespace virel {

class BoardManager;
class PawnHandler;
class ReceivedShield;
class TeamManager;

class ReceivedShieldController : public kestrel::Service<ReceivedShieldController> {
public:
    // The template the bearers make the controller from when the match scene holds none.
    static constexpr const char* kControllerTemplate = "board/MassShieldReceivedShields";

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

    // The scene's controller, made from kControllerTemplate in the pawn's scene when there is none.
    static ReceivedShieldController* GetOrCreate(PawnHandler* forPawn);

    void GiveShieldToAdjacentPawns(PawnHandler* shieldGiver, glm::quat shieldOrientation);
    void RemoveShieldFromAdjacentPawns(PawnHandler* shieldGiver);
    void RecalculateAllGivenShields();
    void OnPawnMoved(PawnHandler*, bool) { RecalculateAllGivenShields(); }
    void OnPawnKOed(PawnHandler*) { RecalculateAllGivenShields(); }

    // The eight surrounding tiles, diagonals included.
    static bool AreAdjacent(TilePos a, TilePos b);
    static ReceivedShield* ReceivedShieldOf(const PawnHandler* pawn);

private:
    void Summon(PawnHandler* teammate, glm::quat shieldOrientation);
    void Unsummon(ReceivedShield* shield);
    engine::Routine DestroyWhenFinished(engine::Ref<ReceivedShield> shield);
    void Unsubscribe();

    static int PlayAnimBoolHash();
    static int UnsummonStateId();

    std::string _shieldTemplate;
    engine::Ref<BoardManager> _subscribedBoard;
    engine::Ref<TeamManager> _subscribedTeams;
};

} // namespace virel
