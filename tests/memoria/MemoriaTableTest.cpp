// The memoria table: the shipped asset whole, and how a table is read from
// designer data (names or numbers, broken entries left out and reported).
#include <set>
#include <string>

#include "engine/core/Templates.h"
#include "engine/localization/StringTable.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Memoria/MemoriaManager.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::MemoriaDefinition;
using virel::MemoriaDefinitions;
using virel::MemoriaTypes;
using Trigger = MemoriaDefinitions::TriggerTypes;
using Action = MemoriaDefinitions::ActionTypes;

class MemoriaTable : public EngineTest {};

TEST_F(MemoriaTable, TheShippedTableLoadsWholeAndDefinesEveryMemoria) {
    const auto table = MemoriaDefinitions::Load("memoria/MemoriaDefinitions");
    ASSERT_TRUE(_log.errors().empty()) << _log.errors().front();
    EXPECT_EQ(table->DefinitionCount(), static_cast<int>(virel::AllMemoriaTypes().size()));
    EXPECT_EQ(table->GetMemoria(MemoriaTypes::None), nullptr);
    ASSERT_FALSE(table->MemoriaLocalisationTable().IsEmpty());
    const std::shared_ptr<const engine::StringTable> strings = table->MemoriaLocalisationTable().GetTable();
    ASSERT_NE(strings, nullptr);
    EXPECT_TRUE(engine::Templates::Exists(table->DefenderBuff()));
    EXPECT_TRUE(engine::Templates::Exists(table->MovementSpeedBuff()));
    std::set<std::string> names;
    for (MemoriaTypes type : virel::AllMemoriaTypes()) {
        SCOPED_TRACE(virel::ToString(type));
        const MemoriaDefinition* definition = table->GetMemoria(type);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->Type, type);
        for (const engine::LocalizedString* text :
             {&definition->Name, &definition->GameplayDescription, &definition->Narative}) {
            EXPECT_EQ(text->table, table->MemoriaLocalisationTable().table);
            EXPECT_TRUE(strings->Contains(text->key)) << text->key;
        }
        names.insert(definition->Name.GetLocalizedString());
        for (const std::string& effect : {definition->VFXOwner, definition->VFXTarget}) {
            EXPECT_TRUE(effect.empty() || engine::Templates::Exists(effect)) << effect;
        }
        // A tile action on a pawn-only filter, or a pawn action on empty tiles, could never act.
        const bool tileAction = virel::MemoriaManager::IsTileAction(definition->Action);
        if (!tileAction) {
            EXPECT_NE(definition->Filter, MemoriaDefinitions::TargetFilter::EmptyTiles);
        }
        EXPECT_EQ(!definition->BeforeKnockoutSFX.name.empty(), definition->TriggerType == Trigger::GotKOed);
    }
    EXPECT_EQ(names.size(), virel::AllMemoriaTypes().size()) << "every memoria has its own name";
    const MemoriaDefinition* idle = table->GetMemoria(MemoriaTypes::AdvanceYogi);
    EXPECT_EQ(idle->TriggerType, Trigger::AdvanceYogiTrigger);
    EXPECT_EQ(idle->Action, Action::SpawnBallInTile);
    ASSERT_FALSE(table->VirelStartingMemoria().empty());
    for (MemoriaTypes offered : table->VirelStartingMemoria()) {
        EXPECT_NE(table->GetMemoria(offered), nullptr);
    }
}

TEST_F(MemoriaTable, GetMemoriaOfNoneIsNoneEvenWhenTheTableHoldsOne) {
    MemoriaDefinitions table;
    MemoriaDefinition none;
    none.Type = MemoriaTypes::None;
    table.SetDefinition(none);
    MemoriaDefinition idle;
    idle.Type = MemoriaTypes::AdvanceYogi;
    table.SetDefinition(idle);
    EXPECT_EQ(table.GetMemoria(MemoriaTypes::None), nullptr);
    ASSERT_NE(table.GetMemoria(MemoriaTypes::AdvanceYogi), nullptr);
    EXPECT_EQ(table.GetMemoria(MemoriaTypes::HealAtTurnStart), nullptr) << "a type the table lacks";
}

TEST_F(MemoriaTable, ReplacingADefinitionKeepsTheOldOneAliveForItsHolders) {
    MemoriaDefinitions table;
    MemoriaDefinition first;
    first.Type = MemoriaTypes::HealAtTurnStart;
    first.Action = Action::Heal;
    table.SetDefinition(first);
    const MemoriaDefinition* held = table.GetMemoria(MemoriaTypes::HealAtTurnStart);
    MemoriaDefinition second = first;
    second.Action = Action::GainAP;
    table.SetDefinition(second);
    EXPECT_EQ(held->Action, Action::Heal);
    EXPECT_EQ(table.GetMemoria(MemoriaTypes::HealAtTurnStart)->Action, Action::GainAP);
}

TEST_F(MemoriaTable, EntriesReadAsNamesOrNumbersAndBrokenOnesAreLeftOutWithAReason) {
    const engine::Json document = engine::Json::parse(R"({
        "_memoriaDefinitions": [
            {"Type": "HealAtTurnStart", "TriggerType": "TurnStart", "Modification": "MemoriaOwner",
             "Filter": "EveryPawn", "Action": "Heal", "VfxOffset": [0, 1, 0], "SFX": "Play_Heal"},
            {"Type": 30, "TriggerType": 9, "Modification": 3, "Filter": 2, "Action": 5},
            {"Type": "APOnCatch", "TriggerType": "Catch", "Modification": "MemoriaOwner", "Filter": "EveryPawn", "Action": "GainAP"},
            {"Type": "APOnKnockOut", "TriggerType": "KOEnemy", "Modification": "MemoriaOwner", "Filter": 12, "Action": "GainAP"},
            {"Type": "ShieldAtOneHP", "TriggerType": "ReducedTo1HP", "Modification": "MemoriaOwner", "Filter": "EveryPawn"},
            {"Type": "NotAMemoria", "TriggerType": "Hit", "Modification": "MemoriaOwner", "Filter": "EveryPawn", "Action": "Heal"},
            {"Type": "None", "TriggerType": "Hit", "Modification": "MemoriaOwner", "Filter": "EveryPawn", "Action": "Heal"},
            {"Type": "HealAtTurnStart", "TriggerType": "TurnEnd", "Modification": "MemoriaOwner", "Filter": "EveryPawn", "Action": "Heal"}
        ],
        "VirelStartingMemoria": ["HealAtTurnStart", 30, "Nonsense", 0],
        "_memoriaLocalisationTable": "MemoriaTable",
        "_defenderBuff": "buffs/DefenderBuff",
        "_movementSpeedBuff": "buffs/MovementSpeedBuff"})");
    const auto table = MemoriaDefinitions::FromJson(document, "test table");

    EXPECT_EQ(table->DefinitionCount(), 2);
    const MemoriaDefinition* heal = table->GetMemoria(MemoriaTypes::HealAtTurnStart);
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->TriggerType, Trigger::TurnStart) << "the first of two definitions is kept";
    EXPECT_EQ(heal->VfxOffset, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(heal->SFX.name, "Play_Heal");
    const MemoriaDefinition* splash = table->GetMemoria(MemoriaTypes::SplashDamageOnHit);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->TriggerType, Trigger::Hit);
    EXPECT_EQ(splash->Modification, MemoriaDefinitions::TargetModification::AdjacentToOther);
    EXPECT_EQ(splash->Filter, MemoriaDefinitions::TargetFilter::Enemy);
    EXPECT_EQ(splash->Action, Action::Damage);
    EXPECT_EQ(table->VirelStartingMemoria(),
              (std::vector<MemoriaTypes>{MemoriaTypes::HealAtTurnStart, MemoriaTypes::SplashDamageOnHit}));
    EXPECT_EQ(table->DefenderBuff(), "buffs/DefenderBuff");

    const std::vector<std::string> errors = _log.errors();
    for (const char* reason : {"(APOnCatch): TriggerType: unknown name 'Catch'", "(APOnKnockOut): Filter: unknown value 12",
                               "(ShieldAtOneHP): Action is missing", "Type: unknown memoria 'NotAMemoria'",
                               "(None): None has no definition", "a second definition of HealAtTurnStart",
                               "VirelStartingMemoria: unknown memoria 'Nonsense'", "None cannot be offered"}) {
        EXPECT_TRUE(AnyContains(errors, reason)) << reason;
    }
    EXPECT_TRUE(AnyContains(errors, "test table"));
}

TEST_F(MemoriaTable, EnumerationNamesAreTheOnesLogsAndDataUse) {
    EXPECT_EQ(virel::ToString(Trigger::TurnStart_LastPersonInTeam), "TurnStart_LastPersonInTeam");
    EXPECT_EQ(virel::ToString(Action::TeleportStaticBallToMe), "TeleportStaticBallToMe");
    EXPECT_EQ(virel::ToString(static_cast<Action>(40)), "40");
    EXPECT_EQ(virel::ToString(MemoriaDefinitions::VfxLocation::MemoriaOwner), "MemoriaOwner");
    for (MemoriaTypes type : virel::AllMemoriaTypes()) {
        EXPECT_EQ(virel::ParseMemoriaTypes(virel::ToString(type)), type);
    }
    EXPECT_EQ(virel::ParseMemoriaTypes("None"), MemoriaTypes::None);
    EXPECT_FALSE(virel::ParseMemoriaTypes("Nope").has_value());
    for (int action = 0; action <= 11; ++action) {
        EXPECT_EQ(virel::MemoriaManager::IsTileAction(static_cast<Action>(action)), action >= 6 && action <= 10)
            << action;
    }
}

TEST_F(MemoriaTable, CharacterDefinitionsNameTheirMemoria) {
    std::string error;
    const auto character = virel::CharacterDefAsset::FromJson(
        engine::Json::parse(R"({"Skin": "s", "PermanentMemoria": "ShoveAttackerWhenHit"})"), "Named", &error);
    ASSERT_NE(character, nullptr) << error;
    EXPECT_EQ(character->PermanentMemoria, MemoriaTypes::ShoveAttackerWhenHit);
}

} // namespace
} // namespace vtest
