#include "tests/support/MatchHarness.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"

namespace vtest {

namespace {

std::string Name(virel::Team team) { return virel::ToString(team); }

} // namespace

void MatchHarness::SetUp() {
    EngineTest::SetUp();
    virel::Pathfinding::Data.Reset();
    virel::MatchManager::UseTestPlayersForNextMatch = false;
    // The harness outlives every match it loads.
    constexpr auto kPersistent = engine::ListenerLifetime::Persistent;
    virel::MatchManager::OnMatchSceneLoaded.Add(
        this, [this](bool isNew) { events.push_back(isNew ? "SceneLoaded new" : "SceneLoaded resumed"); }, kPersistent);
    virel::MatchManager::OnMatchIntroStarted.Add(this, [this] { events.push_back("IntroStarted"); }, kPersistent);
    virel::MatchManager::OnChallengeIntroStarted.Add(
        this, [this] { events.push_back("ChallengeIntroStarted"); }, kPersistent);
    virel::MatchManager::OnMatchStarted.Add(
        this, [this](bool isNew) { events.push_back(isNew ? "MatchStarted new" : "MatchStarted resumed"); },
        kPersistent);
}

void MatchHarness::TearDown() {
    virel::MatchManager::OnMatchSceneLoaded.RemoveAll(this);
    virel::MatchManager::OnMatchIntroStarted.RemoveAll(this);
    virel::MatchManager::OnChallengeIntroStarted.RemoveAll(this);
    virel::MatchManager::OnMatchStarted.RemoveAll(this);
    virel::AnalyticsService::OnAnalyticEventSend.RemoveAll(this);
    match = nullptr;
    board = nullptr;
    teams = nullptr;
    save = nullptr;
    run = nullptr;
    _services = nullptr;
    EngineTest::TearDown();
    engine::SceneManager::UnregisterBuilder(kLevelScene);
    virel::Pathfinding::Data.Reset();
    virel::AbilityEvents::ClearAllListeners();
    virel::MatchSeed::SetFixed(std::nullopt);
}

engine::GameObject* MatchHarness::Services() {
    if (_services == nullptr) {
        _services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(_services);
    }
    return _services;
}

virel::SaveGameManager* MatchHarness::AddSaveService(bool tutorialCompleted) {
    save = Services()->AddComponent<virel::SaveGameManager>();
    save->CreateNewSaveData(false);
    save->saveData()->RunShufflerData.ChapterIndex = tutorialCompleted ? 1 : 0;
    return save;
}

virel::RunManager* MatchHarness::AddRunService() {
    run = Services()->AddComponent<virel::RunManager>();
    return run;
}

virel::AnalyticsService* MatchHarness::AddAnalyticsService() {
    auto* analytics = Services()->AddComponent<virel::AnalyticsService>();
    virel::AnalyticsService::OnAnalyticEventSend.Add(
        this, [this](const std::string& name, const engine::Json*) { analyticsEvents.push_back(name); },
        engine::ListenerLifetime::Persistent);
    return analytics;
}

bool MatchHarness::LoadMatchAsset(const std::string& levelAsset) {
    return LoadMatch(engine::Json{{"_levelAsset", levelAsset}});
}

bool MatchHarness::LoadMatch(const engine::Json& levelFields) {
    const engine::Json level = {{"name", "Level"}, {"components", {{{"type", "LevelData"}, {"fields", levelFields}}}}};
    const engine::Json extra = extraLevelObjects;
    engine::SceneManager::RegisterBuilder(kLevelScene, [level, extra](engine::Scene& scene) {
        engine::Templates::Build(level, "harness level", nullptr, &scene);
        for (const engine::Json& object : extra) {
            engine::Templates::Build(object, "harness level", nullptr, &scene);
        }
    });
    // The match's own start runs in the frame that loads it: hear its events from the moment it exists.
    const engine::ListenerId loaded = engine::SceneManager::sceneLoaded().Add(
        [this](engine::Scene* scene, engine::LoadSceneMode) {
            if (scene->name() != "MatchScene" || !kestrel::Service<virel::MatchManager>::IsValid() ||
                !kestrel::Service<virel::BoardManager>::IsValid() || !kestrel::Service<virel::TeamManager>::IsValid()) {
                return;
            }
            match = kestrel::Service<virel::MatchManager>::Instance();
            board = kestrel::Service<virel::BoardManager>::Instance();
            teams = kestrel::Service<virel::TeamManager>::Instance();
            Journal();
        });
    engine::SceneManager::LoadScene(kLevelScene, engine::LoadSceneMode::Single);
    engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
    Frames(1);
    engine::SceneManager::sceneLoaded().Remove(loaded);
    if (match == nullptr) {
        return false;
    }
    return RunUntil([this] { return match->IsSetupFullyCompleted; }, 30);
}

void MatchHarness::Journal() {
    match->OnTeamTurnPreEnd.Add([this](virel::Team team) { events.push_back("PreEnd " + Name(team)); });
    match->OnTeamTurnEnded.Add([this](virel::Team team) { events.push_back("Ended " + Name(team)); });
    match->OnTeamTurnStarted.Add([this](virel::Team team, bool, bool loading) {
        events.push_back("Started " + Name(team) + (loading ? " (loading)" : ""));
    });
    match->OnMatchConcluded.Add([this](virel::Team winner) { events.push_back("Concluded " + Name(winner)); });
    match->OnOutroComplete.Add([this] { events.push_back("OutroComplete"); });
    match->OnMatchReset.Add([this] { events.push_back("Reset"); });
    teams->OnTeamEliminated.Add([this](virel::Team team) { events.push_back("Eliminated " + Name(team)); });
}

bool MatchHarness::StartMatch() {
    match->StartMatch();
    return RunUntil([this] {
        return match->CurrentState() == virel::MatchManager::State::Match && !match->IsTurnChangeInProgress &&
               match->CurrentActiveTeam() == virel::Team::Team1;
    });
}

bool MatchHarness::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) {
            return true;
        }
        Frames(1);
    }
    return predicate();
}

bool MatchHarness::EndTurnAndWait() {
    const virel::Team ending = match->CurrentActiveTeam();
    const virel::Team next = virel::TeamManager::GetOpponentTeam(ending);
    match->EndTurn(ending);
    return RunUntil([this, next] { return match->CurrentActiveTeam() == next && !match->IsTurnChangeInProgress; });
}

bool MatchHarness::KnockOut(virel::PawnHandler* pawn) {
    engine::Ref<virel::PawnHandler> watched(pawn);
    pawn->SetHP(0);
    return RunUntil([this, watched] {
        return !teams->AreDeadPawnsPendingCleanUp() && (!watched || !watched->gameObject()->activeSelf());
    });
}

std::vector<virel::PawnHandler*> MatchHarness::TeamOf(virel::Team team) const { return teams->GetTeamList(team); }

virel::PawnHandler* MatchHarness::FirstOf(virel::Team team) const {
    const std::vector<virel::PawnHandler*> list = teams->GetTeamList(team);
    return list.empty() ? nullptr : list.front();
}

engine::GameObject* MatchHarness::AddBox(const glm::vec3& center, const glm::vec3& size) {
    engine::GameObject* box = engine::GameObject::Create("Environment");
    box->transform()->SetPosition(center);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    engine::PhysicMaterial material;
    material.bounciness = 0.6f;
    collider->SetMaterial(material);
    return box;
}

} // namespace vtest
