#pragma once
// Base of every ability component: a component of a pawn's ability
// composition that knows its pawn. Concrete abilities derive from it (or from
// one of the passive, activatable and toggleable kinds) and add hook
// interfaces for the board, the controllers and the computer player to find.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class StringTable;
}

namespace virel {

class PawnHandler;

class BaseAbilityComponent : public engine::Component {
public:
    static constexpr const char* ABILITIES_LOCA_TABLE_NAME = "UnitsAbilitiesTable";
    static constexpr const char* INSUFFICIENT_AP_HINT = "abil_hint_insufficient_ap";

    PawnHandler* Pawn() const;
    void SetPawn(PawnHandler* pawn);

    // The ability string table of the selected locale, read once and cached.
    static std::shared_ptr<const engine::StringTable> AbilitiesLocaTable();

    virtual void Init(PawnHandler* pawnHandler);

protected:
    // The entry of the ability table (its missing-entry text when absent).
    static std::string AbilitiesTableText(const char* key);

private:
    engine::Ref<PawnHandler> _pawn;
    static inline std::shared_ptr<const engine::StringTable> _abilitiesLocaTable;
};

} // namespace virel
