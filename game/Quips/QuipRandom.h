#pragma once
// The quips' own random stream. Which line is said, and whether a chance quip
// fires at all, must not move the draws the match's play takes from the
// process-wide generator: a seeded match plays the same with quips on or off.
// The stream starts afresh from each match's seed.
namespace virel {

class QuipRandom {
public:
    // [minInclusive, maxExclusive), as engine::Random::Range.
    static int Range(int minInclusive, int maxExclusive);
};

} // namespace virel
