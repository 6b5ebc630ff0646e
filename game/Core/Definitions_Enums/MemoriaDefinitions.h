#pragma once
// The memoria table: each memoria type's definition and the memoria the
// heroine can be offered from the start. Designer data, e.g.
// data/memoria/MemoriaDefinitions.json:
//     {"_memoriaDefinitions": [{"Type": 29, "Name": {"table": ..., "key": ...}, ...}],
//      "VirelStartingMemoria": [29]}
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"

namespace virel {

class MemoriaDefinitions {
public:
    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<MemoriaDefinitions> Load(std::string_view assetName);
    static std::shared_ptr<MemoriaDefinitions> FromJson(const engine::Json& document, const std::string& source);

    // Null when the table has no definition of the type.
    const MemoriaDefinition* GetDefinition(MemoriaTypes type) const;
    void SetDefinition(MemoriaDefinition definition);

    const std::vector<MemoriaTypes>& VirelStartingMemoria() const { return _virelStartingMemoria; }

private:
    std::map<MemoriaTypes, std::shared_ptr<const MemoriaDefinition>> _memoriaDefinitions;
    std::vector<MemoriaTypes> _virelStartingMemoria;
};

} // namespace virel
