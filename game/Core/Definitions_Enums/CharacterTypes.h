#pragma once
// Every kind of pawn. The numbers are stored in saves, level data and
// designer assets, so an existing value never changes; gaps are left free.
#include <optional>
#include <string>
#include <string_view>

namespace virel {

enum class CharacterTypes : int {
    None = -1,
    Virel = 0,

    // Story and challenge allies.
    Lu = 1,
    Jayce = 2,
    Sun = 3,
    Zor = 4,
    Nila = 5,
    James = 6,
    Fran = 7,
    Charlie = 20,
    MissKowalski = 21,
    Devon = 22,
    Yusuf = 23,
    Pemma = 24,

    // Opponents of the chapters.
    BigShotForest = 8,
    KidForest = 9,
    KidForestSprinter = 10,
    KidStreet = 12,
    BigShotStreet = 17,
    KidStreetBruiser = 26,
    RaverPub = 29,
    KidPub = 30,
    KidPubBouncer = 31,
    BigShotPub = 39,
    KidTutorialMinion = 32,

    // Bosses.
    SunBoss = 15,
    ZorBoss = 16,
    JamesBoss = 25,
    LuBoss = 27,
    PemmaBoss = 28,
    KidTutorialBoss = 33,
    NilaBoss = 34,
    Mum = 35,
    MumBossWave1 = 36,
    MumBossWave2 = 45,
    MumBossWave3 = 46,

    // Training dummies, summons and the heroine's other forms.
    DummyOneHP = 11,
    DummyThreeHP = 13,
    Decoy = 14,
    ChapterZeroTeammate = 18,
    VirelWithCrystalJacket = 19,
    KidTutorialHarmlessOneHP = 47,
    CharlieAlterEgo = 50,
};

// The enumeration name ("Virel"); the number as text for a value without a name.
std::string ToString(CharacterTypes type);
// A name as ToString gives it, or a decimal number of a named value.
std::optional<CharacterTypes> ParseCharacterType(std::string_view text);
bool IsNamedCharacterType(int value);

} // namespace virel
