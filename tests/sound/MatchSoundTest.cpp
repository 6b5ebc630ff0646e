// The audio manager in a running match: what the board, the ball, the teams,
// the camera and the touch controller make it post, on which emitter, and
// which voices the shipped banks start for them.
#include <string>
#include <vector>

#include <cmath>
#include <functional>

#include "engine/audio/AudioEmitter.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardLoading/AudioSwitch.h"
#include "engine/core/Time.h"
#include "game/Audio/AudioOneShot.h"
#include "game/Controllers/CameraHandlers/CameraRotationAudio.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "tests/sound/SoundFixture.h"

namespace vtest {
namespace {

using engine::AudioRecord;
using virel::PawnHandler;
using virel::Team;

class MatchSound : public SoundMatch {
protected:
    void SetUp() override {
        SoundMatch::SetUp();
        ASSERT_TRUE(LoadSoundMatch());
        heroine = FirstOf(Team::Team1);
        ASSERT_NE(heroine, nullptr);
    }
    // The emitter object of the post of the event, the last one since the mark.
    engine::GameObject* EmitterOf(const std::string& eventName, std::size_t mark) const {
        const auto& records = recorder().records();
        for (std::size_t i = records.size(); i > mark; --i) {
            if (records[i - 1].kind == AudioRecord::Kind::Post && records[i - 1].name == eventName) {
                return records[i - 1].object.object.get();
            }
        }
        return nullptr;
    }

    PawnHandler* heroine = nullptr;
};

TEST_F(MatchSound, AThrowIsHeardFromTheAimThroughTheHitToTheKnockOut) {
    heroine->HoldBall();
    PawnHandler* target = FirstOf(Team::Team2);
    const std::size_t mark = Mark();
    const std::size_t voices = device().records().size();
    board->SetAimStarted(heroine);
    board->SetAimStopped(heroine);
    const virel::ThrowAimData aim(heroine, 0.0f, 1.0f, nullptr);
    board->StartCoroutine(board->ThrowBall(aim));
    ASSERT_TRUE(RunUntil([&] { return target->HP() == 0 && !board->DynamicBallInstance()->gameObject()->activeSelf(); }, 900));
    Frames(5);

    const std::vector<std::string> posts = PostsSince(mark);
    for (const char* expected : {"Play_BallAimStart", "Play_BallAimStop", "Play_BallThrown", "Play_BallFlight",
                                 "Play_EnemyDamagedByBall", "Play_EnemyKO", "Play_PlayerNotInDanger", "Stop_BallFlight"}) {
        EXPECT_TRUE(Posted(posts, expected)) << expected << " in " << ::testing::PrintToString(posts);
    }
    engine::GameObject* pawnEmitter = heroine->SoundEmitter() ? heroine->SoundEmitter()->gameObject() : nullptr;
    EXPECT_EQ(EmitterOf("Play_BallThrown", mark), pawnEmitter != nullptr ? pawnEmitter : manager()->gameObject());
    EXPECT_EQ(EmitterOf("Play_BallFlight", mark), board->DynamicBallInstance()->gameObject());
    EXPECT_FLOAT_EQ(*engine::Audio::GetRTPCValue("DamageValue"), 1.0f);
    EXPECT_FLOAT_EQ(*engine::Audio::GetRTPCValue("AimPower", pawnEmitter != nullptr ? pawnEmitter : manager()->gameObject()), 0.0f)
        << "the aim's end sets the power back to 0";

    const std::vector<std::string> started = VoicesSince(voices);
    for (const char* expected : {"aim_start", "ball_throw", "ball_flight", "hit_enemy", "ko_enemy"}) {
        EXPECT_NE(std::find(started.begin(), started.end(), expected), started.end())
            << expected << " in " << ::testing::PrintToString(started);
    }
    EXPECT_EQ(engine::Audio::GetState("Biome"), "") << "no biome in the harness level";
}

TEST_F(MatchSound, AThrowIntoTheWallsBouncesOnPooledEmitters) {
    heroine->HoldBall();
    const std::size_t mark = Mark();
    // North, away from both dummies: the ball meets the board's rim and walls and rolls out.
    board->StartCoroutine(board->ThrowBall(virel::ThrowAimData(heroine, 1.5707964f, 1.0f, nullptr)));
    // The ball leaves the hand at the throw animation's release, then flies until it rests.
    ASSERT_TRUE(RunUntil([&] { return board->DynamicBallInstance()->gameObject()->activeSelf(); }, 300));
    ASSERT_TRUE(RunUntil([&] { return !board->DynamicBallInstance()->gameObject()->activeSelf(); }, 1200));
    std::size_t bounces = 0;
    const auto& records = recorder().records();
    for (std::size_t i = mark; i < records.size(); ++i) {
        const bool bounce = records[i].name == "Play_BallBounce" || records[i].name == "Play_BallBounceInvisibleWall";
        if (records[i].kind == AudioRecord::Kind::Post && bounce) {
            ++bounces;
            EXPECT_EQ(records[i].object.name, "AUDIO_TEMP");
        }
    }
    EXPECT_GE(bounces, 1u) << ::testing::PrintToString(PostsSince(mark));
    Frames(30);
    EXPECT_EQ(virel::AudioOneShot::inUseCount(), 0u) << "every bounce's emitter went back to the pool";
}

TEST_F(MatchSound, SelectionsMovesAndUndoArePostedOnThePawnOrTheManager) {
    PawnHandler* enemy = FirstOf(Team::Team2);
    const std::size_t mark = Mark();
    board->OnPawnSelected(heroine);
    board->OnPawnSelected(enemy);
    board->OnPawnSelected(nullptr);
    board->OnPawnMoveStarted(heroine);
    board->OnPawnMoveStarted(enemy);
    board->OnPawnPickedUpBallFromFloor(heroine);
    board->OnUndo();
    EXPECT_EQ(PostsSince(mark), (std::vector<std::string>{"Play_PlayerSelected", "Play_OpponentSelected",
                                                          "Play_PlayerMoveClick", "Play_EnemyClick", "Play_BallPickup",
                                                          "Play_Undo"}));
    EXPECT_EQ(EmitterOf("Play_Undo", mark), manager()->gameObject());
}

TEST_F(MatchSound, TheBallsAbilitiesAndSlowMotionNoticesPostTheirEvents) {
    struct Step {
        const char* what;
        std::function<void()> raise;
        std::vector<std::string> posted;
    };
    const std::vector<Step> steps = {
        {"a pass", [&] { virel::DynamicBallHandler::OnPassMade(nullptr, heroine); }, {"Play_BallCatch"}},
        {"a slow bounce off a pawn",
         [&] { virel::DynamicBallHandler::OnBouncedFromPawnWithNoDamage(board->DynamicBallInstance()); },
         {"Play_BallBouncedFromPawn"}},
        {"a hit without the thrower's own sound",
         [&] { virel::DynamicBallHandler::OnBallHit(2, nullptr, board->DynamicBallInstance(), heroine); }, {}},
        {"the ability aim", [&] { virel::AbilityEvents::AbilityAimStarted(); }, {"Play_AbilityAimStart"}},
        {"its angle", [&] { virel::AbilityEvents::AbilityAimAngleUpdated(45.0f); }, {}},
        {"its end", [&] { virel::AbilityEvents::AbilityAimStopped(); }, {"Play_AbilityAimStop"}},
        {"slow motion for a knock-out", [&] { virel::GameSpeedManager::OnSlowmoStart(true); },
         {"Play_SlowmoStart_PotentialKO"}},
        {"plain slow motion", [&] { virel::GameSpeedManager::OnSlowmoStart(false); }, {"Play_SlowmoStart"}},
        {"its end", [&] { virel::GameSpeedManager::OnSlowmoStop(); }, {"Play_SlowmoStop"}},
        {"the intro", [&] { virel::MatchManager::OnMatchIntroStarted(); }, {"Play_Music_Intro"}},
    };
    for (const Step& step : steps) {
        const std::size_t mark = Mark();
        step.raise();
        EXPECT_EQ(PostsSince(mark), step.posted) << step.what;
    }
    EXPECT_FLOAT_EQ(*engine::Audio::GetRTPCValue("BallHitCount"), 2.0f);
    EXPECT_FLOAT_EQ(*engine::Audio::GetRTPCValue("AbilityAimAngle", manager()->gameObject()), 45.0f);
    EXPECT_FLOAT_EQ(*engine::Audio::GetRTPCValue("RightToLeftLanguage"), 0.0f) << "English reads left to right";
    EXPECT_EQ(sound().currentMusic(), "music_intro");
}

TEST_F(MatchSound, EveryTurnStartChecksWhetherThePlayerIsInDanger) {
    struct Case {
        int hp;
        const char* expected;
    };
    for (const Case& c : {Case{1, "Play_PlayerInDanger"}, Case{2, "Play_PlayerNotInDanger"}}) {
        heroine->SetNewHP(std::max(2, heroine->MaxHP()), c.hp);
        std::vector<std::string> checks;
        for (int turn = 0; turn < 2; ++turn) {
            const std::size_t mark = Mark();
            ASSERT_TRUE(EndTurnAndWait());
            for (const std::string& post : PostsSince(mark)) {
                if (post.find("Danger") != std::string::npos) {
                    checks.push_back(post);
                }
            }
        }
        EXPECT_EQ(checks, std::vector<std::string>(2, c.expected)) << "hit points " << c.hp;
    }
}

TEST_F(MatchSound, EnvironmentBouncesAreGatedByGameTimeAndTakeTheColliderSurface) {
    engine::GameObject* stone = AddBox(glm::vec3(0, 0.5f, 0), glm::vec3(1, 1, 1));
    stone->AddComponent<virel::AudioSwitch>();
    engine::GameObject* plain = AddBox(glm::vec3(5, 0.5f, 5), glm::vec3(1, 1, 1));
    const engine::Json stoneSwitch = engine::Json::parse(R"({"_switch": {"group": "BounceSurface", "value": "Stone"}})");
    engine::Archive reader = engine::Archive::Reader(stoneSwitch, "test");
    stone->GetComponent<virel::AudioSwitch>()->Serialize(reader);

    struct Step {
        engine::GameObject* collider;
        bool invisibleWall;
        float waitAfter;  // real seconds
        const char* voice;  // started, or "" when the gate holds it back
    };
    const Step steps[] = {
        {stone, false, 0.05f, "bounce_stone"}, {plain, false, 0.15f, ""},     // 0.05 s later: held
        {plain, false, 0.0f, "bounce_floor"},  {plain, true, 0.2f, ""},       // same frame: held
        {plain, true, 0.0f, "bounce_wall"},
    };
    for (const Step& step : steps) {
        const std::size_t voices = device().records().size();
        manager()->OnBouncedFromEnvironment(glm::vec3(0, 3, 0), step.collider->transform()->position(), step.collider,
                                            step.invisibleWall);
        const std::vector<std::string> started = VoicesSince(voices);
        if (*step.voice == '\0') {
            EXPECT_TRUE(started.empty()) << ::testing::PrintToString(started);
        } else {
            EXPECT_EQ(started, std::vector<std::string>{step.voice});
        }
        if (step.waitAfter > 0.0f) {
            Frames(static_cast<int>(std::lround(step.waitAfter * 60.0f)));
        }
    }
    // Under half speed, 0.15 s of real time is 0.075 s of game time: still inside the gate.
    auto* speed = kestrel::Service<virel::GameSpeedManager>::Instance();
    speed->StartHalfSpeedTest();
    Frames(12);
    const std::size_t voices = device().records().size();
    manager()->OnBouncedFromEnvironment(glm::vec3(0, 3, 0), glm::vec3(0), plain, false);
    Frames(9);
    manager()->OnBouncedFromEnvironment(glm::vec3(0, 3, 0), glm::vec3(0), plain, false);
    speed->EndHalfSpeedTest();
    EXPECT_EQ(VoicesSince(voices).size(), 1u);
    const engine::AudioRecord last = recorder().posts().back();
    EXPECT_EQ(last.object.name, "AUDIO_TEMP") << "on a pooled emitter";
    EXPECT_NEAR(*engine::Audio::GetRTPCValue("BallImpact", last.object.object.get()), 27.0f, 1e-3f)
        << "squared impulse x the scaler";
}

TEST_F(MatchSound, PredictedHitsSpeakOnChangeAtMostEveryFifthOfASecond) {
    using virel::ThrowDecalType;
    struct Step {
        ThrowDecalType type;
        int framesAfter;
        const char* posted;  // "" for none
    };
    const Step steps[] = {
        {ThrowDecalType::Bounce, 14, ""},
        {ThrowDecalType::HitEnemy, 2, "Play_PredictedHit"},
        {ThrowDecalType::Bounce, 2, ""},
        {ThrowDecalType::HitEnemy, 2, ""},  // within 0.2 s: held back, but remembered
        {ThrowDecalType::HitEnemy, 20, ""},  // no change
        {ThrowDecalType::CatchByFriend, 2, "Play_PredictedCatch"},
        {ThrowDecalType::HitEnemy, 14, ""},
        {ThrowDecalType::Undefined, 2, ""},
        {ThrowDecalType::HitEnemy, 2, "Play_PredictedHit"},
    };
    for (const Step& step : steps) {
        const std::size_t mark = Mark();
        virel::BoardManager::OnPredictedThrowHitType(step.type);
        const std::vector<std::string> posts = PostsSince(mark);
        EXPECT_EQ(posts, *step.posted ? std::vector<std::string>{step.posted} : std::vector<std::string>{})
            << static_cast<int>(step.type);
        Frames(step.framesAfter);
    }
}

TEST_F(MatchSound, TargetHighlightsKeepTheirCooldownInRealTimeEvenWhilePaused) {
    auto* speed = kestrel::Service<virel::GameSpeedManager>::Instance();
    speed->PauseGame();
    Frames(10);  // past the first cooldown after start-up
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    int posts = 0;
    for (int i = 0; i < 25; ++i) {
        const std::size_t mark = Mark();
        virel::AbilityEvents::NotifyLassoTargetChanged(virel::TilePos(i % 2, 0));
        posts += static_cast<int>(PostsSince(mark).size());
        Frames(1);
    }
    speed->UnpauseGame();
    EXPECT_EQ(posts, 3) << "25 frames of 1/60 s at a 0.15 s cooldown of real time";
}

TEST_F(MatchSound, TheCameraOrbitTurnsTheBoardRotateLoopOnAndOff) {
    Frames(10);  // past the HUD's announcement of the first turn
    const std::size_t mark = Mark();
    const std::size_t voices = device().records().size();
    virel::CameraRotationAudio::Started();
    virel::CameraRotationAudio::Speed(-2.0f);
    engine::GameObject* boardObject = engine::GameObject::Find("Board");
    ASSERT_NE(boardObject, nullptr);
    EXPECT_EQ(EmitterOf("Play_BoardRotate", mark), boardObject);
    EXPECT_FLOAT_EQ(*engine::Audio::GetRTPCValue("BoardRotateSpeed", boardObject), 2.8f);
    Frames(10);
    const engine::VoiceId loop = device().Of(engine::VoiceRecord::Kind::Start).back().voice;
    EXPECT_EQ(VoicesSince(voices), std::vector<std::string>{"board_rotate"});
    EXPECT_GT(device().GainOf(loop), 0.0f);
    virel::CameraRotationAudio::Stopped();
    EXPECT_TRUE(Posted(PostsSince(mark), "Stop_BoardRotate"));
    Frames(30);
    EXPECT_FALSE(device().IsPlaying(loop)) << "faded out and stopped";
}

TEST_F(MatchSound, CancellingAThrowByHandPostsTheCancelSound) {
    const std::size_t mark = Mark();
    virel::PlayerInputController::RequestCancelThrow();
    EXPECT_TRUE(Posted(PostsSince(mark), "Play_UI_ThrowCancelHighlighted"));
}

TEST_F(MatchSound, PausingHoldsTheWorldsSoundsAndTheInterfaceGoesOn) {
    manager()->StartBossAura(heroine->gameObject());
    const engine::VoiceId aura = device().Of(engine::VoiceRecord::Kind::Start).back().voice;
    manager()->PlayPauseEvent();
    Frames(1);
    EXPECT_TRUE(device().IsPaused(aura));
    const std::size_t voices = device().records().size();
    board->OnPawnMoveStarted(heroine);
    manager()->PlayButtonSound();
    Frames(1);
    const auto starts = device().Of(engine::VoiceRecord::Kind::Start);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(VoicesSince(voices), (std::vector<std::string>{"move_click", "ui_click"}));
    EXPECT_TRUE(device().IsPaused(starts[starts.size() - 2].voice)) << "a world sound waits for the unpause";
    EXPECT_FALSE(device().IsPaused(starts.back().voice));
    manager()->PlayUnpauseEffect();
    Frames(1);
    EXPECT_FALSE(device().IsPaused(aura));
}

TEST_F(MatchSound, MatchStagesAndTheEndOfTheMatchChangeTheMusic) {
    EXPECT_EQ(sound().currentMusic(), "music_match") << "the match has started";
    manager()->SetMatchStage(virel::AudioManager::Stage::AfterSecondMidMatchConvo);
    EXPECT_EQ(sound().currentMusic(), "music_tension");
    manager()->SetMatchStage(static_cast<virel::AudioManager::Stage>(7));
    EXPECT_EQ(sound().currentMusic(), "music_tension") << "other stages do nothing";
    manager()->DangerCheck();  // not in danger: back to the stage's track, which is the tension one
    EXPECT_EQ(sound().currentMusic(), "music_tension");
    manager()->SetMatchStage(virel::AudioManager::Stage::Match);
    manager()->PlayEndOfMatch(true);
    EXPECT_EQ(sound().currentMusic(), "");
}

} // namespace
} // namespace vtest
