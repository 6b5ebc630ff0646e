#pragma once
// The board, match and ability events that make quips candidates. Player... names a
// pawn of Team1, Opponent... a pawn of Team2. The numbers are designer data.
#include <optional>
#include <string>
#include <string_view>

namespace virel {

enum class QuipTriggerType : int {
    PlayerKOed = 0,
    OpponentKOed = 1,
    DeflectedBall = 2,
    FishedBall = 3,
    GotFished = 4,
    OpponentDamaged = 5,
    PlayerReceivedPass = 6,
    PlayerMoves = 7,
    UsedGrapplingHook = 8,
    PlayerPawnUseAllAP = 9,
    PlayerTeamUseAllAP = 10,
    PlayerDamaged = 11,
    OpponentReceivedPass = 12,
    OpponentMoves = 13,
    Teleported = 14,
    StartAim = 15,
    SelectCharacter = 16,
    CustomTrigger = 17,
    PlayerPickedUpBall = 18,
    OpponentPickedUpBall = 19,
    PlayerThrowBall = 20,
    OpponentThrowBall = 21,
    PlayerTurnStarted = 22,
    OpponentTurnStarted = 23,
    PawnSpawned = 24,
    WasGiftedAP = 25,
    GiftedAP = 26,
    DealtAOEDamage = 27,
    ReceivedAOEDamage = 28,
    UsedKnockBackDisarm = 29,
    WasDisarmedByKnockBackAbility = 30,
    UsedTractorBeam = 31,
    AllyRequestPass = 32,
    StoleBall = 33,
    WasStolenFrom = 34,
    UsedTradingPlaces = 35,
    TargetedByTradingPlaces = 36,
    UsedPrism = 37,
    TargetedByPrism = 38,
};

constexpr int kQuipTriggerTypeCount = 39;

std::string ToString(QuipTriggerType type);
// A name as ToString gives it, or the number of a value.
std::optional<QuipTriggerType> ParseQuipTriggerType(std::string_view text);

} // namespace virel
