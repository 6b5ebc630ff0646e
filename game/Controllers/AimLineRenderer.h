#pragma once
// What an aimed throw will do, drawn on the board: the predicted flight with
// its shadow on the floor, pooled markers where the ball bounces, and a marker
// over the head of every pawn it will hit or that will catch it. The player's
// controllers decide when it shows and hand it each new prediction.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/Core/Throwing/ThrowSettings.h"

namespace engine {
class LineRenderer;
class Material;
} // namespace engine

namespace virel {

class HitCatchMarkerHandler;
class PawnHandler;

// One kind of board marker: its template and how many copies the pool holds.
struct ThrowIncidentDecalConfig {
    ThrowDecalType IncidentType = ThrowDecalType::Undefined;
    std::string Template;
    int Count = 0;
};

class AimLineRenderer : public engine::Component {
public:
    // The marker name of a decal type ("FloorBounce"...).
    static const char* DecalTypeName(ThrowDecalType type);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Both lines on or off; hiding also clears every marker.
    void AimLineVisible(bool visible);
    // Redraws the lines and the markers from a prediction.
    void SetThrowData(const BallThrowResult& result);
    // Every pooled marker off and every head marker blank.
    void ClearAllDecals();

    bool Visible() const { return _visible; }
    engine::LineRenderer* Line() const { return _lineRenderer.get(); }
    engine::LineRenderer* ShadowLine() const { return _shadowRenderer.get(); }
    const std::vector<engine::Ref<engine::GameObject>>& HitPassivePool() const { return incidentDecalPool_hitPassive; }
    const std::vector<engine::Ref<engine::GameObject>>& FloorBouncePool() const { return incidentDecalPool_floorBounce; }
    // The pawn's head marker once one was made for it; none before.
    HitCatchMarkerHandler* PawnMarker(const PawnHandler* pawn) const;
    const ThrowSettings& Settings() const { return throwSettings; }

private:
    struct PawnMarkerEntry {
        engine::Ref<PawnHandler> Pawn;
        engine::Ref<HitCatchMarkerHandler> Marker;
    };

    void CreateIncidentDecalPool(ThrowDecalType type, std::vector<engine::Ref<engine::GameObject>>& pool);
    void ShowIncidentDecal(const DecalPoint& decal, int bounceCount);
    engine::GameObject* GetPooledDecal(ThrowDecalType type);
    void ShowPawnDecal(ThrowDecalType type, PawnHandler* pawn);
    HitCatchMarkerHandler* FindOrCreatePawnMarker(PawnHandler* pawn);
    engine::LineRenderer* FindLine(const std::string& path, const char* field) const;

    ThrowSettings throwSettings;
    std::string _lineRendererPath;
    std::string _shadowRendererPath;
    float _antWalkSpeed = 2.0f;
    std::vector<float> _decalScales{1.0f, 0.5f, 0.25f};
    std::string _hitCatchMarkerTemplate;
    // Child of this object holding the pooled markers; empty: this object.
    std::string _decalContainerPath;
    std::vector<ThrowIncidentDecalConfig> IncidentDecalConfigs;

    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::LineRenderer> _shadowRenderer;
    std::shared_ptr<engine::Material> _aimlineMaterial;
    engine::Ref<engine::GameObject> decalContainer;
    bool _visible = true;
    bool _subscribed = false;
    std::vector<engine::Ref<engine::GameObject>> incidentDecalPool_hitPassive;
    std::vector<engine::Ref<engine::GameObject>> incidentDecalPool_floorBounce;
    // Keyed by the pawn's instance id, so a destroyed pawn's entry is never mistaken for a new one.
    std::unordered_map<int, PawnMarkerEntry> pawnDecalDictionary;
};

} // namespace virel
