/*
 * Looks up display names in the challenge string table and converts the slot icons and texts to
 * and from JSON. Reading goes through Take, which overwrites a member only when its key is
 * present, while writing emits every member. A key has to be spelled alike in the reader and the
 * writer, or its value is lost on a round trip.
 */
#include "game/UI/Lobby/ChallengeListTypes.h"

#include "engine/localization/LocalizationSettings.h"

namespace virel {

// An empty key skips the lookup, so a challenge without a name gives an empty label rather than a
// table query.
std::string ChallengeText(const std::string& key) {
    if (key.empty()) {
        return {};
    }
    return engine::LocalizationSettings::TryGetLocalizedString(kChallengeTextTable, key).value_or(key);
}

namespace {
// Input that is not an object counts as having no keys, and the destination keeps its value.
template <typename T>
void Take(const engine::Json& in, const char* key, T& out) {
    if (in.is_object() && in.contains(key)) {
        out = in.at(key).get<T>();
    }
}
} // namespace

// JSON holding only LockedSprite replaces that one name and leaves the other seven as they were,
// which for a fresh value means the defaults in the struct.
void from_json(const engine::Json& in, ChallengeStateIcons& value) {
    Take(in, "ComingSoonSprite", value.ComingSoonSprite);
    Take(in, "LockedSprite", value.LockedSprite);
    Take(in, "TimeLockedSprite", value.TimeLockedSprite);
    Take(in, "NewSprite", value.NewSprite);
    Take(in, "NewCharacterSprite", value.NewCharacterSprite);
    Take(in, "PlayedSprite", value.PlayedSprite);
    Take(in, "PlayedCharacterSprite", value.PlayedCharacterSprite);
    Take(in, "ResolvedSprite", value.ResolvedSprite);
}

void to_json(engine::Json& out, const ChallengeStateIcons& value) {
    out = engine::Json{{"ComingSoonSprite", value.ComingSoonSprite}, {"LockedSprite", value.LockedSprite},
                       {"TimeLockedSprite", value.TimeLockedSprite}, {"NewSprite", value.NewSprite},
                       {"NewCharacterSprite", value.NewCharacterSprite}, {"PlayedSprite", value.PlayedSprite},
                       {"PlayedCharacterSprite", value.PlayedCharacterSprite}, {"ResolvedSprite", value.ResolvedSprite}};
}

// The struct sets no texts of its own, so a key missing here leaves a fresh value with a
// default-constructed string.
void from_json(const engine::Json& in, ChallengeLocaStrings& value) {
    Take(in, "ResolveAllPrevious", value.ResolveAllPrevious);
    Take(in, "ComingSoon", value.ComingSoon);
    Take(in, "UnlockInDays", value.UnlockInDays);
    Take(in, "UnlockInHours", value.UnlockInHours);
    Take(in, "UnlockInMinutes", value.UnlockInMinutes);
    Take(in, "UnlockInSeconds", value.UnlockInSeconds);
}

void to_json(engine::Json& out, const ChallengeLocaStrings& value) {
    out = engine::Json{{"ResolveAllPrevious", value.ResolveAllPrevious}, {"ComingSoon", value.ComingSoon},
                       {"UnlockInDays", value.UnlockInDays},           {"UnlockInHours", value.UnlockInHours},
                       {"UnlockInMinutes", value.UnlockInMinutes},     {"UnlockInSeconds", value.UnlockInSeconds}};
}

} // namespace virel
