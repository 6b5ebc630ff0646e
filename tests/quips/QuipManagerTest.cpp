// The quip manager on a real match: which board, team, match and ability events raise which
// checks, how one window chooses, cool-downs, and the memory in the save record.
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/Quips/QuipConditions.h"
#include "game/Quips/QuipManager.h"
#include "game/Quips/QuipUtils.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::QuipData;
using virel::QuipManager;
using virel::QuipTriggerType;
using virel::Team;

// Runs a real match and lets each test swap in its own quips. Tests raise events directly, let the
// window close with AfterWindow and then compare the chosen ids.
class QuipManagerTest : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        AddRunService();
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu};
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        player = FirstOf(Team::Team1);
        // The last pawn of the team serves as mate, so the lineup needs two pawns; with one, mate
        // and player would be the same.
        mate = TeamOf(Team::Team1).back();
        enemy = FirstOf(Team::Team2);
        ASSERT_NE(player, mate);
        ASSERT_NE(enemy, nullptr);
        ASSERT_TRUE(kestrel::Service<QuipManager>::IsValid()) << "the match scene has its quip manager";
    }

    // Replaces the scene's manager by one with these quips (and priorities); it starts next frame.
    QuipManager* Replace(std::vector<std::shared_ptr<QuipData>> quips,
                         std::map<QuipTriggerType, int> priorities = {}) {
        // The old manager is destroyed and given a frame to go before the new one is created, so
        // events reach only the quips of the test.
        engine::Object::Destroy(kestrel::Service<QuipManager>::Instance()->gameObject());
        Frames(1);
        auto* manager = engine::GameObject::Create("TestQuips")->AddComponent<QuipManager>();
        auto data = std::make_shared<virel::QuipManagerData>();
        for (const auto& [trigger, priority] : priorities) {
            data->_quipTriggerData[trigger].Priority = priority;
        }
        // The data and quips are handed over before the frame in which the manager starts, so it
        // starts with the test's set and not with the shipped one.
        data->Validate();
        manager->SetManagerData(data);
        manager->SetQuips(std::move(quips));
        Frames(1);
        // Recording starts afresh with every replacement, and the subscription moves to the new
        // manager.
        chosen.clear();
        chosenSubscription = manager->OnQuipChosen.Subscribe([this](QuipData* quip, PawnHandler*) { chosen.push_back(quip->ID()); });
        return manager;
    }

    // A bark (no bubble, so windows are never blocked) said by the first player pawn.
    std::shared_ptr<QuipData> Quip(int id, QuipTriggerType trigger, int score = 0, const std::string& mustHoldFact = "") {
        // Builds a quip that differs from others only in id, trigger, score and an optional fact
        // that must equal 1.
        auto quip = std::make_shared<QuipData>();
        quip->_id = id;
        quip->_speaker = player->CharacterType;
        quip->_speakerTeam = Team::Team1;
        quip->_trigger = trigger;
        quip->_isAudioQuip = true;
        quip->_audioEvent = engine::AudioEvent("Play_Quip_Test");
        quip->_additionalScore = score;
        if (!mustHoldFact.empty()) {
            auto condition = std::make_unique<virel::FactCondition>();
            condition->_factName = mustHoldFact;
            condition->_factValue._value = 1;
            quip->_conditions.push_back(std::move(condition));
            // The condition itself counts one point, so one is taken off here to keep the total at
            // the requested score. A score of 3 with a fact is stored as 2 and reaches 3 through
            // its condition.
            quip->_additionalScore = score - 1;
        }
        quip->_name = "quip " + std::to_string(id);
        return quip;
    }

    // Eight frames outlast a window, so the choice has been made and the next event opens a new
    // one.
    void AfterWindow() { Frames(8); }
    // Hashes a fact name the same way as the quips do, so tests can set and read facts by name.
    static int Key(const std::string& fact) { return virel::QuipUtils::GetStableHashCode(fact); }

    PawnHandler* player = nullptr;
    PawnHandler* mate = nullptr;
    PawnHandler* enemy = nullptr;
    std::vector<int> chosen;
    engine::Subscription chosenSubscription;
};

// Each quip's id is the number of its trigger, so the chosen ids tell which check was answered.
// The first player pawn says all the lines, also those about opponents.
TEST_F(QuipManagerTest, EventsRaiseTheChecksOfTheirTriggerByTeam) {
    using T = QuipTriggerType;
    // WasGiftedAP and PlayerThrowBall are expected by no case. Their quips are there so that a
    // check raised or preferred by mistake would show up as an extra or different id.
    const std::vector<T> triggers = {T::PlayerDamaged, T::OpponentDamaged, T::PlayerMoves, T::OpponentMoves,
                                     T::PlayerReceivedPass, T::OpponentPickedUpBall, T::SelectCharacter,
                                     T::OpponentKOed, T::GiftedAP, T::WasGiftedAP, T::StoleBall, T::UsedPrism,
                                     T::OpponentTurnStarted, T::PlayerThrowBall};
    std::vector<std::shared_ptr<QuipData>> quips;
    for (T trigger : triggers) {
        quips.push_back(Quip(static_cast<int>(trigger), trigger));
    }
    QuipManager* manager = Replace(quips);
    struct Case {
        const char* event;
        std::function<void()> raise;
        std::vector<int> expected;
    };
    // The gift row expects one id although two pawns take part, because a window chooses a single
    // quip. Selecting an opponent expects none.
    const std::vector<Case> cases = {
        {"player damaged", [&] { board->OnPawnDamaged(player, 1); }, {int(T::PlayerDamaged)}},
        {"opponent damaged", [&] { board->OnPawnDamaged(enemy, 1); }, {int(T::OpponentDamaged)}},
        {"player moved", [&] { board->OnPawnMoved(player, false); }, {int(T::PlayerMoves)}},
        {"opponent moved", [&] { board->OnPawnMoved(enemy, true); }, {int(T::OpponentMoves)}},
        {"pass caught by the player", [&] { board->OnPawnRecievedPass(mate, player); }, {int(T::PlayerReceivedPass)}},
        {"opponent picked up", [&] { board->OnPawnPickedUpBallFromFloor(enemy); }, {int(T::OpponentPickedUpBall)}},
        {"player pawn selected", [&] { board->OnPawnSelected(player); }, {int(T::SelectCharacter)}},
        {"opponent pawn selected", [&] { board->OnPawnSelected(enemy); }, {}},
        {"opponent knocked out", [&] { teams->OnPawnEliminated(enemy); }, {int(T::OpponentKOed)}},
        {"points gifted: the giver's check comes first", [&] { virel::AbilityEvents::APGifted(player, mate); }, {int(T::GiftedAP)}},
        {"ball stolen", [&] { virel::AbilityEvents::BallStolen(player, enemy); }, {int(T::StoleBall)}},
        {"cage used", [&] { virel::AbilityEvents::TrapCageUsed(player, enemy); }, {int(T::UsedPrism)}},
        {"opponent's turn", [&] { match->OnTeamTurnStarted(Team::Team2, false, false); }, {int(T::OpponentTurnStarted)}},
    };
    for (const Case& c : cases) {
        chosen.clear();
        c.raise();
        AfterWindow();
        EXPECT_EQ(chosen, c.expected) << c.event;
        // A window left open would mix this case's checks with those of the next.
        EXPECT_FALSE(manager->WindowOpen());
    }
}

TEST_F(QuipManagerTest, AWindowTriesTheHigherPriorityTriggerFirstAndTheOtherOnlyWithoutACandidate) {
    using T = QuipTriggerType;
    // Quip 2 depends on the fact DamageLines, which lets the test switch the candidate of the
    // highest priority on and off.
    Replace({Quip(1, T::PlayerMoves), Quip(2, T::PlayerDamaged, 1, "DamageLines"), Quip(3, T::PlayerPickedUpBall)},
            {{T::PlayerMoves, 1}, {T::PlayerDamaged, 5}, {T::PlayerPickedUpBall, 1}});
    QuipManager* manager = kestrel::Service<QuipManager>::Instance();
    manager->Facts().SetFact(Key("DamageLines"), 1);
    // The move is raised first and still loses, so priority decides here and not the order of the
    // events.
    board->OnPawnMoved(player, false);
    board->OnPawnDamaged(player, 1);
    AfterWindow();
    EXPECT_EQ(chosen, std::vector<int>{2}) << "one quip per window, the higher priority first";

    // With the fact at 0 the condition for 1 fails, which leaves PlayerDamaged without a
    // candidate. The window then falls back to the move check and chooses quip 1.
    manager->Facts().SetFact(Key("DamageLines"), 0);
    chosen.clear();
    board->OnPawnMoved(player, false);
    board->OnPawnDamaged(player, 1);
    AfterWindow();
    EXPECT_EQ(chosen, std::vector<int>{1}) << "no candidate for the first: the next check is tried";

    chosen.clear();
    // Both triggers have priority 1. Quip 3 wins because the pick-up was raised first, although
    // quip 1 stands before it in the list.
    board->OnPawnPickedUpBallFromFloor(player);
    board->OnPawnMoved(player, false);
    AfterWindow();
    EXPECT_EQ(chosen, std::vector<int>{3}) << "equal priorities: the earlier check";
}

// Quips are tried from the highest score down. The walk stops after a quip that holds if the next
// one scores lower; a failed quip does not stop it, so lower scores can still become candidates.
TEST_F(QuipManagerTest, TheWalkEndsWhereASuccessIsFollowedByALowerScore) {
    using T = QuipTriggerType;
    // A 3, B 3, C 2, D 2, E 1, each holding while its fact is 1.
    Replace({Quip(1, T::CustomTrigger, 3, "A"), Quip(2, T::CustomTrigger, 3, "B"), Quip(3, T::CustomTrigger, 2, "C"),
             Quip(4, T::CustomTrigger, 2, "D"), Quip(5, T::CustomTrigger, 1, "E")});
    QuipManager* manager = kestrel::Service<QuipManager>::Instance();
    // All five must be filed under the trigger, or a missing id below could come from a quip that
    // was never tried.
    ASSERT_EQ(manager->QuipsOf(T::CustomTrigger).size(), 5u);
    struct Case {
        std::vector<std::string> holding;
        std::set<int> candidates;
    };
    // In the first row A fails, B holds and C scores lower, so only 2 is left. In the second A
    // holds but B has the same score and fails, so the walk goes on to C, then past D to E, giving
    // 1, 3 and 5.
    const std::vector<Case> cases = {
        {{"B", "C", "D", "E"}, {2}},
        {{"A", "C", "E"}, {1, 3, 5}},
        {{"D"}, {4}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, since the facts live as long as the manager.
        for (const char* fact : {"A", "B", "C", "D", "E"}) {
            manager->Facts().SetFact(Key(fact), 0);
        }
        for (const std::string& fact : c.holding) {
            manager->Facts().SetFact(Key(fact), 1);
        }
        std::set<int> seen;
        // One window shows one of the candidates, so many are needed to see them all. If three
        // were equally likely, 60 windows would miss a given one with a chance of (2/3)^60, about
        // 3 in 100 billion.
        for (int window = 0; window < 60; ++window) {
            chosen.clear();
            manager->FireCustomTrigger("", player);
            AfterWindow();
            ASSERT_LE(chosen.size(), 1u);
            seen.insert(chosen.begin(), chosen.end());
        }
        EXPECT_EQ(seen, c.candidates) << "holding " << c.holding.size();
    }
}

TEST_F(QuipManagerTest, ACoolDownOfOneTurnChangeEndsAtTheNextTurnStartOfEitherTeam) {
    using T = QuipTriggerType;
    auto quip = Quip(12, T::PlayerMoves);
    // The cool-down is a fact named after the id, here 12IsInCooldown, with a lifetime of one turn
    // change. While the fact is there the quip is no candidate.
    quip->_cooldown = {QuipData::QuipCooldownType::TurnChanges, 1};
    QuipManager* manager = Replace({quip});
    board->OnPawnMoved(player, false);
    AfterWindow();
    ASSERT_EQ(chosen, std::vector<int>{12});
    EXPECT_EQ(manager->Facts().GetFact(Key("12IsInCooldown")), 1);
    // The list is not cleared between the moves, so an unchanged list means that this move chose
    // nothing.
    board->OnPawnMoved(player, false);
    AfterWindow();
    EXPECT_EQ(chosen, std::vector<int>{12}) << "on cool-down";
    // The opponents' turn counts the lifetime from 1 to 0 and the fact goes. A turn start raises a
    // check of its own too, so its window is left to close before the next move.
    match->OnTeamTurnStarted(Team::Team2, false, false);
    AfterWindow();
    EXPECT_EQ(manager->Facts().GetFact(Key("12IsInCooldown")), 0);
    board->OnPawnMoved(player, false);
    AfterWindow();
    EXPECT_EQ(chosen, (std::vector<int>{12, 12}));
}

TEST_F(QuipManagerTest, ASuppressedLevelQueuesNothingSoNoFactChanges) {
    using T = QuipTriggerType;
    // The cool-down gives the quip something to write: had it been chosen, a fact would stay
    // behind and the last check would fail.
    auto quip = Quip(3, T::PlayerMoves);
    quip->_cooldown = {QuipData::QuipCooldownType::MatchChanges, 1};
    QuipManager* manager = Replace({quip});
    match->CurrentLevel()->SuppressQuips = true;
    board->OnPawnMoved(player, false);
    // Checked before any frame runs, so it shows that the check was never queued, not merely that
    // its window ended without a choice.
    EXPECT_FALSE(manager->WindowOpen());
    AfterWindow();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(manager->Facts().FactValues.empty());
}

TEST_F(QuipManagerTest, FactChangesAreWrittenToTheSaveRecordOnceAFrame) {
    QuipManager* manager = Replace({});
    // Counted after the replacement, so that writes made while the manager was set up do not
    // matter.
    const int requests = save->WriteRequestCount();
    manager->Facts().SetFact(1, 1);
    manager->Facts().SetFact(2, 2);
    // Two changes within one frame lead to one write request. The manager then lowers the flag,
    // which is why the three quiet frames further down add no other.
    Frames(1);
    EXPECT_EQ(save->WriteRequestCount(), requests + 1);
    EXPECT_EQ(save->QuipSaveJson(), manager->Facts().ToJson());
    EXPECT_FALSE(manager->Facts().HasStateChangedSinceLastSerialization);
    Frames(3);
    EXPECT_EQ(save->WriteRequestCount(), requests + 1) << "nothing changed, nothing written";
}

TEST_F(QuipManagerTest, TheSavedMemoryIsReadBackAndBadTextStartsEmpty) {
    struct Case {
        std::string text;
        size_t facts;
        const char* logged;
    };
    // In the first row the key true is not a number, so that entry is dropped with a log line and
    // key 4 is kept. Blank text counts as no memory and logs nothing, while unreadable text logs
    // an error and starts empty.
    const std::vector<Case> cases = {
        {R"({"FactValues":[{"Key":4,"Value":1},{"Key":true,"Value":1}],"TurnExpirations":[{"Key":4,"Value":3}]})", 1,
         "is dropped"},
        {"", 0, nullptr},
        {"   ", 0, nullptr},
        {"{not json", 0, "Quip saves were corrupt\n"},
    };
    for (const Case& c : cases) {
        // A recorder for each case keeps the errors of one text out of the checks of the next.
        LogRecorder log;
        // The text has to be in the record before the new manager starts, since that is when it
        // reads its memory.
        save->saveData()->QuipSaveJson = c.text;
        QuipManager* manager = Replace({});
        EXPECT_EQ(manager->Facts().FactValues.size(), c.facts) << c.text;
        EXPECT_FALSE(manager->Facts().HasStateChangedSinceLastSerialization) << "loading is no change";
        if (c.logged != nullptr) {
            EXPECT_TRUE(AnyContains(log.errors(), c.logged)) << c.text;
        } else {
            EXPECT_TRUE(log.errors().empty()) << c.text;
        }
    }
}

TEST_F(QuipManagerTest, ACoolDownSurvivesARestartThroughTheStoredRecord) {
    using T = QuipTriggerType;
    auto quip = Quip(12, T::PlayerMoves);
    quip->_cooldown = {QuipData::QuipCooldownType::MatchChanges, 2};
    Replace({quip});
    board->OnPawnMoved(player, false);
    AfterWindow();
    ASSERT_EQ(chosen, std::vector<int>{12});
    // The lifetime is still 2, as no match has ended since the quip was chosen.
    ASSERT_NE(save->QuipSaveJson().find("\"MatchExpirations\":[{\"Key\":-1949354189,\"Value\":2}]"), std::string::npos)
        << save->QuipSaveJson();

    // A new start: the record as stored, read into a fresh one; the next match's manager takes the
    // memory from it.
    const std::string stored = save->saveData()->ToJson();
    // Starting from an empty memory proves that the facts found later can come only from the
    // stored text.
    save->CreateNewSaveData(false);
    ASSERT_TRUE(save->QuipSaveJson().empty());
    ASSERT_TRUE(save->saveData()->ReadJsonOver(stored));
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    ASSERT_TRUE(kestrel::Service<QuipManager>::IsValid());
    const virel::QuipFacts& facts = kestrel::Service<QuipManager>::Instance()->Facts();
    EXPECT_EQ(facts.GetFact(Key("12IsInCooldown")), 1);
    // Loading a match does not count the lifetime down, so the cool-down still covers two match
    // changes.
    EXPECT_EQ(virel::QuipFacts::GetValueOrDefault(facts.MatchExpirations, Key("12IsInCooldown"), 0), 2);
}

TEST_F(QuipManagerTest, EveryShippedQuipLoadsAndHasItsLines) {
    LogRecorder log;
    const auto quips = QuipData::LoadAll();
    // A lower bound on the number keeps the loop from passing without having checked a single
    // quip.
    ASSERT_GE(quips.size(), 10u);
    std::set<int> ids;
    for (const auto& quip : quips) {
        // insert reports false for an id seen before. Two quips with one id would share a
        // cool-down fact, so showing one would silence the other.
        EXPECT_TRUE(ids.insert(quip->ID()).second) << "ids name cool-down facts: " << quip->Name();
        EXPECT_FALSE(quip->GetQuipText().empty()) << quip->Name();
        EXPECT_TRUE(virel::LocalisationUtils::GetQuipTextsFromLocalisation(quip->_localisationKey).has_value())
            << quip->Name();
    }
    // The message after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

} // namespace
} // namespace vtest
