/*
 * Turns quip documents into QuipData objects, decides whether one may be said now, picks its text
 * and records that it was shown. The score has to be taken before SortConditions if empty entries
 * are to count, as sorting removes them. AllConditionsMet runs from cool-down to trigger, speaker
 * and conditions, and leaves the speaker it found in the weak cache. OnBeforeShown then writes the
 * cool-down fact that makes the next AllConditionsMet fail until that fact is gone or 0.
 */
#include "game/Quips/QuipData.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Quips/QuipFacts.h"
#include "game/Quips/QuipManager.h"
#include "game/Quips/QuipRandom.h"
#include "game/Quips/QuipUtils.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "kestrel/core/Service.h"

namespace virel {

namespace {

// Empty text counts as blank, since all_of is true for an empty range. The unsigned char parameter
// matters: isspace is undefined for negative char values, which bytes of UTF-8 text can be.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

std::vector<std::shared_ptr<QuipData>> QuipData::LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<QuipData>> quips;
    for (const auto& [name, document] : engine::Resources::LoadAllJson(folder)) {
        // The folder and file name together become the quip's name, which prefixes its log
        // messages. Documents that give null are skipped, so the list holds no null quips.
        if (std::shared_ptr<QuipData> quip = FromJson(document, folder + "/" + name)) {
            quips.push_back(std::move(quip));
        }
    }
    return quips;
}

// Only a document that is not an object or a missing or unknown trigger rejects the quip. Other
// bad fields keep their defaults, and a bad condition or fact modifier is dropped on its own.
std::shared_ptr<QuipData> QuipData::FromJson(const engine::Json& document, const std::string& name) {
    if (!document.is_object()) {
        VirelLog::Error(name + ": a quip is a JSON object; it is left out");
        return nullptr;
    }
    static const char* const kSpeakerTypes[] = {"Anyone", "ActionTaker", "EffectedCharacter"};
    static const char* const kCooldownTypes[] = {"None", "TurnChanges", "MatchChanges", "ChapterChanges"};
    auto quip = std::make_shared<QuipData>();
    quip->_name = name;
    quipjson::ReadInt(document, "_id", quip->_id, name);
    quipjson::ReadCharacter(document, "_speaker", quip->_speaker, name);
    quipjson::ReadTeam(document, "_speakerTeam", quip->_speakerTeam, name);
    quipjson::ReadEnumAs(document, "_speakerShouldBe", quip->_speakerShouldBe, kSpeakerTypes, 3, name);
    if (auto it = document.find("_trigger"); it != document.end()) {
        // A trigger that is not a string is turned into its JSON text, so the number 3 reaches the
        // parser as "3".
        const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
        if (std::optional<QuipTriggerType> trigger = ParseQuipTriggerType(text)) {
            quip->_trigger = *trigger;
        } else {
            VirelLog::Error(name + ": unknown trigger " + text + "; the quip is left out");
            return nullptr;
        }
    } else {
        VirelLog::Error(name + ": a quip needs a \"_trigger\"; it is left out");
        return nullptr;
    }
    quipjson::ReadString(document, "_customTrigger", quip->_customTrigger, name);
    quipjson::ReadBool(document, "_isAudioQuip", quip->_isAudioQuip, name);
    std::string audioEvent;
    quipjson::ReadString(document, "_audioEvent", audioEvent, name);
    // Read through a local string because the field is an AudioEvent, which ReadString cannot
    // fill.
    quip->_audioEvent = engine::AudioEvent(audioEvent);
    quipjson::ReadString(document, "_localisationKey", quip->_localisationKey, name);
    quipjson::ReadString(document, "_fallbackText", quip->_fallbackText, name);
    if (auto it = document.find("_conditions"); it != document.end() && it->is_array()) {
        for (const engine::Json& entry : *it) {
            bool empty = false;
            std::unique_ptr<QuipConditionBase> condition = QuipConditionBase::FromJson(entry, name, empty);
            // Empty entries stay until the conditions are sorted: they count towards the score.
            if (condition != nullptr || empty) {
                quip->_conditions.push_back(std::move(condition));
            }
        }
    }
    quipjson::ReadInt(document, "_additionalScore", quip->_additionalScore, name);
    if (auto it = document.find("_factModifiers"); it != document.end() && it->is_array()) {
        for (const engine::Json& entry : *it) {
            if (!entry.is_object()) {
                VirelLog::Error(name + ": a fact modifier is an object; " + entry.dump() + " is left out");
                continue;
            }
            QuipFactModifier modifier;
            auto data = entry.find("_data");
            // As with some conditions, the fields may sit in a nested "_data" object or directly
            // in the entry.
            modifier._data.Read(data != entry.end() && data->is_object() ? *data : entry, name + " fact modifier");
            quip->_factModifiers.push_back(std::move(modifier));
        }
    }
    quipjson::ReadString(document, "_triggerAfterShown", quip->_triggerAfterShown, name);
    if (auto it = document.find("_cooldown"); it != document.end() && it->is_object()) {
        quipjson::ReadEnumAs(*it, "Type", quip->_cooldown.Type, kCooldownTypes, 4, name + " _cooldown");
        quipjson::ReadInt(*it, "Value", quip->_cooldown.Value, name + " _cooldown");
    }
    return quip;
}

// A blank key, or one without lines, falls through to the fallback text. The pick is drawn anew on
// each call, so callers that need the same line twice must keep the result.
std::string QuipData::GetQuipText() const {
    if (!IsBlank(_localisationKey)) {
        if (auto lines = LocalisationUtils::GetQuipTextsFromLocalisation(_localisationKey); lines && !lines->empty()) {
            const int pick = QuipRandom::Range(0, static_cast<int>(lines->size()));
            return (*lines)[static_cast<size_t>(pick)].GetLocalizedString();
        }
    }
    return _fallbackText;
}

// The fact's name is the quip's ID followed by a fixed suffix, so ID 12 hashes "12IsInCooldown".
// Quips with the same ID therefore share one cool-down. The hash is kept after the first call, so
// _id must be final by then. A quip without a cool-down gives 0, which is not a usable key.
int QuipData::GetCooldownFactId() {
    if (!HasCooldown()) {
        return 0;
    }
    if (!_hasCooldownFactId) {
        _cooldownFactId = QuipUtils::GetStableHashCode(std::to_string(_id) + "IsInCooldown");
        _hasCooldownFactId = true;
    }
    return _cooldownFactId;
}

// Empty entries count only until SortConditions drops them: two conditions, one empty entry and an
// additional score of 2 give 5 before sorting and 4 after.
int QuipData::GetQuipScore() const { return static_cast<int>(_conditions.size()) + _additionalScore; }

void QuipData::SortConditions() {
    // Must come before the sort, whose comparison dereferences both pointers.
    _conditions.erase(std::remove(_conditions.begin(), _conditions.end(), nullptr), _conditions.end());
    std::stable_sort(_conditions.begin(), _conditions.end(),
                     [](const std::unique_ptr<QuipConditionBase>& a, const std::unique_ptr<QuipConditionBase>& b) {
                         return a->GetCalculationComplexity() < b->GetCalculationComplexity();
                     });
}

// Tests the quip against one check, cheapest reasons to refuse first. It also writes to the
// calculation and the speaker cache, and a cached speaker stays even when a later condition fails.
bool QuipData::AllConditionsMet(QuipCalculationData& calculation) {
    if (HasCooldown() && kestrel::Service<QuipManager>::IsValid() &&
        kestrel::Service<QuipManager>::Instance()->Facts().GetFact(GetCooldownFactId()) != 0) {
        return false;
    }
    // Set before the conditions run, so that they can tell which quip is being checked.
    calculation.QuipToCheck = this;
    if (_trigger == QuipTriggerType::CustomTrigger && calculation.CustomTrigger != _customTrigger) {
        return false;
    }
    if (_speakerShouldBe == SpeakerTypes::ActionTaker || _speakerShouldBe == SpeakerTypes::EffectedCharacter) {
        PawnHandler* pawn = (_speakerShouldBe == SpeakerTypes::ActionTaker ? calculation.ActionTaker
                                                                          : calculation.EffectedCharacter)
                                .get();
        // The pawn of the event must itself be the quip's character on the quip's team; no other
        // pawn is looked for. Its HP is not tested, so a pawn with 0 HP can still speak here.
        if (pawn == nullptr || pawn->CharacterType != _speaker || pawn->PawnTeam != _speakerTeam) {
            return false;
        }
        _pawnCache = pawn;
    } else {
        PawnHandler* cached = _pawnCache.get();
        // The cached speaker is reused while it exists and has HP left; otherwise the team manager
        // is asked again. The result is stored even when null, which clears a stale speaker.
        if (cached == nullptr || cached->HP() == 0) {
            TeamManager* teams =
                kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
            cached = teams != nullptr ? teams->GetCharacterWithTypeAndTeam(_speaker, _speakerTeam) : nullptr;
            _pawnCache = cached;
            if (cached == nullptr) {
                return false;
            }
        }
    }
    // Stops at the first condition that fails, so after SortConditions the costlier ones run only
    // when the cheaper ones are met.
    for (const std::unique_ptr<QuipConditionBase>& condition : _conditions) {
        if (condition != nullptr && !condition->ConditionMet(calculation)) {
            return false;
        }
    }
    return true;
}

// Takes the store as an argument, whereas AllConditionsMet reads the quip manager's store; the
// cool-down only works if both are the same.
void QuipData::OnBeforeShown(QuipFacts& facts) {
    for (const QuipFactModifier& modifier : _factModifiers) {
        modifier.Execute(facts);
    }
    if (!HasCooldown()) {
        return;
    }
    const int key = GetCooldownFactId();
    // Any value other than 0 blocks the quip. With TurnChanges and 2, the fact is set to 1 and
    // then given an expiry of 2 turns.
    facts.SetFact(key, 1);
    switch (_cooldown.Type) {
    case QuipCooldownType::TurnChanges:
        facts.SetExpireAfterTurns(key, _cooldown.Value);
        break;
    case QuipCooldownType::MatchChanges:
        facts.SetExpireAfterMatches(key, _cooldown.Value);
        break;
    case QuipCooldownType::ChapterChanges:
        facts.SetExpireAfterChapters(key, _cooldown.Value);
        break;
    case QuipCooldownType::None:
        break;
    }
}

} // namespace virel
