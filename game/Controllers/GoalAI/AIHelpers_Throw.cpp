// The aim error of the computer's throws: every throw misses its aim by at
// least the pawn's minimum error, to one side or the other.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// A new character definition's range, for a pawn that has none.
constexpr float kDefaultMinShootAngle = 1.0f;
constexpr float kDefaultMaxShootAngle = 7.0f;

// The easy-accuracy widening applies only in a story match after the tutorial, never on nightmare runs.
bool EasyAccuracyApplies(const CharacterDefAsset* definition) {
    if (SettingsPref::Accuracy() != AccuracyType::Easy) {
        return false;
    }
    // A pawn without a definition cannot be exempt, so the remaining checks decide for it.
    if (definition != nullptr && definition->IgnoreEasyModeAccuracyPenalty) {
        return false;
    }
    // A missing run manager counts as not being on a challenge floor and the checks go on, while a
    // missing save manager below rules the widening out.
    if (kestrel::Service<RunManager>::IsValid() && kestrel::Service<RunManager>::Instance()->InChallengeFloor()) {
        return false;
    }
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return false;
    }
    const SaveGameManager* save = kestrel::Service<SaveGameManager>::Instance();
    return save->IsTutorialCompleted() && !save->IsNightmareRun();
}

} // namespace

// Both bounds are written on every path, even for a null pawn, so callers need not check for
// failure.
void AIHelpers::GetThrowErrorRange(const PawnHandler* pawn, float& minDegrees, float& maxDegrees) {
    const CharacterDefAsset* definition = pawn != nullptr ? pawn->CharacterDefinition() : nullptr;
    minDegrees = definition != nullptr ? definition->MinShootAngle : kDefaultMinShootAngle;
    maxDegrees = definition != nullptr ? definition->MaxShootAngle : kDefaultMaxShootAngle;
    if (EasyAccuracyApplies(definition) && kestrel::Service<MatchManager>::IsValid()) {
        const DifficultySettings& difficulty = kestrel::Service<MatchManager>::Instance()->DifficultySettings();
        // Each bound has its own addition: adding 2 and 4 turns the default 1 to 7 degrees into 3
        // to 11.
        minDegrees += difficulty.AddedMinimumAccuracy;
        maxDegrees += difficulty.AddedMaximumAccuracy;
    }
}

float AIHelpers::GetRandomizedThrowAngle(PawnHandler* pawn, const AIBoardState& state) {
    if (pawn == nullptr) {
        VirelLog::Error("GetRandomizedThrowAngle: no pawn to throw from");
        return 0.0f;
    }
    // The aim starts at the pawn's live transform, not at a simulated tile, which is why it is
    // paired with the first action's target and not a later one.
    const glm::vec3 from = pawn->transform()->position();
    const WorldPos to = BoardManager::GetWorldPosFromMapPos(state.FirstAction.ActionTarget);
    // The board plane is x and z, so z takes the place of y: a target straight along +x gives 0,
    // one along +z about 1.57.
    const float aim = std::atan2(to.z - from.z, to.x - from.x);

    float minDegrees = 0.0f;
    float maxDegrees = 0.0f;
    GetThrowErrorRange(pawn, minDegrees, maxDegrees);
    // Linear between the bounds: a draw of 0.5 on 1 to 7 degrees gives 1 + 6 * 0.5 = 4 degrees,
    // about 0.07 radians.
    const float error = minDegrees + (maxDegrees - minDegrees) * engine::Random::value();
    const float errorRadians = error * (kPi / 180.0f);
    // The side depends on the frame counter alone, so two angles requested in the same frame err
    // to the same side.
    return engine::Time::frameCount() % 2 == 0 ? aim + errorRadians : aim - errorRadians;
}

} // namespace virel
