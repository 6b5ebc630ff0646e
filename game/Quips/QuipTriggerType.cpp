/*
 * Converts quip triggers to text and back through one table of names indexed by the enum's number.
 * ToString falls back to the decimal number for a value outside the table, and the parser tries
 * the names before it tries a number.
 */
#include "game/Quips/QuipTriggerType.h"

#include <charconv>

namespace virel {

namespace {

// The order must follow the enum, since the position is the value: "FishedBall" stands at index 3.
// A name too few would leave a null pointer at the end, which the parser's comparison cannot take.
constexpr const char* kNames[kQuipTriggerTypeCount] = {
    "PlayerKOed", "OpponentKOed", "DeflectedBall", "FishedBall", "GotFished", "OpponentDamaged",
    "PlayerReceivedPass", "PlayerMoves", "UsedGrapplingHook", "PlayerPawnUseAllAP", "PlayerTeamUseAllAP",
    "PlayerDamaged", "OpponentReceivedPass", "OpponentMoves", "Teleported", "StartAim", "SelectCharacter",
    "CustomTrigger", "PlayerPickedUpBall", "OpponentPickedUpBall", "PlayerThrowBall", "OpponentThrowBall",
    "PlayerTurnStarted", "OpponentTurnStarted", "PawnSpawned", "WasGiftedAP", "GiftedAP", "DealtAOEDamage",
    "ReceivedAOEDamage", "UsedKnockBackDisarm", "WasDisarmedByKnockBackAbility", "UsedTractorBeam",
    "AllyRequestPass", "StoleBall", "WasStolenFrom", "UsedTradingPlaces", "TargetedByTradingPlaces", "UsedPrism",
    "TargetedByPrism"};

} // namespace

std::string ToString(QuipTriggerType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kQuipTriggerTypeCount ? kNames[index] : std::to_string(index);
}

std::optional<QuipTriggerType> ParseQuipTriggerType(std::string_view text) {
    for (int i = 0; i < kQuipTriggerTypeCount; ++i) {
        if (text == kNames[i]) {
            return static_cast<QuipTriggerType>(i);
        }
    }
    int number = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text and be in range: "7" gives PlayerMoves, "7x" and "39"
    // give nothing.
    if (error == std::errc() && end == text.data() + text.size() && number >= 0 && number < kQuipTriggerTypeCount) {
        return static_cast<QuipTriggerType>(number);
    }
    return std::nullopt;
}

} // namespace virel
