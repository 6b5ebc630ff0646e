/*
 * Plays one side of a match by finger, choosing each action from what the board and the HUD
 * currently show. PlayTurn picks a pawn, selects it and lets Act try a throw, an ability or a
 * walk, then waits for the board to settle before the next action, and at last ends the turn
 * through the HUD. Throw depends on the predicted-hit event: the constructor's subscription stores
 * the latest marker type, and the aiming loop reads it after each drag. The tally records what was
 * seen to happen, and two of its counts also decide whether the cancelled throw and the ability
 * are still to come.
 */
#pragma once
// A scripted player that plays the player's side of a match with the finger only: it reads the
// board as the screen shows it (pawns, highlighted tiles, the predicted hit marker, the HUD's
// buttons) and acts through simulated touches, never through the board or the screens.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "tests/hud/HudFixture.h"

namespace vtest {

// Its event handlers hold the address of this object, and it keeps a reference to the test. It
// must therefore stay where it was built while subscribed and must not outlive the test.
class PointerPlayer {
public:
    // Counts are raised after the effect has been observed, such as a changed tile or spent action
    // points, except for turns, which are counted as they begin.
    struct Tally {
        int moves = 0;
        int throws = 0;
        int cancelledInZone = 0;
        int abilitiesUsed = 0;
        int turns = 0;
    };

    // `test` drives the frames and the finger; `cancelFirstThrow` drags the first aimed throw into
    // the cancel zone before aiming it again; `useAbility` uses the first ability offered once.
    PointerPlayer(HudMatch& test, bool cancelFirstThrow, bool useAbility)
        : _t(test), _cancelFirstThrow(cancelFirstThrow), _useAbility(useAbility) {
        // The event belongs to the board manager class, not to one board, so the handler can be
        // attached before any throw is aimed.
        _predicted = virel::BoardManager::OnPredictedThrowHitType.Subscribe(
            [this](virel::ThrowDecalType type) { _lastPrediction = type; });
    }

    const Tally& tally() const { return _tally; }

    // Plays one whole player's turn and ends it through the HUD. False on a hang.
    bool PlayTurn() {
        ++_tally.turns;
        // Pawns that could do nothing are set aside for the rest of this turn, otherwise NextPawn
        // would keep returning the same one.
        std::vector<virel::PawnHandler*> skipped;
        // The cap of 16 keeps a turn finite even if actions keep succeeding without using up the
        // points.
        for (int action = 0; action < 16 && PlayerMayAct(); ++action) {
            virel::PawnHandler* pawn = NextPawn(skipped);
            if (pawn == nullptr) {
                break;
            }
            if (!Select(pawn) || !Act(pawn)) {
                skipped.push_back(pawn);
            }
            // Allows 1200 frames, 20 seconds at 60 frames a second. A match that ends meanwhile
            // also counts as settled; only running out of time is reported as a hang.
            if (!_t.RunUntil([this] { return _t.BoardStill() || !Playing(); }, 60 * 20)) {
                return false;
            }
        }
        return EndTurn();
    }

private:
    bool Playing() const { return _t.match->CurrentState() == virel::MatchManager::State::Match; }
    // All three are needed: during a turn change the active team alone would not show that input
    // has to wait.
    bool PlayerMayAct() const {
        return Playing() && _t.match->CurrentActiveTeam() == virel::Team::Team1 && !_t.match->IsTurnChangeInProgress;
    }

    // Takes the first usable pawn in team order, so one pawn goes on acting until its points are
    // gone or it is set aside.
    virel::PawnHandler* NextPawn(const std::vector<virel::PawnHandler*>& skipped) const {
        for (virel::PawnHandler* pawn : _t.teams->GetTeamList(virel::Team::Team1)) {
            if (pawn != nullptr && pawn->AP() > 0 && !pawn->IsLocked() && !pawn->IsUnselectable &&
                std::find(skipped.begin(), skipped.end(), pawn) == skipped.end()) {
                return pawn;
            }
        }
        return nullptr;
    }

    bool Select(virel::PawnHandler* pawn) {
        // A pawn that is already selected is not tapped again; the return value reads the board,
        // so a tap that missed is noticed.
        if (_t.board->SelectedPawn() != pawn) {
            _t.Tap(HudMatch::ScreenOf(pawn->transform()->position()));
        }
        return _t.board->SelectedPawn() == pawn;
    }

    // Tries the options in order of preference. A throw without a hit or an ability without a
    // target returns false and falls through to the next, so walking is the last resort.
    bool Act(virel::PawnHandler* pawn) {
        if (pawn->IsHoldingBall() && pawn->CanThrowBall() && Throw(pawn)) {
            return true;
        }
        if (_useAbility && _tally.abilitiesUsed == 0 && UseAbility(pawn)) {
            return true;
        }
        return Walk(pawn);
    }

    // Knocked-out pawns can still be in the team list, so hit points decide who counts as a
    // target.
    std::vector<virel::PawnHandler*> Opponents() const {
        std::vector<virel::PawnHandler*> out;
        for (virel::PawnHandler* pawn : _t.teams->GetTeamList(virel::Team::Team2)) {
            if (pawn != nullptr && pawn->HP() > 0) {
                out.push_back(pawn);
            }
        }
        return out;
    }
    // Measures on the ground and ignores height: (0, 2, 0) to (3, 0, 4) is 5.
    static float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    // Where a board point shows on the screen with the camera of the moment this is called.
    struct Snapshot {
        // Holds the camera's matrices as they were at the press, so all aims of one throw are
        // projected alike even if the camera moves during the drag.
        glm::mat4 viewProjection;
        glm::vec2 Project(const glm::vec3& world) const {
            const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
            // Dividing by w gives coordinates from -1 to 1, which are then moved to the 0 to 1
            // range of the viewport: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            const glm::vec3 screen = engine::Camera::main()->ViewportToScreenPoint(
                glm::vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, 0.0f));
            return glm::vec2(screen.x, screen.y);
        }
    };
    static Snapshot TakeSnapshot() {
        engine::Camera* camera = engine::Camera::main();
        return Snapshot{camera->projectionMatrix() * camera->worldToCameraMatrix()};
    }
    // Rejects aims within 4 pixels of the screen edge or inside a cancel zone, where dragging
    // would call the throw off instead of aiming it.
    bool OnScreenAndClearOfTheZones(glm::vec2 p) const {
        const glm::vec2 size(engine::Camera::main()->pixelWidth(), engine::Camera::main()->pixelHeight());
        if (p.x < 4.0f || p.y < 4.0f || p.x > size.x - 4.0f || p.y > size.y - 4.0f) {
            return false;
        }
        return !InsideZone(_t.hud->LeftThrowCancelZone(), p) && !InsideZone(_t.hud->RightThrowCancelZone(), p);
    }
    static bool InsideZone(virel::MatchHudCanvas::ThrowCancelZone& zone, glm::vec2 p) {
        const auto corners = zone.rectTransform->GetWorldCorners();
        // The zone is widened by 8 on each side, so an aim just beside it is avoided as well.
        return p.x >= corners[0].x - 8.0f && p.x <= corners[2].x + 8.0f && p.y >= corners[0].y - 8.0f &&
               p.y <= corners[2].y + 8.0f;
    }

    // Pulls back from the pawn, sweeping aims at each opponent until the marker shows a hit, then
    // lets go; with no hit found the throw is dragged into the cancel zone. True when it threw.
    bool Throw(virel::PawnHandler* pawn) {
        const glm::vec3 start = pawn->transform()->position();
        const Snapshot press = TakeSnapshot();
        std::vector<virel::PawnHandler*> targets = Opponents();
        // Nearest opponents first; the search stops at the first predicted hit, so this order
        // decides who is thrown at.
        std::sort(targets.begin(), targets.end(), [&](virel::PawnHandler* a, virel::PawnHandler* b) {
            return FlatDistance(a->transform()->position(), start) < FlatDistance(b->transform()->position(), start);
        });
        const float maxPull = _t.touch->GetThrowSettings().maxPullback;
        // Start and end are the same point: the finger goes down on the pawn and stays there until
        // the sweep moves it.
        _t.PressAndDrag(press.Project(start), press.Project(start), 1);
        std::optional<glm::vec2> hitPoint;
        glm::vec2 lastPoint = press.Project(start);
        for (virel::PawnHandler* target : targets) {
            const glm::vec3 towards = target->transform()->position() - start;
            const float base = std::atan2(towards.z, towards.x);
            // Full pull first, then weaker ones. With five angles each, that is at most 20 aims
            // per opponent, the straight line before the small turns of 0.1 and 0.2 radians.
            for (float power : {1.0f, 0.85f, 0.7f, 0.55f}) {
                for (float offset : {0.0f, -0.1f, 0.1f, -0.2f, 0.2f}) {
                    const float angle = base + offset;
                    // The finger goes the opposite way from the throw, as with a slingshot. For a
                    // target along +x with a power of 0.7 and a pull of 2, it ends 1.4 units on
                    // the -x side of the pawn.
                    const glm::vec3 finger = start - glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * power * maxPull;
                    const glm::vec2 point = press.Project(finger);
                    if (!OnScreenAndClearOfTheZones(point)) {
                        continue;
                    }
                    // Cleared before each drag, so a hit predicted for an earlier aim cannot be
                    // taken for this one.
                    _lastPrediction = virel::ThrowDecalType::Undefined;
                    _t.DragTo(point, 3, 1);
                    lastPoint = point;
                    if (_lastPrediction == virel::ThrowDecalType::HitEnemy) {
                        hitPoint = point;
                        break;
                    }
                }
                // A break leaves only one loop, so the found point is tested again at each level
                // to end the whole search.
                if (hitPoint) {
                    break;
                }
            }
            if (hitPoint) {
                break;
            }
        }
        // Only an aim that would have hit is cancelled, which shows that the zone and not a bad
        // aim stopped the throw.
        if (hitPoint && _cancelFirstThrow && _tally.cancelledInZone == 0) {
            // Once: into the zone and let go there, then aim again from the start.
            _t.DragTo(HudMatch::CentreOf(_t.hud->CurrentThrowCancelZone().rectTransform.get()), 8, 2);
            _t.Lift();
            _t.Frames(20);
            // Counted only if the ball is still in hand and nothing is moving, so a throw that
            // went off anyway is not taken for a cancelled one.
            if (pawn->IsHoldingBall() && !_t.touch->MovementHappeningOnBoard()) {
                ++_tally.cancelledInZone;
            }
            // Letting go may have changed the selection, so the pawn is selected again first. Once
            // the cancel has been counted, the condition above is false and the second pass throws
            // for real.
            return Select(pawn) && Throw(pawn);
        }
        // No aim hit anyone; the drag ends in the zone to keep the ball, and false lets Act try
        // something else with this pawn.
        if (!hitPoint) {
            _t.DragTo(HudMatch::CentreOf(_t.hud->CurrentThrowCancelZone().rectTransform.get()), 8, 2);
            _t.Lift();
            _t.Frames(20);
            return false;
        }
        // Held still long enough for the aim queue and the hold time, then released.
        _t.DragTo(*hitPoint, 1, 14);
        // Compares with the count before release, so the completion of an earlier throw does not
        // end the wait.
        const int throwsBefore = _throwsSeen;
        // Subscribed before the finger lifts, so that a throw finishing early is not missed.
        _throwCompleted = _t.board->OnPawnThrowBallComplete.Subscribe([this](virel::PawnHandler*) { ++_throwsSeen; });
        _t.Lift();
        const bool threw = _t.RunUntil([&] { return _throwsSeen > throwsBefore || !Playing(); }, 60 * 20);
        if (threw) {
            ++_tally.throws;
        }
        return threw;
    }

    // Taps the tile offered for the ability that lies nearest to an opponent. The button is shown
    // only when there is something to use, so a hidden one means no.
    bool UseAbility(virel::PawnHandler* pawn) {
        if (!HudMatch::Shown(_t.hud->AbilityUseButton())) {
            return false;
        }
        _t.TapButton(_t.hud->AbilityUseButton());
        std::optional<virel::TilePos> best;
        float bestScore = std::numeric_limits<float>::infinity();
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                virel::TileHandler* tile = _t.board->GetTileHandler(virel::TilePos{x, y});
                if (tile == nullptr || !tile->CurrentlyHighlightedForAbility()) {
                    continue;
                }
                const float score = NearestOpponentDistance(glm::vec3(x, 0.0f, y));
                if (score < bestScore) {
                    bestScore = score;
                    best = virel::TilePos{x, y};
                }
            }
        }
        if (!best) {
            // No tile was offered, so the ability is backed out of; otherwise it would still be
            // waiting for a target when Walk taps a tile.
            if (HudMatch::Shown(_t.hud->AbilityCancelButton())) {
                _t.TapButton(_t.hud->AbilityCancelButton());
            }
            return false;
        }
        const int apBefore = pawn->AP();
        _t.Tap(HudMatch::ScreenOfTile(*best));
        _t.RunUntil([this] { return _t.BoardStill(); }, 60 * 20);
        // Spent action points are the proof that the ability went off; a tap without effect leaves
        // them unchanged and returns false.
        if (pawn->AP() < apBefore) {
            ++_tally.abilitiesUsed;
            return true;
        }
        return false;
    }

    // With no opponent left this is infinity, which never beats the starting score in the tile
    // searches, so they find nothing.
    float NearestOpponentDistance(const glm::vec3& from) const {
        float best = std::numeric_limits<float>::infinity();
        for (virel::PawnHandler* opponent : Opponents()) {
            best = std::min(best, FlatDistance(opponent->transform()->position(), from));
        }
        return best;
    }

    // Infinity here means that no ball lies on the board, and Walk uses that to choose its goal.
    float NearestBallDistance(const glm::vec3& from) const {
        float best = std::numeric_limits<float>::infinity();
        for (const virel::TilePos& tile : _t.board->GetTilesWithStaticBalls()) {
            best = std::min(best, FlatDistance(glm::vec3(tile.x, 0.0f, tile.y), from));
        }
        return best;
    }

    // Without the ball: onto a ball, else towards the nearest one; with it (or with no ball lying
    // about): as near the closest opponent as the range allows (not onto it).
    bool Walk(virel::PawnHandler* pawn) {
        // Looks for a ball only when the pawn has none and at least one is lying about; otherwise
        // the tiles are scored by distance to opponents.
        const bool seekBall = !pawn->IsHoldingBall() &&
                              NearestBallDistance(pawn->transform()->position()) < std::numeric_limits<float>::infinity();
        std::optional<virel::TilePos> best;
        float bestScore = std::numeric_limits<float>::infinity();
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                const virel::TilePos pos{x, y};
                virel::TileHandler* tile = _t.board->GetTileHandler(pos);
                // The pawn's own tile is left out, since choosing it would count as no move.
                if (tile == nullptr || !tile->CurrentlyHighligtedForMovement() || pos == pawn->MapPos()) {
                    continue;
                }
                const glm::vec3 at(x, 0.0f, y);
                const float score = seekBall ? NearestBallDistance(at) : NearestOpponentDistance(at);
                // Lower is better, and a tile with a ball on it scores 0, so it wins when in
                // reach. On a tie the tile found first stays.
                if (score < bestScore) {
                    bestScore = score;
                    best = pos;
                }
            }
        }
        if (!best) {
            return false;
        }
        const virel::TilePos before = pawn->MapPos();
        _t.Tap(HudMatch::ScreenOfTile(*best));
        _t.RunUntil([this] { return _t.BoardStill(); }, 60 * 20);
        // Any change of tile counts as a move, even if the pawn did not end on the chosen one.
        if (pawn->MapPos() != before) {
            ++_tally.moves;
            return true;
        }
        return false;
    }

    bool EndTurn() {
        // The match is over or the turn has already passed on, so there is nothing to end, and
        // that is not a failure.
        if (!PlayerMayAct()) {
            return true;
        }
        // The button may come back a little after the last action. The wait also stops when the
        // turn is lost meanwhile, hence the repeated check below.
        if (!_t.RunUntil([this] { return HudMatch::Shown(_t.hud->EndTurnButton()) || !PlayerMayAct(); }, 60 * 10)) {
            return false;
        }
        if (!PlayerMayAct()) {
            return true;
        }
        _t.TapButton(_t.hud->EndTurnButton());
        _t.Frames(2);
        // The question may be up already, come a few frames later or not come at all, as with a
        // team that has no points left. Its absence is no error; the final wait decides.
        if (HudMatch::Shown(_t.hud->EndTurnPopupGroup()->gameObject())) {
            _t.TapButton(_t.hud->EndTurnPopupGroup()->YesButton());
        } else if (_t.RunUntil([this] { return HudMatch::Shown(_t.hud->EndTurnPopupGroup()->gameObject()); }, 10)) {
            _t.TapButton(_t.hud->EndTurnPopupGroup()->YesButton());
        }
        return _t.RunUntil([this] { return _t.match->CurrentActiveTeam() == virel::Team::Team2 || !Playing(); }, 60 * 10);
    }

    HudMatch& _t;
    bool _cancelFirstThrow;
    bool _useAbility;
    Tally _tally;
    // The latest marker type from the event; Throw resets it before each aim and reads it after
    // the drag.
    virel::ThrowDecalType _lastPrediction = virel::ThrowDecalType::Undefined;
    engine::Subscription _predicted;
    // Replaced on each throw, so it holds the subscription of the latest one only.
    engine::Subscription _throwCompleted;
    // Counts completed throws reported by the board and is never reset; Throw compares it with an
    // earlier value.
    int _throwsSeen = 0;
};

} // namespace vtest
