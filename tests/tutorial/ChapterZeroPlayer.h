#pragma once
// A player of chapter zero through the screen: a simulated finger taps the dialogue on, presses OK,
// answers the end-turn question, continues a summary, turns the camera when the heroine is held,
// selects, walks towards a ball or an opponent, pulls back to throw at what the aim would hit and
// ends turns; every frame is the engine's. Mixed into a test fixture that has Frames(n).
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include <glm/glm.hpp>
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/Controllers/TouchInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Match/PawnHUDHandler.h"
#include "game/UI/Match/PawnHUDManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"
#include "game/UI/Narrative/NarrativeCanvas.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "game/UI/Tutorial/TutorialPopupService.h"
#include "game/UI/Utils/UIButton.h"

#include "game/UI/MatchEnd/RunLostCanvas.h"

namespace vtest {

template <typename T>
T* Live() {
    return kestrel::Service<T>::IsValid() ? kestrel::Service<T>::Instance() : nullptr;
}

using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

template <typename Base>
class ChapterZeroPlayer : public Base {
protected:

    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    }
    static glm::vec2 CentreOf(engine::GameObject* object) {
        const auto corners = object->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    void TapScreen(glm::vec2 at) {
        sim->BeginTouch(1, at);
        this->Frames(1);
        sim->EndTouch(1, at);
        this->Frames(2);
        ++taps;
    }
    void TapWorld(const glm::vec3& world) { TapScreen(ScreenOf(world)); }
    // A tap there would land on a button of the interface, not on the board.
    static bool CoveredByInterface(glm::vec2 at) {
        std::vector<engine::RaycastResult> hits;
        if (engine::EventSystem* events = engine::EventSystem::current()) {
            events->RaycastAll(at, hits);
        }
        return !hits.empty();
    }
    // Every piece of the heroine's figure in the silhouette material, and no pawn HUD over her.
    static bool ShownAsSilhouette(PawnHandler* heroine) {
        const std::vector<engine::MeshRenderer*> pieces =
            heroine->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
        if (pieces.empty()) {
            return false;
        }
        for (engine::MeshRenderer* piece : pieces) {
            const std::shared_ptr<engine::Material> material = piece->sharedMaterial();
            if (material == nullptr || material->name() != "VirelSilhouette") {
                return false;
            }
        }
        const auto* huds = engine::FindObjectOfType<virel::PawnHUDManager>();
        const auto* hud = huds != nullptr ? huds->HudOf(heroine) : nullptr;
        return hud == nullptr || !hud->gameObject()->activeSelf();
    }
    void TurnCamera() {
        const glm::vec2 from(200.0f, 600.0f);
        sim->BeginTouch(1, from);
        this->Frames(1);
        for (int i = 1; i <= 12; ++i) {
            sim->MoveTouch(1, from + glm::vec2(25.0f * static_cast<float>(i), 0.0f));
            this->Frames(1);
        }
        sim->EndTouch(1, from + glm::vec2(300.0f, 0.0f));
        this->Frames(2);
        ++cameraTurns;
    }
    // Pull back from the thrower along the aim, hold, let go.
    // Where the finger presses and where it lets go for an aim of the thrower.
    static std::pair<glm::vec2, glm::vec2> PullOf(PawnHandler* thrower, float angle, float power) {
        auto* touch = Live<virel::TouchInputController>();
        const float length = power * touch->GetThrowSettings().maxPullback;
        const glm::vec3 start = thrower->transform()->position();
        const glm::vec3 pulled = start - glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * length;
        return {ScreenOf(start), ScreenOf(pulled)};
    }
    // A finger cannot let go off the screen, and letting go in the cancel zone cancels the throw.
    static bool FingerCanMake(PawnHandler* thrower, float angle, float power) {
        const glm::vec2 to = PullOf(thrower, angle, power).second;
        const float margin = 4.0f;
        if (to.x < margin || to.y < margin || to.x > static_cast<float>(engine::Screen::width()) - margin ||
            to.y > static_cast<float>(engine::Screen::height()) - margin) {
            return false;
        }
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
        return hud == nullptr || !hud->IsPointInsideCancelZone(to.x, to.y);
    }
    void Throw(PawnHandler* thrower, float angle, float power) {
        // The pull is read through the camera of the press, so the finger's path is fixed on screen then.
        const auto [from, to] = PullOf(thrower, angle, power);
        sim->BeginTouch(1, from);
        this->Frames(1);
        for (int i = 1; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            sim->MoveTouch(1, from + (to - from) * t);
            this->Frames(1);
        }
        for (int i = 0; i < 40; ++i) {
            sim->MoveTouch(1, to);
            this->Frames(1);
        }
        sim->EndTouch(1, to);
        this->Frames(2);
        ++throws;
    }

    // The opponents the predicted flight of an aim strikes, in the order it strikes them.
    static std::vector<PawnHandler*> PredictedHits(PawnHandler* thrower, float angle, float power) {
        virel::BoardManager* board = Live<virel::BoardManager>();
        const virel::BallThrowResult& result = board->CalculateThrow(virel::ThrowAimData(thrower, angle, power, nullptr));
        std::vector<PawnHandler*> hits;
        for (const virel::PawnDecal& decal : result.PawnDecals()) {
            PawnHandler* pawn = decal.Pawn.get();
            if (decal.Type == virel::ThrowDecalType::HitEnemy && pawn != nullptr &&
                std::find(hits.begin(), hits.end(), pawn) == hits.end()) {
                hits.push_back(pawn);
            }
        }
        return hits;
    }

    struct AimChoice {
        float angle = 0.0f;
        float power = 0.0f;
        int armedKnockOuts = 0;  // of those knocked out, the ones holding a ball for their next turn
        int knockOuts = 0;
        int hits = 0;
        int weakest = 1 << 20;  // hit points of the weakest opponent struck
        int margin = 0;         // neighbouring aims that still strike the same first opponent
    };
    // Aims whose neighbours miss depend on a hair's breadth of the finger: trusted only when nothing
    // steadier strikes anything.
    static constexpr int kSteadyMargin = 3;
    static bool Better(const AimChoice& a, const AimChoice& b) {
        const bool steadyA = a.margin >= kSteadyMargin;
        const bool steadyB = b.margin >= kSteadyMargin;
        if (steadyA != steadyB) {
            return steadyA;
        }
        if (a.armedKnockOuts != b.armedKnockOuts) {
            return a.armedKnockOuts > b.armedKnockOuts;
        }
        if (a.knockOuts != b.knockOuts) {
            return a.knockOuts > b.knockOuts;
        }
        if (a.hits != b.hits) {
            return a.hits > b.hits;
        }
        if (a.weakest != b.weakest) {
            return a.weakest < b.weakest;
        }
        return a.margin > b.margin;
    }

    // The aim a careful player settles on after sweeping the aim line round at several pulls: the one
    // that knocks out the most of those holding a ball, then the most, else strikes the most and the
    // weakest, among those that stay on target when the finger is a little off. Only the targets count.
    std::optional<AimChoice> BestAim(PawnHandler* thrower, const std::vector<PawnHandler*>& targets) {
        constexpr int kAngles = 120;
        constexpr int kPowers = 15;
        const auto angleOf = [](int i) { return static_cast<float>(i) * 2.0f * 3.14159265f / static_cast<float>(kAngles); };
        const auto powerOf = [](int j) { return 0.3f + 0.05f * static_cast<float>(j); };
        // Per aim: the first target struck (-1: none, -2: out of the finger's reach) and the choice.
        std::vector<int> first(kAngles * kPowers, -2);
        std::vector<AimChoice> choices(kAngles * kPowers);
        for (int j = 0; j < kPowers; ++j) {
            for (int i = 0; i < kAngles; ++i) {
                const float angle = angleOf(i);
                const float power = powerOf(j);
                if (!FingerCanMake(thrower, angle, power)) {
                    continue;
                }
                AimChoice& choice = choices[j * kAngles + i];
                choice.angle = angle;
                choice.power = power;
                first[j * kAngles + i] = -1;
                for (PawnHandler* hit : PredictedHits(thrower, angle, power)) {
                    const auto at = std::find(targets.begin(), targets.end(), hit);
                    if (at == targets.end()) {
                        continue;
                    }
                    if (first[j * kAngles + i] < 0) {
                        first[j * kAngles + i] = static_cast<int>(at - targets.begin());
                    }
                    ++choice.hits;
                    choice.knockOuts += hit->HP() <= 1 ? 1 : 0;
                    choice.armedKnockOuts += hit->HP() <= 1 && hit->IsHoldingBall() ? 1 : 0;
                    choice.weakest = std::min(choice.weakest, hit->HP());
                }
            }
        }
        std::optional<AimChoice> best;
        for (int j = 0; j < kPowers; ++j) {
            for (int i = 0; i < kAngles; ++i) {
                const int struck = first[j * kAngles + i];
                if (struck < 0) {
                    continue;
                }
                AimChoice choice = choices[j * kAngles + i];
                for (int dj = -1; dj <= 1; ++dj) {
                    for (int di = -1; di <= 1; ++di) {
                        const int nj = j + dj;
                        const int ni = (i + di + kAngles) % kAngles;
                        if ((di != 0 || dj != 0) && nj >= 0 && nj < kPowers && first[nj * kAngles + ni] == struck) {
                            ++choice.margin;
                        }
                    }
                }
                if (!best || Better(choice, *best)) {
                    best = choice;
                }
            }
        }
        return best;
    }

    // The opponents still standing, the weakest first.
    static std::vector<PawnHandler*> StandingOpponents() {
        std::vector<PawnHandler*> standing;
        if (virel::TeamManager* teams = Live<virel::TeamManager>()) {
            for (PawnHandler* pawn : teams->GetTeamList(Team::Team2)) {
                if (pawn != nullptr && pawn->HP() > 0 && !pawn->IsInvulnerable && pawn->gameObject()->activeInHierarchy() &&
                    !pawn->gameObject()->IsDestroyPending()) {
                    standing.push_back(pawn);
                }
            }
        }
        std::stable_sort(standing.begin(), standing.end(), [](PawnHandler* a, PawnHandler* b) { return a->HP() < b->HP(); });
        return standing;
    }

    // The balls lying on the board, those a step can reach first, then the nearest to the pawn.
    static std::vector<TilePos> BallsFor(PawnHandler* pawn) {
        virel::BoardManager* board = Live<virel::BoardManager>();
        std::vector<TilePos> balls;
        for (TilePos ball : board->GetTilesWithStaticBalls()) {
            balls.push_back(ball);
        }
        const TilePos from = pawn->MapPos();
        std::stable_sort(balls.begin(), balls.end(), [&](TilePos a, TilePos b) {
            const virel::TileHandler* ta = board->GetTileHandler(a);
            const virel::TileHandler* tb = board->GetTileHandler(b);
            const bool la = ta != nullptr && ta->CurrentlyHighligtedForMovement();
            const bool lb = tb != nullptr && tb->CurrentlyHighligtedForMovement();
            if (la != lb) {
                return la;
            }
            return std::abs(a.x - from.x) + std::abs(a.y - from.y) < std::abs(b.x - from.x) + std::abs(b.y - from.y);
        });
        return balls;
    }

    // The highlighted movement tile nearest to a goal (the goal itself when lit) that a finger can reach.
    std::optional<TilePos> StepTowards(TilePos goal) {
        virel::BoardManager* board = Live<virel::BoardManager>();
        std::optional<TilePos> best;
        int bestDistance = 1 << 20;
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(TilePos{x, y});
                if (tile == nullptr || !tile->CurrentlyHighligtedForMovement() ||
                    CoveredByInterface(ScreenOf(glm::vec3(x, 0.0f, y)))) {
                    continue;
                }
                const int distance = std::abs(x - goal.x) + std::abs(y - goal.y);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = TilePos{x, y};
                }
            }
        }
        return best;
    }

    // With a ball and nothing to aim at, a player steps onto a tile, reads the aim line there and takes
    // the step back when it shows nothing: the tiles nearest an opponent first, each tile once a turn.
    bool TryStepsToThrow(PawnHandler* pawn, const std::vector<PawnHandler*>& standing) {
        virel::BoardManager* board = Live<virel::BoardManager>();
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
        if (standing.empty() || hud == nullptr || (pawn->AP() < 2 && !pawn->HasInfiniteAP())) {
            return false;
        }
        const TilePos from = pawn->MapPos();
        std::vector<TilePos> tiles;
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                const TilePos tile{x, y};
                virel::TileHandler* handler = board->GetTileHandler(tile);
                if (tile == from || handler == nullptr || !handler->CurrentlyHighligtedForMovement() ||
                    CoveredByInterface(ScreenOf(glm::vec3(x, 0.0f, y))) ||
                    std::find(triedSteps.begin(), triedSteps.end(), std::make_pair(pawn, tile)) != triedSteps.end()) {
                    continue;
                }
                tiles.push_back(tile);
            }
        }
        const auto nearest = [&](TilePos tile) {
            int distance = 1 << 20;
            for (PawnHandler* opponent : standing) {
                distance = std::min(distance, std::abs(tile.x - opponent->MapPos().x) + std::abs(tile.y - opponent->MapPos().y));
            }
            return distance;
        };
        std::stable_sort(tiles.begin(), tiles.end(), [&](TilePos a, TilePos b) { return nearest(a) < nearest(b); });
        constexpr std::size_t kTriesPerTurn = 6;
        if (tiles.size() > kTriesPerTurn) {
            tiles.resize(kTriesPerTurn);
        }
        for (TilePos tile : tiles) {
            triedSteps.emplace_back(pawn, tile);
            TapWorld(glm::vec3(tile.x, 0.0f, tile.y));
            for (int wait = 0; wait < 300 && (board->MovementOnBoardInProgress() || virel::VirelInput::ShouldDisableInput()); ++wait) {
                this->Frames(1);
            }
            if (Live<virel::BoardManager>() != board || pawn->MapPos() == from) {
                return true;  // the step was not taken, or the match went on without it
            }
            if (std::optional<AimChoice> aim = BestAim(pawn, StandingOpponents())) {
                Throw(pawn, aim->angle, aim->power);
                return true;
            }
            if (!hud->IsUndoButtonVisible()) {
                return true;  // no way back: throw from here next time, or walk on
            }
            TapScreen(CentreOf(hud->UndoButton()->gameObject()));
            for (int wait = 0; wait < 120 && pawn->MapPos() != from; ++wait) {
                this->Frames(1);
            }
            if (pawn->MapPos() != from) {
                return true;
            }
        }
        return false;
    }

    // Throws at the targets from here, or from a step that shows an aim; false when neither has one.
    bool ThrowAtAny(PawnHandler* pawn, const std::vector<PawnHandler*>& targets) {
        if (std::optional<AimChoice> aim = BestAim(pawn, targets)) {
            Throw(pawn, aim->angle, aim->power);
            return true;
        }
        return TryStepsToThrow(pawn, targets);
    }

    // One decision of the player; false when there was nothing to do this time.
    bool Act() {
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        if (canvases != nullptr && canvases->CurrentScreenCanvas() != nullptr &&
            canvases->CurrentScreenCanvas() == canvases->NarrativeCanvas()) {
            auto* dialogue = static_cast<virel::NarrativeCanvas*>(canvases->NarrativeCanvas());
            if (dialogue->ActiveDialogueBox() != nullptr && dialogue->ActiveDialogueBox()->IsAllTextRevealed()) {
                TapScreen(glm::vec2(640.0f, 360.0f));
                ++dialogueTaps;
                return true;
            }
            return false;
        }
        // The chapter's end screen: out to the lobby.
        if (auto* lost = canvases != nullptr ? dynamic_cast<virel::RunLostCanvas*>(canvases->CurrentScreenCanvas()) : nullptr;
            lost != nullptr && lost->ExitButton() != nullptr && lost->ExitButton()->gameObject()->activeInHierarchy()) {
            TapScreen(CentreOf(lost->ExitButton()->gameObject()));
            ++exitTaps;
            return true;
        }
        // A won stage ends on the match summary: on to the next.
        if (auto* summary = canvases != nullptr ? dynamic_cast<virel::MatchSummaryCanvas*>(canvases->CurrentScreenCanvas()) : nullptr;
            summary != nullptr && summary->ContinueButton() != nullptr &&
            summary->ContinueButton()->gameObject()->activeInHierarchy()) {
            TapScreen(CentreOf(summary->ContinueButton()->gameObject()));
            ++summaryTaps;
            return true;
        }
        // The HUD asks before a turn ends with points left: yes.
        if (auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
            hud != nullptr && hud->EndTurnPopupGroup() != nullptr && hud->EndTurnPopupGroup()->gameObject()->activeInHierarchy()) {
            TapScreen(CentreOf(hud->EndTurnPopupGroup()->YesButton()->gameObject()));
            ++endTurnConfirmations;
            return true;
        }
        if (auto* popup = Live<virel::TutorialPopupService>();
            popup != nullptr && popup->CurrentState() == virel::TutorialPopupService::State::Open &&
            popup->OkButton()->gameObject()->activeInHierarchy()) {
            TapScreen(CentreOf(popup->OkButton()->gameObject()));
            ++okTaps;
            return true;
        }
        // A look at the profile: read, then back to the match.
        if (auto* profile = canvases != nullptr ? dynamic_cast<virel::MatchProfileCanvas*>(canvases->MatchProfileCanvas()) : nullptr;
            profile != nullptr && canvases->CurrentScreenCanvas() == profile && profile->CloseButton()->gameObject()->activeInHierarchy()) {
            this->Frames(30);
            TapScreen(CentreOf(profile->CloseButton()->gameObject()));
            ++profileVisits;
            return true;
        }
        // A lesson that selected an opponent for the player waits for its profile.
        if (auto* popup = Live<virel::TutorialPopupService>();
            popup != nullptr && popup->CurrentState() == virel::TutorialPopupService::State::Open) {
            auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
            virel::BoardManager* lessonBoard = Live<virel::BoardManager>();
            const PawnHandler* selected = lessonBoard != nullptr ? lessonBoard->SelectedPawn() : nullptr;
            if (hud != nullptr && canvases->CurrentScreenCanvas() == hud && selected != nullptr && selected->PawnTeam == Team::Team2 &&
                hud->MatchProfileButton()->gameObject()->activeInHierarchy()) {
                pauseShownInProfileLesson += hud->PauseButton()->gameObject()->activeInHierarchy() ? 1 : 0;
                maskShownInProfileLesson += engine::GameObject::Find("ProfileMask") != nullptr ? 1 : 0;
                ++profileLessons;
                TapScreen(CentreOf(hud->MatchProfileButton()->gameObject()));
                return true;
            }
        }
        virel::MatchManager* match = Live<virel::MatchManager>();
        virel::BoardManager* board = Live<virel::BoardManager>();
        virel::TeamManager* teams = Live<virel::TeamManager>();
        if (match == nullptr || match->CurrentActiveTeam() != Team::Team1) {
            triedSteps.clear();  // a new turn of the player's may try every step again
        }
        if (match == nullptr || board == nullptr || teams == nullptr || match->CurrentState() != virel::MatchManager::State::Match ||
            match->CurrentActiveTeam() != Team::Team1 || match->IsTurnChangeInProgress || board->MovementOnBoardInProgress() ||
            virel::VirelInput::ShouldDisableInput()) {
            return false;
        }
        if (stubbornTurns > 0) {
            // Does nothing for a while, so the hints come, then ends the turn without doing what they ask.
            --stubbornTurns;
            this->Frames(60 * 12);
            auto* idleHud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
            if (idleHud != nullptr && idleHud->EndTurnButton()->gameObject()->activeInHierarchy()) {
                TapScreen(CentreOf(idleHud->EndTurnButton()->gameObject()));
                ++endTurns;
            }
            return true;
        }
        std::vector<PawnHandler*> mine = teams->GetTeamList(Team::Team1);
        PawnHandler* heroine = teams->GetCharacterWithTypeAndTeam(virel::CharacterTypes::Virel, Team::Team1);
        if (heroine != nullptr && heroine->IsUnselectable) {
            silhouetteAtCameraTurn += ShownAsSilhouette(heroine) ? 1 : 0;
            TurnCamera();
            return true;
        }
        if (profileVisits > 0 && engine::GameObject::Find("ProfileMask") != nullptr) {
            ++maskAfterProfileLesson;
        }
        if (heroine != nullptr && cameraTurns > 0 && ShownAsSilhouette(heroine)) {
            ++silhouetteAfterCameraLesson;
        }
        for (PawnHandler* pawn : mine) {
            if (pawn == nullptr || pawn->IsUnselectable || (pawn->AP() <= 0 && !pawn->HasInfiniteAP())) {
                continue;
            }
            if (board->SelectedPawn() != pawn) {
                TapWorld(pawn->transform()->position());
                if (Live<virel::BoardManager>() != board) {
                    return true;  // the frames of the tap ended the match's scene
                }
                if (board->SelectedPawn() != pawn) {
                    continue;
                }
            }
            if (pawn->IsHoldingBall()) {
                const std::vector<PawnHandler*> standing = StandingOpponents();
                if (ThrowAtAny(pawn, standing)) {
                    return true;
                }
                // Nothing in reach from here: closer to the weakest, to throw from there.
                if (!standing.empty()) {
                    if (std::optional<TilePos> step = StepTowards(standing.front()->MapPos()); step && *step != pawn->MapPos()) {
                        TapWorld(glm::vec3(step->x, 0.0f, step->y));
                        return true;
                    }
                }
                continue;
            }
            for (TilePos ball : BallsFor(pawn)) {
                if (std::optional<TilePos> step = StepTowards(ball); step && *step != pawn->MapPos()) {
                    TapWorld(glm::vec3(step->x, 0.0f, step->y));
                    return true;
                }
            }
        }
        auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
        if (hud != nullptr && hud->EndTurnButton()->gameObject()->activeInHierarchy()) {
            TapScreen(CentreOf(hud->EndTurnButton()->gameObject()));
            triedSteps.clear();
            ++endTurns;
            return true;
        }
        return false;
    }

    void Trace(int frame) {
        auto* teams = Live<virel::TeamManager>();
        auto* board = Live<virel::BoardManager>();
        auto* popup = Live<virel::TutorialPopupService>();
        auto* canvases = Live<virel::CanvasManager>();
        std::string line = "frame " + std::to_string(frame);
        if (auto* match = Live<virel::MatchManager>()) {
            line += " state " + std::to_string(static_cast<int>(match->CurrentState())) + " team " +
                    std::to_string(static_cast<int>(match->CurrentActiveTeam()));
        }
        if (auto* states = Live<virel::GameStateManager>()) {
            line += " app " + std::to_string(static_cast<int>(states->CurrentApplicationState()));
        }
        if (popup != nullptr) {
            line += " popup " + std::to_string(static_cast<int>(popup->CurrentState())) + " '" + popup->Text()->text() + "'";
        }
        if (canvases != nullptr && canvases->CurrentScreenCanvas() != nullptr) {
            line += " screen " + canvases->CurrentScreenCanvas()->gameObject()->name();
        }
        if (teams != nullptr) {
            for (Team team : {Team::Team1, Team::Team2}) {
                for (PawnHandler* pawn : teams->GetTeamList(team)) {
                    line += " " + virel::ToString(pawn->CharacterType) + "@" + std::to_string(pawn->MapPos().x) + "," +
                            std::to_string(pawn->MapPos().y) + " hp" + std::to_string(pawn->HP()) + " ap" +
                            std::to_string(pawn->AP()) + (pawn->IsHoldingBall() ? " ball" : "");
                }
            }
        }
        if (board != nullptr) {
            for (TilePos ball : board->GetTilesWithStaticBalls()) {
                line += " B" + std::to_string(ball.x) + "," + std::to_string(ball.y);
            }
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Plays the chapter from a fresh save; false when it did not end within the frame cap.
    bool PlayChapter(int stubbornTurnsPerStage, const std::function<void()>& begin, const std::function<bool()>& finished) {
        auto loaded = engine::SceneManager::sceneLoaded().Subscribe(
            [&](engine::Scene* scene, engine::LoadSceneMode) {
                if (scene != nullptr && scene->name().rfind("Level_", 0) == 0) {
                    scenes.push_back(scene->name());
                    stubbornTurns = stubbornTurnsPerStage;
                }
            },
            engine::ListenerLifetime::Persistent);
        begin();
        const int cap = 60 * 60 * 20;
        int frame = 0;
        while (frame < cap && !finished()) {
            if (!Act()) {
                this->Frames(1);
                ++frame;
            } else {
                frame += 3;
            }
            if (std::getenv("CHAPTER_ZERO_TRACE") != nullptr && frame % 300 < 3) {
                Trace(frame);
            }
        }
        return finished();
    }

    std::vector<std::string> scenes;
    std::vector<std::pair<PawnHandler*, TilePos>> triedSteps;  // this turn's steps taken back
    int stubbornTurns = 0;
    std::optional<engine::InputSimulator> sim;
    int endTurnConfirmations = 0;
    int summaryTaps = 0;
    int exitTaps = 0;
    int profileVisits = 0;
    int maskAfterProfileLesson = 0;       // frames of play after a look at the profile with the mask still up
    int silhouetteAtCameraTurn = 0;       // camera turns made while the heroine stood as a silhouette
    int silhouetteAfterCameraLesson = 0;  // frames of play after the lesson with the silhouette still on
    int profileLessons = 0;             // profile lessons answered through the HUD's profile button
    int pauseShownInProfileLesson = 0;  // of those, the ones that left the pause button up
    int maskShownInProfileLesson = 0;   // and the ones that dimmed the board behind the HUD
    int taps = 0, dialogueTaps = 0, okTaps = 0, throws = 0, endTurns = 0, cameraTurns = 0;
};

} // namespace vtest
