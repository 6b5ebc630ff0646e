#pragma once
// A present on a tile: a pawn of its team that ends a move on it opens it and
// gets one random gift (a ball, a movement-speed buff, a shield or action
// points). Opening cannot be undone; an undo to a board without it takes it away.
// No ball may rest on its tile.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IDisplaceBall.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class PawnHandler;

class ChristmasPresentTile : public ActivatableTileBase, public IDisplaceBall {
public:
    enum class PresentTypes : int { Ball = 0, MovementSpeed = 1, Shield = 2, AP = 3 };

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Init(TilePos mapPos) override;
    void OnDestroy() override;

    void OnPawnMoved(PawnHandler* pawn, bool teleported);
    // The gifts the pawn may get, one drawn at random (engine random source).
    PresentTypes GetPresentType(PawnHandler* pawn);
    // The options of the last draw, in the order they were offered.
    const std::vector<PresentTypes>& PresentOptions() const { return _presentOptions; }
    void RemovePresentViaUndo(TilePos tile);

    bool IsOpening() const { return _opening; }
    bool IsOpened() const { return _opened; }
    Team PawnTeam() const { return _pawnTeam; }
    void SetPawnTeam(Team team) { _pawnTeam = team; }
    engine::GameObject* PresentMesh() const { return _presentMesh.get(); }
    engine::GameObject* OpenPresentVfx() const { return _openPresent_vfx.get(); }
    engine::GameObject* APGiftVfxInstance() const { return _APGift_vfx_Instance.get(); }

    int APToGift = 1;

private:
    engine::Routine SpawnInRoutine();
    engine::Routine OpenPresentRoutine(engine::Ref<PawnHandler> pawn);
    engine::Routine APPopRoutine();
    void Unsubscribe();

    std::string _shieldBuff;
    std::string _movementSpeedBuff;
    std::string _APGift_vfx;
    engine::AudioEvent _openPresentAP_sfx;
    engine::AudioEvent _openPresentBall_sfx;
    engine::AudioEvent _openPresentShield_sfx;
    engine::AudioEvent _openPresentMovementSpeed_sfx;
    std::string _openPresentVfxPath;
    engine::Ref<engine::GameObject> _openPresent_vfx;
    std::string _presentMeshPath;
    engine::Ref<engine::GameObject> _presentMesh;
    Team _pawnTeam = Team::Team1;
    std::vector<PresentTypes> _presentOptions;
    engine::Ref<engine::GameObject> _APGift_vfx_Instance;
    float _scaleUpDuration = 0.1f;

    engine::ListenerId _pawnMovedListener = 0;
    engine::ListenerId _undoListener = 0;
    bool _opening = false;
    bool _opened = false;
};

} // namespace virel
