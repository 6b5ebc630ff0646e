#pragma once
// A real match (the shipped match scene over a small level) whose team
// manager and memoria service read a memoria table built by the test, and a
// journal of every firing, so the memoria engine is driven by the board's own
// events frame by frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Memoria/MemoriaManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {

class MemoriaMatch : public MatchHarness {
protected:
    using Defs = virel::MemoriaDefinitions;
    using Trigger = Defs::TriggerTypes;
    using Mod = Defs::TargetModification;
    using Filter = Defs::TargetFilter;
    using Action = Defs::ActionTypes;
    using PawnHandler = virel::PawnHandler;
    using Team = virel::Team;
    using TilePos = virel::TilePos;

    struct Fired {
        virel::MemoriaTypes type;
        PawnHandler* owner;
        PawnHandler* other;
        int frame;
    };

    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        table = std::make_shared<Defs>();
        table->SetDefenderBuff("buffs/DefenderBuff");
        table->SetMovementSpeedBuff("buffs/MovementSpeedBuff");
    }
    void TearDown() override {
        if (memoria != nullptr) {
            memoria->OnMemoriaFired.RemoveAll(this);
        }
        memoria = nullptr;
        MatchHarness::TearDown();
    }

    // Loads the level, plays the loadout's start and switches the services to the test table.
    bool Begin(const std::vector<virel::CharacterTypes>& lineup, const engine::Json& playerTiles,
               const engine::Json& opponentTiles, const engine::Json& opponents,
               const engine::Json& ballTiles = engine::Json::array()) {
        save->Lineup() = lineup;
        const engine::Json level = {{"PlayerStartTiles", playerTiles},
                                    {"OpponentStartTiles", opponentTiles},
                                    {"OpponentTeams", engine::Json::array({{{"Team", opponents}}})},
                                    {"BallTiles", ballTiles}};
        return LoadMatch(level) && StartMatch() && Attach();
    }

    bool Attach() {
        if (!kestrel::Service<virel::MemoriaManager>::IsValid()) {
            return false;
        }
        if (memoria != nullptr) {
            return true;
        }
        memoria = kestrel::Service<virel::MemoriaManager>::Instance();
        teams->SetMemoriaDefinitions(table);
        memoria->SetMemoriaDefinitions(table);
        memoria->OnMemoriaFired.Add(this, [this](const virel::MemoriaDefinition* definition, PawnHandler* owner,
                                                 PawnHandler* other) {
            fired.push_back(Fired{definition->Type, owner, other, engine::Time::frameCount()});
        });
        return true;
    }

    // A test definition under the type's number (the shipped meaning of the number plays no part).
    virel::MemoriaTypes Define(int type, Trigger trigger, Mod modification, Filter filter, Action action,
                               const std::string& sfx = "Play_TestMemoria") {
        virel::MemoriaDefinition definition;
        definition.Type = static_cast<virel::MemoriaTypes>(type);
        definition.TriggerType = trigger;
        definition.Modification = modification;
        definition.Filter = filter;
        definition.Action = action;
        definition.SFX = engine::AudioEvent(sfx);
        table->SetDefinition(definition);
        return definition.Type;
    }
    void Give(PawnHandler* pawn, virel::MemoriaTypes type) {
        pawn->SetMemoria(type);
        ASSERT_NE(pawn->ActiveMemoria, nullptr);
    }

    // Frames until no firing runs, nothing waits in the queue and the board stands still.
    bool Settle(int maxFrames = 600) {
        return RunUntil([this] {
            return !memoria->FireMemoriaRoutineActive() && memoria->QueuedMemoriaCount() == 0 &&
                   !board->MovementOnBoardInProgress();
        }, maxFrames);
    }
    // A throw from its wind-up (the board counts movement only once the ball leaves the hand) to rest.
    bool Throw(const virel::ThrowAimData& aim, int maxFrames = 1200) {
        engine::Coroutine toss = board->StartCoroutine(board->ThrowBall(aim));
        return RunUntil([&] { return !toss.IsRunning(); }, maxFrames) && Settle(maxFrames);
    }

    PawnHandler* At(TilePos tile) const { return board->GetPawnOnMapPos(tile); }
    std::vector<virel::MemoriaTypes> FiredTypes() const {
        std::vector<virel::MemoriaTypes> types;
        for (const Fired& f : fired) {
            types.push_back(f.type);
        }
        return types;
    }
    static std::size_t Posts(const char* name, const PawnHandler* on = nullptr) {
        return engine::Audio::recorder()->CountPosts(name, on != nullptr ? on->gameObject() : nullptr);
    }

    std::shared_ptr<Defs> table;
    virel::MemoriaManager* memoria = nullptr;
    std::vector<Fired> fired;
};

} // namespace vtest
