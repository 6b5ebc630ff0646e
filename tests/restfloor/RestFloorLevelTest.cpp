// The shipped rest floors played frame by frame with a finger on the screen: the dialogue tapped on, the
// gift popups answered, the exit pressed. The save record is what the gifts are drawn from and what a
// visit must leave untouched until its exit.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/io/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "game/LevelScripts/RestFloorLevelScript.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/MetaGame/SettingsTypes.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Narrative/NarrativeCanvas.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "game/UI/Popups/ChooseAbilityScreen.h"
#include "game/UI/Popups/ReceiveAbilityScreen.h"
#include "game/UI/Popups/ShortcutChoiceScreen.h"
#include "game/UI/Tutorial/TutorialPopupService.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using namespace virel;

// Looks a service up by asking IsValid before Instance, so a caller can poll for one that is
// absent, as happens while one level gives way to the next, and gets nullptr back.
template <typename T>
T* Live() {
    return kestrel::Service<T>::IsValid() ? kestrel::Service<T>::Instance() : nullptr;
}

// What a visit handed out, as the player saw it.
struct Gift {
    AbilityTypes ability = AbilityTypes::None;
    MemoriaTypes memoria = MemoriaTypes::None;
    friend bool operator==(const Gift&, const Gift&) = default;
    // Needed because gifts are collected in a std::set. The ability is compared first and the
    // memoria breaks the tie, so two gifts that both have AbilityTypes::None are still told apart
    // by their memoria.
    friend bool operator<(const Gift& a, const Gift& b) {
        return std::pair(a.ability, a.memoria) < std::pair(b.ability, b.memoria);
    }
};

// Fixture for a floor played through the interface. A test sets the cursor and seed with StandAt,
// loads the floor, waits for a popup while the dialogue is tapped on, answers it by touch and
// calls Leave. The harness supplies match, teams and save; a test may load the floor several
// times, and the save record carries over between those loads.
class RestFloor : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        AddRunService();
        // Built after the harness and its services, and reset before the harness is torn down.
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        // The simulated touchscreen goes first, while the harness still stands. Left to the
        // member's own destructor, it would outlive MatchHarness::TearDown.
        sim.reset();
        MatchHarness::TearDown();
    }

    // The run's cursor on a story slot of the chapter, and a record whose random state is the seed's.
    void StandAt(int chapter, int level, int seed) {
        // Cursor, random state and lineup are all written before the floor is loaded. Calling this
        // again with the same seed puts the record back to the same random state, but clears
        // neither the seen nor the acquired lists.
        save->saveData()->RunShufflerData.ChapterIndex = chapter;
        save->saveData()->RunShufflerData.LevelIndex = level;
        save->DeterministicRNGState() = DeterministicRNG::CreateRandomState(seed);
        save->Lineup() = {CharacterTypes::Virel};
    }

    bool LoadFloor(const std::string& sceneName = "Level_RestFloor") { return LoadFloorWith(nullptr, sceneName); }
    // The shipped floor with its script's fields changed first.
    bool LoadFloorWith(const std::function<void(engine::Json&)>& patch, const std::string& sceneName = "Level_RestFloor") {
        // Rebuilds the shipped scene for the harness. The fields of the object named "Level" go to
        // LoadMatch, and the other objects go into extraLevelObjects. A scene that can't be read,
        // a failed match load or a missing script gives false, so a test that asserts the result
        // may use Script() without a check.
        std::optional<engine::Json> scene = engine::Resources::LoadJson("scenes/" + sceneName);
        if (!scene) {
            return false;
        }
        engine::Json levelFields;
        // Starts from an empty array on each load; otherwise a second visit in the same test would
        // bring along the objects of the first.
        extraLevelObjects = engine::Json::array();
        for (const engine::Json& object : (*scene)["objects"]) {
            if (object.value("name", "") == "Level") {
                levelFields = object["components"][0]["fields"];
            } else {
                extraLevelObjects.push_back(object);
                if (patch && object.value("name", "") == "LevelScript") {
                    // The patch works on the copy just pushed, not on the scene being iterated,
                    // and sees only the first component's fields of "LevelScript". The fields of
                    // "Level" are out of its reach.
                    patch(extraLevelObjects.back()["components"][0]["fields"]);
                }
            }
        }
        // Drops the pointer from an earlier visit, so it can't be mistaken for the manager of the
        // floor about to load.
        match = nullptr;
        if (!LoadMatch(levelFields)) {
            return false;
        }
        Frames(2);
        return Script() != nullptr;
    }

    static RestFloorLevelScript* Script() {
        engine::GameObject* object = engine::GameObject::Find("LevelScript");
        // Looked up afresh on each call because a reload replaces the object. It returns nullptr
        // when there is no such object or it lacks the script.
        return object ? object->GetComponent<RestFloorLevelScript>() : nullptr;
    }
    static MatchHudCanvas* Hud() {
        CanvasManager* canvases = Live<CanvasManager>();
        // The dynamic_cast also turns a missing canvas or one of another type into nullptr, which
        // Leave checks for.
        return canvases ? dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
    }

    void TapAt(glm::vec2 at) {
        // Press and release fall on separate frames, so the interface gets a frame to handle each
        // of them. A tap therefore costs two frames, which matters wherever frames are counted.
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    void Tap(engine::Component* element) {
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (100, 200) and
        // (300, 260) give (200, 230). The world position is used directly as the touch position,
        // and the element must have a RectTransform.
        TapAt(glm::vec2(corners[0] + corners[2]) * 0.5f);
    }
    static bool Shown(engine::Component* element) {
        // activeInHierarchy also covers the parents, so a button under a hidden panel counts as
        // not shown. A null element counts as not shown too.
        return element != nullptr && element->gameObject()->activeInHierarchy();
    }

    // Frames until the predicate holds, tapping each dialogue line on once it is fully shown.
    bool TalkUntil(const std::function<bool()>& predicate, int maxFrames = 3000) {
        // The limit counts rounds, not frames: a round that taps takes two frames, so 3000 rounds
        // can last up to 6000 frames. The predicate is asked before anything is tapped, so a
        // condition that already holds returns at once without moving the game on.
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (predicate()) {
                return true;
            }
            CanvasManager* canvases = Live<CanvasManager>();
            // Dialogue is tapped only while the narrative canvas is the current screen. The
            // comparison with NarrativeCanvas() is also what the static_cast below relies on.
            if (canvases != nullptr && canvases->CurrentScreenCanvas() != nullptr &&
                canvases->CurrentScreenCanvas() == canvases->NarrativeCanvas()) {
                auto* dialogue = static_cast<NarrativeCanvas*>(canvases->NarrativeCanvas());
                // A line still being revealed isn't tapped; the loop falls through to a plain
                // frame and looks again.
                if (dialogue->ActiveDialogueBox() != nullptr && dialogue->ActiveDialogueBox()->IsAllTextRevealed()) {
                    TapAt(glm::vec2(640.0f, 360.0f));
                    continue;
                }
            }
            // Tutorial notices are answered here too, so callers waiting for something else need
            // not know about them. The open state alone isn't enough: the OK button must be
            // visible before it is tapped.
            if (auto* notice = Live<TutorialPopupService>(); notice != nullptr &&
                notice->CurrentState() == TutorialPopupService::State::Open && Shown(notice->OkButton())) {
                Tap(notice->OkButton());
                continue;
            }
            Frames(1);
        }
        // Asked once more because the last round's frame or tap may just have fulfilled it.
        return predicate();
    }

    template <typename T>
    T* WaitForPopup() {
        T* popup = nullptr;
        // The predicate stores what it finds, so the pointer comes out of the same search that
        // ended the wait. It stays nullptr when the rounds run out, and callers have to check for
        // that.
        TalkUntil([&] { return (popup = eng().FindObjectOfType<T>()) != nullptr; });
        return popup;
    }

    // Presses the received popup's close button and then the HUD's exit, once it shows.
    bool AcceptGiftAndLeave() {
        auto* popup = WaitForPopup<ReceiveAbilityScreen>();
        if (popup == nullptr || popup->CloseButton() == nullptr) {
            return false;
        }
        Tap(popup->CloseButton());
        return Leave();
    }
    bool Leave() {
        MatchHudCanvas* hud = Hud();
        // The exit button is hidden until the floor has run its course, so the dialogue is tapped
        // on until it shows. Without a HUD, or if the button stays away, the visit counts as
        // failed.
        if (hud == nullptr || !TalkUntil([&] { return Shown(hud->ExitRestFloorButton()); })) {
            return false;
        }
        // A notice may come up with the exit (the shortcut's); it is answered and the exit pressed again.
        for (int press = 0; press < 5; ++press) {
            // Each press gets 120 rounds to conclude the match, and TalkUntil answers a notice
            // that comes up in that time. Running out of presses isn't reported here; the wait
            // below then decides the result.
            Tap(hud->ExitRestFloorButton());
            if (TalkUntil([this] { return match->CurrentState() == MatchManager::State::Concluded; }, 120)) {
                break;
            }
        }
        // The won outro tells its last lines and awards the gift; in a run the next level may follow at once.
        return TalkUntil([this] {
            MatchManager* live = Live<MatchManager>();
            // A different manager, or none at all, means the run has already moved on. Otherwise
            // the same match must be concluded and its outro finished, since the gift is awarded
            // during the outro and tests read the save right after this returns.
            return live != match ||
                   (live->CurrentState() == MatchManager::State::Concluded && !live->RunningOutroRoutine);
        });
    }

    // One visit from set-up to the gift's popup; the gift is read back after the popup is closed.
    Gift VisitAndReadGift(bool leave) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return a Gift. A missing popup therefore gives an empty gift, with both
        // members None.
        EXPECT_TRUE(LoadFloor());
        auto* popup = WaitForPopup<ReceiveAbilityScreen>();
        EXPECT_NE(popup, nullptr) << "a gift is shown";
        if (popup == nullptr) {
            return {};
        }
        Tap(popup->CloseButton());
        // Read from the script before leaving, as the exit may bring in another level and with it
        // another script.
        Gift gift{Script()->AbilityToGive(), Script()->MemoriaToGive()};
        if (leave) {
            EXPECT_TRUE(Leave());
        }
        return gift;
    }

    // A save record as the disk holds it, read back as a restarted game reads it.
    void RestartWithRecord(const SaveData& record) {
        // The text is taken before anything is overwritten, which matters because a test passes in
        // the very record that is replaced below. Reading into a fresh SaveData means only what
        // the text holds can come back.
        const std::string stored = record.ToJson();
        SaveData reread;
        // Inside a helper this ends the helper, not the calling test, and the save then keeps its
        // old contents.
        ASSERT_TRUE(reread.ReadJsonOver(stored));
        *save->saveData() = reread;
    }

    std::optional<engine::InputSimulator> sim;
};

// Each seed is visited twice: first without leaving, then from the same record through to the
// exit. The first visit must leave the record's random state alone, and the second must repeat the
// gift and write the advanced state back.
TEST_F(RestFloor, TheGiftFollowsTheSavedRandomStateAndTheStateMovesOnlyOnExit) {
    std::set<Gift> gifts;
    for (int seed : {3, 17, 101, 4242, 90001}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StandAt(2, 1, seed);
        // The visit that ended the previous seed went through the exit and marked its gift as
        // seen, so both lists are emptied for the next seed.
        save->saveData()->AbilitiesSeen.clear();
        save->saveData()->SeenMemoria.clear();
        const RandomGeneratorState before = save->DeterministicRNGState();
        const Gift first = VisitAndReadGift(false);
        EXPECT_EQ(save->DeterministicRNGState(), before) << "nothing is written before the exit";
        EXPECT_NE(Script()->RNGStateCache(), before) << "the draws advance the floor's copy";

        // The same record on a fresh floor draws the same gift.
        save->DeterministicRNGState() = before;
        const Gift again = VisitAndReadGift(true);
        EXPECT_EQ(again, first);
        EXPECT_EQ(save->DeterministicRNGState(), Script()->RNGStateCache()) << "the exit writes the advanced state back";
        EXPECT_NE(save->DeterministicRNGState(), before);
        gifts.insert(first);
    }
    // Five seeds need to give only two different gifts between them; some seeds may agree, so the
    // test doesn't ask for five.
    EXPECT_GT(gifts.size(), 1u) << "different saved states give different gifts";
}

TEST_F(RestFloor, AFloorLeftBeforeItsExitLeavesNoTraceAndGivesTheSameGiftAfterARestart) {
    StandAt(3, 1, 777);
    // A full copy of the record, not a reference, so later changes to the save show up as
    // differences.
    const SaveData stored = *save->saveData();
    const Gift shown = VisitAndReadGift(false);
    // Without this, two empty gifts would compare equal further down and the test would prove
    // nothing.
    ASSERT_TRUE(shown.ability != AbilityTypes::None || shown.memoria != MemoriaTypes::None);

    // The game is quit while the floor waits for its exit; the record on disk is what it was.
    EXPECT_EQ(save->DeterministicRNGState(), stored.RNGState);
    EXPECT_EQ(save->saveData()->AbilitiesSeen, stored.AbilitiesSeen);
    EXPECT_EQ(save->saveData()->SeenMemoria, stored.SeenMemoria);
    EXPECT_EQ(save->saveData()->AcquiredVirelAbilities, stored.AcquiredVirelAbilities);
    EXPECT_EQ(save->saveData()->AcquiredVirelMemoria, stored.AcquiredVirelMemoria);
    // Hands over the record as the unfinished visit left it, not the earlier copy. Anything that
    // visit had written would be carried into the next one and could change its draws.
    RestartWithRecord(*save->saveData());

    const Gift resumed = VisitAndReadGift(true);
    EXPECT_EQ(resumed, shown) << "the same draws again";
    // A gift is either an ability or a memoria, and the seed decides which, so the award is looked
    // for in the lists of the kind that was drawn.
    if (shown.ability != AbilityTypes::None) {
        EXPECT_NE(std::find(save->GetAcquiredVirelAbilities().begin(), save->GetAcquiredVirelAbilities().end(), shown.ability),
                  save->GetAcquiredVirelAbilities().end())
            << "the won outro awards the gift";
        EXPECT_NE(std::find(save->AbilitiesSeen().begin(), save->AbilitiesSeen().end(), shown.ability), save->AbilitiesSeen().end());
    } else {
        EXPECT_NE(std::find(save->GetAcquiredVirelMemoria().begin(), save->GetAcquiredVirelMemoria().end(), shown.memoria),
                  save->GetAcquiredVirelMemoria().end());
        EXPECT_NE(std::find(save->GetSeenVirelMemoria().begin(), save->GetSeenVirelMemoria().end(), shown.memoria),
                  save->GetSeenVirelMemoria().end());
    }
}

TEST_F(RestFloor, ChapterOneOffersTwoDifferentAbilitiesAndTheTappedOneIsEquippedAndAwarded) {
    StandAt(1, 1, 55);
    ASSERT_TRUE(LoadFloor());
    auto* choice = WaitForPopup<ChooseAbilityScreen>();
    ASSERT_NE(choice, nullptr);
    // Copied before a choice is made, in the order offered: the popup's options count from 1, so
    // option 2 is offered[1].
    const std::vector<AbilityTypes> offered = Script()->AbilitiesSeenInRestFloor();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered[0], offered[1]);
    EXPECT_FALSE(choice->NextButton()->interactable()) << "no way on before a choice";

    // Takes the second option, so code that simply hands over the first offer would fail.
    Tap(choice->OptionButton(2));
    Tap(choice->NextButton());
    ASSERT_TRUE(Leave());
    const AbilityTypes chosen = offered[1];
    PawnHandler* virel = teams->GetCharacterWithTypeAndTeam(CharacterTypes::Virel, Team::Team1);
    ASSERT_NE(virel, nullptr);
    EXPECT_EQ(virel->GetAbilityType(), chosen) << "the heroine holds the chosen ability";
    // Comparing the whole list also proves that the rejected ability was not awarded alongside the
    // chosen one.
    EXPECT_EQ(save->GetAcquiredVirelAbilities(), std::vector<AbilityTypes>{chosen});
    for (AbilityTypes shown : offered) {
        EXPECT_NE(std::find(save->AbilitiesSeen().begin(), save->AbilitiesSeen().end(), shown), save->AbilitiesSeen().end())
            << "both offers count as seen";
    }
}

TEST_F(RestFloor, VisitsOfOneSlotWalkThroughTheDialoguePacksAndWrapAndTheSensitivePackRestartsThem) {
    // Called once, outside the loop, because the five visits have to share one dialogue record for
    // chapter 2, level 1.
    StandAt(2, 1, 12);
    struct Visit {
        bool sensitive;
        int storedIndex;
        const char* intro;
    };
    // The shipped floor has two packs; the sensitive one is the alternative line's and is stored as -1.
    const std::vector<Visit> visits = {{false, 0, "rf_a_i"}, {false, 1, "rf_b_i"}, {false, 0, "rf_a_i"},
                                       {true, -1, "rf_sensitive_i"}, {false, 0, "rf_a_i"}};
    for (std::size_t i = 0; i < visits.size(); ++i) {
        SCOPED_TRACE("visit " + std::to_string(i + 1));
        // Set before the load, because the pack is already chosen by the time LoadFloorWith
        // returns.
        SettingsPref::SetZorDialogueOption(visits[i].sensitive ? ZorDialogueOptions::UseAlternativeZorLine
                                                                : ZorDialogueOptions::UseOriginalZorLine);
        ASSERT_TRUE(LoadFloorWith([](engine::Json& fields) {
            // Replaces the whole field with one that holds just an intro. The patch is applied on
            // each visit, so the setting alone decides whether the sensitive pack is used.
            fields["_sensitiveDialog"] = {{"_crystalVirel_intro", "rf_sensitive_i"}};
        }));
        EXPECT_EQ(Script()->SelectedDialog()._crystalVirel_intro.value_or(""), visits[i].intro);
        auto* popup = WaitForPopup<ReceiveAbilityScreen>();
        ASSERT_NE(popup, nullptr);
        Tap(popup->CloseButton());
        ASSERT_TRUE(Leave());
        SaveData::LevelDialogData record;
        ASSERT_TRUE(save->GetLevelDialogData(2, 1, record));
        // Read after the exit, once the visit has left its index in the save.
        EXPECT_EQ(record.Index, visits[i].storedIndex);
    }
    // The preference is set through a static call and isn't part of the fixture, so it is put back
    // for the tests that follow.
    SettingsPref::SetZorDialogueOption(ZorDialogueOptions::NotSeenZorDialogueOptions);
}

TEST_F(RestFloor, AnAllyRecruitedInAChallengeOfThisChapterVisitsAfterTheGiftAndJoinsTheRoster) {
    // Jayce is won in a challenge and joins the story in chapter two; Charlie only in chapter three.
    StandAt(2, 1, 21);
    // Charlie stands first in the list, so Jayce's visit can't come from simply taking the first
    // recruit.
    save->RecruitsFromChallenges() = {CharacterTypes::Charlie, CharacterTypes::Jayce};
    ASSERT_TRUE(LoadFloor());
    auto* popup = WaitForPopup<ReceiveAbilityScreen>();
    ASSERT_NE(popup, nullptr);
    Tap(popup->CloseButton());
    bool seenOnTheBoard = false;
    virel::AllyRecruitScreen* recruit = nullptr;
    ASSERT_TRUE(TalkUntil([&] {
        // Remembered as soon as it is seen, because the ally has left the board again by the time
        // the popup appears. A check after the wait would come too late.
        seenOnTheBoard = seenOnTheBoard || teams->GetCharacterWithTypeAndTeam(CharacterTypes::Jayce, Team::Team1) != nullptr;
        return (recruit = eng().FindObjectOfType<virel::AllyRecruitScreen>()) != nullptr;
    })) << "the recruit popup follows the visit";
    EXPECT_TRUE(seenOnTheBoard) << "the ally walks onto the floor first";
    EXPECT_EQ(teams->GetCharacterWithTypeAndTeam(CharacterTypes::Jayce, Team::Team1), nullptr) << "and leaves again";
    EXPECT_TRUE(save->Roster().empty()) << "joins only once the popup is closed";
    // Closed by calling its handler instead of by a tap. The roster was still empty just before,
    // so joining has to follow from this.
    recruit->OnCloseButtonClicked();
    ASSERT_TRUE(Leave());
    // Comparing the whole roster also shows that Charlie has not joined.
    EXPECT_EQ(save->Roster(), std::vector<CharacterTypes>{CharacterTypes::Jayce});
}

TEST_F(RestFloor, WithNothingLeftToGiveTheErrorIsLoggedAndTheExitStillOpens) {
    StandAt(2, 1, 9);
    // Created before the floor loads, so errors from loading onwards are recorded.
    LogRecorder log;
    ASSERT_TRUE(LoadFloor());
    // Everything already acquired (the pools are drawn after the opening dialogue): empty pools, never indexed.
    for (AbilityTypes ability : teams->AbilityDefinitions()->GetAllAbilitiesInGame()) {
        // Entered in both the current and the ever-acquired list, so that neither leaves an
        // ability to draw. The memoria below are treated the same way.
        save->GetAcquiredVirelAbilities().push_back(ability);
        save->AbilitiesEverAcquired().push_back(ability);
    }
    // The memoria to exhaust are the starting ones plus those unlocked in the save. The list is a
    // local copy, so adding the unlocked ones doesn't touch the definitions.
    std::vector<MemoriaTypes> memoria = teams->MemoriaDefinitions()->VirelStartingMemoria();
    memoria.insert(memoria.end(), save->UnlockedVirelMemoria().begin(), save->UnlockedVirelMemoria().end());
    for (MemoriaTypes type : memoria) {
        save->GetAcquiredVirelMemoria().push_back(type);
        save->MemoriaEverAcquired().push_back(type);
    }
    // No popup is waited for, since none should come. Leave taps the dialogue on until the exit
    // shows.
    ASSERT_TRUE(Leave());
    EXPECT_EQ(eng().FindObjectOfType<ReceiveAbilityScreen>(), nullptr);
    EXPECT_TRUE(AnyContains(log.errors(), "Couldn't find ability or memoria to award."));
    // The loop above entered each ability once, so one more award would make the list longer than
    // the number of abilities in the game.
    EXPECT_TRUE(save->GetAcquiredVirelAbilities().size() == teams->AbilityDefinitions()->GetAllAbilitiesInGame().size())
        << "nothing more was awarded";
}

TEST_F(RestFloor, TheDummyComesBackOnTheNextFreeTileAfterEachKnockOut) {
    StandAt(2, 1, 5);
    ASSERT_TRUE(LoadFloor());
    auto* popup = WaitForPopup<ReceiveAbilityScreen>();
    ASSERT_NE(popup, nullptr);
    Tap(popup->CloseButton());
    // Waits until the gift is dealt with and the exit is open, so the knock-outs happen while the
    // floor is waiting to be left.
    ASSERT_TRUE(TalkUntil([&] { return Shown(Hud()->ExitRestFloorButton()); }));
    // The shipped tiles, in order: the level's own dummy stands on the first.
    const std::vector<TilePos> expected = {{4, 6}, {2, 5}, {5, 5}, {3, 6}, {4, 6}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("dummy " + std::to_string(i));
        // Fetched anew each round, because a knock-out puts another pawn in the dummy's place.
        PawnHandler* dummy = Script()->DummyPawn();
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->MapPos(), expected[i]);
        EXPECT_EQ(TeamOf(Team::Team2).size(), 1u) << "one dummy at a time";
        ASSERT_TRUE(KnockOut(dummy));
        // Gives the replacement two frames to appear before the next round looks at it.
        Frames(2);
        EXPECT_NE(match->CurrentState(), MatchManager::State::Concluded) << "knocking the dummy out does not end the floor";
    }
    // The fifth dummy has been knocked out as well by now, and the floor must still be able to end
    // through its exit.
    ASSERT_TRUE(Leave());
}

// The shipped run, from the cursor of a player who has just finished the tutorial.
class RestFloorInTheRun : public RestFloor {
protected:
    void SetUp() override {
        RestFloor::SetUp();
        auto* holder = engine::GameObject::Create("GameState");
        // The run loads scene after scene, and the holder has to survive each load.
        engine::DontDestroyOnLoad(holder);
        holder->AddComponent<GameStateManager>();
    }
    MatchManager* CurrentMatch() const { return Live<MatchManager>(); }
    // The run's next level loaded and set up: the cursor's scene name, or "" when none came.
    std::string ContinueToNextLevel() {
        run->ContinueRun();
        match = nullptr;
        // A frame passes before polling, since a manager left from the previous level would
        // already report its set-up as completed.
        Frames(1);
        if (!RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 300)) {
            return "";
        }
        // Both cached pointers are renewed together. Leave compares the live manager with match to
        // notice a level change, so a stale one would make it return too early.
        match = CurrentMatch();
        teams = Live<TeamManager>();
        return run->CurrentMapSceneName;
    }
};

// Plays the shortcut floor for a player who has not gone past chapter one, one who declines the
// shortcut for the buff, and one who takes it. The first two must go on to the next slot, the last
// to chapter 3, level 0.
TEST_F(RestFloorInTheRun, ChapterOnesShortcutFloorLeadsToTheChaptersBossOrTheFurthestChapter) {
    struct Case {
        int furthestChapter;
        bool takeShortcut;
        int chapterAfter;
        int levelAfter;  // -1: the slot after the floor
    };
    for (const Case& c : {Case{1, false, 1, -1}, Case{3, false, 1, -1}, Case{3, true, 3, 0}}) {
        SCOPED_TRACE("furthest chapter " + std::to_string(c.furthestChapter) + (c.takeShortcut ? ", shortcut" : ", buff"));
        // A new record for each case, so abilities, keywords and the cursor of the case before
        // can't leak in.
        save->CreateNewSaveData(false);
        save->SetTutorialComplete();
        save->SetFurthestChapterReached(c.furthestChapter);
        save->Lineup() = {CharacterTypes::Virel};
        int chapter = -1, level = -1, bucket = -1;
        // The slot is looked up in the run's configuration instead of being written down here, so
        // the test still holds if the floor moves within chapter one.
        ASSERT_TRUE(run->Shuffler().Config().TryGetChapterAndLevelIndex("Level_RestFloor_Shortcut", chapter, level, bucket));
        ASSERT_EQ(chapter, 1);
        ASSERT_GT(level, 0) << "a fight before it";
        // Placed one slot early because continuing the run moves the cursor on by one. With the
        // floor at slot 5 this writes 4; at slot 0 it would write -1, hence the check above.
        save->RunShuffleData().LevelIndex = level - 1;
        ASSERT_EQ(ContinueToNextLevel(), "Level_RestFloor_Shortcut");
        ASSERT_EQ(run->CurrentLevelIndex(), level);

        auto* choice = WaitForPopup<ChooseAbilityScreen>();
        ASSERT_NE(choice, nullptr);
        Tap(choice->OptionButton(1));
        Tap(choice->NextButton());
        if (c.furthestChapter > 1) {
            auto* shortcut = WaitForPopup<ShortcutChoiceScreen>();
            ASSERT_NE(shortcut, nullptr) << "a player who went further is offered the shortcut";
            Tap(c.takeShortcut ? shortcut->TakeShortcutButton() : shortcut->TakeBuffButton());
            Tap(shortcut->NextButton());
            if (!c.takeShortcut) {
                auto* buff = WaitForPopup<ReceiveAbilityScreen>();
                ASSERT_NE(buff, nullptr) << "the buff hands over the pre-rolled memoria";
                Tap(buff->CloseButton());
            }
        } else {
            // Gives an unwanted popup some frames to appear; looking straight away could miss it.
            Frames(30);
            EXPECT_EQ(eng().FindObjectOfType<ShortcutChoiceScreen>(), nullptr) << "no shortcut before chapter two was reached";
        }
        ASSERT_TRUE(Leave());
        EXPECT_EQ(save->CheckKeyword(RestFloorLevelScript::ShortcutUsedKeyword), c.takeShortcut)
            << "the first shortcut notice is answered with OK and remembered";
        // With the floor at slot 5, -1 gives slot 6, while the shortcut's 0 is taken as it stands
        // and gives the first slot of chapter 3.
        const int expectedLevel = c.levelAfter >= 0 ? c.levelAfter : level + 1;
        if (c.levelAfter < 0) {
            EXPECT_EQ(run->Shuffler().Config().GetLevelBucketsForChapter(1)[static_cast<std::size_t>(level + 1)].BucketList,
                      std::vector<std::string>{"Level_Boss_Sun"})
                << "the chapter's boss follows its rest";
        }
        // Leave can return as soon as the outro is done, before the cursor has moved, so the new
        // position is waited for.
        ASSERT_TRUE(RunUntil([&] { return run->CurrentChapterIndex() == c.chapterAfter && run->CurrentLevelIndex() == expectedLevel; }, 600))
            << "now at " << run->CurrentChapterIndex() << "." << run->CurrentLevelIndex();
        EXPECT_EQ(save->GetAcquiredVirelAbilities().size(), 1u) << "the chosen ability is the heroine's";
        auto* transitions = Live<TransitionManager>();
        // Lets the transition finish before the next case replaces the save and continues the run.
        ASSERT_TRUE(RunUntil([&] { return transitions == nullptr || !transitions->IsTransitioning(); }, 600));
    }
}

} // namespace
} // namespace vtest
