#pragma once
// The screen-transition service. An out transition covers the screen and holds it
// covered until ClearTransition; an in transition uncovers it; an out-in covers,
// calls back (where callers load a scene or swap the board), waits, uncovers and
// calls back again. Its enabled state is the transitioning state: off when
// created, on while a transition plays or holds the screen. The match start waits
// while IsTransitioning is true.
//
// A request made while another transition plays waits its turn and runs after it,
// so every callback is called exactly once, in the order of the requests (a
// queued in after an out uncovers the held screen). A new request while the screen
// is held is refused with a warning: the holder must clear it first.
//
// Designer fields: "_availableTransitions" (paths to objects with a BaseTransition),
// "_cover" (path to the full-screen graphic drawn through the transition's material, with its "_alpha").
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Transitions/BaseTransition.h"
#include "kestrel/core/Service.h"

namespace engine::ui {
class Graphic;
}

namespace virel {

class TransitionManager : public kestrel::Service<TransitionManager> {
public:
    bool IsTransitioning() const { return enabled(); }

    template <typename T>
    void PlayTransitionOut(std::function<void()> onTransOutComplete) {
        Submit(Request{Find<T>(), Kind::Out, std::move(onTransOutComplete), nullptr, nullptr});
    }
    template <typename T>
    void PlayTransitionIn(std::function<void()> onTransInComplete) {
        Submit(Request{Find<T>(), Kind::In, nullptr, nullptr, std::move(onTransInComplete)});
    }
    template <typename T>
    void PlayTransitionOutIn(std::function<void()> onTransOutComplete, std::function<bool()> waitUntil,
                             std::function<void()> onTransInComplete) {
        Submit(Request{Find<T>(), Kind::OutIn, std::move(onTransOutComplete), std::move(waitUntil),
                       std::move(onTransInComplete)});
    }
    // Drops the held (or playing) transition at once; nothing when none is current.
    void ClearTransition();
    // Debug: an out-in of the transition at that index, without callbacks, wait or queue.
    void TestTransitionOutIn(int index);

    BaseTransition* CurrentTransition() const { return _currentTransition.get(); }
    // Covered by an out transition, waiting for ClearTransition.
    bool IsHoldingScreen() const { return _holding; }
    std::size_t QueuedRequestCount() const { return _queue.size(); }
    void AddAvailableTransition(BaseTransition* transition);

    void Serialize(engine::Archive& archive) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Register() override;

private:
    enum class Kind { Out, In, OutIn };
    struct Request {
        engine::Ref<BaseTransition> transition;
        Kind kind;
        std::function<void()> onOut;
        std::function<bool()> waitUntil;
        std::function<void()> onIn;
    };

    template <typename T>
    BaseTransition* Find() const {
        for (const auto& entry : _availableTransitions) {
            if (dynamic_cast<T*>(entry.get()) != nullptr) {
                return entry.get();
            }
        }
        VirelLog::Error("Requested transition type was not found");
        return nullptr;
    }

    void Submit(Request request);
    void Begin(Request request);
    engine::Routine Run(Request request);
    // The request ended: the next one waiting starts, or the manager goes idle unless it holds the screen.
    void Finish();
    void ShowCover(bool shown);

    std::vector<engine::Ref<BaseTransition>> _availableTransitions;
    engine::Ref<BaseTransition> _currentTransition;
    engine::Ref<engine::ui::Graphic> _cover;
    std::vector<std::string> _availableTransitionPaths;
    std::string _coverPath;
    std::deque<Request> _queue;
    bool _playing = false;
    bool _holding = false;
};

} // namespace virel
