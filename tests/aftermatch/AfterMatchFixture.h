#pragma once
// A run's services, the interface scene and a touchscreen: matches played to their end and the screens
// after them walked by touches, as a player does.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"
#include "game/UI/Popups/MainLevelUpScreen.h"
#include "game/UI/Progression/CharacterProgressCanvas.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

using namespace virel;
using State = GameStateManager::ApplicationState;

class AfterMatchFlow : public MatchHarness {
protected:
    virtual bool TutorialCompleted() const { return true; }

    void SetUp() override {
        MatchHarness::SetUp();
        MatchSeed::SetFixed(31);
        AddSaveService(TutorialCompleted());
        AddRunService();
        auto* holder = engine::GameObject::Create("GameState");
        engine::DontDestroyOnLoad(holder);
        states = holder->AddComponent<GameStateManager>();
        states->OnStateEnter.Add(this, [this](State state) { statesEntered.push_back(state); },
                                 engine::ListenerLifetime::Persistent);
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        states->OnStateEnter.RemoveAll(this);
        sim.reset();
        MatchHarness::TearDown();
    }

    static CanvasManager* Canvases() {
        return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    }
    template <typename T>
    static T* Current() {
        CanvasManager* canvases = Canvases();
        return canvases != nullptr ? dynamic_cast<T*>(canvases->CurrentScreenCanvas()) : nullptr;
    }
    MatchManager* CurrentMatch() const {
        return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    }

    // A touch pressed and let go on the middle of the element, as a player's finger does.
    void Tap(engine::Component* element) {
        auto* rect = element->gameObject()->GetComponent<engine::ui::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    bool Shown(engine::Component* element) const {
        return element != nullptr && element->gameObject()->activeInHierarchy();
    }

    // The loaded match set up and started the way the loadout starts it.
    void PlayerStartsLoadedMatch() {
        match = nullptr;
        Frames(1);
        ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 120));
        match = CurrentMatch();
        teams = kestrel::Service<TeamManager>::Instance();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu};
        ASSERT_TRUE(StartMatch());
    }
    // Every pawn of the side knocked out through its hit points: the match's own end.
    void KnockOutSide(Team side) {
        for (PawnHandler* pawn : TeamOf(side)) {
            ASSERT_TRUE(KnockOut(pawn));
        }
    }

    // On the progression screen: every popup answered with its button, in the order it comes, until the
    // continue button shows. Each popup seen is recorded as "<title>".
    void WalkProgression() {
        CharacterProgressCanvas* progress = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (progress = Current<CharacterProgressCanvas>()) != nullptr; }, 120))
            << "the summary's continue leads to the progression";
        EXPECT_FALSE(Shown(progress->ContinueButton())) << "no way on before the bars are shown";
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (Shown(progress->ContinueButton())) {
                break;
            }
            if (MainLevelUpScreen* popup = progress->OpenLevelUpPopup(); popup != nullptr && !popup->IsClosed() &&
                                                                         Shown(popup->NextButtonWidget())) {
                popups.push_back(popup->MainTitle().front()->text());
                Frames(2);
                Tap(popup->NextButtonWidget());
                continue;
            }
            Frames(1);
        }
        ASSERT_TRUE(Shown(progress->ContinueButton())) << "the sequence ends with the continue button";
        EXPECT_EQ(progress->CurrentState().NextStage, CharacterProgressCanvas::Stage::Done);
        Tap(progress->ContinueButton());
    }

    // The summary once the match's outro has led to it; null when it never shows.
    MatchSummaryCanvas* WaitForSummary() {
        MatchSummaryCanvas* summary = nullptr;
        RunUntil([&] { return (summary = Current<MatchSummaryCanvas>()) != nullptr; }, 600);
        return summary;
    }

    GameStateManager* states = nullptr;
    std::vector<State> statesEntered;
    std::vector<std::string> popups;
    std::optional<engine::InputSimulator> sim;
};

} // namespace vtest
