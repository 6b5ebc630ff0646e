#pragma once
// One quip, a designer asset in data/quips/: who says it (kind, team, and whether
// it must be the pawn that acted or the one the event happened to), the trigger
// that makes it a candidate, its conditions, the facts it writes, its cool-down
// and its follow-up trigger. The speaker last found is kept as a weak reference.
//
// {"_id": 12, "_speaker": "Virel", "_speakerTeam": "Team1", "_speakerShouldBe": "ActionTaker",
//  "_trigger": "OpponentKOed", "_customTrigger": "", "_isAudioQuip": false, "_audioEvent": "",
//  "_localisationKey": "quip_virel_ko", "_fallbackText": "Down you go!",
//  "_conditions": [{"type": "RandomChanceCondition", "_percentChanceToTrigger": 50}],
//  "_additionalScore": 0, "_factModifiers": [{"_factName": "VirelKOs", "_changeType": "SetTo", "_value": 1}],
//  "_triggerAfterShown": "", "_cooldown": {"Type": "TurnChanges", "Value": 2}}
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Quips/QuipCalculationData.h"
#include "game/Quips/QuipConditionBase.h"
#include "game/Quips/QuipFactModifier.h"
#include "game/Quips/QuipTriggerType.h"

namespace virel {

class PawnHandler;
class QuipFacts;

class QuipData {
public:
    static constexpr const char* kResourcesFolder = "quips";

    enum class SpeakerTypes : int { Anyone = 0, ActionTaker = 1, EffectedCharacter = 2 };
    enum class QuipCooldownType : int { None = 0, TurnChanges = 1, MatchChanges = 2, ChapterChanges = 3 };
    struct QuipCooldown {
        QuipCooldownType Type = QuipCooldownType::None;
        int Value = 0;
    };

    // Every quip asset of the folder, in file-name order; unreadable ones are logged and left out.
    static std::vector<std::shared_ptr<QuipData>> LoadAll(const std::string& folder = kResourcesFolder);
    // Null, logged, when the document is not a quip.
    static std::shared_ptr<QuipData> FromJson(const engine::Json& document, const std::string& name);

    int ID() const { return _id; }
    bool HasCooldown() const { return _cooldown.Type != QuipCooldownType::None && _cooldown.Value != 0; }
    QuipTriggerType Trigger() const { return _trigger; }
    CharacterTypes Speaker() const { return _speaker; }
    Team SpeakerTeam() const { return _speakerTeam; }
    bool IsAudioQuip() const { return _isAudioQuip; }
    const engine::AudioEvent& AudioEvent() const { return _audioEvent; }
    const std::string& Name() const { return _name; }
    const std::string& TriggerAfterShown() const { return _triggerAfterShown; }
    const QuipCooldown& Cooldown() const { return _cooldown; }

    // One of the key's lines at random, or the fallback text.
    std::string GetQuipText() const;
    int GetCooldownFactId();
    int GetQuipScore() const;
    // Drops empty entries and orders the rest cheapest first (stable).
    void SortConditions();
    bool AllConditionsMet(QuipCalculationData& calculation);
    // The fact modifiers, then the cool-down, on the store given (the quip manager's).
    void OnBeforeShown(QuipFacts& facts);
    PawnHandler* CachedSpeaker() const { return _pawnCache.get(); }
    void SetCachedSpeaker(PawnHandler* pawn) { _pawnCache = pawn; }

    // For quips made in code.
    int _id = 0;
    CharacterTypes _speaker = CharacterTypes::None;
    Team _speakerTeam = Team::Team1;
    SpeakerTypes _speakerShouldBe = SpeakerTypes::Anyone;
    QuipTriggerType _trigger = QuipTriggerType::PlayerKOed;
    std::string _customTrigger;
    bool _isAudioQuip = false;
    engine::AudioEvent _audioEvent;
    std::string _localisationKey;
    std::string _fallbackText;
    std::vector<std::unique_ptr<QuipConditionBase>> _conditions;
    int _additionalScore = 0;
    std::vector<QuipFactModifier> _factModifiers;
    std::string _triggerAfterShown;
    QuipCooldown _cooldown;
    std::string _name;

private:
    engine::Ref<PawnHandler> _pawnCache;
    bool _hasCooldownFactId = false;
    int _cooldownFactId = 0;
};

} // namespace virel
