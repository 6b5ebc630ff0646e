#include "game/Core/Definitions_Enums/CharacterTypes.h"

#include <charconv>

namespace virel {

namespace {

struct NamedType {
    CharacterTypes type;
    const char* name;
};

constexpr NamedType kNames[] = {
    {CharacterTypes::None, "None"},
    {CharacterTypes::Virel, "Virel"},
    {CharacterTypes::Lu, "Lu"},
    {CharacterTypes::Jayce, "Jayce"},
    {CharacterTypes::Sun, "Sun"},
    {CharacterTypes::Zor, "Zor"},
    {CharacterTypes::Nila, "Nila"},
    {CharacterTypes::James, "James"},
    {CharacterTypes::Fran, "Fran"},
    {CharacterTypes::Charlie, "Charlie"},
    {CharacterTypes::MissKowalski, "MissKowalski"},
    {CharacterTypes::Devon, "Devon"},
    {CharacterTypes::Yusuf, "Yusuf"},
    {CharacterTypes::Pemma, "Pemma"},
    {CharacterTypes::BigShotForest, "BigShotForest"},
    {CharacterTypes::KidForest, "KidForest"},
    {CharacterTypes::KidForestSprinter, "KidForestSprinter"},
    {CharacterTypes::KidStreet, "KidStreet"},
    {CharacterTypes::BigShotStreet, "BigShotStreet"},
    {CharacterTypes::KidStreetBruiser, "KidStreetBruiser"},
    {CharacterTypes::RaverPub, "RaverPub"},
    {CharacterTypes::KidPub, "KidPub"},
    {CharacterTypes::KidPubBouncer, "KidPubBouncer"},
    {CharacterTypes::BigShotPub, "BigShotPub"},
    {CharacterTypes::KidTutorialMinion, "KidTutorialMinion"},
    {CharacterTypes::SunBoss, "SunBoss"},
    {CharacterTypes::ZorBoss, "ZorBoss"},
    {CharacterTypes::JamesBoss, "JamesBoss"},
    {CharacterTypes::LuBoss, "LuBoss"},
    {CharacterTypes::PemmaBoss, "PemmaBoss"},
    {CharacterTypes::KidTutorialBoss, "KidTutorialBoss"},
    {CharacterTypes::NilaBoss, "NilaBoss"},
    {CharacterTypes::Mum, "Mum"},
    {CharacterTypes::MumBossWave1, "MumBossWave1"},
    {CharacterTypes::MumBossWave2, "MumBossWave2"},
    {CharacterTypes::MumBossWave3, "MumBossWave3"},
    {CharacterTypes::DummyOneHP, "DummyOneHP"},
    {CharacterTypes::DummyThreeHP, "DummyThreeHP"},
    {CharacterTypes::Decoy, "Decoy"},
    {CharacterTypes::ChapterZeroTeammate, "ChapterZeroTeammate"},
    {CharacterTypes::VirelWithCrystalJacket, "VirelWithCrystalJacket"},
    {CharacterTypes::KidTutorialHarmlessOneHP, "KidTutorialHarmlessOneHP"},
    {CharacterTypes::CharlieAlterEgo, "CharlieAlterEgo"},
};

} // namespace

std::string ToString(CharacterTypes type) {
    for (const NamedType& entry : kNames) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return std::to_string(static_cast<int>(type));
}

bool IsNamedCharacterType(int value) {
    for (const NamedType& entry : kNames) {
        if (static_cast<int>(entry.type) == value) {
            return true;
        }
    }
    return false;
}

std::optional<CharacterTypes> ParseCharacterType(std::string_view text) {
    for (const NamedType& entry : kNames) {
        if (text == entry.name) {
            return entry.type;
        }
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || !IsNamedCharacterType(value)) {
        return std::nullopt;
    }
    return static_cast<CharacterTypes>(value);
}

} // namespace virel
