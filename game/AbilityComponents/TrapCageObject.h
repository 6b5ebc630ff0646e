#pragma once
// The cage seen around a caged pawn. Instances are pooled: the trap-cage debuff
// shows one on its pawn, and the cage puts itself back once the pawn is
// unlocked, knocked out or taken off its team, after its outro. Its collider
// stands only during the caged pawn's own team's turns.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace engine {
class Animator;
class Collider;
} // namespace engine

namespace virel {

class MatchManager;
class PawnHandler;
class TeamManager;

class TrapCageObject : public engine::Component {
public:
    static constexpr int kPreparedInstances = 2;

    void Serialize(engine::Archive& archive) override;
    // Finds the object's own animator and the cage's collider.
    void Awake() override;
    // The pool outlives the scene: a destroyed cage takes itself out.
    void OnDestroy() override;

    // Prepares the pool for the template with kPreparedInstances instances.
    static void Init(TrapCageObject* cageTemplate);
    // The same for a template asset; false (logged) when the asset makes no cage.
    static bool Init(const std::string& templateName);
    // A pooled instance shown on the pawn; none (logged) without a prepared pool.
    static TrapCageObject* Show(PawnHandler* pawn);

    void OnShown(PawnHandler* pawn);

    PawnHandler* CagedPawn() const { return _pawn.get(); }
    bool IsCleaningUp() const { return _cleaningUp; }
    engine::Collider* CageCollider() const { return _collider.get(); }
    engine::Animator* CageAnimator() const { return _animator.get(); }
    float OutroAnimationDuration() const { return _outroAnimationDuration; }

private:
    void BeginCleanUp();
    engine::Routine CleanUp();
    void Unsubscribe();
    void EnableColliderFor(Team activeTeam);

    std::string _playAnimationKey = "play";
    float _outroAnimationDuration = 1.0f;
    // Child path of the collider's object; empty: the first collider at or below this object.
    std::string _colliderPath;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<PawnHandler> _pawn;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<TeamManager> _teams;
    engine::Ref<MatchManager> _match;
    bool _cleaningUp = false;

    // The live copy of the asset the pool copies (inactive, never shown).
    static inline engine::Ref<TrapCageObject> _assetTemplate;
    static inline std::string _assetTemplateName;
};

} // namespace virel
