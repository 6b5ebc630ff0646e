// The quip speech bubble on the match HUD over a real match.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/PauseRequest.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/Quips/QuipManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/QuipUIHandler.h"
#include "game/UI/Utils/UIBlockerCapsule.h"
#include "game/UI/Utils/UIDepenetration.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::QuipData;
using virel::QuipManager;
using virel::QuipTriggerType;
using virel::QuipUIHandler;
using virel::Team;

// Runs each test on a started match whose quip manager is replaced by one with two known quips,
// and records the ids it chooses.
class QuipBubble : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu};
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
        Frames(2);
        auto* hud = kestrel::Service<virel::CanvasManager>::Instance()->MatchHudCanvas();
        ASSERT_NE(hud, nullptr);
        bubble = hud->gameObject()->GetComponentInChildren<QuipUIHandler>(true);
        ASSERT_NE(bubble, nullptr) << "the match HUD holds the bubble";
        player = FirstOf(Team::Team1);

        // The scene's own manager goes first and a frame passes before the new one is added, so
        // the shipped quips cannot answer the events these tests raise.
        engine::Object::Destroy(kestrel::Service<QuipManager>::Instance()->gameObject());
        Frames(1);
        manager = engine::GameObject::Create("TestQuips")->AddComponent<QuipManager>();
        // Quip 1 has a text and opens the bubble when the player moves. Quip 2 is an audio quip on
        // damage and needs no bubble, so it shows up only in the chosen ids.
        auto quip = std::make_shared<QuipData>();
        quip->_id = 1;
        quip->_speaker = player->CharacterType;
        quip->_trigger = QuipTriggerType::PlayerMoves;
        quip->_fallbackText = "Here I go";
        quip->_name = "walk";
        auto bark = std::make_shared<QuipData>();
        bark->_id = 2;
        bark->_speaker = player->CharacterType;
        bark->_trigger = QuipTriggerType::PlayerDamaged;
        bark->_isAudioQuip = true;
        bark->_audioEvent = engine::AudioEvent("Play_Quip_Test");
        manager->SetQuips({quip, bark});
        Frames(1);
        chosenSubscription = manager->OnQuipChosen.Subscribe([this](QuipData* q, PawnHandler*) { chosen.push_back(q->ID()); });
    }

    bool Showing() const { return bubble->IsShowing(); }
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    }

    QuipUIHandler* bubble = nullptr;
    QuipManager* manager = nullptr;
    PawnHandler* player = nullptr;
    // Ids in the order they were chosen. It is declared before the subscription, so it is
    // destroyed after it and outlives the handler that writes to it.
    std::vector<int> chosen;
    engine::Subscription chosenSubscription;
};

// The expected times fit one second plus 0.3 for each space: "Got it!" has one space and takes
// 1.3. The double space in "a  b" counts twice, giving 1.6 although there are only two words. The
// reduced speed makes "Got it!" one second longer.
TEST_F(QuipBubble, TheDisplayTimeGrowsWithTheWordsAndTheSlowerReadingSetting) {
    struct Case {
        std::string text;
        bool reduced;
        float seconds;
    };
    const std::vector<Case> cases = {{"", false, 1.0f}, {"Got it!", false, 1.3f}, {"Got it!", true, 2.3f},
                                     {"a  b", false, 1.6f}};
    for (const Case& c : cases) {
        save->saveData()->Settings.QuipTextSpeedType =
            c.reduced ? virel::QuipTextSpeedType::ReduceSpeed : virel::QuipTextSpeedType::Default;
        EXPECT_NEAR(bubble->GetDisplayDuration(c.text), c.seconds, 1e-5f) << "'" << c.text << "'";
    }
}

TEST_F(QuipBubble, AQuipShowsBesideItsPawnClearOfItAndGoesAfterItsTime) {
    // The event is raised directly and the pawn stays on its cell, so its position can be used for
    // the measurements below.
    board->OnPawnMoved(player, false);
    ASSERT_TRUE(RunUntil([&] { return Showing(); }, 30));
    EXPECT_EQ(bubble->QuipText()->text(), "Here I go");
    EXPECT_TRUE(manager->QuipIsBeingShown());
    Frames(30);
    const glm::vec2 anchor = ScreenOf(player->transform()->position() + glm::vec3(0.0f, 0.5f, 0.0f));
    const glm::vec2 centre = ScreenOf(glm::vec3(3.5f, 0.0f, 3.5f));
    // Within one pixel of the centre line neither side is checked, because there the bubble has no
    // side that is clearly away from the centre.
    const engine::Rect rect = virel::UIDepenetration::RectTransformToScreenSpace(bubble->Bubble());
    // The bubble hangs on the side away from the board's centre.
    if (anchor.x > centre.x + 1.0f) {
        EXPECT_GE(rect.center().x, anchor.x);
    } else if (anchor.x < centre.x - 1.0f) {
        EXPECT_LE(rect.center().x, anchor.x);
    }
    auto* capsule = player->gameObject()->GetComponent<virel::UIBlockerCapsule>();
    ASSERT_NE(capsule, nullptr) << "pawns carry their screen blocker";
    EXPECT_LT(virel::UIDepenetration::GetDistanceFromCapsule(capsule, bubble->Bubble(), 0.0f), 200.0f) << "near its pawn";
    // The summed vector is the push still needed to leave the blockers. Under one pixel means that
    // nothing noticeable overlaps the bubble.
    const glm::vec2 push = glm::vec2(virel::UIDepenetration::GetSummedDepenetrationVector(bubble->Bubble(), 0.0f));
    EXPECT_LT(glm::length(push), 1.0f) << "and out of every blocker";

    // The tail starts in the middle half of the bubble.
    const glm::vec2 base = glm::vec2(bubble->Tail()->transform()->position());
    // For a bubble 200 pixels wide starting at x = 100, the tail's base must lie from 150 to 250,
    // with half a pixel of tolerance at each end.
    EXPECT_GE(base.x, rect.x + 0.25f * rect.width - 0.5f);
    EXPECT_LE(base.x, rect.x + 0.75f * rect.width + 0.5f);
    EXPECT_GE(base.y, rect.y + 0.25f * rect.height - 0.5f);
    EXPECT_LE(base.y, rect.y + 0.75f * rect.height + 0.5f);

    const float seconds = bubble->GetDisplayDuration("Here I go");
    ASSERT_TRUE(RunUntil([&] { return !Showing(); }, static_cast<int>(seconds * 60.0f) + 5));
    EXPECT_EQ(bubble->CurrentQuipTarget(), nullptr);
    // The manager may notice the end of the bubble slightly later than the bubble itself, so it
    // gets two more frames.
    EXPECT_TRUE(RunUntil([&] { return !manager->QuipIsBeingShown(); }, 2));
}

TEST_F(QuipBubble, ChecksOfAWindowClosingUnderABubbleAreDroppedAndLaterOnesGoOn) {
    board->OnPawnMoved(player, false);
    ASSERT_TRUE(RunUntil([&] { return Showing(); }, 30));
    int shownFrames = 0;
    // Ten frames are enough for the bark's window to close while the bubble is still up, so the
    // bark is dropped and not kept for later.
    board->OnPawnDamaged(player, 1);
    Frames(10);
    shownFrames += 10;
    EXPECT_EQ(chosen, std::vector<int>{1}) << "the bark's window closed under the bubble and was dropped";

    // A check raised in the bubble's last frames closes its window after the bubble has gone.
    const int bubbleFrames = static_cast<int>(bubble->GetDisplayDuration("Here I go") * 60.0f);
    // Runs to about three frames before the end: 96 - 10 - 3 = 83. The second check is then raised
    // while the bubble shows, but its window outlasts the bubble.
    Frames(bubbleFrames - shownFrames - 3);
    ASSERT_TRUE(Showing());
    board->OnPawnDamaged(player, 1);
    ASSERT_TRUE(RunUntil([&] { return !Showing(); }, 10));
    Frames(10);
    // A single 2 also proves that the first bark was not kept waiting, since it would have added
    // another.
    EXPECT_EQ(chosen, (std::vector<int>{1, 2}));
}

TEST_F(QuipBubble, ABubbleGoesAtOnceWhenItsPawnAimsAndHoldsWhileTheGameIsPaused) {
    board->OnPawnMoved(player, false);
    ASSERT_TRUE(RunUntil([&] { return Showing(); }, 30));
    {
        // The request lives only in this block, so the game runs on after it. 300 frames are 5
        // seconds at 60 a second, well past the bubble's 1.6.
        virel::PauseRequest pause;
        ASSERT_TRUE(pause.Acquire());
        Frames(300);
        EXPECT_TRUE(Showing()) << "a paused game does not time the bubble out";
    }
    Frames(2);
    // Showing again after the pause, which ties the disappearance below to the aiming and not to
    // time that ran out meanwhile.
    ASSERT_TRUE(Showing());
    player->SetAim(virel::ThrowAimData{});
    Frames(2);
    EXPECT_FALSE(Showing()) << "aiming puts the bubble away";
    player->StopAiming();
}

// Placement depends on the pawn's UIBlockerCapsule. Without it the quip still shows, but the
// bubble keeps its earlier screen position, which is why an exact comparison of floats works here.
TEST_F(QuipBubble, APawnWithoutItsScreenBlockerGetsABubbleThatIsNeverPlaced) {
    engine::Object::Destroy(player->gameObject()->GetComponent<virel::UIBlockerCapsule>());
    Frames(1);
    const glm::vec2 before = bubble->BubbleScreenPosition();
    board->OnPawnMoved(player, false);
    ASSERT_TRUE(RunUntil([&] { return Showing(); }, 30));
    Frames(20);
    EXPECT_EQ(bubble->BubbleScreenPosition(), before);
}

} // namespace
} // namespace vtest
