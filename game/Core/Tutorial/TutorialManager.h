#pragma once
// Teaches four controls once each, in ordinary matches after the scripted
// tutorial: deselecting by tapping the world, cancelling a throw, undoing a move
// and the critical throw. At most one hint per match; a hint that completes sets
// its keyword in the save record and is never offered again. It only decides when
// a hint starts and ends: the text goes out through OnTutorialTextNeeded and its
// removal through OnTutorialDismiss, which the tutorial popup hears.
//
// Designer fields: "_deselectCharacterText", "_throwCancelText", "_undoText",
// "_criticalThrowText", "_criticalThrowTextAccessible" (localised string references).
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "kestrel/core/Service.h"

namespace virel {

class PawnHandler;

class TutorialManager : public kestrel::Service<TutorialManager> {
public:
    static constexpr const char* TutorialDeselectCharacter = "tutorial1";
    static constexpr const char* TutorialThrowCancel = "tutorial2";
    static constexpr const char* TutorialUndo = "tutorial3";
    static constexpr const char* TutorialCriticalThrow = "tutorial4";
    static constexpr const char* TutorialHasBeenShown = "ShownedBefore";
    static constexpr float kAimHintDelaySeconds = 3.0f;

    static inline engine::Event<const std::string&> OnTutorialTextNeeded;
    static inline engine::Event<> OnTutorialDismiss;

    void NotifyDeselectByClickingOnWorld();
    void NotifyThrowCancelled();
    void NotifyCriticalThrow();
    void ResetTutorialProgress();

    // None before any hint this match, a hint's identifier while it shows, TutorialHasBeenShown after.
    const std::optional<std::string>& CurrentActiveTutorial() const { return _currentActiveTutorial; }

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetUp();
    void DropListeners();
    void StartTutorial(const char* identifier, const engine::LocalizedString& text);
    void EndTutorial(const std::string& identifier, bool success);
    engine::Routine WaitAndStart(std::string identifier);
    void HandleAimStarted(PawnHandler* pawn);
    void HandleAimEnded(PawnHandler* pawn);
    void HandlePawnSelected(PawnHandler* pawn);
    void HandlePawnAtZeroAP(PawnHandler* pawn);
    void HandleUndo();
    void HandleTurnEnded();
    void HandleSnapShotCountChanged(int count);
    static bool Keyword(const char* keyword);
    static void SetKeyword(const char* keyword);

    engine::LocalizedString _deselectCharacterText;
    engine::LocalizedString _throwCancelText;
    engine::LocalizedString _undoText;
    engine::LocalizedString _criticalThrowText;
    engine::LocalizedString _criticalThrowTextAccessible;
    std::optional<std::string> _currentActiveTutorial;
    engine::Coroutine _waitAndStartRoutine;
    bool _undoTutorialBlockingActionTaken = false;

    engine::Subscription _aimStarted;
    engine::Subscription _aimEnded;
    engine::Subscription _selected;
    engine::SubscriptionList _undoListeners;
    engine::Subscription _turnEnded;
    engine::Subscription _snapShotCount;
};

} // namespace virel
