#pragma once
// The one seed a match draws everything random from: the ball's bounce
// deflection, the computer's random state and the process-wide generator. A
// test or the --seed flag fixes it, so that a headless match with a fixed step
// replays frame for frame; otherwise each match takes its seed from the clock.
#include <optional>

namespace virel {

class MatchSeed {
public:
    // Every match from now on begins from this seed; nullopt gives the clock back.
    static void SetFixed(std::optional<int> seed);
    static std::optional<int> Fixed();

    // Picks the seed of the match that begins (the fixed one, else the clock's); a fixed seed
    // also seeds the process-wide generator. Returns that seed.
    static int BeginMatch();
    // The seed of the match that began last; before any, what BeginMatch would pick.
    static int Current();

    // The streams of one match, distinct from each other and from the process-wide one.
    static int BallSeed(int matchSeed);
    static int ComputerSeed(int matchSeed);
};

} // namespace virel
