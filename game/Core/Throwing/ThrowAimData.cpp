/*
 * Builds an aim from its thrower and hashes aims so that they can key a hash table.
 */
#include "game/Core/Throwing/ThrowAimData.h"

#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ThrowAimData::ThrowAimData(PawnHandler* thrower, float angle, float power, PawnHandler* immediatelyHitPawn)
    : Thrower(thrower), Angle(angle), Power(power), ImmediatelyHitPawn(immediatelyHitPawn) {
    // An aim without a thrower keeps the tile (0, 0).
    if (thrower != nullptr) {
        Tile = thrower->MapPos();
    }
}

std::size_t ThrowAimData::GetHashCode() const {
    std::size_t hash = std::hash<const void*>()(Thrower);
    // Shifting the running hash into each step makes the result depend on the order of the fields.
    auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(std::hash<float>()(Angle));
    mix(std::hash<float>()(Power));
    mix(std::hash<bool>()(IsCritical));
    mix(std::hash<const void*>()(ImmediatelyHitPawn));
    return hash;
}

} // namespace virel
