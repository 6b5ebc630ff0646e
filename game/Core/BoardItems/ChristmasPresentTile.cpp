#include "game/Core/BoardItems/ChristmasPresentTile.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChristmasPresentTile);

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
constexpr int kMaxBallsForBallGift = 6;
constexpr float kAPPopSeconds = 0.5f;
constexpr float kRemoveDelaySeconds = 2.0f;
constexpr float kAPGiftLifetimeSeconds = 5.0f;

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

} // namespace

void ChristmasPresentTile::Serialize(engine::Archive& archive) {
    archive.Field("APToGift", APToGift);
    archive.Field("_shieldBuff", _shieldBuff);
    archive.Field("_movementSpeedBuff", _movementSpeedBuff);
    archive.Field("_APGift_vfx", _APGift_vfx);
    archive.Field("_openPresentAP_sfx", _openPresentAP_sfx);
    archive.Field("_openPresentBall_sfx", _openPresentBall_sfx);
    archive.Field("_openPresentShield_sfx", _openPresentShield_sfx);
    archive.Field("_openPresentMovementSpeed_sfx", _openPresentMovementSpeed_sfx);
    archive.Field("_openPresent_vfx", _openPresentVfxPath);
    archive.Field("_presentMesh", _presentMeshPath);
    int team = static_cast<int>(_pawnTeam);
    archive.Field("_pawnTeam", team);
    if (archive.IsReading()) {
        if (IsKnownTeam(team)) {
            _pawnTeam = static_cast<Team>(team);
        } else {
            VirelLog::Error(archive.context() + ": '_pawnTeam' " + std::to_string(team) + " is no team; Team1 is used");
            _pawnTeam = Team::Team1;
        }
    }
    archive.Field("_scaleUpDuration", _scaleUpDuration);
}

void ChristmasPresentTile::Awake() {
    _presentOptions.reserve(4);
    auto child = [this](const std::string& path, const char* what) -> engine::GameObject* {
        if (path.empty()) {
            return nullptr;
        }
        engine::Transform* found = transform()->Find(path);
        if (found == nullptr) {
            VirelLog::Error("ChristmasPresentTile: the " + std::string(what) + " '" + path + "' is not a child of the present");
            return nullptr;
        }
        return found->gameObject();
    };
    _openPresent_vfx = child(_openPresentVfxPath, "open effect");
    _presentMesh = child(_presentMeshPath, "present mesh");
}

void ChristmasPresentTile::Init(TilePos mapPos) {
    ActivatableTileBase::Init(mapPos);
    Unsubscribe();
    if (BoardManager* board = Board()) {
        _pawnMovedListener = board->OnPawnMoved.Add(
            this, [this](PawnHandler* pawn, bool teleported) { OnPawnMoved(pawn, teleported); });
    }
    _undoListener = AbilityEvents::RemovePresentViaUndo.Add(this, [this](TilePos tile) { RemovePresentViaUndo(tile); });
    if (!_APGift_vfx_Instance && !_APGift_vfx.empty()) {
        _APGift_vfx_Instance = engine::Templates::Instantiate(_APGift_vfx, transform()->position(), kNoRotation);
        if (_APGift_vfx_Instance) {
            _APGift_vfx_Instance->SetActive(false);
        }
    }
    if (_openPresent_vfx) {
        _openPresent_vfx->SetActive(false);
    }
    StartCoroutine(SpawnInRoutine());
}

void ChristmasPresentTile::Unsubscribe() {
    if (_pawnMovedListener != 0) {
        if (BoardManager* board = Board()) {
            board->OnPawnMoved.Remove(_pawnMovedListener);
        }
    }
    if (_undoListener != 0) {
        AbilityEvents::RemovePresentViaUndo.Remove(_undoListener);
    }
    _pawnMovedListener = 0;
    _undoListener = 0;
}

void ChristmasPresentTile::OnDestroy() {
    Unsubscribe();
    // Cut short (scene end): the opening's bracket must not stay open on a board that lives on.
    if (_opening) {
        _opening = false;
        if (BoardManager* board = Board()) {
            board->StopMovementOnBoardInProgress();
        }
    }
    // Made unparented, so it does not go with the present by itself.
    if (!_opened && _APGift_vfx_Instance) {
        engine::Object::Destroy(_APGift_vfx_Instance.get());
    }
}

engine::Routine ChristmasPresentTile::SpawnInRoutine() {
    engine::GameObject* mesh = _presentMesh.get();
    if (mesh == nullptr) {
        co_return;
    }
    const float duration = _scaleUpDuration;
    float elapsed = 0.0f;
    mesh->transform()->SetLocalScale(glm::vec3(0.0f));
    while (elapsed < duration) {
        mesh->transform()->SetLocalScale(glm::vec3(elapsed / duration));
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
        if (!_presentMesh) {
            co_return;
        }
    }
    mesh->transform()->SetLocalScale(glm::vec3(1.0f));
}

void ChristmasPresentTile::OnPawnMoved(PawnHandler* pawn, bool /*teleported*/) {
    if (_opening || _opened || pawn == nullptr || pawn->MapPos() != MapPos() || pawn->PawnTeam != _pawnTeam) {
        return;
    }
    // The routine runs on the present, which outlives it by the removal delay.
    _opening = true;
    Unsubscribe();
    StartCoroutine(OpenPresentRoutine(engine::Ref<PawnHandler>(pawn)));
}

ChristmasPresentTile::PresentTypes ChristmasPresentTile::GetPresentType(PawnHandler* pawn) {
    _presentOptions.clear();
    if (pawn == nullptr) {
        _presentOptions.push_back(PresentTypes::AP);
        return PresentTypes::AP;
    }
    const int flags = pawn->GetBuffFlags();
    if (pawn->AP() > 0 && (flags & BaseBuffComponent::MovementSpeedBuff) == 0) {
        _presentOptions.push_back(PresentTypes::MovementSpeed);
    }
    if ((flags & BaseBuffComponent::DefenderBuff) == 0) {
        _presentOptions.push_back(PresentTypes::Shield);
    }
    BoardManager* board = Board();
    if (board != nullptr && board->TotalBallCount() <= kMaxBallsForBallGift) {
        _presentOptions.push_back(PresentTypes::Ball);
    }
    if (pawn->AP() < 2 || _presentOptions.empty()) {
        _presentOptions.push_back(PresentTypes::AP);
    }
    const int index = engine::Random::Range(0, static_cast<int>(_presentOptions.size()));
    return _presentOptions[static_cast<std::size_t>(index)];
}

engine::Routine ChristmasPresentTile::OpenPresentRoutine(engine::Ref<PawnHandler> pawn) {
    BoardManager* board = Board();
    if (board == nullptr || !pawn) {
        _opening = false;
        co_return;
    }
    board->SetMovementOnBoardInProgress(pawn.get());
    switch (GetPresentType(pawn.get())) {
    case PresentTypes::Ball:
        _openPresentBall_sfx.Post(gameObject());
        board->SpawnBallMidMatch(pawn->MapPos());
        break;
    case PresentTypes::MovementSpeed:
        pawn->AddBuff(_movementSpeedBuff);
        _openPresentMovementSpeed_sfx.Post(gameObject());
        break;
    case PresentTypes::Shield:
        _openPresentShield_sfx.Post(gameObject());
        pawn->AddBuff(_shieldBuff);
        break;
    case PresentTypes::AP:
        _openPresentAP_sfx.Post(gameObject());
        StartCoroutine(APPopRoutine());
        pawn->SetAP(pawn->AP() + APToGift);
        break;
    }
    _opened = true;
    AbilityEvents::NotifyPresentRemoved(MapPos());
    board->ClearSnapshots();
    if (_openPresent_vfx) {
        _openPresent_vfx->SetActive(true);
    }
    if (_presentMesh) {
        _presentMesh->SetActive(false);
    }
    if (pawn) {
        engine::Routine animation = pawn->OpenPresent();
        co_await std::move(animation);
    }
    _opening = false;
    if (BoardManager* live = Board()) {
        live->StopMovementOnBoardInProgress();
        live->RemoveActivatableTileFromBoard(this, kRemoveDelaySeconds);
    }
    if (_APGift_vfx_Instance) {
        engine::Object::Destroy(_APGift_vfx_Instance.get(), kAPGiftLifetimeSeconds);
    }
}

engine::Routine ChristmasPresentTile::APPopRoutine() {
    engine::GameObject* effect = _APGift_vfx_Instance.get();
    if (effect == nullptr) {
        co_return;
    }
    effect->transform()->SetPosition(glm::vec3(static_cast<float>(MapPos().x), 0.0f, static_cast<float>(MapPos().y)));
    effect->SetActive(true);
    co_await engine::WaitForSeconds{kAPPopSeconds};
    if (_APGift_vfx_Instance) {
        _APGift_vfx_Instance->SetActive(false);
    }
}

void ChristmasPresentTile::RemovePresentViaUndo(TilePos tile) {
    if (tile != MapPos() || _opening || _opened) {
        return;
    }
    Unsubscribe();
    LeaveBoard();
    AbilityEvents::NotifyPresentRemoved(tile);
}

} // namespace virel
