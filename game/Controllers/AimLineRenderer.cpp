#include "game/Controllers/AimLineRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/Controllers/HitCatchMarkerHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AimLineRenderer);

namespace {

constexpr const char* kHeadJointName = "head_jnt";
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

engine::Transform* FindDepthFirst(engine::Transform* root, const std::string& name) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->gameObject()->name() == name) {
        return root;
    }
    for (engine::Transform* child : root->children()) {
        if (engine::Transform* found = FindDepthFirst(child, name)) {
            return found;
        }
    }
    return nullptr;
}

bool ReadDecalConfig(const engine::Json& entry, ThrowIncidentDecalConfig& config) {
    if (!entry.is_object()) {
        return false;
    }
    const auto type = entry.find("IncidentType");
    const auto templateName = entry.find("Template");
    const auto count = entry.find("Count");
    if (type == entry.end() || templateName == entry.end() || !templateName->is_string() || count == entry.end()) {
        return false;
    }
    const std::optional<int> typeValue = engine::JsonInteger<int>(*type);
    const std::optional<int> countValue = engine::JsonInteger<int>(*count);
    if (!typeValue || !countValue || *typeValue < static_cast<int>(ThrowDecalType::Undefined) ||
        *typeValue > static_cast<int>(ThrowDecalType::DamagePillar)) {
        return false;
    }
    config.IncidentType = static_cast<ThrowDecalType>(*typeValue);
    config.Template = templateName->get<std::string>();
    config.Count = std::max(0, *countValue);
    return true;
}

} // namespace

const char* AimLineRenderer::DecalTypeName(ThrowDecalType type) {
    switch (type) {
    case ThrowDecalType::Undefined: return "Undefined";
    case ThrowDecalType::Bounce: return "Bounce";
    case ThrowDecalType::HitFriendAndBounced: return "HitFriendAndBounced";
    case ThrowDecalType::HitEnemy: return "HitEnemy";
    case ThrowDecalType::CatchByFriend: return "CatchByFriend";
    case ThrowDecalType::FloorBounce: return "FloorBounce";
    case ThrowDecalType::DamagePillar: return "DamagePillar";
    }
    return "Undefined";
}

void AimLineRenderer::Serialize(engine::Archive& archive) {
    archive.Field("_lineRenderer", _lineRendererPath);
    archive.Field("_shadowRenderer", _shadowRendererPath);
    archive.Field("_antWalkSpeed", _antWalkSpeed);
    archive.Field("_decalScales", _decalScales);
    archive.Field("_hitCatchMarkerTemplate", _hitCatchMarkerTemplate);
    archive.Field("decalContainer", _decalContainerPath);
    if (archive.IsWriting()) {
        engine::Json& out = *archive.output();
        out["throwSettings"] = engine::ToJsonValue(throwSettings);
        engine::Json configs = engine::Json::array();
        for (const ThrowIncidentDecalConfig& config : IncidentDecalConfigs) {
            configs.push_back({{"IncidentType", static_cast<int>(config.IncidentType)},
                               {"Template", config.Template},
                               {"Count", config.Count}});
        }
        out["IncidentDecalConfigs"] = std::move(configs);
        return;
    }
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    if (const auto it = fields->find("throwSettings"); it != fields->end()) {
        throwSettings = ThrowSettings::FromField(*it, archive.context());
    }
    if (const auto it = fields->find("IncidentDecalConfigs"); it != fields->end()) {
        if (!it->is_array()) {
            VirelLog::Error(archive.context() + ": IncidentDecalConfigs is not a list; no markers are pooled");
            return;
        }
        IncidentDecalConfigs.clear();
        for (const engine::Json& entry : *it) {
            ThrowIncidentDecalConfig config;
            if (!ReadDecalConfig(entry, config)) {
                VirelLog::Error(archive.context() + ": an IncidentDecalConfigs entry is malformed and was skipped: " +
                                entry.dump());
                continue;
            }
            IncidentDecalConfigs.push_back(std::move(config));
        }
    }
}

engine::LineRenderer* AimLineRenderer::FindLine(const std::string& path, const char* field) const {
    engine::Transform* holder = path.empty() ? transform() : transform()->Find(path);
    engine::LineRenderer* line = holder != nullptr ? holder->gameObject()->GetComponent<engine::LineRenderer>() : nullptr;
    if (line == nullptr) {
        VirelLog::Error("AimLineRenderer on " + gameObject()->name() + ": " + field + " '" + path +
                        "' holds no line renderer");
    }
    return line;
}

void AimLineRenderer::Awake() {
    _lineRenderer = FindLine(_lineRendererPath, "_lineRenderer");
    _shadowRenderer = FindLine(_shadowRendererPath, "_shadowRenderer");
    engine::Transform* container = _decalContainerPath.empty() ? transform() : transform()->Find(_decalContainerPath);
    if (container == nullptr) {
        VirelLog::Error("AimLineRenderer on " + gameObject()->name() + ": decalContainer '" + _decalContainerPath +
                        "' is missing; markers are kept under the aim line itself");
        container = transform();
    }
    decalContainer = container->gameObject();
}

void AimLineRenderer::Start() {
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnStarted.Add(
            this, [this](Team, bool, bool) { AimLineVisible(false); });
        _subscribed = true;
    }
    CreateIncidentDecalPool(ThrowDecalType::HitFriendAndBounced, incidentDecalPool_hitPassive);
    CreateIncidentDecalPool(ThrowDecalType::FloorBounce, incidentDecalPool_floorBounce);
    if (engine::LineRenderer* line = _lineRenderer.get()) {
        _aimlineMaterial = line->sharedMaterial();
    }
    AimLineVisible(false);
    pawnDecalDictionary.clear();
    pawnDecalDictionary.reserve(12);
}

void AimLineRenderer::OnDestroy() {
    if (_subscribed && kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnStarted.RemoveAll(this);
    }
    _subscribed = false;
}

void AimLineRenderer::Update() {
    if (!_visible || !_aimlineMaterial) {
        return;
    }
    glm::vec2 offset = _aimlineMaterial->mainTextureOffset();
    offset.x = engine::Time::time() * -_antWalkSpeed;
    _aimlineMaterial->SetMainTextureOffset(offset);
}

void AimLineRenderer::CreateIncidentDecalPool(ThrowDecalType type, std::vector<engine::Ref<engine::GameObject>>& pool) {
    pool.clear();
    const ThrowIncidentDecalConfig* config = nullptr;
    for (const ThrowIncidentDecalConfig& candidate : IncidentDecalConfigs) {
        if (candidate.IncidentType == type) {
            config = &candidate;
            break;
        }
    }
    if (config == nullptr) {
        return;
    }
    engine::Transform* parent = decalContainer ? decalContainer->transform() : transform();
    for (int i = 0; i < config->Count; ++i) {
        engine::GameObject* decal = engine::Templates::Instantiate(config->Template, glm::vec3(0.0f), kIdentity, parent);
        if (decal == nullptr) {
            VirelLog::Error("AimLineRenderer: the marker template '" + config->Template + "' could not be made");
            return;
        }
        decal->SetActive(false);
        decal->SetName(std::string("decal_") + DecalTypeName(type) + "_" + std::to_string(i));
        pool.emplace_back(decal);
    }
}

void AimLineRenderer::AimLineVisible(bool visible) {
    _visible = visible;
    if (engine::LineRenderer* line = _lineRenderer.get()) {
        line->SetEnabled(visible);
    }
    if (engine::LineRenderer* shadow = _shadowRenderer.get()) {
        shadow->SetEnabled(visible);
    }
    if (!visible) {
        ClearAllDecals();
    }
}

void AimLineRenderer::ClearAllDecals() {
    for (auto* pool : {&incidentDecalPool_hitPassive, &incidentDecalPool_floorBounce}) {
        for (const engine::Ref<engine::GameObject>& decal : *pool) {
            if (decal) {
                decal->SetActive(false);
            }
        }
    }
    for (auto& [id, entry] : pawnDecalDictionary) {
        if (entry.Marker) {
            entry.Marker->RemoveAllSprites();
        }
    }
}

void AimLineRenderer::SetThrowData(const BallThrowResult& result) {
    ClearAllDecals();
    const std::vector<glm::vec3>& path = result.Path();
    if (path.empty()) {
        return;
    }
    int bounceCount = 0;
    for (const DecalPoint& decal : result.Decals()) {
        ShowIncidentDecal(decal, bounceCount);
        if (decal.Type == ThrowDecalType::Bounce) {
            ++bounceCount;
        }
    }
    for (const PawnDecal& pawnDecal : result.PawnDecals()) {
        ShowPawnDecal(pawnDecal.Type, pawnDecal.Pawn.get());
    }

    // A point just before the second keeps the line's first bend from being smoothed away.
    std::vector<glm::vec3> points = path;
    if (path.size() > 2) {
        const glm::vec3 segment = path[1] - path[0];
        const float length = glm::length(segment);
        glm::vec3 fixPoint = path[1];
        if (length > 0.0f) {
            fixPoint = path[1] - (segment / length) * throwSettings.lineFixingConstant;
        }
        points.insert(points.begin() + 1, fixPoint);
    }
    std::vector<glm::vec3> shadow = points;
    for (glm::vec3& point : shadow) {
        point.y = 0.0f;
    }
    if (engine::LineRenderer* line = _lineRenderer.get()) {
        line->SetPositions(std::move(points));
    }
    if (engine::LineRenderer* shadowLine = _shadowRenderer.get()) {
        shadowLine->SetPositions(std::move(shadow));
    }
}

engine::GameObject* AimLineRenderer::GetPooledDecal(ThrowDecalType type) {
    std::vector<engine::Ref<engine::GameObject>>* pool = nullptr;
    switch (type) {
    case ThrowDecalType::Bounce:
    case ThrowDecalType::HitFriendAndBounced:
    case ThrowDecalType::DamagePillar: pool = &incidentDecalPool_hitPassive; break;
    case ThrowDecalType::FloorBounce: pool = &incidentDecalPool_floorBounce; break;
    default:
        VirelLog::Error(std::string("GetPooledDecal called for a nonpooled type ") + DecalTypeName(type));
        return nullptr;
    }
    for (const engine::Ref<engine::GameObject>& decal : *pool) {
        if (decal && !decal->activeSelf()) {
            return decal.get();
        }
    }
    return nullptr;
}

void AimLineRenderer::ShowIncidentDecal(const DecalPoint& decal, int bounceCount) {
    engine::GameObject* marker = GetPooledDecal(decal.Type);
    if (marker == nullptr) {
        return;
    }
    if (decal.Type == ThrowDecalType::Bounce) {
        if (bounceCount < 0 || bounceCount >= static_cast<int>(_decalScales.size())) {
            return;
        }
        const float scale = _decalScales[static_cast<std::size_t>(bounceCount)];
        marker->transform()->SetLocalScale(glm::vec3(scale));
    }
    glm::quat rotation = kIdentity;
    const float normalLength = glm::length(decal.Normal);
    if (normalLength > 1e-6f && std::isfinite(normalLength)) {
        rotation = glm::quat(glm::vec3(1.0f, 0.0f, 0.0f), decal.Normal / normalLength);
    }
    marker->transform()->SetPositionAndRotation(decal.Position + decal.Normal * throwSettings._bounceDecalOffset,
                                                rotation);
    marker->SetActive(true);
}

HitCatchMarkerHandler* AimLineRenderer::PawnMarker(const PawnHandler* pawn) const {
    if (pawn == nullptr) {
        return nullptr;
    }
    const auto it = pawnDecalDictionary.find(pawn->GetInstanceID());
    return it != pawnDecalDictionary.end() ? it->second.Marker.get() : nullptr;
}

HitCatchMarkerHandler* AimLineRenderer::FindOrCreatePawnMarker(PawnHandler* pawn) {
    const int key = pawn->GetInstanceID();
    if (const auto it = pawnDecalDictionary.find(key); it != pawnDecalDictionary.end()) {
        if (it->second.Pawn && it->second.Marker) {
            return it->second.Marker.get();
        }
        // The skin (and its head) was replaced since: look again.
        pawnDecalDictionary.erase(it);
    }
    engine::Transform* head = FindDepthFirst(pawn->transform(), kHeadJointName);
    if (head == nullptr) {
        VirelLog::Error(pawn->gameObject()->name() + " does not have a head_jnt as head name in skeleton!");
        return nullptr;
    }
    HitCatchMarkerHandler* marker = head->gameObject()->GetComponentInChildren<HitCatchMarkerHandler>();
    if (marker == nullptr) {
        // Made with the template's own offset above the head.
        const engine::TemplateAsset* asset = engine::Templates::Find(_hitCatchMarkerTemplate);
        engine::GameObject* created = asset != nullptr ? engine::Templates::Instantiate(*asset, head) : nullptr;
        marker = created != nullptr ? created->GetComponent<HitCatchMarkerHandler>() : nullptr;
        if (marker == nullptr) {
            VirelLog::Error("AimLineRenderer: the head-marker template '" + _hitCatchMarkerTemplate +
                            "' gives no HitCatchMarkerHandler");
            if (created != nullptr) {
                engine::Object::Destroy(created);
            }
            return nullptr;
        }
    }
    pawnDecalDictionary[key] = PawnMarkerEntry{engine::Ref<PawnHandler>(pawn), engine::Ref<HitCatchMarkerHandler>(marker)};
    return marker;
}

void AimLineRenderer::ShowPawnDecal(ThrowDecalType type, PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    HitCatchMarkerHandler* marker = FindOrCreatePawnMarker(pawn);
    if (marker == nullptr) {
        return;
    }
    if (type == ThrowDecalType::CatchByFriend) {
        marker->SetCatchSprite();
    } else if (type == ThrowDecalType::HitEnemy) {
        marker->SetHitSprite();
    } else {
        VirelLog::Error(std::string("ShowPawnDecal was called by a non character decal type ") + DecalTypeName(type));
    }
}

} // namespace virel
