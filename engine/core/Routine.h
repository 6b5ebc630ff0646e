#pragma once
// Frame-stepped routines as C++20 coroutines. A routine is a lazily started
// coroutine returning engine::Routine; inside it, `co_await` one of the waits
// below (or another Routine, which runs nested in its place). The engine
// resumes each running routine once its wait is over; a Routine can also be
// stepped by hand with MoveNext, reading what it waits on from Current.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Routine;
struct CoroutineState;

// One frame (the routine goes on after the next frame's Update).
struct NextFrame {};
// After this frame is rendered.
struct WaitForEndOfFrame {};
// After the next fixed (physics) step.
struct WaitForFixedUpdate {};
// Seconds of scaled game time; time scale 0 holds it.
struct WaitForSeconds {
    float seconds = 0.0f;
};
// Seconds of unscaled time; ends while the game is paused.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};

// A wait whose end is decided by a test polled once a frame.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool KeepWaiting() = 0;
};

class WaitUntil final : public CustomYieldInstruction {
public:
    explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool KeepWaiting() override { return !_predicate(); }

private:
    std::function<bool()> _predicate;
};

class WaitWhile final : public CustomYieldInstruction {
public:
    explicit WaitWhile(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool KeepWaiting() override { return _predicate(); }

private:
    std::function<bool()> _predicate;
};

// What a routine waits on after a step.
struct Yielded {
    enum class Kind { NextFrame, EndOfFrame, FixedUpdate, Seconds, RealSeconds, Custom, Nested, Coroutine };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
    std::shared_ptr<CustomYieldInstruction> custom;
    std::shared_ptr<Routine> nested;
    std::shared_ptr<CoroutineState> coroutine;

    static Yielded Of(Kind kind, float seconds = 0.0f) {
        Yielded y;
        y.kind = kind;
        y.seconds = seconds;
        return y;
    }
};

class Coroutine;

class Routine {
public:
    struct promise_type {
        Yielded current;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame) { return Set(Yielded{}); }
        std::suspend_always await_transform(WaitForEndOfFrame) { return Set(Yielded::Of(Yielded::Kind::EndOfFrame)); }
        std::suspend_always await_transform(WaitForFixedUpdate) { return Set(Yielded::Of(Yielded::Kind::FixedUpdate)); }
        std::suspend_always await_transform(WaitForSeconds wait) {
            return Set(Yielded::Of(Yielded::Kind::Seconds, wait.seconds));
        }
        std::suspend_always await_transform(WaitForSecondsRealtime wait) {
            return Set(Yielded::Of(Yielded::Kind::RealSeconds, wait.seconds));
        }
        template <typename Wait>
            requires std::is_base_of_v<CustomYieldInstruction, Wait>
        std::suspend_always await_transform(Wait wait) {
            Yielded y = Yielded::Of(Yielded::Kind::Custom);
            y.custom = std::make_shared<Wait>(std::move(wait));
            return Set(std::move(y));
        }
        std::suspend_always await_transform(std::shared_ptr<CustomYieldInstruction> wait) {
            Yielded y = Yielded::Of(Yielded::Kind::Custom);
            y.custom = std::move(wait);
            return Set(std::move(y));
        }
        std::suspend_always await_transform(Routine routine);
        std::suspend_always await_transform(const Coroutine& coroutine);
        // Passes on exactly what another routine waited on (routine wrappers use this).
        std::suspend_always await_transform(Yielded yielded) { return Set(std::move(yielded)); }

    private:
        std::suspend_always Set(Yielded yielded) {
            current = std::move(yielded);
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_handle); }
    bool done() const { return !_handle || _handle.done(); }
    // Runs the routine to its next wait; false once it has ended.
    bool MoveNext();
    const Yielded& Current() const { return _handle.promise().current; }
    Yielded TakeCurrent() { return std::move(_handle.promise().current); }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    std::coroutine_handle<promise_type> _handle;
};

// A routine started on a component, as the scheduler keeps it.
struct CoroutineState {
    Component* owner = nullptr;
    std::vector<std::shared_ptr<Routine>> stack;  // innermost nested routine last
    Yielded wait;
    double waitEnd = 0.0;
    int waitFrame = -1;
    bool finished = false;
    bool running = false;
    bool stopRequested = false;
    bool pauseWhileInactive = false;
};

// The handle StartCoroutine returns.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<CoroutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const { return _state && !_state->finished; }
    bool valid() const { return static_cast<bool>(_state); }
    const std::shared_ptr<CoroutineState>& state() const { return _state; }

private:
    std::shared_ptr<CoroutineState> _state;
};

inline std::suspend_always Routine::promise_type::await_transform(const Coroutine& coroutine) {
    Yielded y = Yielded::Of(Yielded::Kind::Coroutine);
    y.coroutine = coroutine.state();
    return Set(std::move(y));
}

} // namespace engine
