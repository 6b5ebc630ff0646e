#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"

#include <optional>
#include <utility>

#include "engine/io/ParsedAssetCache.h"
#include "engine/io/Resources.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

using TriggerTypes = MemoriaDefinitions::TriggerTypes;
using TargetModification = MemoriaDefinitions::TargetModification;
using TargetFilter = MemoriaDefinitions::TargetFilter;
using ActionTypes = MemoriaDefinitions::ActionTypes;
using VfxLocation = MemoriaDefinitions::VfxLocation;

template <typename E>
struct Named {
    E value;
    const char* name;
};

constexpr Named<TriggerTypes> kTriggerNames[] = {
    {TriggerTypes::Pass, "Pass"},
    {TriggerTypes::GetPassed, "GetPassed"},
    {TriggerTypes::MatchStart, "MatchStart"},
    {TriggerTypes::TurnStart, "TurnStart"},
    {TriggerTypes::TurnStart_FullHP, "TurnStart_FullHP"},
    {TriggerTypes::TurnStart_WithBall, "TurnStart_WithBall"},
    {TriggerTypes::TurnStart_WithoutBall, "TurnStart_WithoutBall"},
    {TriggerTypes::KOEnemy, "KOEnemy"},
    {TriggerTypes::DoubleKO, "DoubleKO"},
    {TriggerTypes::Hit, "Hit"},
    {TriggerTypes::BounceHit, "BounceHit"},
    {TriggerTypes::DoubleHit, "DoubleHit"},
    {TriggerTypes::GotHit, "GotHit"},
    {TriggerTypes::GotKOed, "GotKOed"},
    {TriggerTypes::ReducedTo1HP, "ReducedTo1HP"},
    {TriggerTypes::AnyBallGain, "AnyBallGain"},
    {TriggerTypes::AnyMove, "AnyMove"},
    {TriggerTypes::AdvanceYogiTrigger, "AdvanceYogiTrigger"},
    {TriggerTypes::TurnEnd_WithoutBall, "TurnEnd_WithoutBall"},
    {TriggerTypes::TurnEnd_WithBall, "TurnEnd_WithBall"},
    {TriggerTypes::TurnStart_LastPersonInTeam, "TurnStart_LastPersonInTeam"},
    {TriggerTypes::TurnEnd, "TurnEnd"},
};

constexpr Named<TargetModification> kModificationNames[] = {
    {TargetModification::MemoriaOwner, "MemoriaOwner"},
    {TargetModification::OtherPawn, "OtherPawn"},
    {TargetModification::AdjacentToMemoriaOwner, "AdjacentToMemoriaOwner"},
    {TargetModification::AdjacentToOther, "AdjacentToOther"},
    {TargetModification::EveryOneExceptYou, "EveryOneExceptYou"},
    {TargetModification::EveryoneIncludingYou, "EveryoneIncludingYou"},
};

constexpr Named<TargetFilter> kFilterNames[] = {
    {TargetFilter::EveryPawn, "EveryPawn"}, {TargetFilter::Ally, "Ally"},          {TargetFilter::Enemy, "Enemy"},
    {TargetFilter::EmptyTiles, "EmptyTiles"}, {TargetFilter::NoFilter, "NoFilter"},
};

constexpr Named<ActionTypes> kActionNames[] = {
    {ActionTypes::Shield, "Shield"},
    {ActionTypes::Disarm, "Disarm"},
    {ActionTypes::Knockback, "Knockback"},
    {ActionTypes::Heal, "Heal"},
    {ActionTypes::GainAP, "GainAP"},
    {ActionTypes::Damage, "Damage"},
    {ActionTypes::TeleportStaticBallToMe, "TeleportStaticBallToMe"},
    {ActionTypes::SpawnBallInTile, "SpawnBallInTile"},
    {ActionTypes::SlowTrap, "SlowTrap"},
    {ActionTypes::DamageTrap, "DamageTrap"},
    {ActionTypes::HealTile, "HealTile"},
    {ActionTypes::MovementSpeed, "MovementSpeed"},
};

constexpr Named<VfxLocation> kVfxLocationNames[] = {
    {VfxLocation::Target, "Target"},
    {VfxLocation::MemoriaOwner, "MemoriaOwner"},
};

template <typename E, std::size_t N>
std::string NameOf(const Named<E> (&names)[N], E value) {
    for (const Named<E>& entry : names) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return std::to_string(static_cast<int>(value));
}

// A name of the list or one of its numbers; anything else is refused with the reason.
template <typename E, std::size_t N>
std::optional<E> ReadEnum(const engine::Json& value, const Named<E> (&names)[N], std::string& error) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (const Named<E>& entry : names) {
            if (text == entry.name) {
                return entry.value;
            }
        }
        error = "unknown name '" + text + "'";
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const std::optional<long long> number = engine::JsonInteger<long long>(value);
        for (const Named<E>& entry : names) {
            if (number && static_cast<long long>(entry.value) == *number) {
                return entry.value;
            }
        }
        error = "unknown value " + value.dump();
        return std::nullopt;
    }
    error = "expected a name or a number";
    return std::nullopt;
}

std::optional<MemoriaTypes> ReadMemoriaType(const engine::Json& value, std::string& error) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (std::optional<MemoriaTypes> parsed = ParseMemoriaTypes(text)) {
            return parsed;
        }
        error = "unknown memoria '" + text + "'";
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const std::optional<int> number = engine::JsonInteger<int>(value);
        if (number && *number >= 0 && IsNamedMemoriaType(*number)) {
            return static_cast<MemoriaTypes>(*number);
        }
        error = "unknown memoria " + value.dump();
        return std::nullopt;
    }
    error = "expected a memoria name or number";
    return std::nullopt;
}

template <typename E, std::size_t N>
bool TakeEnum(const engine::Json& entry, const char* key, const Named<E> (&names)[N], E& field, std::string& error) {
    const auto it = entry.find(key);
    if (it == entry.end()) {
        error = std::string(key) + " is missing";
        return false;
    }
    std::string reason;
    const std::optional<E> parsed = ReadEnum(*it, names, reason);
    if (!parsed) {
        error = std::string(key) + ": " + reason;
        return false;
    }
    field = *parsed;
    return true;
}

// A definition is taken whole or not at all: a memoria with half its rules would fire wrongly.
bool ReadDefinition(const engine::Json& entry, MemoriaDefinition& definition, std::string& error) {
    if (!entry.is_object()) {
        error = "a definition must be an object";
        return false;
    }
    const auto type = entry.find("Type");
    if (type == entry.end()) {
        error = "Type is missing";
        return false;
    }
    std::string reason;
    const std::optional<MemoriaTypes> parsedType = ReadMemoriaType(*type, reason);
    if (!parsedType) {
        error = "Type: " + reason;
        return false;
    }
    if (*parsedType == MemoriaTypes::None) {
        error = "None has no definition";
        return false;
    }
    definition.Type = *parsedType;
    if (!TakeEnum(entry, "TriggerType", kTriggerNames, definition.TriggerType, error) ||
        !TakeEnum(entry, "Modification", kModificationNames, definition.Modification, error) ||
        !TakeEnum(entry, "Filter", kFilterNames, definition.Filter, error) ||
        !TakeEnum(entry, "Action", kActionNames, definition.Action, error)) {
        return false;
    }
    try {
        auto take = [&entry](const char* key, auto& field) {
            const auto it = entry.find(key);
            if (it != entry.end()) {
                it->get_to(field);
            }
        };
        take("Name", definition.Name);
        take("GameplayDescription", definition.GameplayDescription);
        take("Narative", definition.Narative);
        take("SFX", definition.SFX);
        take("BeforeKnockoutSFX", definition.BeforeKnockoutSFX);
        take("VFXTarget", definition.VFXTarget);
        take("VFXOwner", definition.VFXOwner);
        take("uiSound", definition.uiSound);
        if (const auto it = entry.find("VfxOffset"); it != entry.end()) {
            const auto xyz = it->get<std::vector<float>>();
            if (xyz.size() != 3) {
                error = "VfxOffset must be [x, y, z]";
                return false;
            }
            definition.VfxOffset = glm::vec3(xyz[0], xyz[1], xyz[2]);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::string EntryName(const engine::Json& entry, std::size_t index) {
    std::string name = "_memoriaDefinitions[" + std::to_string(index) + "]";
    if (entry.is_object()) {
        if (const auto it = entry.find("Type"); it != entry.end() && (it->is_string() || it->is_number_integer())) {
            name += " (" + (it->is_string() ? it->get<std::string>() : std::to_string(it->get<long long>())) + ")";
        }
    }
    return name;
}

void ReadText(const engine::Json& document, const char* key, std::string& field, const std::string& source) {
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) {
        return;
    }
    if (!it->is_string()) {
        VirelLog::Error(source + ": " + key + " must be a template name");
        return;
    }
    field = it->get<std::string>();
}

} // namespace

std::shared_ptr<MemoriaDefinitions> MemoriaDefinitions::Load(std::string_view assetName) {
    static engine::ParsedAssetCache<MemoriaDefinitions> cache;
    return cache.Load(assetName, [assetName] {
        const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
        if (!document) {
            VirelLog::Error("The memoria definitions " + std::string(assetName) + " cannot be read");
            return std::make_shared<MemoriaDefinitions>();
        }
        return FromJson(*document, std::string(assetName));
    });
}

std::shared_ptr<MemoriaDefinitions> MemoriaDefinitions::FromJson(const engine::Json& document,
                                                                 const std::string& source) {
    auto table = std::make_shared<MemoriaDefinitions>();
    if (!document.is_object()) {
        VirelLog::Error(source + ": the memoria definitions must be an object");
        return table;
    }
    if (const auto it = document.find("_memoriaDefinitions"); it != document.end()) {
        if (!it->is_array()) {
            VirelLog::Error(source + ": _memoriaDefinitions must be a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const engine::Json& entry = (*it)[i];
                MemoriaDefinition definition;
                std::string error;
                if (!ReadDefinition(entry, definition, error)) {
                    VirelLog::Error(source + ": " + EntryName(entry, i) + ": " + error + "; the memoria is left out");
                } else if (table->_memoriaDefinitions.count(definition.Type) != 0) {
                    VirelLog::Error(source + ": " + EntryName(entry, i) + ": a second definition of " +
                                    ToString(definition.Type) + "; the first is kept");
                } else {
                    table->SetDefinition(std::move(definition));
                }
            }
        }
    }
    if (const auto it = document.find("VirelStartingMemoria"); it != document.end()) {
        if (!it->is_array()) {
            VirelLog::Error(source + ": VirelStartingMemoria must be a list");
        } else {
            for (const engine::Json& value : *it) {
                std::string error;
                const std::optional<MemoriaTypes> type = ReadMemoriaType(value, error);
                if (!type || *type == MemoriaTypes::None) {
                    VirelLog::Error(source + ": VirelStartingMemoria: " + (type ? "None cannot be offered" : error));
                    continue;
                }
                table->_virelStartingMemoria.push_back(*type);
            }
        }
    }
    if (const auto it = document.find("_memoriaLocalisationTable"); it != document.end()) {
        try {
            it->get_to(table->_memoriaLocalisationTable);
        } catch (const std::exception& e) {
            VirelLog::Error(source + ": _memoriaLocalisationTable: " + e.what());
        }
    }
    ReadText(document, "_defenderBuff", table->_defenderBuff, source);
    ReadText(document, "_movementSpeedBuff", table->_movementSpeedBuff, source);
    return table;
}

const MemoriaDefinition* MemoriaDefinitions::GetMemoria(MemoriaTypes memoriaType) const {
    if (memoriaType == MemoriaTypes::None) {
        return nullptr;
    }
    const auto it = _memoriaDefinitions.find(memoriaType);
    return it == _memoriaDefinitions.end() ? nullptr : it->second.get();
}

void MemoriaDefinitions::SetDefinition(MemoriaDefinition definition) {
    const MemoriaTypes type = definition.Type;
    std::shared_ptr<const MemoriaDefinition>& slot = _memoriaDefinitions[type];
    if (slot) {
        _replacedDefinitions.push_back(std::move(slot));
    }
    slot = std::make_shared<const MemoriaDefinition>(std::move(definition));
}

std::string ToString(MemoriaDefinitions::TriggerTypes value) { return NameOf(kTriggerNames, value); }
std::string ToString(MemoriaDefinitions::TargetModification value) { return NameOf(kModificationNames, value); }
std::string ToString(MemoriaDefinitions::TargetFilter value) { return NameOf(kFilterNames, value); }
std::string ToString(MemoriaDefinitions::ActionTypes value) { return NameOf(kActionNames, value); }
std::string ToString(MemoriaDefinitions::VfxLocation value) { return NameOf(kVfxLocationNames, value); }

} // namespace virel
