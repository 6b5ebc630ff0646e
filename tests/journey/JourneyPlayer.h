#pragma once
// A player who goes through the whole game by touch alone: whatever screen is up, the finger answers it
// the way a person would (the dialogue tapped on, a popup's button pressed, a video held to skip, the
// loadout's team chosen, a match played by throwing at opponents), frame by frame. Every screen met is
// journalled, so a stop says where the player was.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/LevelScripts/MumBossFightLevelScript.h"
#include "game/LevelScripts/MumCatchLevelScript.h"
#include "game/LevelScripts/MumVoidLevelScript.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Lobby/ChallengeMapOverviewCanvas.h"
#include "game/UI/Lobby/ChallengeSummaryCanvas.h"
#include "game/UI/Lobby/LobbyCanvas.h"
#include "game/UI/Lobby/NotificationPopupHandler.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "game/UI/Popups/ChooseAbilityScreen.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Popups/MainLevelUpScreen.h"
#include "game/UI/Popups/ReceiveAbilityScreen.h"
#include "game/UI/Popups/ShortcutChoiceScreen.h"
#include "game/UI/Progression/CharacterProgressCanvas.h"
#include "game/UI/Story/CreditsCanvasHandler.h"
#include "game/UI/Story/RunCompleteOutroHandler.h"
#include "tests/flow/StartupFixture.h"
#include "tests/tutorial/ChapterZeroPlayer.h"

namespace vtest {

class JourneyPlayer : public ChapterZeroPlayer<flowtest::StartupTest> {
protected:
    using Page = virel::MatchIntroCanvas::State;

    void TearDown() override {
        sim.reset();
        ChapterZeroPlayer<flowtest::StartupTest>::TearDown();
    }

    static bool Shown(const engine::Component* element) {
        return element != nullptr && element->gameObject()->activeInHierarchy();
    }
    template <typename T>
    static T* CurrentScreen() {
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        return canvases != nullptr ? dynamic_cast<T*>(canvases->CurrentScreenCanvas()) : nullptr;
    }
    template <typename T>
    static T* OpenPopup() {
        T* popup = engine::FindObjectOfType<T>();
        return popup != nullptr && popup->gameObject()->activeInHierarchy() ? popup : nullptr;
    }
    void Press(const engine::Component* element, const std::string& what) {
        Note(what);
        TapScreen(CentreOf(element->gameObject()));
    }
    // The screens met, each once in a row.
    void Note(const std::string& what) {
        if (journal.empty() || journal.back() != what) {
            journal.push_back(what);
            if (std::getenv("JOURNEY_TRACE") != nullptr) {
                std::fprintf(stderr, "journey: %s (%s)\n", what.c_str(),
                             engine::SceneManager::GetActiveScene() ? engine::SceneManager::GetActiveScene()->name().c_str()
                                                                    : "-");
            }
        }
    }
    bool Met(const std::string& what) const { return std::find(journal.begin(), journal.end(), what) != journal.end(); }

    // The loadout: the first time the team is chosen on its pages, afterwards the map's start is enough.
    bool AnswerLoadout(virel::MatchIntroCanvas* intro) {
        switch (intro->CurrentState()) {
        case Page::MapOverview:
            // The map's start shows once the team stands on the board; before that, the loadout's pages.
            if (choseTeam && Shown(intro->MapStartButton())) {
                Press(intro->MapStartButton(), "loadout map");
                return true;
            }
            if (Shown(intro->MapLoadoutButton())) {
                Press(intro->MapLoadoutButton(), "loadout map");
                return true;
            }
            return false;
        case Page::VirelLoadout:
            // One place shows either the way to the allies or, with no ally to choose, the start.
            if (Shown(intro->LoadoutStartButton())) {
                choseTeam = true;
                Press(intro->LoadoutStartButton(), "loadout heroine");
                return true;
            }
            if (Shown(intro->LoadoutAllyButton())) {
                Press(intro->LoadoutAllyButton(), "loadout heroine");
                return true;
            }
            return false;
        case Page::AllySelect: {
            const int allies = static_cast<int>(intro->GetAllies().size());
            // Every place filled with the allies offered first, then the start.
            if (intro->GetSelectedAllyCount() < intro->GetChoosableAllyCount()) {
                for (int i = 0; i < allies; ++i) {
                    const virel::AllySelectButton& ally = intro->AllyButton(i);
                    if (Shown(ally.Button.get()) && !ally.SelectedContent->activeSelf()) {
                        Press(ally.Button.get(), "loadout allies");
                        return true;
                    }
                }
                return false;
            }
            if (Shown(intro->AllyPageStartButton()) && intro->AllyPageStartButton()->interactable()) {
                choseTeam = true;
                Press(intro->AllyPageStartButton(), "loadout allies");
                return true;
            }
            return false;
        }
        case Page::AbilitySelect:
            Press(intro->AbilityPageBackButton(), "loadout abilities");
            return true;
        case Page::MemoriaSelect:
            Press(intro->MemoriaPageBackButton(), "loadout memoria");
            return true;
        default:
            return false;
        }
    }

    // One answer to what the screens ask; false when nothing asked this frame.
    bool AnswerScreens() {
        if (auto* question = OpenPopup<virel::ConfirmationPopup>(); question != nullptr && Shown(question->ConfirmButton())) {
            Press(question->ConfirmButton(), "question");
            return true;
        }
        if (auto* recruit = OpenPopup<virel::AllyRecruitScreen>(); recruit != nullptr && Shown(recruit->NextButton())) {
            Press(recruit->NextButton(), "recruit");
            return true;
        }
        if (auto* choice = OpenPopup<virel::ChooseAbilityScreen>(); choice != nullptr && Shown(choice->NextButton())) {
            if (!choice->NextButton()->interactable()) {
                Press(choice->OptionButton(1), "ability choice");
                return true;
            }
            Press(choice->NextButton(), "ability choice");
            return true;
        }
        if (auto* shortcut = OpenPopup<virel::ShortcutChoiceScreen>(); shortcut != nullptr && Shown(shortcut->NextButton())) {
            if (!shortcut->NextButton()->interactable() && Shown(shortcut->TakeBuffButton())) {
                Press(shortcut->TakeBuffButton(), "shortcut choice");
                return true;
            }
            Press(shortcut->NextButton(), "shortcut choice");
            return true;
        }
        if (auto* gift = OpenPopup<virel::ReceiveAbilityScreen>(); gift != nullptr && Shown(gift->CloseButton())) {
            Press(gift->CloseButton(), "gift");
            return true;
        }
        if (auto* progress = CurrentScreen<virel::CharacterProgressCanvas>()) {
            if (virel::MainLevelUpScreen* popup = progress->OpenLevelUpPopup();
                popup != nullptr && !popup->IsClosed() && Shown(popup->NextButtonWidget())) {
                Frames(2);
                Press(popup->NextButtonWidget(), "level up");
                return true;
            }
            if (Shown(progress->ContinueButton())) {
                Press(progress->ContinueButton(), "progression");
                return true;
            }
            return false;
        }
        if (auto* lobby = CurrentScreen<virel::LobbyCanvas>()) {
            if (lobby->Notices()->IsOpen() && Shown(lobby->Notices()->CloseButton())) {
                Press(lobby->Notices()->CloseButton(), "lobby notice");
                return true;
            }
            return false;
        }
        if (auto* intro = CurrentScreen<virel::MatchIntroCanvas>()) {
            return AnswerLoadout(intro);
        }
        if (auto* challenge = CurrentScreen<virel::ChallengeSummaryCanvas>(); challenge != nullptr && Shown(challenge->ConfirmButton())) {
            Press(challenge->ConfirmButton(), "challenge summary");
            return true;
        }
        // Back from the list, once a challenge has been played.
        if (auto* list = CurrentScreen<virel::ChallengeListCanvas>(); list != nullptr && Met("challenge map") && Shown(list->BackButton())) {
            Press(list->BackButton(), "challenge list after");
            return true;
        }
        if (auto* overview = CurrentScreen<virel::ChallengeMapOverviewCanvas>(); overview != nullptr && Shown(overview->ContinueButton())) {
            Press(overview->ContinueButton(), "challenge map");
            return true;
        }
        // The story films: held to skip; the slides: tapped through.
        if (engine::Scene* active = engine::SceneManager::GetActiveScene(); active != nullptr) {
            if (active->name() == "IntroVideo") {
                Note("intro video");
                sim->BeginTouch(1, glm::vec2(640.0f, 360.0f));
                for (int frame = 0; frame < 600 && engine::SceneManager::GetActiveScene()->name() == "IntroVideo"; ++frame) {
                    Frames(1);
                }
                sim->EndTouch(1, glm::vec2(640.0f, 360.0f));
                Frames(1);
                return true;
            }
            if (active->name() == "IntroVideo_Slides") {
                Note("intro slides");
                TapScreen(glm::vec2(640.0f, 360.0f));
                return true;
            }
        }
        if (auto* credits = engine::FindObjectOfType<virel::CreditsCanvasHandler>(); credits != nullptr) {
            Note("credits");
            if (credits->endButtonShown() && Shown(credits->EndButton())) {
                Press(credits->EndButton(), "credits");
                Frames(30);
                return true;
            }
            return false;
        }
        if (auto* outro = engine::FindObjectOfType<virel::RunCompleteOutroHandler>(); outro != nullptr && !outro->hasContinued()) {
            // The door is knocked on by touching the screen.
            Note("run outro");
            TapScreen(glm::vec2(640.0f, 360.0f));
            Frames(10);
            return true;
        }
        if (auto* hud = CurrentScreen<virel::MatchHudCanvas>(); hud != nullptr && Shown(hud->ExitRestFloorButton())) {
            Press(hud->ExitRestFloorButton(), "rest floor");
            Frames(30);
            return true;
        }
        if (auto* summary = CurrentScreen<virel::MatchSummaryCanvas>(); summary != nullptr && Shown(summary->ContinueButton())) {
            Press(summary->ContinueButton(), "summary");
            return true;
        }
        // Chapter zero's lessons want the moves they teach; its own player knows them.
        virel::RunManager* runs = Live<virel::RunManager>();
        if (runs != nullptr && (runs->CurrentChapterIndex() >= 1 || runs->InChallengeFloor())) {
            if (winByKnockOuts) {
                // The board is left alone between knock-outs: the final fight's scenes play themselves.
                if (KnockOutMove()) {
                    return true;
                }
                if (PlayersTurn()) {
                    return false;
                }
            } else if (MatchMove()) {
                return true;
            }
        }
        return Act();
    }

    // The player may act on the board: the HUD is up, it is the player's turn and nothing holds input.
    static bool PlayersTurn() {
        virel::MatchManager* match = Live<virel::MatchManager>();
        virel::BoardManager* board = Live<virel::BoardManager>();
        virel::TeamManager* teams = Live<virel::TeamManager>();
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
        if (match == nullptr || board == nullptr || teams == nullptr || hud == nullptr ||
            canvases->CurrentScreenCanvas() != hud || match->CurrentState() != virel::MatchManager::State::Match ||
            match->CurrentActiveTeam() != Team::Team1 || match->IsTurnChangeInProgress || board->MovementOnBoardInProgress() ||
            virel::VirelInput::ShouldDisableInput() || teams->AreDeadPawnsPendingCleanUp()) {
            return false;
        }
        return !PopupInTheWay();
    }
    // A lesson's popup waits for its OK or holds the board; a hint without either is only text beside
    // the board, and the player plays on while it is up.
    static bool PopupInTheWay() {
        auto* popup = Live<virel::TutorialPopupService>();
        if (popup == nullptr || popup->CurrentState() == virel::TutorialPopupService::State::Closed) {
            return false;
        }
        return popup->CurrentState() == virel::TutorialPopupService::State::Opening || Shown(popup->OkButton()) ||
               (popup->MatchInputBlocker() != nullptr && popup->MatchInputBlocker()->activeInHierarchy());
    }
    template <typename T>
    static T* LevelScript() {
        engine::GameObject* object = engine::GameObject::Find("LevelScript");
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    // The game has no forced win, so a match the finger is not asked to play is won the way the run's
    // own test wins it: the opponents knocked out through their hit points on the player's turn, and the
    // final fight's scenes given what they wait for. Everything around the match stays the player's.
    bool KnockOutMove() {
        if (!PlayersTurn()) {
            return false;
        }
        virel::TeamManager* teams = Live<virel::TeamManager>();
        PawnHandler* spared = nullptr;
        if (auto* wave = LevelScript<virel::MumBossFightLevelScript>()) {
            if (wave->Crystal() == nullptr) {
                return false;
            }
            spared = wave->Boss();
        }
        if (auto* voidScene = LevelScript<virel::MumVoidLevelScript>()) {
            if (voidScene->Boss() == nullptr || !voidScene->Boss()->HasInfiniteAP() || voidScene->Boss()->IsHoldingBall()) {
                return false;
            }
            for (PawnHandler* pawn : teams->GetAllActivePawns()) {
                pawn->SetIsHoldingBall(false);
            }
            voidScene->Boss()->HoldBall();
            Note("the void");
            return true;
        }
        if (auto* catchScene = LevelScript<virel::MumCatchLevelScript>()) {
            PawnHandler* mum = catchScene->Boss();
            PawnHandler* heroine = teams->GetCharacterWithTypeAndTeam(virel::CharacterTypes::Virel, Team::Team1);
            const int done = catchScene->ExchangesDone();
            if (mum == nullptr || heroine == nullptr || done >= 4 || done < catchExchanges) {
                return false;
            }
            PawnHandler* holder = done % 2 == 0 ? mum : heroine;
            (holder == mum ? heroine : mum)->SetIsHoldingBall(false);
            holder->HoldBall();
            catchExchanges = done + 1;
            Note("the catch");
            return true;
        }
        for (PawnHandler* pawn : teams->GetTeamList(Team::Team2)) {
            if (pawn != spared && pawn->HP() > 0 && !pawn->IsInvulnerable && pawn->gameObject()->activeInHierarchy() &&
                !pawn->gameObject()->IsDestroyPending()) {
                pawn->SetHP(0);
                ++knockOuts;
                Frames(1);
                return true;
            }
        }
        return false;
    }

    // The player's own turn on the board: a thrower aims at the weakest opponent it can hit, the others
    // walk onto a ball they can reach, else towards the nearest one; then the turn is ended.
    bool MatchMove() {
        virel::MatchManager* match = Live<virel::MatchManager>();
        virel::BoardManager* board = Live<virel::BoardManager>();
        virel::TeamManager* teams = Live<virel::TeamManager>();
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        auto* hud = canvases != nullptr ? dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
        if (match == nullptr || board == nullptr || teams == nullptr || hud == nullptr ||
            canvases->CurrentScreenCanvas() != hud || match->CurrentState() != virel::MatchManager::State::Match ||
            match->CurrentActiveTeam() != Team::Team1 || match->IsTurnChangeInProgress || board->MovementOnBoardInProgress() ||
            virel::VirelInput::ShouldDisableInput() || Shown(hud->ExitRestFloorButton()) ||
            (hud->EndTurnPopupGroup() != nullptr && hud->EndTurnPopupGroup()->gameObject()->activeInHierarchy())) {
            return false;
        }
        if (PopupInTheWay()) {
            return false;
        }
        std::vector<PawnHandler*> theirs;
        for (PawnHandler* pawn : teams->GetTeamList(Team::Team2)) {
            if (pawn != nullptr && pawn->HP() > 0 && !pawn->IsInvulnerable) {
                theirs.push_back(pawn);
            }
        }
        std::sort(theirs.begin(), theirs.end(), [](PawnHandler* a, PawnHandler* b) { return a->HP() < b->HP(); });
        for (PawnHandler* pawn : teams->GetTeamList(Team::Team1)) {
            if (pawn == nullptr || pawn->IsUnselectable || (pawn->AP() <= 0 && !pawn->HasInfiniteAP()) ||
                std::find(doneThisTurn.begin(), doneThisTurn.end(), pawn) != doneThisTurn.end()) {
                continue;
            }
            if (board->SelectedPawn() != pawn) {
                TapWorld(pawn->transform()->position());
                if (Live<virel::BoardManager>() != board) {
                    return true;
                }
                if (board->SelectedPawn() != pawn) {
                    doneThisTurn.push_back(pawn);
                    continue;
                }
            }
            const TilePos from = pawn->MapPos();
            if (pawn->IsHoldingBall()) {
                if (ThrowAtAny(pawn, theirs)) {
                    return true;
                }
                if (!theirs.empty()) {
                    if (std::optional<TilePos> step = StepTowards(theirs.front()->MapPos()); step && *step != from) {
                        TapWorld(glm::vec3(step->x, 0.0f, step->y));
                        if (pawn->MapPos() != from || board->MovementOnBoardInProgress()) {
                            return true;
                        }
                    }
                }
                doneThisTurn.push_back(pawn);
                continue;
            }
            for (TilePos ball : BallsFor(pawn)) {
                if (std::optional<TilePos> step = StepTowards(ball); step && *step != from) {
                    TapWorld(glm::vec3(step->x, 0.0f, step->y));
                    if (pawn->MapPos() != from || board->MovementOnBoardInProgress()) {
                        return true;
                    }
                }
            }
            doneThisTurn.push_back(pawn);
        }
        if (Shown(hud->EndTurnButton())) {
            doneThisTurn.clear();
            triedSteps.clear();
            TapScreen(CentreOf(hud->EndTurnButton()->gameObject()));
            ++endTurns;
            return true;
        }
        return false;
    }

    // Answers the screens until `done` holds; false at the frame cap.
    bool PlayUntil(const std::function<bool()>& done, int frameCap) {
        int frame = 0;
        while (frame < frameCap && !done()) {
            if (AnswerScreens()) {
                frame += 3;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                Frames(1);
                ++frame;
            }
            if (std::getenv("JOURNEY_TRACE") != nullptr && frame % 300 < 3) {
                Trace(frame);
            }
            if (std::getenv("JOURNEY_RESULTS") != nullptr) {
                ReportMatch();
            }
        }
        return done();
    }

    // Each match's start and end and each turn's, with every pawn's hit points then: what decided a run.
    void ReportMatch() {
        virel::MatchManager* match = Live<virel::MatchManager>();
        const int state = match != nullptr ? static_cast<int>(match->CurrentState()) : -1;
        if (match != nullptr && static_cast<int>(match->CurrentActiveTeam()) != lastTeam) {
            lastTeam = static_cast<int>(match->CurrentActiveTeam());
            std::fprintf(stderr, "turn of team %d, the player may act: %d\n", lastTeam, PlayersTurn() ? 1 : 0);
            Trace(0);
        }
        if (state == lastMatchState) {
            return;
        }
        lastMatchState = state;
        if (match == nullptr || match->CurrentState() == virel::MatchManager::State::Intro) {
            return;
        }
        std::string line = match->CurrentState() == virel::MatchManager::State::Concluded ? "match end in " : "match start in ";
        line += engine::SceneManager::GetActiveScene() ? engine::SceneManager::GetActiveScene()->name() : "none";
        if (virel::TeamManager* teams = Live<virel::TeamManager>()) {
            for (Team team : {Team::Team1, Team::Team2}) {
                for (PawnHandler* pawn : teams->GetTeamList(team)) {
                    line += " " + virel::ToString(pawn->CharacterType) + " hp" + std::to_string(pawn->HP());
                }
            }
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    std::string Where() const {
        virel::CanvasManager* canvases = Live<virel::CanvasManager>();
        std::string where = "scene ";
        where += engine::SceneManager::GetActiveScene() ? engine::SceneManager::GetActiveScene()->name() : "none";
        where += ", screen ";
        where += canvases && canvases->CurrentScreenCanvas() ? canvases->CurrentScreenCanvas()->gameObject()->name() : "none";
        if (auto* states = Live<virel::GameStateManager>()) {
            where += ", state " + std::to_string(static_cast<int>(states->CurrentApplicationState()));
        }
        if (auto* runs = Live<virel::RunManager>()) {
            where += ", run " + std::to_string(runs->CurrentChapterIndex()) + "." + std::to_string(runs->CurrentLevelIndex());
        }
        if (auto* intro = CurrentScreen<virel::MatchIntroCanvas>()) {
            where += ", loadout page " + std::to_string(static_cast<int>(intro->CurrentState())) + " start " +
                     std::to_string(Shown(intro->MapStartButton())) + std::to_string(intro->MapStartButton()->interactable()) +
                     " allies " + std::to_string(intro->GetSelectedAllyCount()) + "/" +
                     std::to_string(intro->GetChoosableAllyCount());
        }
        where += ", journal " + ::testing::PrintToString(journal);
        return where;
    }

    std::vector<PawnHandler*> doneThisTurn;
    bool winByKnockOuts = false;
    int lastMatchState = -1;
    int lastTeam = -1;
    int knockOuts = 0;
    int catchExchanges = 0;
    bool choseTeam = false;
    std::vector<std::string> journal;
};

} // namespace vtest
