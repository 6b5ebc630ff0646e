/*
 * Ties an ability to its pawn and looks up its texts in a string table held once for all
 * abilities.
 */
#include "game/Core/Abilities/BaseAbilityComponent.h"

#include "engine/localization/LocalizationSettings.h"
#include "engine/localization/StringTable.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

std::shared_ptr<const engine::StringTable> BaseAbilityComponent::AbilitiesLocaTable() {
    // A lookup that returned null leaves the cache empty, so the next call tries again.
    if (_abilitiesLocaTable == nullptr) {
        _abilitiesLocaTable = engine::LocalizationSettings::GetStringTable(ABILITIES_LOCA_TABLE_NAME);
    }
    return _abilitiesLocaTable;
}

std::string BaseAbilityComponent::AbilitiesTableText(const char* key) {
    // The local shared pointer keeps the table alive until the entry's text has been copied out.
    const std::shared_ptr<const engine::StringTable> table = AbilitiesLocaTable();
    if (table != nullptr) {
        if (const std::string* text = table->GetEntry(key)) {
            return *text;
        }
    }
    return engine::LocalizationSettings::MissingEntryText(ABILITIES_LOCA_TABLE_NAME, key);
}

PawnHandler* BaseAbilityComponent::Pawn() const { return _pawn.get(); }

void BaseAbilityComponent::SetPawn(PawnHandler* pawn) { _pawn = pawn; }

void BaseAbilityComponent::Init(PawnHandler* pawnHandler) { SetPawn(pawnHandler); }

} // namespace virel
