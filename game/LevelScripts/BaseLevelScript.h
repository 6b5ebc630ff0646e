#pragma once
// The skeleton of every level script: waits for the match services, hands the
// intro and outros to the match, then runs the script's ordered parts one after
// the other, saving the index of the running part so that a resumed level
// continues there and a level reset replays it. Also the helpers and the
// one-shot flags and waits the parts are written with.
//
// No wait lasts for ever: every condition wait also ends when the match has
// concluded, an empty flag list ends at once, and the blink goes on after a
// bounded time when the transition never reports back. Parts are not begun
// once the match has concluded.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/LevelScripts/DisabledInputSection.h"
#include "game/UI/Localisation/DialogueLineData.h"
#include "game/UI/Manager/CanvasManager.h"
#include "kestrel/core/Service.h"

namespace virel {

class PawnHandler;
class GameScreenCanvas;

class BaseLevelScript : public engine::Component {
public:
    static constexpr const char* HPTag = "<sprite name=\"HP\">";
    static constexpr const char* APTag = "<sprite name=\"AP\">";
    // How long a blink may take before the script goes on without the transition's callbacks.
    static constexpr float BlinkTimeoutSeconds = 3.0f;

    using PartFactory = std::function<engine::Routine()>;

    // One-shot: raised by the first accepted event after it was made, never lowered.
    struct Flag {
        bool isRaised = false;
        engine::Subscription listener;
        void Raise() {
            isRaised = true;
            listener.Reset();
        }
    };
    using FlagPtr = std::shared_ptr<Flag>;

    void Start() override;

    // ---- Virtual operations ------------------------------------------------------------------
    virtual bool SaveGameEnabled() const { return true; }
    virtual engine::Routine SetupRoutine();
    virtual void OnPreStart() {}
    virtual void OnPreSetup() {}
    virtual void OnPostSetup() {}
    virtual void AllRoutinesPartsComplete() {}
    virtual void AllRoutinesPartsCompleteOnLoad() {}
    // None: the script has no steps.
    virtual std::optional<std::vector<PartFactory>> GetRoutineParts() { return std::nullopt; }
    virtual engine::Routine MatchIntroRoutine();
    virtual engine::Routine PlayerWonOutroRoutine();
    virtual engine::Routine PlayerLostOutroRoutine();

    engine::Routine ExecuteRoutineParts(int fromIndex);
    int CurrentRoutineIndex() const { return _currentRoutineIndex; }
    bool IsMainRoutineRunning() const { return _mainRoutine.IsRunning(); }

    // ---- Helpers -------------------------------------------------------------------------------
    PawnHandler* FindCharactersPawn(CharacterTypes type) const;
    bool TryFindCharactersPawn(CharacterTypes type, PawnHandler*& pawn) const;
    // Runs a dialogue on the dialogue screen and shows the screen of before again at its end; none
    // when there are no lines. Without a dialogue screen, or where nobody can press (no keyboard,
    // mouse or touch screen), each line stays up for its reading time. A boss's confession asks for
    // its own look, and a dialogue may hold its first line until the text is up.
    std::optional<engine::Coroutine> ShowDialogue(const std::vector<DialogueLineData>& lines,
                                                  bool ignoreFirstSkipReveal = false, bool isConfession = false);
    std::vector<DialogueLineData> GetDialogFromLocalisation(const std::string& dialogueKey) const;
    static float DialogueLineSeconds(const DialogueLineData& line);
    // The tutorial popup: opening waits until it is open, checking until it has closed. Without a popup
    // there is nothing to wait for; like every wait, they end when the match is over.
    engine::Routine OpenTutorialText(std::string text, bool showOkButton, bool blockMatchInput);
    // Played by touch: the mouse and gamepad texts are accepted and not shown.
    engine::Routine OpenInputSpecificTutorialText(std::string textTouch, std::string textMouse, std::string textGamepad,
                                                  bool showOkButton, bool blockMatchInput);
    engine::Routine CheckAndCloseTutorialText();
    engine::Routine WaitForTutorialClosed();
    // Also turns every pawn HUD off (hide) or on, through PawnHUDSwitch.
    void HideHUD(bool hide);
    // The match HUD's standard buttons (end turn, undo, pause...); nothing without the HUD.
    static void SetStandardButtonGroupVisibility(bool visible);
    void DeselectCharacter();
    void ResetForNewWave();
    engine::Routine BlinkTransition(std::vector<engine::Ref<engine::GameObject>> hideObjects,
                                    std::vector<engine::Ref<engine::GameObject>> revealObjects,
                                    std::function<void()> eyesClosedAction);
    engine::Routine TransitionCameraToAngle(float targetAngle);
    void SetCameraToAngle(float targetAngle);

    // ---- Flags ---------------------------------------------------------------------------------
    FlagPtr FlagMovement(PawnHandler* pawn);
    FlagPtr FlagSelection(PawnHandler* pawn);
    FlagPtr FlagBallThrow(PawnHandler* pawn);
    FlagPtr FlagBallCatch(PawnHandler* pawn);
    FlagPtr FlagBallPickedUp(PawnHandler* pawn);
    FlagPtr FlagDamage(PawnHandler* pawn);
    FlagPtr FlagKnockedOut(PawnHandler* pawn);
    FlagPtr FlagAPUsed(PawnHandler* pawnToFlagFor);
    FlagPtr FlagCameraRotated(float deltaDegrees);
    FlagPtr FlagEndTurn();
    FlagPtr FlagUndo();
    FlagPtr FlagVictory();
    FlagPtr FlagTeamEliminated(Team team);
    template <typename T>
    FlagPtr FlagScreenShown() {
        FlagPtr flag = std::make_shared<Flag>();
        if (kestrel::Service<CanvasManager>::IsValid()) {
            Flag* raw = flag.get();
            flag->listener = kestrel::Service<CanvasManager>::Instance()->OnCanvasShown.Subscribe(
                [raw](GameScreenCanvas* screen) {
                    if (screen != nullptr && typeid(*screen) == typeid(T)) {
                        raw->Raise();
                    }
                });
        }
        return flag;
    }

    // ---- Waits ---------------------------------------------------------------------------------
    engine::Routine WaitForFlagRaised(FlagPtr flag);
    engine::Routine WaitForFirstFlagRaised(std::vector<FlagPtr> flags);
    engine::Routine WaitForPawnSelection(PawnHandler* pawn);
    engine::Routine WaitForPawnToMove(PawnHandler* pawn) { return WaitForFlagRaised(FlagMovement(pawn)); }
    engine::Routine WaitForPawnToHoldBall(PawnHandler* pawn);
    engine::Routine WaitForPawnToReleaseBall(PawnHandler* pawn);
    engine::Routine WaitForPawnToThrow(PawnHandler* pawn) { return WaitForFlagRaised(FlagBallThrow(pawn)); }
    engine::Routine WaitForPawnToCatch(PawnHandler* pawn) { return WaitForFlagRaised(FlagBallCatch(pawn)); }
    // None for a pawn without that ability: there is nothing to wait for.
    std::optional<engine::Routine> WaitForPawnToDodge(PawnHandler* pawn);
    std::optional<engine::Routine> WaitForPawnToDeflect(PawnHandler* pawn);
    engine::Routine WaitForPawnDamage(PawnHandler* pawn) { return WaitForFlagRaised(FlagDamage(pawn)); }
    engine::Routine WaitForVictory() { return WaitForFlagRaised(FlagVictory()); }
    engine::Routine WaitForMatchConclusion();
    engine::Routine WaitForAPUsed(PawnHandler* pawn);
    engine::Routine WaitForPawnAtHP(PawnHandler* pawn, int hp);
    engine::Routine WaitForPawnsDead(std::vector<PawnHandler*> pawns);
    engine::Routine WaitForAllPawnsDead(std::vector<PawnHandler*> pawns);
    engine::Routine WaitForPawnsCleanup(std::vector<PawnHandler*> pawns);
    engine::Routine Race(engine::Routine routineA, engine::Routine routineB);
    engine::Routine WaitForSeconds(float seconds);
    engine::Routine WaitForSecondsDisableInput(float seconds);
    engine::Routine WaitForMatchIntroDismissed();

    // True once the match has concluded (or its service is gone).
    static bool IsMatchOver();

protected:
    // Designer fields shared by the scripts: character names ("KidForest") and scene object
    // names or paths, resolved when the script starts. Bad entries are logged and skipped.
    // A character by name ("SunBoss") or number; "None" is allowed. A bad value keeps the default.
    static void ReadCharacter(engine::Archive& archive, const char* name, CharacterTypes& out);
    static void ReadCharacterList(engine::Archive& archive, const char* name, std::vector<CharacterTypes>& out);
    // Objects of this script's scene by name or "root/child" path, inactive ones included.
    engine::GameObject* FindSceneObject(const std::string& nameOrPath) const;
    std::vector<engine::Ref<engine::GameObject>> FindObjects(const std::vector<std::string>& names) const;
    template <typename T>
    T* FindComponentOn(const std::string& objectName) const {
        engine::GameObject* object = FindSceneObject(objectName);
        T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
        if (component == nullptr && !objectName.empty()) {
            VirelLogError("Level script: no " + std::string(typeid(T).name()) + " on the scene object '" + objectName + "'");
        }
        return component;
    }
    static void VirelLogError(const std::string& text);

    // Runs the part routine as a coroutine of this component and waits for its end.
    engine::Routine RunPart(engine::Routine part);
    void OnMatchReset();
    // Waits until the predicate holds or the match is over; checked at once, then once a frame.
    engine::Routine WaitForCondition(std::function<bool()> predicate);

    int _currentRoutineIndex = 0;
    engine::Coroutine _mainRoutine;
    engine::Coroutine _currentRoutinePart;

private:
    engine::Subscription _onMatchReset;
};

} // namespace virel
