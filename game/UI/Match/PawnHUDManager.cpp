#include "game/UI/Match/PawnHUDManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/UI/Match/PawnHUDHandler.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnHUDManager);

void PawnHUDManager::OnEnable() {
    _subscribedTeams = nullptr;
    if (kestrel::Service<TeamManager>::IsValid()) {
        SubscribeToMatch(kestrel::Service<TeamManager>::Instance());
    }
}

void PawnHUDManager::OnDisable() {
    // The HUDs stay; only the listeners go.
    _subscriptions.Clear();
    _subscribedTeams = nullptr;
}

void PawnHUDManager::SubscribeToMatch(TeamManager* teams) {
    _subscriptions.Clear();
    _subscribedTeams = teams;
    for (PawnHandler* pawn : teams->GetAllActivePawns()) {
        CreateHUD(pawn);
    }
    _subscriptions += teams->OnPawnSpawnedDuringMatch.Subscribe([this](PawnHandler* pawn) { CreateHUD(pawn); });
    _subscriptions += teams->OnPawnEliminated.Subscribe([this](PawnHandler* pawn) { RemoveHUD(pawn); });
    _subscriptions += teams->OnPawnSilentlyRemoved.Subscribe([this](PawnHandler* pawn) { RemoveHUD(pawn); });
    _subscriptions += teams->OnPawnMaxHPChanged.Subscribe([this](PawnHandler* pawn) { RefreshPawnHUD(pawn); });
    _subscriptions += AbilityEvents::HPSwapped.Subscribe([this](PawnHandler* a, PawnHandler* b) {
        RefreshPawnHUD(a);
        RefreshPawnHUD(b);
    });
    if (kestrel::Service<BoardManager>::IsValid()) {
        _subscriptions += kestrel::Service<BoardManager>::Instance()->OnUndo.Subscribe([this] { UndoCheck(); });
    }
}

void PawnHUDManager::CreateHUD(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    if (const auto it = _pawnHUDs.find(pawn); it != _pawnHUDs.end()) {
        if (it->second.pawn) {
            return;
        }
        // A new pawn where a gone one lived: the old HUD goes first.
        RemoveHUD(pawn);
    }
    engine::GameObject* object = engine::GameObject::Create("PawnHUD " + pawn->DisplayName);
    object->transform()->SetParent(transform(), false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), glm::vec2(-10000.0f), glm::vec2(120.0f, 40.0f));
    object->AddComponent<PawnHUDHandler>()->Init(pawn);
    _pawnHUDs[pawn] = Entry{pawn, rect};
}

void PawnHUDManager::RemoveHUD(PawnHandler* pawn) {
    const auto it = _pawnHUDs.find(pawn);
    if (it == _pawnHUDs.end()) {
        return;
    }
    if (engine::ui::RectTransform* hud = it->second.hud.get()) {
        engine::Object::Destroy(hud->gameObject());
    }
    _pawnHUDs.erase(it);
}

void PawnHUDManager::RefreshPawnHUD(PawnHandler* pawn) {
    RemoveHUD(pawn);
    CreateHUD(pawn);
}

PawnHUDHandler* PawnHUDManager::HudOf(const PawnHandler* pawn) const {
    const auto it = _pawnHUDs.find(pawn);
    if (it == _pawnHUDs.end() || !it->second.hud) {
        return nullptr;
    }
    return it->second.hud->gameObject()->GetComponent<PawnHUDHandler>();
}

void PawnHUDManager::SetActiveForAllPawnHUDs(bool active) {
    for (auto& [key, entry] : _pawnHUDs) {
        if (engine::ui::RectTransform* hud = entry.hud.get()) {
            hud->gameObject()->SetActive(active);
        }
    }
}

void PawnHUDManager::SetActiveForPawnHUD(PawnHandler* pawn, bool active) {
    const auto it = _pawnHUDs.find(pawn);
    if (it != _pawnHUDs.end() && it->second.hud) {
        it->second.hud->gameObject()->SetActive(active);
    }
}

void PawnHUDManager::UndoCheck() {
    std::vector<PawnHandler*> changed;
    for (auto& [key, entry] : _pawnHUDs) {
        PawnHUDHandler* handler = HudOf(key);
        if (entry.pawn && handler != nullptr && entry.pawn->MaxHP() != handler->GetHudHpPips()) {
            changed.push_back(entry.pawn.get());
        }
    }
    for (PawnHandler* pawn : changed) {
        RefreshPawnHUD(pawn);
    }
}

void PawnHUDManager::LateUpdate() {
    // A HUD enabled before the match's teams existed catches up once they do.
    if (!_subscribedTeams && kestrel::Service<TeamManager>::IsValid()) {
        SubscribeToMatch(kestrel::Service<TeamManager>::Instance());
    }
    engine::Camera* camera = engine::Camera::main();
    auto* canvasRect = gameObject()->GetComponent<engine::ui::RectTransform>();
    if (camera == nullptr || canvasRect == nullptr) {
        return;
    }
    const glm::vec2 size = canvasRect->size();
    for (auto& [key, entry] : _pawnHUDs) {
        PawnHandler* pawn = entry.pawn.get();
        if (pawn == nullptr) {
            if (engine::ui::RectTransform* hud = entry.hud.get()) {
                engine::Object::Destroy(hud->gameObject());
            }
            _toCleanup.push_back(key);
            continue;
        }
        engine::ui::RectTransform* hud = entry.hud.get();
        if (hud == nullptr) {
            _toCleanup.push_back(key);
            continue;
        }
        glm::vec3 anchor = pawn->transform()->position() + _worldOffset;
        if (const CharacterDefAsset* definition = pawn->CharacterDefinition()) {
            anchor.y += definition->PawnHudOffsetY;
        }
        const glm::vec3 viewport = camera->WorldToViewportPoint(anchor);
        // Anchored at the canvas's lower left, so this is the position the placement asks for.
        hud->SetAnchoredPosition(glm::vec2(viewport.x * size.x, viewport.y * size.y));
    }
    for (const PawnHandler* key : _toCleanup) {
        _pawnHUDs.erase(key);
    }
    _toCleanup.clear();
}

} // namespace virel
