#pragma once
// The memoria table: each memoria type's definition, the memoria the heroine
// can be offered from the start, the string table of the memoria texts and
// the buff templates the Shield and MovementSpeed actions give. Designer data,
// e.g. data/memoria/MemoriaDefinitions.json:
//     {"_memoriaDefinitions": [{"Type": "AdvanceYogi", "TriggerType": "AdvanceYogiTrigger",
//                               "Modification": "MemoriaOwner", "Filter": "NoFilter",
//                               "Action": "SpawnBallInTile", "Name": {"table": ..., "key": ...}, ...}],
//      "VirelStartingMemoria": ["AdvanceYogi"],
//      "_memoriaLocalisationTable": "MemoriaTable",
//      "_defenderBuff": "buffs/DefenderBuffOneTurn", "_movementSpeedBuff": "buffs/MovementSpeedBuff"}
// Enumerations read as names or numbers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "engine/localization/LocalizedStringTable.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

struct MemoriaDefinition;

class MemoriaDefinitions {
public:
    // The board event that fires a memoria. The owner is the pawn whose memoria it
    // is; the other pawn is the second one involved, where there is one.
    enum class TriggerTypes : std::int32_t {
        Pass = 0,
        GetPassed = 1,
        MatchStart = 2,
        TurnStart = 3,
        TurnStart_FullHP = 4,
        TurnStart_WithBall = 5,
        TurnStart_WithoutBall = 6,
        KOEnemy = 7,
        DoubleKO = 8,
        Hit = 9,
        BounceHit = 10,
        DoubleHit = 11,
        GotHit = 12,
        GotKOed = 13,
        ReducedTo1HP = 14,
        AnyBallGain = 15,
        AnyMove = 16,
        AdvanceYogiTrigger = 17,
        TurnEnd_WithoutBall = 18,
        TurnEnd_WithBall = 19,
        TurnStart_LastPersonInTeam = 20,
        TurnEnd = 21,
    };
    // Which pawns (or their tiles) are the candidates.
    enum class TargetModification : std::int32_t {
        MemoriaOwner = 0,
        OtherPawn = 1,
        AdjacentToMemoriaOwner = 2,
        AdjacentToOther = 3,
        EveryOneExceptYou = 4,
        EveryoneIncludingYou = 5,
    };
    // Which candidates are accepted.
    enum class TargetFilter : std::int32_t {
        EveryPawn = 0,
        Ally = 1,
        Enemy = 2,
        EmptyTiles = 3,
        NoFilter = 4,
    };
    // What is done to each accepted candidate: 0 to 5 and 11 act on pawns, 6 to 10 on tiles.
    enum class ActionTypes : std::int32_t {
        Shield = 0,
        Disarm = 1,
        Knockback = 2,
        Heal = 3,
        GainAP = 4,
        Damage = 5,
        TeleportStaticBallToMe = 6,
        SpawnBallInTile = 7,
        SlowTrap = 8,
        DamageTrap = 9,
        HealTile = 10,
        MovementSpeed = 11,
    };
    enum class VfxLocation : std::int32_t { Target = 0, MemoriaOwner = 1 };

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<MemoriaDefinitions> Load(std::string_view assetName);
    static std::shared_ptr<MemoriaDefinitions> FromJson(const engine::Json& document, const std::string& source);

    // None for None (the table is not consulted) and for a type the table lacks.
    const MemoriaDefinition* GetMemoria(MemoriaTypes memoriaType) const;
    // Replaces the type's definition; the replaced one stays alive for the pawns that hold it.
    void SetDefinition(MemoriaDefinition definition);
    int DefinitionCount() const { return static_cast<int>(_memoriaDefinitions.size()); }

    const std::vector<MemoriaTypes>& VirelStartingMemoria() const { return _virelStartingMemoria; }
    void SetVirelStartingMemoria(std::vector<MemoriaTypes> memoria) { _virelStartingMemoria = std::move(memoria); }
    const engine::LocalizedStringTable& MemoriaLocalisationTable() const { return _memoriaLocalisationTable; }
    void SetMemoriaLocalisationTable(engine::LocalizedStringTable table) { _memoriaLocalisationTable = std::move(table); }
    // Buff template names.
    const std::string& DefenderBuff() const { return _defenderBuff; }
    void SetDefenderBuff(std::string buffTemplate) { _defenderBuff = std::move(buffTemplate); }
    const std::string& MovementSpeedBuff() const { return _movementSpeedBuff; }
    void SetMovementSpeedBuff(std::string buffTemplate) { _movementSpeedBuff = std::move(buffTemplate); }

private:
    std::map<MemoriaTypes, std::shared_ptr<const MemoriaDefinition>> _memoriaDefinitions;
    std::vector<std::shared_ptr<const MemoriaDefinition>> _replacedDefinitions;
    std::vector<MemoriaTypes> _virelStartingMemoria;
    engine::LocalizedStringTable _memoriaLocalisationTable;
    std::string _defenderBuff;
    std::string _movementSpeedBuff;
};

// The enumeration names; the number as text for a value without a name.
std::string ToString(MemoriaDefinitions::TriggerTypes value);
std::string ToString(MemoriaDefinitions::TargetModification value);
std::string ToString(MemoriaDefinitions::TargetFilter value);
std::string ToString(MemoriaDefinitions::ActionTypes value);
std::string ToString(MemoriaDefinitions::VfxLocation value);

} // namespace virel
