#pragma once
// The rest floor: no fight. The heroine meets her crystal double, receives one
// gift (a choice of two abilities in chapter 1), may be offered the chapter
// shortcut, practises on a dummy that comes back after each knock-out, and
// leaves through the HUD's exit button, which wins the match. The level's
// opposing team is the dummy itself.
//
// Every draw uses a copy of the save record's random state taken at set-up; the
// copy, the seen lists and the dialogue index are written back only on exit and
// the gift is awarded only in the won outro, so a player who quits before the
// exit is offered the same gift next time.
//
// Designer fields: "_dialogList" and "_sensitiveDialog" (packs of the keys
// "_crystalVirel_intro", "_crystalVirel_pre", "_crystalVirel_post",
// "_crystalVirel_outro"), "_crystalVirelPos", "_dummyCharacterType", "_dummyPos",
// "_dummySpawnEffect", "_chooseAbilityPopup", "_receiveAbilityPopup",
// "_shortcutChoicePopup", "_shortcutLevel", "_shortcutDialogList" (entries of
// "_shortcutDialogString"), "_tutorialPopup", "_shortcutTutorialDuration",
// "_momShouldMakeAVisit", "_mumType", "_momPos", "_shouldMergeHappen",
// "_postMergeDialogue", "_mergeEffect", "_mergeDelay1", "_mergeDelay2",
// "_mergeTimeScale", "_allyRestFloorSpawner" (scene object name).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/HelperClasses/RandomGeneratorState.h"
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class AbilityDefinitions;
class AllyRestFloorSpawner;
struct MemoriaDefinition;

class RestFloorLevelScript : public BaseTutorialLevelScript {
public:
    struct RestFloorDialogPack {
        std::optional<std::string> _crystalVirel_intro;
        std::optional<std::string> _crystalVirel_pre;
        std::optional<std::string> _crystalVirel_post;
        std::optional<std::string> _crystalVirel_outro;
    };
    struct ShortcutDialogPack {
        std::string _shortcutDialogString;
    };
    struct AbilityOrMemoria {
        AbilityTypes Ability = AbilityTypes::None;
        MemoriaTypes Memoria = MemoriaTypes::None;
        static AbilityOrMemoria FromAbility(AbilityTypes ability) { return {ability, MemoriaTypes::None}; }
        static AbilityOrMemoria FromMemoria(MemoriaTypes memoria) { return {AbilityTypes::None, memoria}; }
        bool IsMemoria() const { return Memoria != MemoriaTypes::None; }
    };

    static constexpr const char* ShortcutUsedKeyword = "ShortUsed";
    static constexpr int ShortcutDialogueCount = 5;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

    void OnPreSetup() override;
    void OnPostSetup() override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PlayerWonOutroRoutine() override;

    engine::Routine MainRoutine();
    RestFloorDialogPack GetDialogPack();
    bool TryGetUnseenAbilityOrMemoriaFromChallenges(AbilityOrMemoria& out);
    bool TryGiveAbility(const std::vector<AbilityTypes>& availableAbilities);
    bool TryGiveMemoria();
    bool TryRollMemoria(MemoriaTypes& out);
    void ShowAbilityPopup(AbilityTypes type);
    void ShowMemoriaPopup(MemoriaTypes type);
    void ShowMemoriaPopup(const MemoriaDefinition* definition);
    void OnAbilitySelected(AbilityTypes type);
    void OnMemoriaSelected(const MemoriaDefinition* definition);
    bool ShouldShowShortcutChoice() const;
    engine::Routine ShortcutChoiceRoutine();
    std::string GetShortcutDialogue();
    void OnShortcutChoiceSelected(const MemoriaDefinition* prerolledMemoria);
    engine::Routine EnableExit();
    std::string ShortcutTutorialMessage() const;
    engine::Routine ShowShortcutTutorialMessage();
    void SpawnNewDummy();
    void IterateCrystalSpawnIndex();
    void OnPawnKOComplete(PawnHandler* pawn);
    void OnExitRequested();

    // ---- Read-only state, for the interface and tests -------------------------------------------
    const RestFloorDialogPack& SelectedDialog() const { return _selectedDialog; }
    int DialogIndexUsed() const { return _dialogIndexUsed; }
    const RandomGeneratorState& RNGStateCache() const { return _RNGStateCache; }
    AbilityTypes AbilityToGive() const { return _abilityToGive; }
    MemoriaTypes MemoriaToGive() const { return _memoriaToGive; }
    const std::vector<AbilityTypes>& AbilitiesSeenInRestFloor() const { return _abilitiesSeenInRestFloor; }
    PawnHandler* DummyPawn() const { return _dummyPawn.get(); }
    PawnHandler* CrystalVirel() const { return _crystalVirel.get(); }
    bool ExitOpened() const { return _exitOpened; }
    void SetDialogList(std::vector<RestFloorDialogPack> packs) { _dialogList = std::move(packs); }

private:
    static RestFloorDialogPack ReadPack(const engine::Json& json, const std::string& where);
    std::vector<AbilityTypes> AbilityPool() const;
    const AbilityDefinitions* Abilities() const;
    PawnHandler* Virel() const;
    engine::Routine DialogueOf(std::optional<std::string> key);
    void ShowRestFloorHud();
    // The level's own opponent is the first dummy: the match needs an opponent to start.
    void AdoptLevelDummy();

    std::vector<RestFloorDialogPack> _dialogList;
    std::optional<RestFloorDialogPack> _sensitiveDialog;
    TilePos _crystalVirelPos{3, 4};
    CharacterTypes _dummyCharacterType = CharacterTypes::None;
    std::vector<TilePos> _dummyPos;
    std::string _dummySpawnEffect;
    std::string _chooseAbilityPopup = "ui/ChooseAbilityPopup";
    std::string _receiveAbilityPopup = "ui/ReceiveAbilityPopup";
    std::string _shortcutChoicePopup = "ui/ShortcutChoicePopup";
    bool _shortcutLevel = false;
    std::vector<ShortcutDialogPack> _shortcutDialogList;
    engine::LocalizedString _tutorialPopup;
    float _shortcutTutorialDuration = 3.0f;
    bool _momShouldMakeAVisit = false;
    CharacterTypes _mumType = CharacterTypes::MumBossWave1;
    TilePos _momPos{4, 6};
    bool _shouldMergeHappen = false;
    std::string _postMergeDialogue;
    std::string _mergeEffect;
    float _mergeDelay1 = 0.15f;
    float _mergeDelay2 = 0.15f;
    float _mergeTimeScale = 0.4f;
    std::string _allyRestFloorSpawnerName;

    RestFloorDialogPack _selectedDialog;
    int _dialogIndexUsed = -1;
    RandomGeneratorState _RNGStateCache{};
    AbilityTypes _abilityToGive = AbilityTypes::None;
    MemoriaTypes _memoriaToGive = MemoriaTypes::None;
    std::vector<AbilityTypes> _abilitiesSeenInRestFloor;
    bool _clearAbilitiesSeen = false;
    bool _clearMemoriaSeen = false;
    bool _shownShortcutPopup = false;
    bool _exitOpened = false;
    bool _exitTaken = false;
    int _nextCrystalSpawnIndex = 0;
    engine::Ref<PawnHandler> _dummyPawn;
    engine::Ref<PawnHandler> _crystalVirel;
    engine::Ref<PawnHandler> _mom;
    engine::Ref<AllyRestFloorSpawner> _allyRestFloorSpawner;
    engine::Subscription _pawnKOComplete;
    engine::Subscription _exitRequested;
};

} // namespace virel
