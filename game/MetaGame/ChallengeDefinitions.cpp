#include "game/MetaGame/ChallengeDefinitions.h"

#include <set>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

const std::set<std::string> kChallengeFields = {
    "Scene", "RewardCharacter", "TeamMember1", "TeamMember2", "TeamMember3", "UnlockKey", "DisplayName",
    "PreviewImage", "CanUnlock", "UnlockDate_Year", "UnlockDate_Month", "UnlockDate_Day", "UnlockDate_Hour",
    "Ability", "Memoria", "UseCustomPushNotification", "CustomPushTitle_GameFinished", "CustomPushMain_GameFinished",
    "CustomPushTitle_GameNotFinished", "CustomPushMain_GameNotFinished", "IsUnlocked"};
const std::set<std::string> kMemberFields = {"Type", "HP", "MovementRange", "Ability", "Memoria"};

// Each reader leaves the value alone when the key is absent and records a problem when it is unusable.
class Reader {
public:
    Reader(const engine::Json& object, std::string where) : _object(object), _where(std::move(where)) {}

    void Text(const char* key, std::string& out, bool required = false) {
        const auto found = _object.find(key);
        if (found == _object.end()) {
            if (required) {
                Fail(std::string(key) + " is missing");
            }
            return;
        }
        if (!found->is_string() || (required && found->get<std::string>().empty())) {
            Fail(std::string(key) + " must be a text");
            return;
        }
        out = found->get<std::string>();
    }
    void Flag(const char* key, bool& out) {
        const auto found = _object.find(key);
        if (found == _object.end()) {
            return;
        }
        if (!found->is_boolean()) {
            Fail(std::string(key) + " must be true or false");
            return;
        }
        out = found->get<bool>();
    }
    void Number(const char* key, int& out, int low, int high) {
        const auto found = _object.find(key);
        if (found == _object.end()) {
            return;
        }
        if (!found->is_number_integer() || found->get<long long>() < low || found->get<long long>() > high) {
            Fail(std::string(key) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            return;
        }
        out = static_cast<int>(found->get<long long>());
    }
    template <typename T, typename Parse>
    void Enum(const char* key, T& out, Parse parse) {
        const auto found = _object.find(key);
        if (found == _object.end()) {
            return;
        }
        const std::optional<T> value = found->is_string() ? parse(found->get<std::string>()) : std::nullopt;
        if (!value) {
            Fail(std::string(key) + " is not a known name");
            return;
        }
        out = *value;
    }
    void OnlyKnown(const std::set<std::string>& fields) {
        for (const auto& [key, value] : _object.items()) {
            if (!fields.contains(key)) {
                Fail("unknown field " + key);
            }
        }
    }
    bool ok() const { return _ok; }

private:
    void Fail(const std::string& problem) {
        VirelLog::Error(_where + ": " + problem);
        _ok = false;
    }

    const engine::Json& _object;
    std::string _where;
    bool _ok = true;
};

bool ReadMember(const engine::Json& entry, const std::string& where, ChallengeCharacterDefinition& member) {
    if (!entry.is_object()) {
        VirelLog::Error(where + " must be an object");
        return false;
    }
    Reader read(entry, where);
    read.OnlyKnown(kMemberFields);
    read.Enum("Type", member.Type, ParseCharacterType);
    read.Number("HP", member.HP, 1, 6);
    read.Number("MovementRange", member.MovementRange, 1, 15);
    read.Enum("Ability", member.Ability, ParseAbilityType);
    read.Enum("Memoria", member.Memoria, ParseMemoriaTypes);
    return read.ok();
}

} // namespace

std::shared_ptr<ChallengeDefinitions> ChallengeDefinitions::Load(std::string_view assetName) {
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The challenge definitions " + std::string(assetName) + " cannot be read");
        return std::make_shared<ChallengeDefinitions>();
    }
    return FromJson(*document, std::string(assetName));
}

std::shared_ptr<ChallengeDefinition> ChallengeDefinitions::ChallengeFromJson(const engine::Json& entry,
                                                                             const std::string& where) {
    if (!entry.is_object()) {
        VirelLog::Error(where + " must be an object; it is left out");
        return nullptr;
    }
    auto challenge = std::make_shared<ChallengeDefinition>();
    Reader read(entry, where);
    read.OnlyKnown(kChallengeFields);
    read.Text("Scene", challenge->Scene);
    read.Text("UnlockKey", challenge->UnlockKey);
    read.Enum("RewardCharacter", challenge->RewardCharacter, ParseCharacterType);
    read.Text("DisplayName", challenge->DisplayName);
    read.Text("PreviewImage", challenge->PreviewImage);
    read.Flag("CanUnlock", challenge->CanUnlock);
    read.Number("UnlockDate_Year", challenge->UnlockDate_Year, 2000, 2100);
    read.Number("UnlockDate_Month", challenge->UnlockDate_Month, 1, 12);
    read.Number("UnlockDate_Day", challenge->UnlockDate_Day, 1, 31);
    read.Number("UnlockDate_Hour", challenge->UnlockDate_Hour, 0, 23);
    read.Enum("Ability", challenge->Ability, ParseAbilityType);
    read.Enum("Memoria", challenge->Memoria, ParseMemoriaTypes);
    read.Flag("UseCustomPushNotification", challenge->UseCustomPushNotification);
    read.Text("CustomPushTitle_GameFinished", challenge->CustomPushTitle_GameFinished);
    read.Text("CustomPushMain_GameFinished", challenge->CustomPushMain_GameFinished);
    read.Text("CustomPushTitle_GameNotFinished", challenge->CustomPushTitle_GameNotFinished);
    read.Text("CustomPushMain_GameNotFinished", challenge->CustomPushMain_GameNotFinished);
    read.Flag("IsUnlocked", challenge->IsUnlocked);
    bool ok = read.ok();
    const std::pair<const char*, std::optional<ChallengeCharacterDefinition>*> members[] = {
        {"TeamMember1", &challenge->TeamMember1},
        {"TeamMember2", &challenge->TeamMember2},
        {"TeamMember3", &challenge->TeamMember3}};
    for (const auto& [key, slot] : members) {
        const auto found = entry.find(key);
        if (found == entry.end() || found->is_null()) {
            continue;
        }
        ChallengeCharacterDefinition member;
        if (ReadMember(*found, where + "." + key, member)) {
            *slot = member;
        } else {
            ok = false;
        }
    }
    if (!ok) {
        VirelLog::Error(where + " is left out");
        return nullptr;
    }
    // Without a scene there is nothing to play, and without a key nothing to remember it by: such a
    // challenge is listed, locked for good, so the list still shows the set as designed.
    if (challenge->Scene.empty() || challenge->UnlockKey.empty()) {
        VirelLog::Error(where + ": " + (challenge->Scene.empty() ? "Scene" : "UnlockKey") +
                        " is missing; the challenge is listed locked");
        challenge->CanUnlock = false;
        challenge->IsUnlocked = false;
    }
    return challenge;
}

std::shared_ptr<ChallengeDefinitions> ChallengeDefinitions::FromJson(const engine::Json& document,
                                                                     const std::string& source) {
    auto definitions = std::make_shared<ChallengeDefinitions>();
    const auto sets = document.is_object() ? document.find("ChallengeSets") : document.end();
    if (!document.is_object() || sets == document.end() || !sets->is_array()) {
        VirelLog::Error(source + ": the challenge definitions must hold a ChallengeSets list");
        return definitions;
    }
    for (std::size_t i = 0; i < sets->size(); ++i) {
        const engine::Json& entry = (*sets)[i];
        const std::string where = source + ": ChallengeSets[" + std::to_string(i) + "]";
        const auto list = entry.is_object() ? entry.find("ChallengeList") : entry.end();
        if (!entry.is_object() || list == entry.end() || !list->is_array()) {
            VirelLog::Error(where + " has no ChallengeList and is left out");
            continue;
        }
        ChallengeSet set;
        Reader read(entry, where);
        read.Text("DisplayName", set.DisplayName);
        for (std::size_t c = 0; c < list->size(); ++c) {
            if (auto challenge = ChallengeFromJson((*list)[c], where + ".ChallengeList[" + std::to_string(c) + "]")) {
                set.ChallengeList.push_back(std::move(challenge));
            }
        }
        definitions->ChallengeSets.push_back(std::move(set));
    }
    definitions->NumberChallenges();
    return definitions;
}

void ChallengeDefinitions::NumberChallenges() {
    int number = 1;
    for (ChallengeSet& set : ChallengeSets) {
        for (const std::shared_ptr<ChallengeDefinition>& challenge : set.ChallengeList) {
            challenge->Number = number++;
        }
    }
}

} // namespace virel
