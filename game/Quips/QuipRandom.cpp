#include "game/Quips/QuipRandom.h"

#include <optional>

#include "engine/core/Random.h"
#include "game/HelperClasses/MatchSeed.h"

namespace virel {

namespace {

// Any odd constant works; it keeps the quips' stream apart from the match's other streams.
constexpr int kQuipStreamSalt = 0x51A7C0DE;

engine::Random::State s_state;
std::optional<int> s_seededFor;

} // namespace

int QuipRandom::Range(int minInclusive, int maxExclusive) {
    const int match = MatchSeed::Current();
    if (s_seededFor != match) {
        s_state = engine::Random::StateForSeed(match ^ kQuipStreamSalt);
        s_seededFor = match;
    }
    const engine::Random::State shared = engine::Random::state();
    engine::Random::SetState(s_state);
    const int value = engine::Random::Range(minInclusive, maxExclusive);
    s_state = engine::Random::state();
    engine::Random::SetState(shared);
    return value;
}

} // namespace virel
