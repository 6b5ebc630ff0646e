#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

std::string ToString(MemoriaTypes type) {
    switch (type) {
        case MemoriaTypes::None:
            return "None";
        case MemoriaTypes::AdvanceYogi:
            return "AdvanceYogi";
    }
    return std::to_string(static_cast<int>(type));
}

} // namespace virel
