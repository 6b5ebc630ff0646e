/*
 * Keeps a map from pawns to their floating HUDs and a list of short-lived texts, and moves both
 * over the board each frame. SubscribeToMatch makes HUDs for the pawns already in play and then
 * listens to the team manager, the board and ability events, which lead to CreateHUD, RemoveHUD or
 * RefreshPawnHUD. LateUpdate subscribes if that has not happened yet, projects world points
 * through the main camera onto the canvas, and drops entries whose pawn or HUD is gone. Map keys
 * are used as addresses for lookup; the Ref in each entry tells whether the pawn still exists.
 */
#include "game/UI/Match/PawnHUDManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Match/PawnHUDHandler.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnHUDManager);

namespace {

// Lifetime of a floating text in seconds; the next constant is how far it climbs in world units
// over that whole time.
constexpr float kFloatingTextSeconds = 1.4f;
constexpr float kFloatingTextRise = 0.9f;
const engine::Color kDamageColor{1.0f, 0.32f, 0.25f, 1.0f};
const engine::Color kKnockOutColor{1.0f, 0.92f, 0.45f, 1.0f};

} // namespace

void PawnHUDManager::OnEnable() {
    // Cleared first, so that LateUpdate tries again if the team manager does not exist yet.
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
    // Dropping earlier listeners makes a second call harmless to the count: each event is still
    // handled once. CreateHUD likewise skips pawns that already have a live HUD, as happens when
    // the component is disabled and enabled again.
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
    // What a hit did and who was knocked out, where it happened.
    _subscriptions += PawnHandler::OnAnyPawnDamageTaken.Subscribe([this](PawnHandler* pawn, int damage) {
        // Zero damage would otherwise show up as "-0".
        if (pawn != nullptr && damage > 0) {
            // The position is copied at the moment of the hit, so the text stays there even if the
            // pawn moves or disappears. It starts higher than the knock-out text below, 1.0
            // against 0.6, which keeps the two apart when one hit causes both.
            ShowFloatingText(pawn->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f),
                             "-" + std::to_string(damage), kDamageColor);
        }
    });
    _subscriptions += teams->OnBeginPawnEliminationVFX.Subscribe([this](PawnHandler* pawn) {
        if (pawn != nullptr) {
            ShowFloatingText(pawn->transform()->position() + glm::vec3(0.0f, 0.6f, 0.0f), MatchHudCanvas::Text("hud_knocked_out"),
                             kKnockOutColor);
        }
    });
}

void PawnHUDManager::ShowFloatingText(const glm::vec3& world, const std::string& text, const engine::Color& color) {
    engine::GameObject* object = engine::GameObject::Create("FloatingText");
    object->transform()->SetParent(transform(), false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    // Anchored to the canvas's lower left with a centred pivot, as LateUpdate expects. It starts
    // far off the canvas so that it is not seen in a wrong place before it is first positioned.
    rect->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), glm::vec2(-10000.0f), glm::vec2(320.0f, 60.0f));
    auto* label = object->AddComponent<VirelText>();
    engine::TextSettings settings = label->settings();
    settings.fontSize = 34.0f;
    settings.bold = true;
    settings.alignment = engine::TextAlignment::Center;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.wrap = false;
    label->SetSettings(settings);
    label->SetRaycastTarget(false);
    label->SetColor(color);
    label->SetText(text);
    _floatingTexts.push_back(FloatingText{label, world, color, 0.0f});
}

// Entries whose label has been destroyed are skipped, so the result can be shorter than
// FloatingTextCount until LateUpdate removes them.
std::vector<std::string> PawnHUDManager::FloatingTexts() const {
    std::vector<std::string> out;
    for (const FloatingText& floating : _floatingTexts) {
        if (floating.text) {
            out.push_back(floating.text->text());
        }
    }
    return out;
}

void PawnHUDManager::CreateHUD(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    if (const auto it = _pawnHUDs.find(pawn); it != _pawnHUDs.end()) {
        // A live pawn keeps the HUD it has, which makes repeated spawn notices harmless. An entry
        // with a dead Ref means that the address has been reused by a new pawn.
        if (it->second.pawn) {
            return;
        }
        // A new pawn where a gone one lived: the old HUD goes first.
        RemoveHUD(pawn);
    }
    engine::GameObject* object = engine::GameObject::Create("PawnHUD " + pawn->DisplayName);
    object->transform()->SetParent(transform(), false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    // Off the canvas until LateUpdate places it over the pawn.
    rect->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), glm::vec2(-10000.0f), glm::vec2(120.0f, 40.0f));
    object->AddComponent<PawnHUDHandler>()->Init(pawn);
    _pawnHUDs[pawn] = Entry{pawn, rect};
}

// The pointer serves as a key here and is not dereferenced; a pawn without an entry, or null,
// changes nothing.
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

// The HUD object is replaced, so a handler obtained earlier from HudOf must not be kept across
// this call.
void PawnHUDManager::RefreshPawnHUD(PawnHandler* pawn) {
    RemoveHUD(pawn);
    CreateHUD(pawn);
}

PawnHUDHandler* PawnHUDManager::HudOf(const PawnHandler* pawn) const {
    const auto it = _pawnHUDs.find(pawn);
    // An entry can outlast its HUD object until the next cleanup in LateUpdate, so the Ref is
    // checked as well as the key.
    if (it == _pawnHUDs.end() || !it->second.hud) {
        return nullptr;
    }
    return it->second.hud->gameObject()->GetComponent<PawnHUDHandler>();
}

// Applies to the HUDs present at the time of the call. LateUpdate goes on placing inactive ones,
// so they are in position when shown again.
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
    // Collected first because RefreshPawnHUD erases and inserts map entries, which would break the
    // loop over _pawnHUDs.
    std::vector<PawnHandler*> changed;
    for (auto& [key, entry] : _pawnHUDs) {
        PawnHUDHandler* handler = HudOf(key);
        // The pip count records the maximum the HUD was built for: 3 pips against a restored
        // maximum of 4 calls for a rebuild, while equal numbers leave the HUD as it is.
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
    // Without a camera or canvas nothing is placed or cleaned up, and the floating texts do not
    // age.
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
            // Erasing here would invalidate the running loop, so the keys are noted and erased
            // after it.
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
            // The height comes on top of _worldOffset: an offset of 1.5 lifts the HUD 0.25 + 1.5 =
            // 1.75 above the pawn's position.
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

    for (FloatingText& floating : _floatingTexts) {
        floating.age += engine::Time::deltaTime();
        engine::ui::Text* label = floating.text.get();
        if (label == nullptr || floating.age >= kFloatingTextSeconds) {
            if (label != nullptr) {
                engine::Object::Destroy(label->gameObject());
            }
            // An empty Ref marks the entry for the erase_if after the loop, which also keeps the
            // remaining texts in order of age.
            floating.text = nullptr;
            continue;
        }
        const float t = floating.age / kFloatingTextSeconds;
        const glm::vec3 viewport =
            camera->WorldToViewportPoint(floating.world + glm::vec3(0.0f, t * kFloatingTextRise, 0.0f));
        label->gameObject()->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
            glm::vec2(viewport.x * size.x, viewport.y * size.y));
        // Full for the first half, then fading out.
        label->SetColor(floating.color.WithAlpha(floating.color.a * std::min(1.0f, 2.0f * (1.0f - t))));
    }
    std::erase_if(_floatingTexts, [](const FloatingText& floating) { return !floating.text; });
}

} // namespace virel
