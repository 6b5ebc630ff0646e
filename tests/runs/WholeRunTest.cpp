// A whole story run played headless: every level slot from chapter 1 to the
// last, each match won by knocking out the opposing team, the results handed
// over after each match and the run carried on the way the screens do.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/LevelScripts/BossLevelScript.h"
#include "game/LevelScripts/MumBossFightLevelScript.h"
#include "game/LevelScripts/MumCatchLevelScript.h"
#include "game/LevelScripts/MumVoidLevelScript.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/RunXPSettings.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/MetaGame/NightmareSettings.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Narrative/NarrativeCanvas.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "game/UI/Story/RunCompleteOutroHandler.h"
#include "tests/support/MatchHarness.h"

namespace {

using namespace virel;
using State = GameStateManager::ApplicationState;

// One played level as PlayWholeRun records it. The results are filled in only when hasResults is
// true; the roster is copied after the level and so includes a recruit it brought.
struct PlayedLevel {
    int chapter = 0;
    int level = 0;
    std::string scene;
    // False for the final fight's scenes, which carry the run on under a blink without a result.
    bool hasResults = false;
    MatchResults results;
    std::vector<CharacterTypes> lineup;
    std::vector<CharacterTypes> rosterAfter;
    // Place and scene alone decide equality. The comparison of two runs with the same seed
    // therefore checks the path taken, not the experience or the lineup.
    friend bool operator==(const PlayedLevel& a, const PlayedLevel& b) {
        return a.chapter == b.chapter && a.level == b.level && a.scene == b.scene;
    }
};

// Plays story runs in place of a person at the screen. PlayWholeRun loops over the levels;
// PlayLoadedLevel waits for the match, sets the lineup, starts it and picks the way to win from
// the script found in the scene. PlayerFrame answers questions, recruits and dialogue by simulated
// touch in between. match and teams belong to the loaded scene and are fetched anew for each
// level, while the services outlive the scene changes.
class WholeRun : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        // The outro is built as an empty scene, so a test can check that it was loaded without
        // playing it. The test that wants the film unregisters this builder first.
        engine::SceneManager::RegisterBuilder(RunManager::kRunOutroScene, [](engine::Scene&) {});
        // The event is static and the callback captures this fixture, so TearDown has to remove it
        // under the same key. It is persistent because a run changes scenes many times before the
        // game is finished.
        RunManager::OnFinishedGame.Add(this, [this] { ++finishedGame; }, engine::ListenerLifetime::Persistent);
    }
    void TearDown() override {
        sim.reset();
        // A test that fails early may not have created the state manager yet.
        if (states != nullptr) {
            states->OnStateEnter.RemoveAll(this);
        }
        // Builders are registered by name outside the fixture, so one left behind would still
        // answer for that scene name in a later test.
        for (const std::string& name : builtScenes) {
            engine::SceneManager::UnregisterBuilder(name);
        }
        RunManager::OnFinishedGame.RemoveAll(this);
        engine::SceneManager::UnregisterBuilder(RunManager::kRunOutroScene);
        MatchHarness::TearDown();
    }

    // Adds the save service, the run service and the state manager, and must be called before a
    // helper that uses save, run or states.
    void AddServices() {
        AddSaveService();
        AddRunService();
        auto* holder = engine::GameObject::Create("GameState");
        // The state manager has to survive the scene changes of a run, because states keeps
        // pointing at it.
        engine::DontDestroyOnLoad(holder);
        states = holder->AddComponent<GameStateManager>();
    }

    // Returns null while no match manager exists, so the loops that wait for the next match can
    // ask again on each frame.
    MatchManager* CurrentMatch() {
        return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    }

    // Gives null both when the scene has no object named LevelScript and when that object carries
    // a different script. PlayLoadedLevel relies on this to tell the special scenes apart by
    // trying one type after another.
    template <typename T>
    static T* LevelScript() {
        engine::GameObject* object = engine::GameObject::Find("LevelScript");
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    // False without a match, so it can be asked while the next one is still loading.
    bool Concluded() const { return match != nullptr && match->CurrentState() == MatchManager::State::Concluded; }

    // The player may act: the match runs, it is the player's turn, the HUD is up (no dialogue covers the
    // board) and no script holds input.
    bool PlayerMayAct() const {
        const CanvasManager* canvases = kestrel::ServiceOrNull<CanvasManager>();
        // Without a canvas manager the HUD condition counts as met. With one, the null check keeps
        // an unset current canvas from equalling an unset HUD canvas and passing as shown.
        const bool hudShown = canvases == nullptr ||
                              (canvases->CurrentScreenCanvas() != nullptr &&
                               canvases->CurrentScreenCanvas() == canvases->MatchHudCanvas());
        // The turn change and the dead pawns still to be cleared are part of the test so that one
        // knock-out is fully worked through before the next begins.
        return hudShown && match->CurrentState() == MatchManager::State::Match && !match->IsTurnChangeInProgress &&
               match->CurrentActiveTeam() == Team::Team1 && !VirelInput::ShouldDisableInput() &&
               !teams->AreDeadPawnsPendingCleanUp();
    }

    // The next opponent a throw could knock out: never a shielded pawn, nor `spared`.
    PawnHandler* NextTarget(const PawnHandler* spared = nullptr) const {
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            // Hit points alone do not decide: a pawn may still be listed while it is inactive or
            // waiting to be destroyed, and knocking it out would lead nowhere.
            if (pawn != spared && pawn->HP() > 0 && !pawn->IsInvulnerable && pawn->gameObject()->activeInHierarchy() &&
                !pawn->gameObject()->IsDestroyPending()) {
                return pawn;
            }
        }
        return nullptr;
    }

    // The loadout: the heroine and the two allies who joined last.
    std::vector<CharacterTypes> LineupFromRoster() const {
        std::vector<CharacterTypes> lineup{CharacterTypes::Virel};
        const std::vector<CharacterTypes>& roster = save->Roster();
        // With five recruits the loop starts at 3 and takes indexes 3 and 4. With two or fewer it
        // starts at 0; the size is compared before subtracting because it is unsigned and 1 - 2
        // would wrap to a huge number.
        for (std::size_t i = roster.size() > 2 ? roster.size() - 2 : 0; i < roster.size(); ++i) {
            lineup.push_back(roster[i]);
        }
        return lineup;
    }

    // Needs sim to hold a simulator, which PlayWholeRun creates. Touch and release fall in
    // different frames, so the interface can see a press before the release, and the second frame
    // lets the release take effect.
    void TapAt(glm::vec2 at) {
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    void Tap(const engine::Component* element) {
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so half their sum is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        TapAt(glm::vec2(corners[0] + corners[2]) * 0.5f);
    }
    // Being active in the hierarchy also covers the parents, so a button inside a hidden popup
    // does not count as shown. Null is accepted because the popups may not have created their
    // buttons.
    static bool Shown(const engine::Component* element) {
        return element != nullptr && element->gameObject()->activeInHierarchy();
    }

    // One frame of a player who answers what the screens ask: the sensitive-line question (as written), a
    // recruit's popup, a dialogue line once it is fully shown.
    void PlayerFrame() {
        // The checks run from what lies on top to what lies beneath: a question, a recruit's
        // popup, then dialogue. One thing is answered per call. A tap takes two frames, so the
        // frame limits of the callers count calls and not exact frames.
        if (auto* question = engine::FindObjectOfType<ConfirmationPopup>(); question != nullptr &&
                                                                              Shown(question->ConfirmButton())) {
            Tap(question->ConfirmButton());
            return;
        }
        if (auto* recruit = engine::FindObjectOfType<AllyRecruitScreen>(); recruit != nullptr && Shown(recruit->NextButton())) {
            Tap(recruit->NextButton());
            return;
        }
        CanvasManager* canvases = kestrel::ServiceOrNull<CanvasManager>();
        // The dialogue is looked at only while its canvas is the current one, which also makes the
        // cast below valid.
        if (canvases != nullptr && canvases->CurrentScreenCanvas() != nullptr &&
            canvases->CurrentScreenCanvas() == canvases->NarrativeCanvas()) {
            auto* dialogue = static_cast<NarrativeCanvas*>(canvases->NarrativeCanvas());
            if (dialogue->ActiveDialogueBox() != nullptr && dialogue->ActiveDialogueBox()->IsAllTextRevealed()) {
                // A dialogue line is moved on by a touch on the screen, so a fixed point is enough
                // here.
                TapAt(glm::vec2(640.0f, 360.0f));
                return;
            }
        }
        Frames(1);
    }
    // PlayerFrame until the predicate holds; false after maxFrames.
    bool PlayUntil(const std::function<bool()>& predicate, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (predicate()) {
                return true;
            }
            PlayerFrame();
        }
        // Asked once more after the last frame, so a condition that this frame fulfilled still
        // counts. Use this and not a plain wait wherever a popup or a dialogue could hold the game
        // up.
        return predicate();
    }

    // Failed means the reason has already been reported with ADD_FAILURE. Won means the match
    // concluded in the player's favour and the run still has to be continued. MovedOn means the
    // run has already gone to the next scene by itself, so the caller must not continue it again.
    enum class Outcome { Failed, Won, MovedOn };

    // Knocks out opponents whenever the player may act until the match is won: a boss fight's waves,
    // and its confession, play in between.
    Outcome WinByKnockOuts() {
        // 18000 passes, so a match that hangs ends as a failure with its state printed and not as
        // a test that never returns.
        constexpr int kFrameCap = 60 * 60 * 5;
        for (int frame = 0; frame < kFrameCap && !Concluded(); ++frame) {
            if (PlayerMayAct()) {
                if (PawnHandler* target = NextTarget()) {
                    KnockOut(target);
                    // The knock-out may already have concluded the match, so the loop condition is
                    // asked again before another frame is played.
                    continue;
                }
            }
            PlayerFrame();
        }
        if (!Concluded()) {
            ADD_FAILURE() << "the match did not conclude: " << TeamOf(Team::Team2).size() << " opponents left, state "
                          << static_cast<int>(match->CurrentState()) << "; errors "
                          << ::testing::PrintToString(_log.errors()) << "; warnings "
                          << ::testing::PrintToString(_log.warnings());
            return Outcome::Failed;
        }
        // A concluded match can also be a lost one, so the winner is checked separately.
        if (match->WinningTeam() != Team::Team1) {
            ADD_FAILURE() << "the match was lost";
            return Outcome::Failed;
        }
        return Outcome::Won;
    }

    // A wave of the final fight: the crystal and its guards fall, the boss stays, and the wave's blink
    // carries the run on to the next scene.
    Outcome BreakTheCrystal(MumBossFightLevelScript* wave, const std::string& scene) {
        constexpr int kFrameCap = 60 * 60 * 5;
        // The end shows in the run's scene name and not in the match state, because a wave carries
        // the run on without concluding as a match.
        for (int frame = 0; frame < kFrameCap && run->CurrentMapSceneName == scene; ++frame) {
            // Opponents are knocked out only while the crystal stands. Afterwards the loop just
            // plays frames and answers the screens until the script has moved the run on.
            if (PlayerMayAct() && wave->Crystal() != nullptr) {
                // The boss is handed over as the spared pawn, since it has to stay for the next
                // scene.
                if (PawnHandler* target = NextTarget(wave->Boss())) {
                    KnockOut(target);
                    continue;
                }
            }
            PlayerFrame();
        }
        if (run->CurrentMapSceneName == scene) {
            ADD_FAILURE() << "the wave never moved on";
            return Outcome::Failed;
        }
        EXPECT_FALSE(Concluded()) << "a wave is not won as a match";
        return Outcome::MovedOn;
    }

    // The void: whoever throws, the boss catches; the confession and its blink carry the run on.
    Outcome GiveTheBallToTheBoss(MumVoidLevelScript* voidScene, const std::string& scene) {
        // The boss with infinite AP is the sign that the scene's script has finished its
        // preparation. The ball must not be moved before that.
        if (!RunUntil([&] { return voidScene->Boss() != nullptr && voidScene->Boss()->HasInfiniteAP(); }, 600)) {
            ADD_FAILURE() << "the void scene never set up its boss";
            return Outcome::Failed;
        }
        // Every active pawn lets go first, so the boss ends up as the only holder.
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            pawn->SetIsHoldingBall(false);
        }
        voidScene->Boss()->HoldBall();
        // The confession contains dialogue, so the wait has to answer it. As with the waves, a
        // changed scene name is the proof that it is over.
        if (!PlayUntil([&] { return run->CurrentMapSceneName != scene; }, 60 * 120)) {
            ADD_FAILURE() << "the void scene never moved on";
            return Outcome::Failed;
        }
        return Outcome::MovedOn;
    }

    // The game of catch: the ball goes back and forth four times, then the scene is won.
    Outcome PlayCatch(MumCatchLevelScript* catchScene) {
        PawnHandler* mum = catchScene->Boss();
        PawnHandler* heroine = nullptr;
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            heroine = pawn->CharacterType == CharacterTypes::Virel ? pawn : heroine;
        }
        // Both pawns are needed for the exchanges below, so a missing one is reported here and not
        // met as a null pointer later.
        if (mum == nullptr || heroine == nullptr) {
            ADD_FAILURE() << "the catch scene has no mum or no heroine";
            return Outcome::Failed;
        }
        // The ball's holder after each exchange. Mum comes first, so the heroine lets go of the
        // ball at the start.
        PawnHandler* const holders[4] = {mum, heroine, mum, heroine};
        for (int exchange = 0; exchange < 4; ++exchange) {
            (holders[exchange] == mum ? heroine : mum)->SetIsHoldingBall(false);
            // The other pawn has already dropped the ball, so there is one holder at a time. The
            // next handover waits until the script's own count has reached exchange + 1; a faster
            // one could be missed.
            holders[exchange]->HoldBall();
            if (!PlayUntil([&] { return catchScene->ExchangesDone() == exchange + 1; }, 60 * 60)) {
                ADD_FAILURE() << "exchange " << exchange + 1 << " never ended";
                return Outcome::Failed;
            }
        }
        // The fourth exchange ends the scene. The match then needs some frames to conclude, and
        // the winner is checked because a lost match concludes too.
        if (!PlayUntil([&] { return Concluded(); }, 600) || match->WinningTeam() != Team::Team1) {
            ADD_FAILURE() << "the catch scene was not won";
            return Outcome::Failed;
        }
        return Outcome::Won;
    }

    // What the player does on the level the run has loaded: the loadout (unless the level skips it), then
    // what that level asks for.
    Outcome PlayLoadedLevel() {
        // The previous match leaves with its scene at the end of the frame that loads the next.
        match = nullptr;
        // Both pointers lead to objects of the scene that is about to go. Clearing them before the
        // next frame keeps the helpers from reading the old match.
        teams = nullptr;
        Frames(1);
        // A match manager exists before its setup is complete, so both conditions are waited for.
        // Otherwise teams and level could be read half built.
        if (!RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60)) {
            ADD_FAILURE() << "the match never set up";
            return Outcome::Failed;
        }
        match = CurrentMatch();
        teams = kestrel::Service<TeamManager>::Instance();
        // A copy taken before play begins. The waves and the void compare the run's current scene
        // with it to notice that the run has moved on.
        const std::string scene = run->CurrentMapSceneName;
        const LevelData* level = match->CurrentLevel();
        // Such a level starts by itself, so neither a lineup nor StartMatch is given. This wait
        // does not ask whose turn it is, unlike the one in the other branch.
        if (level != nullptr && level->SkipLoadoutPhase) {
            if (!PlayUntil([this] { return match->CurrentState() == MatchManager::State::Match && !match->IsTurnChangeInProgress; },
                           60 * 60)) {
                ADD_FAILURE() << "the match that skips its loadout never started";
                return Outcome::Failed;
            }
        } else {
            // The lineup has to be in the record before StartMatch, which begins the match with
            // it.
            save->Lineup() = LineupFromRoster();
            // What the loadout's start does; the intro's dialogue and questions are the player's to answer.
            match->StartMatch();
            if (!PlayUntil([this] { return match->CurrentState() == MatchManager::State::Match && !match->IsTurnChangeInProgress &&
                                           match->CurrentActiveTeam() == Team::Team1; },
                           60 * 60)) {
                ADD_FAILURE() << "the player's first turn never started";
                return Outcome::Failed;
            }
        }
        // The three scripts of the final fight are tried first because their scenes are not won by
        // clearing the board. Other levels, bosses included, fall through to the knock-outs.
        if (auto* wave = LevelScript<MumBossFightLevelScript>()) {
            return BreakTheCrystal(wave, scene);
        }
        if (auto* voidScene = LevelScript<MumVoidLevelScript>()) {
            return GiveTheBallToTheBoss(voidScene, scene);
        }
        if (auto* catchScene = LevelScript<MumCatchLevelScript>()) {
            return PlayCatch(catchScene);
        }
        return WinByKnockOuts();
    }

    // Plays the run to its end from a fresh record; the levels in the order played.
    // Rest floors and the story pieces are no fight and award nothing; the restfloor and story suites play
    // them. These runs walk the shipped slots without them.
    void UseShippedRunWithoutRestFloors() {
        // The filter works on the JSON before it is parsed, so the reduced run passes through the
        // same reader as the shipped one.
        std::optional<engine::Json> config = engine::Resources::LoadJson("runs/RunShuffleConfig");
        ASSERT_TRUE(config.has_value());
        for (auto& [name, chapter] : config->items()) {
            // Only arrays whose key begins with "Chapter" are filtered. "chapter0SceneInfos"
            // begins with a small letter and is skipped, so the tutorial stays as shipped.
            if (name.rfind("Chapter", 0) != 0 || !chapter.is_array()) {
                continue;
            }
            engine::Json kept = engine::Json::array();
            for (const engine::Json& slot : chapter) {
                const engine::Json& scenes = slot["BucketList"];
                // One rest floor or intro video among the variants is enough to drop the whole
                // slot.
                const bool restFloor = std::any_of(scenes.begin(), scenes.end(), [](const engine::Json& scene) {
                    const std::string name = scene.get<std::string>();
                    return name.rfind("Level_RestFloor", 0) == 0 || name.find("IntroVideo") != std::string::npos;
                });
                if (!restFloor) {
                    kept.push_back(slot);
                }
            }
            // Dropping slots moves the later ones forward. Positions in these runs must therefore
            // be read from this configuration and not from the shipped one.
            chapter = kept;
        }
        run->Shuffler().SetConfig(RunShuffleConfig::FromJson(*config, "shipped run without rest floors and story pieces"));
    }

    // Starts a run and plays it until the outro is loaded or something fails. The list holds the
    // levels in the order played; a level that failed is reported but not added. The run is left
    // on its last screen, and FinishAfterTheOutro completes it.
    std::vector<PlayedLevel> PlayWholeRun() {
        std::vector<PlayedLevel> played;
        // The simulator stays in the fixture, so a second run in the same test goes on with the
        // same touchscreen.
        if (!sim) {
            sim.emplace();
            sim->AddTouchscreen();
        }
        // The configuration has to be in place before StartRun, which takes its first scene from
        // it.
        UseShippedRunWithoutRestFloors();
        run->StartRun();
        // What the first rest floor would hand the heroine; mastering it keeps it for later runs.
        save->AcquireVirelAbility(AbilityTypes::PowerShot);
        // The limit of 80 levels ends a run whose cursor stops advancing. A complete run leaves
        // the loop earlier, at its last level.
        for (int guard = 0; guard < 80; ++guard) {
            PlayedLevel level;
            // Chapter, level and scene are noted before play, because a scene of the final fight
            // has already moved them on when PlayLoadedLevel returns.
            level.chapter = run->CurrentChapterIndex();
            level.level = run->CurrentLevelIndex();
            level.scene = run->CurrentMapSceneName;
            const Outcome outcome = PlayLoadedLevel();
            // Copied at once, since the record's lineup can be emptied when a run ends.
            level.lineup = save->Lineup();
            if (outcome == Outcome::Failed) {
                ADD_FAILURE() << "level " << level.chapter << "." << level.level << " " << level.scene;
                break;
            }
            // The next scene is already loading, so there is no results screen to wait for and
            // ContinueRun is left out.
            if (outcome == Outcome::MovedOn) {
                level.rosterAfter = save->Roster();
                played.push_back(level);
                continue;
            }
            // Asked before the wait because it decides what to wait for: the last level leads to
            // the outro, the others to the results screen.
            const bool last = run->Shuffler().HasReachedEndOfGame();
            // The won outro may offer a recruit, whose popup waits for the player.
            const bool shown = PlayUntil(
                [&] {
                    return last ? engine::SceneManager::IsSceneLoaded(RunManager::kRunOutroScene)
                                : states->CurrentApplicationState() == State::MatchResults;
                },
                60 * 60);
            EXPECT_TRUE(shown) << (last ? "the last level leads to the run's outro" : "the results follow the win") << ": "
                               << level.scene;
            level.hasResults = true;
            level.results = run->LatestMatchResults();
            level.rosterAfter = save->Roster();
            played.push_back(level);
            // Without the expected screen, continuing would act on a run in an unknown state, so
            // the loop ends here too.
            if (last || !shown) {
                break;
            }
            // The progress screen's way on.
            run->ContinueRun();
        }
        return played;
    }

    // The progress screen after the credits: the run ends, the game is finished, the lobby follows.
    void FinishAfterTheOutro() {
        // Called after PlayWholeRun, which stops at the outro with the run still active.
        run->ContinueRun();
        RunUntil([this] { return states->CurrentApplicationState() == State::Lobby; }, 300);
    }

    // The run walks these slots instead of the shipped ones; level scenes named here are built by BuildLevel.
    void UseRunConfig(const char* json) {
        run->Shuffler().SetConfig(RunShuffleConfig::FromJson(engine::Json::parse(json), "test run"));
    }
    // Registers a scene that consists of one object with a LevelData component holding the given
    // fields. The JSON is captured by value because the builder runs later, when the scene is
    // loaded. The name is noted so that TearDown can unregister it.
    void BuildLevel(const std::string& name, const engine::Json& levelFields) {
        const engine::Json level = {{"name", "Level"}, {"components", {{{"type", "LevelData"}, {"fields", levelFields}}}}};
        engine::SceneManager::RegisterBuilder(name, [level](engine::Scene& scene) {
            engine::Templates::Build(level, "test level", nullptr, &scene);
        });
        builtScenes.push_back(name);
    }
    // Every state entered from now on, in order.
    void JournalStates() {
        // Recording starts with this call, so a test chooses by its position which states count.
        // TearDown removes the listener, which captures the fixture.
        states->OnStateEnter.Add(this, [this](State state) { statesEntered.push_back(state); },
                                 engine::ListenerLifetime::Persistent);
    }
    bool Entered(State state) const {
        return std::find(statesEntered.begin(), statesEntered.end(), state) != statesEntered.end();
    }

    // Null until a test has added the state manager.
    GameStateManager* states = nullptr;
    std::optional<engine::InputSimulator> sim;
    // Counts calls of RunManager's finished-game event, so a test can tell one from none or from a
    // repeat.
    int finishedGame = 0;
    std::vector<std::string> builtScenes;
    std::vector<State> statesEntered;
};

TEST_F(WholeRun, PlaysEverySlotInOrderAwardingExperienceRecruitingEachBossAndEndsInTheCredits) {
    // A fixed seed makes the scenes drawn, and with them the path of the run, the same on each
    // execution.
    MatchSeed::SetFixed(4242);
    AddServices();
    AddAnalyticsService();
    // The shipped outro film plays on its own for a player who does not press, and leads to the credits.
    engine::SceneManager::UnregisterBuilder(RunManager::kRunOutroScene);
    // The time is printed for information and not checked, so a slow machine does not fail the
    // test.
    const auto started = std::chrono::steady_clock::now();
    const std::vector<PlayedLevel> played = PlayWholeRun();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ whole run ] " << played.size() << " levels in " << seconds << " s\n";
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded(RunCompleteOutroHandler::kCreditsScene); },
                         60 * 60))
        << "the outro leads to the credits";
    // The shipped run puts this wave at chapter 7 level 4, where the finished-game check reads it (the
    // configuration's own test); this run has no rest floors, so it stands earlier here.
    const auto lastWave = std::find_if(played.begin(), played.end(),
                                       [](const PlayedLevel& level) { return level.scene == "Level_MumWave3"; });
    ASSERT_NE(lastWave, played.end());
    SaveData::LevelDialogData record;
    // The dialogue record is kept per chapter and level, so the position is taken from the list of
    // levels played and not written as fixed numbers.
    ASSERT_TRUE(save->GetLevelDialogData(lastWave->chapter, lastWave->level, record));
    EXPECT_EQ(record.State, SaveData::LevelDialogState::Beaten) << "the last wave of the final fight counts as beaten";
    EXPECT_TRUE(save->ActiveRunExists()) << "the run ends only once the progress after the credits goes on";
    FinishAfterTheOutro();

    // The expected slots are read from the configuration the shuffler really uses, which is the
    // one without rest floors.
    const RunShuffleConfig& config = run->Shuffler().Config();
    std::vector<std::pair<int, int>> expectedSlots;
    for (int chapter = 1; chapter <= 7; ++chapter) {
        for (int level = 0; level < config.GetLevelCountForChapter(chapter); ++level) {
            expectedSlots.emplace_back(chapter, level);
        }
    }
    std::vector<std::pair<int, int>> slots;
    for (const PlayedLevel& level : played) {
        slots.emplace_back(level.chapter, level.level);
    }
    ASSERT_EQ(slots, expectedSlots) << "every slot once, chapter by chapter";

    // Each chapter's boss recruits the chapter's ally, in the order of the ally list.
    const std::vector<CharacterTypes>& allies = run->CharacterDefinitions()->AllAllies();
    ASSERT_EQ(allies.size(), 6u);
    for (const PlayedLevel& level : played) {
        // Level indexes start at 0, so the last slot of a chapter is the count minus 1.
        const bool lastOfChapter = level.level == config.GetLevelCountForChapter(level.chapter) - 1;
        if (level.chapter < 7 && lastOfChapter) {
            // After chapter 3, for example, the roster must be the first three allies of the list,
            // in that order.
            EXPECT_EQ(level.rosterAfter, std::vector<CharacterTypes>(allies.begin(), allies.begin() + level.chapter))
                << level.scene << " closes chapter " << level.chapter;
        }
    }
    const std::vector<std::string> finalScenes{"Level_MumWave1", "Level_MumWave2", "Level_MumWave3", "Level_MumVoid",
                                               "Level_MumCatch"};
    std::vector<std::string> lastScenes;
    // Starts five entries before the end, so the comparison covers just the final fight.
    for (std::size_t i = played.size() - finalScenes.size(); i < played.size(); ++i) {
        lastScenes.push_back(played[i].scene);
        EXPECT_EQ(played[i].hasResults, played[i].scene == "Level_MumCatch") << "only the catch is won as a match";
    }
    EXPECT_EQ(lastScenes, finalScenes) << "the run ends with the final fight";

    const RunXPSettings& xp = run->RunXpSettings();
    const float multiplier = run->GetRunCountMultiplier();
    EXPECT_FLOAT_EQ(multiplier, 1.2f) << "first run";
    const CharacterDefAsset* heroine = save->GetCharacterDefinition(CharacterTypes::Virel);
    ASSERT_NE(heroine, nullptr);
    unsigned masteryCurrent = 0;
    unsigned masteryTarget = 0;
    // The test's own account of experience per character. A character met for the first time
    // starts at 0, because the map creates missing entries with that value.
    std::map<CharacterTypes, int> xpOf;
    int uses = 0;
    int levelsWithResults = 0;
    for (const PlayedLevel& level : played) {
        const RunBucket* bucket = run->Shuffler().GetBucket(level.chapter, level.level);
        ASSERT_NE(bucket, nullptr);
        EXPECT_NE(std::find(bucket->BucketList.begin(), bucket->BucketList.end(), level.scene), bucket->BucketList.end())
            << level.scene << " belongs to its slot";
        // Scenes that moved on by themselves give no award, so they leave the account and the
        // mastery count unchanged.
        if (!level.hasResults) {
            continue;
        }
        ++levelsWithResults;
        const MatchResults& results = level.results;
        EXPECT_TRUE(results.DidPlayerWin) << level.scene;
        // The product is cut to an int, so a base of 20 with the first run's multiplier of 1.2
        // gives 24.
        const int award = static_cast<int>(multiplier * static_cast<float>(xp.BaseForChapter(level.chapter)));
        ASSERT_GT(award, 0);
        bool progress = false;
        // Compares one result with the account and then books the award. The order matters:
        // InitialXP must equal the old balance, CurrentXP the new one. The sum is limited to
        // MaxXP, so 90 of 100 plus an award of 24 ends at 100. progress stays true once one
        // character has gained.
        const auto expectGain = [&](const CharacterProgressionResult& gained, CharacterTypes character) {
            const CharacterDefAsset* definition = save->GetCharacterDefinition(character);
            ASSERT_NE(definition, nullptr) << ToString(character);
            EXPECT_EQ(gained.Character, character);
            EXPECT_EQ(gained.InitialXP, xpOf[character]) << level.scene << " " << ToString(character);
            xpOf[character] = std::min(xpOf[character] + award, definition->MaxXP());
            EXPECT_EQ(gained.CurrentXP, xpOf[character]) << level.scene << " " << ToString(character);
            EXPECT_EQ(gained.CurrentLevel, definition->GetLevelFromXP(xpOf[character]));
            progress = progress || gained.InitialXP != gained.CurrentXP;
        };
        expectGain(results.VirelProgression, CharacterTypes::Virel);
        ASSERT_EQ(results.AllyProgression.size(), level.lineup.size() - 1) << "one entry per ally of the lineup";
        for (std::size_t i = 0; i < results.AllyProgression.size(); ++i) {
            // Position 0 of the lineup is the heroine, whose result is separate, so ally i is
            // found at i + 1.
            expectGain(results.AllyProgression[i], level.lineup[i + 1]);
        }
        EXPECT_EQ(results.AbilityProgression.Ability, AbilityTypes::PowerShot);
        // uses still holds the count before this level here and is raised two steps further down.
        EXPECT_EQ(results.AbilityProgression.PreviousMastery, uses);
        save->GetMasteryData(AbilityTypes::PowerShot, masteryCurrent, masteryTarget);
        // One use per level with a result, until the target is reached; from then on the previous
        // and the current mastery are equal.
        uses = std::min(uses + 1, static_cast<int>(masteryTarget));
        EXPECT_EQ(results.AbilityProgression.CurrentMastery, uses);
        // uses has been raised by now, so a difference from PreviousMastery means a mastery step
        // was made. Late in a run both parts can be false, and then no progress may be reported.
        EXPECT_EQ(results.WasAnyProgressMade(), progress || results.AbilityProgression.PreviousMastery != uses)
            << "nothing is left to gain once everything is at its top";
    }
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Virel), xpOf[CharacterTypes::Virel]);
    EXPECT_EQ(save->GetCharacterLevel(CharacterTypes::Virel), heroine->MaxLevel())
        << "a whole first run takes the heroine to her top level";
    const auto count = [this](const char* name) {
        return static_cast<int>(std::count(analyticsEvents.begin(), analyticsEvents.end(), name));
    };
    int levelsGained = 0;
    for (const auto& [character, gained] : xpOf) {
        // Characters start at level 1, so the levels gained are the final level minus 1. One who
        // ends at level 4 adds 3 events.
        levelsGained += save->GetCharacterDefinition(character)->GetLevelFromXP(gained) - 1;
    }
    EXPECT_EQ(count("characterLevelUp"), levelsGained) << "one level-up event per level gained";
    // The target lies strictly below the number of levels with results, so the ability is used
    // again after it is mastered. The single event expected next therefore also shows that mastery
    // is not announced twice.
    ASSERT_LT(masteryTarget, static_cast<unsigned>(levelsWithResults)) << "the shipped mastery target is reachable in one run";
    EXPECT_EQ(count("abilityMastered"), 1);
    EXPECT_EQ(count("runStarted"), 1);
    EXPECT_EQ(count("finishedGame"), 1);

    // The bag of each slot holds the rest of its scenes: what was drawn is no longer in it.
    for (const PlayedLevel& level : played) {
        // Bags are found by the same chapter * 100 + level hash under which the shuffler stores
        // them.
        const int hash = RunShuffler::GetBucketHash(level.chapter, level.level);
        const auto& bags = save->RunShuffleData().BucketData;
        const auto bag = std::find_if(bags.begin(), bags.end(), [hash](const BucketSave& b) { return b.Hash == hash; });
        ASSERT_NE(bag, bags.end());
        const RunBucket* bucket = run->Shuffler().GetBucket(level.chapter, level.level);
        // The position of the played scene in its BucketList is the index that was drawn.
        const int drawn = static_cast<int>(std::find(bucket->BucketList.begin(), bucket->BucketList.end(), level.scene) -
                                           bucket->BucketList.begin());
        EXPECT_EQ(std::count(bag->Indexes.begin(), bag->Indexes.end(), drawn), 0);
        // Each slot was drawn from once in this first run. A slot of three variants keeps two
        // indexes, and a slot with one variant keeps an empty bag.
        EXPECT_EQ(bag->Indexes.size(), bucket->BucketList.size() - 1);
    }
    EXPECT_EQ(finishedGame, 1);
    EXPECT_TRUE(save->GetPlayerFinishedGame());
    EXPECT_FALSE(save->ActiveRunExists());
    // The furthest chapter outlives the run, although no run is active any more.
    EXPECT_EQ(save->FurthestChapterReached(), 7);
    EXPECT_EQ(states->CurrentApplicationState(), State::Lobby);

    // The mastered ability is the heroine's from the start of every later run.
    run->StartRun();
    EXPECT_NE(std::find(save->GetAcquiredVirelAbilities().begin(), save->GetAcquiredVirelAbilities().end(),
                        AbilityTypes::PowerShot),
              save->GetAcquiredVirelAbilities().end());
    // The first run and the start just above make two.
    EXPECT_EQ(save->GetTotalRunCount(), 2);
}

TEST_F(WholeRun, TheSameSeedPlaysTheSameRunAndLaterRunsEmptyEachBagBeforeRepeating) {
    MatchSeed::SetFixed(77);
    AddServices();
    // Gathers the scenes of the three runs by slot, in the order they came up, so the drawing of
    // one slot can be followed across runs.
    std::map<int, std::vector<std::string>> scenesBySlot;
    std::vector<std::vector<PlayedLevel>> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(PlayWholeRun());
        FinishAfterTheOutro();
        for (const PlayedLevel& level : runs.back()) {
            scenesBySlot[RunShuffler::GetBucketHash(level.chapter, level.level)].push_back(level.scene);
        }
    }
    for (const auto& [hash, scenes] : scenesBySlot) {
        // Takes the hash apart again: 205 is chapter 2, level 5.
        const RunBucket* bucket = run->Shuffler().GetBucket(hash / 100, hash % 100);
        ASSERT_NE(bucket, nullptr);
        const std::size_t n = bucket->BucketList.size();
        // Only complete rounds are checked. Three runs give a slot of two variants one full round
        // and one scene left over; a slot of four has no full round and is passed by.
        for (std::size_t start = 0; start + n <= scenes.size(); start += n) {
            const std::set<std::string> round(scenes.begin() + static_cast<long>(start),
                                              scenes.begin() + static_cast<long>(start + n));
            // A set drops duplicates, so it has n members only if the n scenes differ.
            EXPECT_EQ(round.size(), n) << "slot " << hash << ": every variant once before any repeats";
        }
    }

    // A second player with the same seed, from a fresh record, plays the same three runs.
    save->CreateNewSaveData(false);
    // A new record would begin in the tutorial. Setting chapter 1 makes the first run start in the
    // story, as it did for the first player.
    save->saveData()->RunShufflerData.ChapterIndex = 1;
    for (int i = 0; i < 3; ++i) {
        // The seed is not set again: the fixed seed together with a new record has to be enough to
        // repeat the three runs.
        EXPECT_EQ(PlayWholeRun(), runs[static_cast<std::size_t>(i)]) << "run " << i + 1;
        FinishAfterTheOutro();
    }
}

TEST_F(WholeRun, LosingAStoryMatchStillAwardsExperienceEndsTheRunAndMarksTheFirstLoss) {
    MatchSeed::SetFixed(5);
    AddServices();
    UseShippedRunWithoutRestFloors();
    run->StartRun();
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60));
    match = CurrentMatch();
    teams = kestrel::Service<TeamManager>::Instance();
    // With the heroine alone in the lineup, few knock-outs are needed to lose.
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(StartMatch());
    for (PawnHandler* mine : TeamOf(Team::Team1)) {
        ASSERT_TRUE(KnockOut(mine));
    }
    ASSERT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::MatchResults; }, 400));
    // Kept as a copy, so the checks do not depend on what the run manager does with its results
    // later.
    const MatchResults results = run->LatestMatchResults();
    EXPECT_FALSE(results.DidPlayerWin);
    // Compared as greater and not as an exact number, because this test is about a loss giving
    // something, not about how much.
    EXPECT_GT(results.VirelProgression.CurrentXP, results.VirelProgression.InitialXP);
    EXPECT_TRUE(save->CheckKeyword(RunManager::FirstLostKeyWord));
    // The run is over as soon as the loss is counted, before the results screen is left.
    EXPECT_FALSE(save->ActiveRunExists());
    EXPECT_TRUE(save->Lineup().empty());

    run->ExitRun();
    // Leaving after a loss leads to the RunLost state and not to another level.
    EXPECT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::RunLost; }, 120));
}

TEST_F(WholeRun, ResumingReloadsTheCursorsLevelAndJumpingNeedsAConfiguredMap) {
    MatchSeed::SetFixed(6);
    AddServices();
    run->StartRun();
    Frames(2);
    // A copy and not a reference: a reference would follow the record through the resume and
    // compare it with itself.
    const RunShufflerSave before = save->RunShuffleData();
    const std::string scene = run->CurrentMapSceneName;
    run->ContinueRunFromSave();
    Frames(2);
    EXPECT_EQ(run->CurrentMapSceneName, scene);
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, before.ChapterIndex);
    EXPECT_EQ(save->RunShuffleData().LevelIndex, before.LevelIndex);
    EXPECT_EQ(save->RunShuffleData().BucketIndex, before.BucketIndex);

    run->JumpToMap("NoSuchMap");
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Cannot jump to map NoSuchMap since it is not in the run shuffle config"));
    // A refused jump must leave the current scene in place, not just log the error.
    EXPECT_EQ(run->CurrentMapSceneName, scene);

    int chapter = 0;
    int level = 0;
    int bucket = 0;
    // The second variant is chosen on purpose: a jump that ignored the variant would land on the
    // first.
    const std::string target = run->Shuffler().Config().GetLevelBucketsForChapter(4).front().BucketList[1];
    // The position is looked up and not written as (4, 0), because the jump finds a scene by name
    // and the same scene may also stand in an earlier slot.
    ASSERT_TRUE(run->Shuffler().Config().TryGetChapterAndLevelIndex(target, chapter, level, bucket));
    run->JumpToMap(target);
    Frames(2);
    EXPECT_EQ(run->CurrentMapSceneName, target);
    EXPECT_EQ(run->CurrentChapterIndex(), chapter);
    EXPECT_EQ(run->CurrentLevelIndex(), level);
    EXPECT_TRUE(engine::SceneManager::IsSceneLoaded(RunManager::kMatchScene));
}

TEST_F(WholeRun, ANightmareRunStartsAtChapterThreeWithTheFirstTwoAllies) {
    MatchSeed::SetFixed(7);
    AddServices();
    run->StartNightmareRun();
    Frames(2);
    EXPECT_EQ(run->CurrentChapterIndex(), 3);
    EXPECT_EQ(run->CurrentLevelIndex(), 0);
    const std::vector<CharacterTypes>& allies = run->CharacterDefinitions()->AllAllies();
    ASSERT_GE(allies.size(), 2u);
    // Two allies are as many as the bosses of chapters 1 and 2 bring into a story run, and this
    // run begins after them.
    EXPECT_EQ(save->Roster(), (std::vector<CharacterTypes>{allies[0], allies[1]}));
    EXPECT_EQ(save->GetTotalRunCount(), 1);
    EXPECT_TRUE(save->IsNightmareRun());
    ASSERT_NE(save->GetNightmareData(), nullptr);
    for (CharacterTypes character : run->NightmareSettings().StartingCharacters) {
        // Hit points carry over between nightmare matches, so a character that started at 0 would
        // be out before its first match.
        EXPECT_GT(save->GetNightmareData()->GetCurrentHP(character), 0) << ToString(character);
    }
    for (CharacterTypes ally : {allies[0], allies[1]}) {
        EXPECT_GT(save->GetNightmareData()->GetCurrentHP(ally), 0) << "a joining ally starts with its level's hit points";
    }
    EXPECT_EQ(save->VirelAbility(), run->NightmareSettings().StartingAbilities.front());
    EXPECT_EQ(save->FurthestChapterReached(), 3);
}

TEST_F(WholeRun, TheTutorialsScriptedLossCompletesItAndItsOutroDoesNothingMore) {
    MatchSeed::SetFixed(8);
    // The services are added one by one here because the save service takes an argument, and with
    // false the run begins in chapter 0, as the checks after StartRun show.
    AddSaveService(false);
    AddRunService();
    auto* holder = engine::GameObject::Create("GameState");
    engine::DontDestroyOnLoad(holder);
    states = holder->AddComponent<GameStateManager>();
    AddAnalyticsService();
    run->StartRun();
    EXPECT_EQ(run->CurrentChapterIndex(), 0);
    EXPECT_EQ(run->CurrentMapSceneName, run->Shuffler().Config().GetAllTutorialScenes().front());
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60));
    match = CurrentMatch();
    teams = kestrel::Service<TeamManager>::Instance();
    ASSERT_TRUE(StartMatch());
    // This call alone completes the tutorial: it enters RunLost and moves the cursor to chapter 1,
    // level 0. It comes before the match is lost, so the loss below finds the work already done
    // and must add nothing.
    run->SetEndOfChapter0();
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost);
    EXPECT_TRUE(save->IsTutorialCompleted());
    EXPECT_EQ(run->CurrentChapterIndex(), 1);
    EXPECT_EQ(run->CurrentLevelIndex(), 0);
    bool outroComplete = false;
    match->OnOutroComplete.Add([&outroComplete] { outroComplete = true; });
    match->ForcePlayerLoseMatch();
    ASSERT_TRUE(RunUntil([&outroComplete] { return outroComplete; }, 400));
    // Further frames after the outro give a results screen that came late the time to appear,
    // which the next check would then catch.
    Frames(90);
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost) << "no results screen after the scripted loss";
    // The scripted loss is not the player's first real one, so the keyword stays free for that.
    EXPECT_FALSE(save->CheckKeyword(RunManager::FirstLostKeyWord));
    EXPECT_EQ(std::find(analyticsEvents.begin(), analyticsEvents.end(), "runStarted"), analyticsEvents.end())
        << "the tutorial is no run of its own";
    EXPECT_NE(std::find(analyticsEvents.begin(), analyticsEvents.end(), "tutorialFinish"), analyticsEvents.end());
}

TEST_F(WholeRun, AWonChallengeMarksItsKeywordAndRecruitsItsRewardCharacterOnce) {
    MatchSeed::SetFixed(9);
    AddServices();
    const auto& sets = run->ChallengeDefinitions().ChallengeSets;
    ASSERT_FALSE(sets.empty());
    const std::shared_ptr<ChallengeDefinition> challenge = sets[0].ChallengeList[0];
    // Without a reward character the recruiting checks below would have nothing to show.
    ASSERT_NE(challenge->RewardCharacter, CharacterTypes::None);
    // A copy taken before the challenge starts, to prove at the end that the story's place was not
    // touched.
    const RunShufflerSave cursor = save->RunShuffleData();
    run->StartChallengeLevel(challenge);
    EXPECT_TRUE(run->InChallengeFloor());
    EXPECT_EQ(run->CurrentMapSceneName, challenge->Scene);
    ASSERT_TRUE(PlayLoadedLevel() == Outcome::Won);
    ASSERT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::MatchResults; }, 300));
    const MatchResults results = run->LatestMatchResults();
    EXPECT_TRUE(results.DidPlayerWin);
    EXPECT_TRUE(results.DidRecruitChallengeCharacter);
    // A recruit is reported by its own flag and does not count as progress.
    EXPECT_FALSE(results.WasAnyProgressMade()) << "a challenge gives no experience";
    // The win is stored under the challenge's unlock key with a suffix, so changing the key of a
    // shipped challenge would lose track of wins already recorded.
    EXPECT_TRUE(save->CheckKeyword(challenge->UnlockKey + ChallengeDefinition::CHALLENGE_WON_SUFFIX));
    EXPECT_EQ(save->RecruitsFromChallenges(), (std::vector<CharacterTypes>{challenge->RewardCharacter}));
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, cursor.ChapterIndex) << "the story cursor stays";
    EXPECT_EQ(save->RunShuffleData().LevelIndex, cursor.LevelIndex);
}

TEST_F(WholeRun, AnIntroVideoLevelLoadsAloneAsASlideShowAndTheRunGoesOnFromIt) {
    MatchSeed::SetFixed(10);
    AddServices();
    // The scene is built empty, as this test is about how it is loaded and not what it shows. Its
    // name is noted on the next line for TearDown to unregister.
    engine::SceneManager::RegisterBuilder("Chapter1_IntroVideo", [](engine::Scene&) {});
    builtScenes.push_back("Chapter1_IntroVideo");
    UseRunConfig(R"({"chapter0SceneInfos": [{"Scene": "Level_OpenField"}],
                     "Chapter1": [{"BucketList": ["Chapter1_IntroVideo"]}, {"BucketList": ["Level_OpenField"]}]})");
    JournalStates();
    run->StartRun();
    EXPECT_TRUE(run->CurrentLevelIsIntroVideo());
    Frames(3);
    EXPECT_TRUE(engine::SceneManager::IsSceneLoaded("Chapter1_IntroVideo"));
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded(RunManager::kMatchScene)) << "a slide show is not a match";
    EXPECT_EQ(states->CurrentApplicationState(), State::SlideShow);
    // Comparing the whole journal also rules out a short visit to a match state on the way.
    EXPECT_EQ(statesEntered, (std::vector<State>{State::SlideShow})) << "from the loading state the run started in";

    // The slide show's end continues the run into a real match.
    run->ContinueRun();
    EXPECT_FALSE(run->CurrentLevelIsIntroVideo());
    // Playing the next level to a win shows that the slide show leaves a run that really works,
    // not just a new cursor.
    EXPECT_TRUE(PlayLoadedLevel() == Outcome::Won);
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded("Chapter1_IntroVideo"));
}

TEST_F(WholeRun, AWinThatSkipsItsOutroAwardsNothingAndBlinksStraightIntoTheNextLevel) {
    MatchSeed::SetFixed(11);
    AddServices();
    // A normal board with one field changed, so what differs from other wins can only come from
    // SkipWinOutro.
    BuildLevel("Level_SkipsOutro", {{"_levelAsset", "OpenField"}, {"SkipWinOutro", true}});
    UseRunConfig(R"({"chapter0SceneInfos": [{"Scene": "Level_OpenField"}],
                     "Chapter1": [{"BucketList": ["Level_SkipsOutro"]}, {"BucketList": ["Level_OpenField"]}]})");
    run->StartRun();
    // An ability is equipped so that a mastery step would be visible; without one the check for 0
    // further down would prove nothing.
    save->AcquireVirelAbility(AbilityTypes::PowerShot);
    ASSERT_TRUE(PlayLoadedLevel() == Outcome::Won);
    // Starts after the win, so the journal holds only what follows it.
    JournalStates();
    bool blinked = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Collected on every pass, because the blink is over by the time the next match is set
            // up and could not be seen afterwards.
            blinked = blinked || (kestrel::Service<TransitionManager>::IsValid() &&
                                  kestrel::Service<TransitionManager>::Instance()->IsTransitioning());
            return run->CurrentMapSceneName == "Level_OpenField" && CurrentMatch() != nullptr &&
                   CurrentMatch()->IsSetupFullyCompleted;
        },
        600))
        << "the next level follows without a results screen";
    EXPECT_TRUE(blinked) << "the interface's blink covers the change";
    EXPECT_FALSE(Entered(State::MatchResults));
    EXPECT_EQ(run->CurrentLevelIndex(), 1);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Virel), 0) << "no experience for a level that skips its outro";
    // Lu is checked besides the heroine, so that an award to an ally would be noticed as well.
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Lu), 0);
    unsigned current = 0;
    unsigned target = 0;
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(current, 0u) << "and no mastery step";
    EXPECT_TRUE(save->ActiveRunExists());
}

TEST_F(WholeRun, LosingOnTheLastLevelEndsTheRunAndStillLoadsTheRunOutroThroughTheScreenFade) {
    MatchSeed::SetFixed(12);
    AddServices();
    AddAnalyticsService();
    // A last level that can be lost: the shipped game ends on a scripted scene of catch.
    UseRunConfig(R"({"chapter0SceneInfos": [{"Scene": "Level_OpenField"}],
                     "Chapter1": [{"BucketList": ["Level_OpenField"]}],
                     "Chapter7": [{"BucketList": ["Level_StonePillars"]}, {"BucketList": ["Level_OpenField"]}]})");
    run->StartRun();
    Frames(2);
    const RunShuffleConfig& config = run->Shuffler().Config();
    // The last slot's scene also stands in earlier slots: put the cursor on the last slot itself.
    run->JumpToMap("Level_OpenField");
    // The jump above loads the scene; this call moves just the cursor to the last slot, level 1 of
    // chapter 7 here, which HasReachedEndOfGame reads.
    run->Shuffler().OnJumpToLevel(7, config.GetLevelCountForChapter(7) - 1, 0);
    ASSERT_TRUE(run->Shuffler().HasReachedEndOfGame());
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60));
    match = CurrentMatch();
    teams = kestrel::Service<TeamManager>::Instance();
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(StartMatch());
    // Starts once the match is running, so the check for MatchResults covers the whole way from
    // play to the outro.
    JournalStates();
    bool outroComplete = false;
    match->OnOutroComplete.Add([&outroComplete] { outroComplete = true; });
    for (PawnHandler* mine : TeamOf(Team::Team1)) {
        ASSERT_TRUE(KnockOut(mine));
    }
    ASSERT_TRUE(RunUntil([&outroComplete] { return outroComplete; }, 600));
    ASSERT_TRUE(kestrel::Service<UIFadeManager>::IsValid()) << "the match scene loads the interface and its fade";
    // Asked as soon as the match outro is complete. The wait below lets frames pass in which the
    // fade could end.
    EXPECT_TRUE(kestrel::Service<UIFadeManager>::Instance()->IsFading());
    EXPECT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded(RunManager::kRunOutroScene); }, 30))
        << "the fade's callback loads the outro at once, under the fading capture";
    EXPECT_FALSE(Entered(State::MatchResults));
    EXPECT_FALSE(save->ActiveRunExists()) << "the lost run is over";
    EXPECT_TRUE(save->CheckKeyword(RunManager::FirstLostKeyWord));
    EXPECT_GT(save->GetCharacterXP(CharacterTypes::Virel), 0) << "a loss still gives its experience";
    // The analytics event follows from reaching the end of the last level, even in defeat. The
    // game's own finished-game event and the mark in the record need a win, so the two must not be
    // tied together.
    EXPECT_EQ(std::count(analyticsEvents.begin(), analyticsEvents.end(), "finishedGame"), 1);
    EXPECT_EQ(finishedGame, 0) << "only completing the last level finishes the game";
    EXPECT_FALSE(save->GetPlayerFinishedGame());
}

} // namespace
