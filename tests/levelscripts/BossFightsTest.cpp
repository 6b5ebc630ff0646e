// The story boss fights and the challenge boss played through their waves:
// knock-outs bring new waves behind a blink, the last one plays the confession
// and wins the match, and a resumed or reset fight goes on from its wave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BossFightSupport.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/LevelScripts/PawnHUDSwitch.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/Text.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/UI/Narrative/DialogueBox.h"
#include "game/UI/Narrative/NarrativeCanvas.h"

namespace {

using namespace bosstest;
using virel::TilePos;
using virel::VirelInput;

// The expectations for one scene, shared by the parameterised suites below. The wave lists hold
// the whole of Team2 in the order `TeamOf` gives it, because they are compared as vectors: the
// same pawns in another order would not match.
struct FightCase {
    const char* scene;
    CharacterTypes boss;
    CharacterTypes recruit;  // None: nobody joins
    std::vector<CharacterTypes> wave2;
    std::vector<CharacterTypes> wave3;  // empty: a fight of two waves
    // googletest finds this friend by argument-dependent lookup and prints the scene name for a
    // parameter instead of its raw bytes.
    friend void PrintTo(const FightCase& c, std::ostream* os) { *os << c.scene; }
};

// One entry per fight. The scene string is both the file to load and the test's name suffix, so it
// must be unique and hold only letters, digits and underscores. Sun has to stay first, because
// `OtherFights` drops the first entry.
std::vector<FightCase> StoryFights() {
    using C = CharacterTypes;
    return {
        {"Level_Boss_Sun", C::SunBoss, C::Sun, {C::SunBoss, C::KidForest}, {C::SunBoss, C::KidForestSprinter, C::KidForest}},
        {"Level_Boss_Zor", C::ZorBoss, C::Zor, {C::ZorBoss, C::KidStreet}, {C::ZorBoss, C::KidStreetBruiser, C::KidStreet}},
        {"Level_Boss_Nila", C::NilaBoss, C::Nila, {C::NilaBoss, C::KidStreet}, {C::NilaBoss, C::KidStreetBruiser, C::KidStreet}},
        {"Level_Boss_MissK", C::MissKowalski, C::MissKowalski, {C::MissKowalski, C::KidStreet},
         {C::MissKowalski, C::KidStreetBruiser, C::KidStreet}},
        {"Level_Boss_James", C::JamesBoss, C::James, {C::JamesBoss, C::KidStreet}, {C::JamesBoss, C::KidStreetBruiser, C::KidStreet}},
        {"Level_Boss_Lu", C::LuBoss, C::Lu, {C::LuBoss}, {}},
        {"Level_ChallengeBoss_Street", C::BigShotStreet, C::None, {C::BigShotStreet, C::KidStreet},
         {C::BigShotStreet, C::KidStreet, C::KidStreetBruiser}},
    };
}

// Runs the whole fight from a fresh start, once for each entry of `StoryFights`.
class BossFight : public BossScene, public ::testing::WithParamInterface<FightCase> {
protected:
    // Knocks out the wave's boss and runs until the next wave stands and the talk after it is over.
    void BeatWave(const std::vector<CharacterTypes>& nextWave, int nextWaveIndex) {
        // The script object stays the same across waves, so this pointer is kept. The boss is
        // replaced in each wave and has to be asked for again.
        BossLevelScript* script = Script();
        PawnHandler* boss = script->Boss();
        ASSERT_NE(boss, nullptr);
        ASSERT_TRUE(KnockOut(boss));
        Frames(3);
        EXPECT_FALSE(Concluded()) << "a wave's boss does not end the match";
        // The old team must be gone and the new one complete before the vectors are equal, so a
        // half-spawned wave keeps the wait going.
        ASSERT_TRUE(RunUntil([&] { return Team2Types() == nextWave; }, 900)) << "the next wave appears";
        // The boss has the same character type in each wave, so only a different pointer shows
        // that a new pawn was made. The old pointer is compared here, not dereferenced.
        EXPECT_NE(script->Boss(), boss) << "a fresh boss";
        EXPECT_EQ(script->Boss()->CharacterType, GetParam().boss);
        EXPECT_EQ(FirstOf(Team::Team1)->AP(), FirstOf(Team::Team1)->MaxAP());
        // Even parts are waves waiting for their boss, odd parts the talk before them: after the
        // first knock-out the index passes 1 and rests at 2, after the second it passes 3 and
        // rests at 4. The index alone is not enough, as the test goes on to act as the player and
        // needs input back as well.
        ASSERT_TRUE(RunUntil([&] { return script->CurrentRoutineIndex() == nextWaveIndex && !VirelInput::ShouldDisableInput(); },
                             1800))
            << "the talk after the wave ends and gives input back";
        EXPECT_TRUE(virel::PawnHUDSwitch::AllPawnHUDsActive());
    }
};

// Follows one fight through `BeatWave` for each wave but the last, then through confession, win,
// recruitment and outro in that order. Lu's fight has an empty `wave3`, so its second boss is
// already the last one.
TEST_P(BossFight, EveryWaveEndsWithItsBossAndTheLastWithTheConfessionAndAWin) {
    const FightCase& c = GetParam();
    // Created before the scene loads so that errors logged while loading count too.
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene(c.scene));
    ASSERT_TRUE(StartMatch());
    BossLevelScript* script = Script();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->Boss(), nullptr);
    EXPECT_EQ(script->Boss()->CharacterType, c.boss);
    PawnHandler* heroine = FirstOf(Team::Team1);
    // Empties the heroine's action points so that the refill checked in `BeatWave` can be seen.
    // With full points from the start, that check would pass without any refill.
    heroine->SetAP(0);
    // Counted before the first knock-out, as the tile expected after it is measured against the
    // scene's own number.
    const int healing = HealingTiles();

    BeatWave(c.wave2, 2);
    EXPECT_EQ(HealingTiles(), healing + 1);
    if (!c.wave3.empty()) {
        BeatWave(c.wave3, 4);
    }

    PawnHandler* last = script->Boss();
    // From here the match must stay open for at least 30 frames and then end by itself: the
    // confession comes between the last boss's fall and the win.
    last->SetHP(0);
    Frames(30);
    EXPECT_FALSE(Concluded()) << "the confession plays before the win";
    ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 2400));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    ASSERT_TRUE(RunUntil([&] { return !VirelInput::ShouldDisableInput(); }, 60));
    if (c.recruit != CharacterTypes::None) {
        // The popup has to be closed before the wait for the outro's last event, since nobody else
        // in this test would press its button.
        ASSERT_TRUE(CloseRecruitPopup()) << "the recruit is offered";
    }
    ASSERT_TRUE(RunUntil([&] { return events.back() == "OutroComplete"; }, 1200));
    const std::vector<CharacterTypes>& roster = save->Roster();
    if (c.recruit != CharacterTypes::None) {
        EXPECT_NE(std::find(roster.begin(), roster.end(), c.recruit), roster.end()) << "the recruit joins";
    } else {
        // The save made for the test fills the lineup and not the roster, so a fight without a
        // recruit must leave the roster empty.
        EXPECT_TRUE(roster.empty());
    }
    // Comparing with an empty vector, rather than asking for a size of zero, makes a failure print
    // the logged messages.
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

// Names each test after its scene, so a single fight can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Fights, BossFight, ::testing::ValuesIn(StoryFights()),
                         [](const ::testing::TestParamInfo<FightCase>& info) { return std::string(info.param.scene); });

class SunFight : public BossScene {};

// The closing scene of a fight watched through the camera and the dialogue screen: who is framed at each
// step, and the look the confession's lines take.
class Confession : public BossScene {
protected:
    // What one sampled frame showed. The defaults mean "not seen", so a missing camera, target
    // group or dialogue box leaves its fields as they are.
    struct Frame {
        bool override = false;
        bool heroine = false;
        bool boss = false;
        std::size_t targets = 0;
        float textSize = 0.0f;  // 0: no dialogue line on the screen
    };

    // Reads the camera's targets and the dialogue box without changing either. The heroine is a
    // plain pointer and must outlive the sampling, while the boss is a `Ref` that is tested at
    // each use, because the pawn may go away during the outro.
    Frame Sample(const engine::Transform* heroine, const engine::Ref<PawnHandler>& boss) const {
        Frame frame;
        auto* camera = kestrel::ServiceOrNull<virel::CameraController>();
        if (camera != nullptr && camera->TargetGroup() != nullptr) {
            frame.override = camera->InConfessionOverride();
            for (const auto& target : camera->TargetGroup()->Targets()) {
                const engine::GameObject* object = target.object.get();
                frame.heroine = frame.heroine || (object != nullptr && object == heroine->gameObject());
                // The heroine is matched by her own object, the boss through the transform
                // hierarchy, so a target on a part of the boss counts as the boss.
                frame.boss = frame.boss || (object != nullptr && boss && object->transform()->IsChildOf(boss->transform()));
            }
            frame.targets = camera->TargetGroup()->Targets().size();
        }
        virel::CanvasManager* canvases = kestrel::ServiceOrNull<virel::CanvasManager>();
        // Text counts only while the narrative canvas is the current screen; a box left on a
        // hidden canvas must not look like a spoken line.
        if (canvases != nullptr && canvases->CurrentScreenCanvas() == canvases->NarrativeCanvas()) {
            auto* screen = static_cast<virel::NarrativeCanvas*>(canvases->NarrativeCanvas());
            // A dismissed box also leaves `textSize` at 0, which is how the test tells the silent
            // change from the spoken confession.
            if (virel::DialogueBox* box = screen->ActiveDialogueBox();
                box != nullptr && !box->IsDismissed() && box->ContentText() != nullptr) {
                frame.textSize = box->ContentText()->settings().fontSize;
            }
        }
        return frame;
    }
};

// Records a `Frame` per loop pass from the last knock-out to the end of the outro, then searches
// the recording for the steps in order. Lu's fight is used with one knock-out before the last
// wave, because its part 2 is already the final one.
TEST_F(Confession, FramesHeroineAndBossThenTheBossAloneAndSpeaksInItsOwnLook) {
    ASSERT_TRUE(LoadScene("Level_Boss_Lu"));
    ASSERT_TRUE(StartMatch());
    BossLevelScript* script = Script();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(KnockOut(script->Boss()));
    ASSERT_TRUE(RunUntil([&] { return script->CurrentRoutineIndex() == 2 && !VirelInput::ShouldDisableInput(); }, 2400))
        << "the last wave stands";
    // From here on a player is at the screen: the dialogues wait for taps.
    engine::InputSimulator sim;
    sim.AddTouchscreen();
    // Held as a `Ref` because sampling goes on long after the boss's HP reaches 0.
    const engine::Ref<PawnHandler> boss(script->Boss());
    ASSERT_TRUE(boss);
    const engine::Transform* heroine = FirstOf(Team::Team1)->transform();
    boss->SetHP(0);
    std::vector<Frame> frames;  // from the knock-out to the end of the won outro
    // At most 7200 passes. A pass that taps runs two frames, one with the finger down and one
    // after, so the bound is on passes and not on frames.
    for (int frame = 0; frame < 60 * 120 && !(Concluded() && events.back() == "OutroComplete"); ++frame) {
        // Sampled before the tap and the popup are handled, so each entry shows the screen as it
        // stood before this pass touched it.
        frames.push_back(Sample(heroine, boss));
        auto* canvases = kestrel::ServiceOrNull<virel::CanvasManager>();
        auto* screen = canvases != nullptr ? static_cast<virel::NarrativeCanvas*>(canvases->NarrativeCanvas()) : nullptr;
        // Taps only once the whole line is revealed, so that every line stands on the screen in
        // full before it is tapped.
        if (canvases != nullptr && canvases->CurrentScreenCanvas() == screen && screen->ActiveDialogueBox() != nullptr &&
            screen->ActiveDialogueBox()->IsAllTextRevealed()) {
            // The frame between touch down and touch up lets the engine see the finger pressed;
            // both in the same frame might not register as a tap.
            sim.BeginTouch(1, {640.0f, 360.0f});
            Frames(1);
            sim.EndTouch(1, {640.0f, 360.0f});
        }
        if (auto* popup = eng().FindObjectOfType<virel::AllyRecruitScreen>()) {
            popup->OnCloseButtonClicked();
        }
        Frames(1);
    }
    ASSERT_TRUE(Concluded());
    ASSERT_EQ(events.back(), "OutroComplete");

    // The steps in order: both framed while the confession is spoken, the boss alone as it changes, the
    // zoom out that gives the view back, and both framed once more at the end.
    const auto speaking = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.textSize > 0.0f; });
    ASSERT_NE(speaking, frames.end()) << "the confession is spoken on the dialogue screen";
    EXPECT_TRUE(speaking->override && speaking->heroine && speaking->boss);
    // Needs all three conditions: no text, the boss framed and the heroine not. A pause between
    // two lines with both still framed does not match.
    const auto change = std::find_if(speaking, frames.end(),
                                     [](const Frame& f) { return f.textSize == 0.0f && f.boss && !f.heroine; });
    ASSERT_NE(change, frames.end()) << "the boss alone is framed as it changes";
    EXPECT_TRUE(change->override);
    const auto zoomOut = std::find_if(change, frames.end(), [](const Frame& f) { return !f.override; });
    ASSERT_NE(zoomOut, frames.end()) << "the zoom out ends the override";
    // Starting from the zoom out, this finds the second time the override is on, not the
    // confession's first one.
    const auto end = std::find_if(zoomOut, frames.end(), [](const Frame& f) { return f.override; });
    ASSERT_NE(end, frames.end());
    EXPECT_TRUE(end->heroine && end->boss) << "the heroine and the boss are framed again";

    const auto outro = std::find_if(end, frames.end(), [](const Frame& f) { return f.textSize > 0.0f; });
    ASSERT_NE(outro, frames.end()) << "the won outro's dialogue is spoken on the screen";
    // The look is judged by font size alone, so the confession's size must differ from the outro's
    // for this to hold.
    EXPECT_NE(speaking->textSize, outro->textSize) << "the confession has its own look; the outro the usual one";
}

// Looks at the change from the first to the second wave from close by: the companion goes without
// an event of its own, and the scenery changes with the wave.
TEST_F(SunFight, BossKnockOutRemovesTheCompanionsSilentlyAndSwapsTheDressing) {
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    engine::GameObject* wave1 = engine::GameObject::Find("Wave1Dressing");
    ASSERT_NE(wave1, nullptr);
    PawnHandler* companion = nullptr;
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        if (pawn != Script()->Boss()) {
            companion = pawn;
        }
    }
    ASSERT_NE(companion, nullptr);
    // The companion may be destroyed or only deactivated. The `Ref` turns empty in the first case,
    // so the wait below can accept either without touching a dead pawn.
    engine::Ref<PawnHandler> watchedCompanion(companion);
    PawnHandler* firstBoss = Script()->Boss();
    ASSERT_TRUE(KnockOut(firstBoss));
    ASSERT_TRUE(RunUntil([&] { return !watchedCompanion || !watchedCompanion->gameObject()->activeSelf(); }, 300));
    // Exactly one event, although both the boss and the companion left the team: a companion's
    // removal must not report the team a second time.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Eliminated Team2"), 1) << "the empty team does not end the match";
    EXPECT_FALSE(Concluded());
    // Three conditions, because the boss may be missing between waves and may stand before its
    // companion does. Two pawns are the full second wave here.
    ASSERT_TRUE(RunUntil([&] { return Script()->Boss() != nullptr && Script()->Boss() != firstBoss && TeamOf(Team::Team2).size() == 2; }, 900));
    ASSERT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 900)) << "the blink ends";
    // Read through the pointer taken before the knock-out, so this relies on the old dressing
    // being switched off and not destroyed.
    EXPECT_FALSE(wave1->activeSelf());
    bool wave2Shown = false;
    // Searches the root objects only, so the second dressing must stay a root of the level scene
    // to be found.
    for (engine::GameObject* root : MatchManager::GetLevelScene()->GetRootGameObjects()) {
        wave2Shown = wave2Shown || (root->name() == "Wave2Dressing" && root->activeSelf());
    }
    EXPECT_TRUE(wave2Shown);
}

// Follows the level's dialogue record through a won fight. Its third field goes from 0 to 1 when
// the match starts and to -1 when the state becomes `Beaten`.
TEST_F(SunFight, WinOnAnUnbeatenRecordMarksTheLevelBeaten) {
    // Made by hand before loading, because `LoadScene` makes a save only when there is none. The
    // record added here is therefore the one the script reads.
    MakeSave();
    save->saveData()->LevelDialogs.push_back({kChapter, kLevel, 0, State::Unbeaten});
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    EXPECT_EQ(LevelRecord(), (SaveData::LevelDialogData{kChapter, kLevel, 1, State::Unbeaten}));
    for (int wave = 0; wave < 2; ++wave) {
        // Wave 0 leads to part 2 and wave 1 to part 4, the parts in which the second and third
        // bosses stand.
        const int next = 2 * (wave + 1);
        ASSERT_TRUE(KnockOut(Script()->Boss()));
        ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == next && !VirelInput::ShouldDisableInput(); }, 2400));
    }
    Script()->Boss()->SetHP(0);
    // No wait for the conclusion is needed first: the helper itself runs up to 1800 frames until
    // the popup appears.
    ASSERT_TRUE(CloseRecruitPopup());
    ASSERT_TRUE(RunUntil([&] { return events.back() == "OutroComplete"; }, 3600));
    EXPECT_EQ(LevelRecord(), (SaveData::LevelDialogData{kChapter, kLevel, -1, State::Beaten}));
    EXPECT_TRUE(save->InMatchEndFlow()) << "a save from the confession on ends as a win";
}

// Takes a snapshot in part 2, loads the scene again on the same save and plays on to the win. The
// values to compare are copied out beforehand, since pawns and script belong to the scene that is
// replaced.
TEST_F(SunFight, ResumedDuringTheSecondWaveKeepsItsBoardAndFinishes) {
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(KnockOut(Script()->Boss()));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 2 && !VirelInput::ShouldDisableInput(); }, 2400));
    const SaveData::LevelDialogData chosen = LevelRecord();
    const TilePos bossTile = Script()->Boss()->MapPos();
    save->TakeMatchSnapshot();
    ASSERT_EQ(save->LevelScriptRoutineIndex(), 2);

    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    // `LoadScene` clears the events, so the first one belongs to the second load and shows that
    // the snapshot was used.
    EXPECT_EQ(events.front(), "SceneLoaded resumed");
    // A resumed match is not started again with `StartMatch`; the script finds its part by itself
    // within these frames.
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 2; }, 120));
    EXPECT_EQ(Team2Types(), (std::vector<CharacterTypes>{CharacterTypes::SunBoss, CharacterTypes::KidForest}))
        << "the second wave comes from the save, not spawned again";
    ASSERT_NE(Script()->Boss(), nullptr);
    EXPECT_EQ(Script()->Boss()->MapPos(), bossTile);
    EXPECT_EQ(LevelRecord(), chosen) << "the same set, no new rotation";

    ASSERT_TRUE(KnockOut(Script()->Boss()));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 4 && !VirelInput::ShouldDisableInput(); }, 2400));
    EXPECT_EQ(Team2Types().size(), 3u);
    Script()->Boss()->SetHP(0);
    ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 2400));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
}

// Saves in part 3, when the third wave already stands but its talk is still running. Resuming
// there must repeat the talk without repeating the spawn that came before it.
TEST_F(SunFight, ResumedDuringTheSecondTalkPlaysItAgainWithoutSpawning) {
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    for (int next : {2, 4}) {
        ASSERT_TRUE(KnockOut(Script()->Boss()));
        // Waits for the odd part with its pawns in place. For `next` 2 that is part 1 with 1 + 1 =
        // 2 pawns, for `next` 4 part 3 with 1 + 2 = 3.
        ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == next - 1 && TeamOf(Team::Team2).size() == 1u + next / 2; }, 2400));
        if (next == 4) {
            // Leaves the loop while the second talk still runs; waiting for part 4, as the first
            // round does for part 2, would miss the moment to save.
            break;
        }
        ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == next && !VirelInput::ShouldDisableInput(); }, 2400));
    }
    ASSERT_EQ(save->LevelScriptRoutineIndex(), 3);
    save->TakeMatchSnapshot();
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 3; }, 120));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 4; }, 1800)) << "the talk ends";
    EXPECT_EQ(Team2Types().size(), 3u) << "the third wave is not spawned twice";
}

// Resets in part 2 and checks three things: the part is kept, it waits for a boss again, and input
// that the reset took away is given back.
TEST_F(SunFight, ResetDuringTheSecondWaveReplaysItAgainstTheResetBoardAndBalancesInput) {
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(KnockOut(Script()->Boss()));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 2 && !VirelInput::ShouldDisableInput(); }, 2400));
    match->ResetMatch();
    ASSERT_TRUE(RunUntil([&] { return std::find(events.begin(), events.end(), "Reset") != events.end(); }, 300));
    // The `Reset` event alone is too early to act on; the board is ready once it is the player's
    // turn and no turn change is under way.
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == Team::Team1 && !match->IsTurnChangeInProgress; }, 3000));
    EXPECT_EQ(Script()->CurrentRoutineIndex(), 2) << "the wave in progress is replayed";
    // Two more checks of the same index with time between them: a replayed wave that took the
    // missing old boss for a beaten one would have moved on by now.
    Frames(120);
    EXPECT_EQ(Script()->CurrentRoutineIndex(), 2) << "and waits for its boss";
    EXPECT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 5)) << "input comes back after the reset";
    PawnHandler* boss = nullptr;
    // Finds the boss by type on the reset board instead of asking the script, so the knock-out
    // below also shows that the script watches this very pawn.
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        if (pawn->CharacterType == CharacterTypes::SunBoss) {
            boss = pawn;
        }
    }
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(KnockOut(boss));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 4 && !VirelInput::ShouldDisableInput(); }, 2400));
    Script()->Boss()->SetHP(0);
    ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 2400));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    EXPECT_FALSE(VirelInput::ShouldDisableInput());
}

} // namespace

namespace {

// 108,000 frames, counted at 60 a second.
constexpr int kComputerFightFrameCap = 60 * 60 * 30;  // half an hour of game time

class ComputerBossFight : public BossScene, public ::testing::WithParamInterface<FightCase> {};

// Either side may win; what is checked is that the fight ends at all, and that a win for the
// player comes only in the last wave.
TEST_P(ComputerBossFight, PlaysToItsEndWithTheComputerOnBothSides) {
    const FightCase& c = GetParam();
    // Fixed before the scene loads, so that a failing fight can be played again with the same
    // seed.
    virel::MatchSeed::SetFixed(20261227);
    ASSERT_TRUE(LoadScene(c.scene));
    // Needs the loaded match, whose scene receives the controller, and comes before the start so
    // that the computer has the player's side from the first turn.
    ComputerPlaysThePlayer();
    ASSERT_TRUE(StartMatch());
    int frames = 0;
    while (frames < kComputerFightFrameCap && !Concluded()) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Concluded()) << c.scene << " did not end within " << kComputerFightFrameCap << " frames; wave part "
                             << Script()->CurrentRoutineIndex();
    if (match->WinningTeam() == Team::Team1) {
        // Part 2 is the last wave of a two-wave fight and part 4 that of a three-wave one. A
        // defeat may come in any part and is not checked.
        EXPECT_EQ(Script()->CurrentRoutineIndex(), static_cast<int>(c.wave3.empty() ? 2 : 4))
            << "the player wins only in the last wave";
    }
    EXPECT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 600));
}

INSTANTIATE_TEST_SUITE_P(Fights, ComputerBossFight, ::testing::ValuesIn(StoryFights()),
                         [](const ::testing::TestParamInfo<FightCase>& info) { return std::string(info.param.scene); });

} // namespace

namespace {

// Every fight but Sun's, whose resume and reset have their own tests above.
std::vector<FightCase> OtherFights() {
    // Works on a fresh vector, so erasing the first entry leaves the other suites' list whole. Six
    // of the seven fights remain.
    std::vector<FightCase> fights = StoryFights();
    fights.erase(fights.begin());
    return fights;
}

class BossFightMidway : public BossScene, public ::testing::WithParamInterface<FightCase> {
protected:
    int LastPart() const { return GetParam().wave3.empty() ? 2 : 4; }

    // Serves two-wave and three-wave fights alike, since the second wave is part 2 in both.
    void BeatFirstWave() {
        ASSERT_TRUE(KnockOut(Script()->Boss()));
        ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 2 && !VirelInput::ShouldDisableInput(); }, 2400));
    }

    // From the second wave on: its boss, the third wave when there is one, and the confession's win.
    void FinishFromTheSecondWave() {
        const FightCase& c = GetParam();
        if (!c.wave3.empty()) {
            ASSERT_TRUE(KnockOut(Script()->Boss()));
            ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 4 && !VirelInput::ShouldDisableInput(); }, 2400));
            EXPECT_EQ(Team2Types(), c.wave3);
        }
        Script()->Boss()->SetHP(0);
        ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 2400)) << "the confession ends the fight";
        EXPECT_EQ(match->WinningTeam(), Team::Team1);
        if (c.recruit != CharacterTypes::None) {
            EXPECT_TRUE(CloseRecruitPopup());
        }
        EXPECT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 600));
    }
};

// Does for the other fights what the Sun test does, and compares the resumed team with the whole
// `wave2` list, so a wave spawned on top of the saved one would show as extra pawns.
TEST_P(BossFightMidway, ResumedFromASaveInTheSecondWaveGoesOnFromThere) {
    const FightCase& c = GetParam();
    ASSERT_TRUE(LoadScene(c.scene));
    ASSERT_TRUE(StartMatch());
    BeatFirstWave();
    save->TakeMatchSnapshot();
    ASSERT_TRUE(LoadScene(c.scene));
    ASSERT_EQ(events.front(), "SceneLoaded resumed");
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 2; }, 120));
    EXPECT_EQ(Team2Types(), c.wave2) << "the second wave is the saved one, not spawned again";
    ASSERT_NE(Script()->Boss(), nullptr);
    EXPECT_EQ(Script()->Boss()->CharacterType, c.boss);
    FinishFromTheSecondWave();
}

TEST_P(BossFightMidway, ResetInTheSecondWaveReplaysItAndTheFightStillEnds) {
    const FightCase& c = GetParam();
    ASSERT_TRUE(LoadScene(c.scene));
    ASSERT_TRUE(StartMatch());
    BeatFirstWave();
    match->ResetMatch();
    ASSERT_TRUE(RunUntil([&] { return std::find(events.begin(), events.end(), "Reset") != events.end(); }, 300));
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == Team::Team1 && !match->IsTurnChangeInProgress; }, 3000));
    EXPECT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 5));
    Frames(120);
    EXPECT_EQ(Script()->CurrentRoutineIndex(), 2) << "the replayed wave waits for its boss";
    ASSERT_TRUE(Script()->Boss() != nullptr && Script()->Boss()->CharacterType == c.boss);
    // A replayed boss still at 0 HP would count as present, so its health is checked as well.
    EXPECT_GT(Script()->Boss()->HP(), 0);
    // Only the two-wave fight goes through the helper. The longer path is written out below and
    // leaves out the helper's comparison of the team with `wave3`.
    if (c.wave3.empty()) {
        FinishFromTheSecondWave();
        return;
    }
    // The reset board is the level's first: the replayed wave's boss is beaten to bring the third wave.
    ASSERT_TRUE(KnockOut(Script()->Boss()));
    ASSERT_TRUE(RunUntil([&] { return Script()->CurrentRoutineIndex() == 4 && !VirelInput::ShouldDisableInput(); }, 2400));
    Script()->Boss()->SetHP(0);
    ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 2400));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
}

INSTANTIATE_TEST_SUITE_P(Fights, BossFightMidway, ::testing::ValuesIn(OtherFights()),
                         [](const ::testing::TestParamInfo<FightCase>& info) { return std::string(info.param.scene); });

} // namespace

namespace {

// Runs the script's blink routines directly, without a knock-out, to test them apart from the
// waves.
class SceneBlinks : public BossScene {};

// Closing, clearing and opening are separate steps: the closed screen outlasts the routine that
// closed it, and the HUD returns only with the opening.
TEST_F(SceneBlinks, CloseHoldsTheScreenUntilClearedAndOpenGivesTheHudBack) {
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(kestrel::Service<virel::TransitionManager>::IsValid()) << "the match scene loads the interface";
    virel::TransitionManager* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    virel::CanvasManager* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    BossLevelScript* script = Script();

    engine::Coroutine closing = script->StartCoroutine(script->BlinkCloseRoutine());
    Frames(2);
    EXPECT_TRUE(VirelInput::ShouldDisableInput());
    EXPECT_EQ(canvases->CurrentScreenCanvas(), nullptr) << "the HUD is put away";
    // The routine has ended here, yet the screen is still held and input is already back. Whoever
    // closes must therefore clear as well.
    ASSERT_TRUE(RunUntil([&] { return !closing.IsRunning(); }, 600));
    EXPECT_TRUE(transitions->IsHoldingScreen()) << "the eyes stay closed";
    EXPECT_FALSE(VirelInput::ShouldDisableInput());

    script->BlinkClear();
    EXPECT_FALSE(transitions->IsHoldingScreen());

    engine::Coroutine opening = script->StartCoroutine(script->BlinkOpenRoutine());
    ASSERT_TRUE(RunUntil([&] { return !opening.IsRunning(); }, 600));
    // The cast gives null both for no canvas and for another kind, so this passes only when the
    // match HUD is the current screen.
    EXPECT_NE(dynamic_cast<virel::MatchHudCanvas*>(canvases->CurrentScreenCanvas()), nullptr);
    EXPECT_FALSE(VirelInput::ShouldDisableInput());
}

// Closes twice without clearing in between. The second routine must end by its own time limit and
// still give input back, or a fight would stand still behind closed eyes.
TEST_F(SceneBlinks, CloseWhileAnotherTransitionHoldsTheScreenGoesOnAfterItsTimeout) {
    ASSERT_TRUE(LoadScene("Level_Boss_Sun"));
    ASSERT_TRUE(StartMatch());
    virel::TransitionManager* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    BossLevelScript* script = Script();
    engine::Coroutine first = script->StartCoroutine(script->BlinkCloseRoutine());
    ASSERT_TRUE(RunUntil([&] { return !first.IsRunning(); }, 600));
    ASSERT_TRUE(transitions->IsHoldingScreen());
    // A held screen refuses the next transition: nothing would ever call back.
    engine::Coroutine second = script->StartCoroutine(script->BlinkCloseRoutine());
    // 300 frames, five seconds at 60 a second, so the routine's own timeout has to be shorter than
    // that.
    ASSERT_TRUE(RunUntil([&] { return !second.IsRunning(); }, 60 * 5)) << "bounded by the blink timeout";
    EXPECT_FALSE(VirelInput::ShouldDisableInput());
    script->BlinkClear();
}

} // namespace
