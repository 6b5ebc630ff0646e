#pragma once
// The answer of an asynchronous platform call: a Future is completed once through its
// CompletionSource. A continuation attached with Then runs on the thread that completes
// the future (the main thread, in the tick), or at once when it is already complete.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quorvia {

template <typename T>
class CompletionSource;

template <typename T>
class Future {
public:
    using Continuation = std::function<void(const T&)>;

    bool IsCompleted() const {
        std::lock_guard<std::mutex> lock(_state->mutex);
        return _state->value.has_value();
    }
    // The value once complete.
    std::optional<T> Result() const {
        std::lock_guard<std::mutex> lock(_state->mutex);
        return _state->value;
    }
    void Then(Continuation continuation) const {
        std::unique_lock<std::mutex> lock(_state->mutex);
        if (!_state->value) {
            _state->continuations.push_back(std::move(continuation));
            return;
        }
        const T value = *_state->value;
        lock.unlock();
        continuation(value);
    }

private:
    friend class CompletionSource<T>;
    struct State {
        std::mutex mutex;
        std::optional<T> value;
        std::vector<Continuation> continuations;
    };
    explicit Future(std::shared_ptr<State> state) : _state(std::move(state)) {}

    std::shared_ptr<State> _state;
};

template <typename T>
class CompletionSource {
public:
    CompletionSource() : _state(std::make_shared<typename Future<T>::State>()) {}

    Future<T> future() const { return Future<T>(_state); }

    // False, changing nothing, when the future is already complete.
    bool TrySetResult(T value) const {
        std::vector<typename Future<T>::Continuation> continuations;
        {
            std::lock_guard<std::mutex> lock(_state->mutex);
            if (_state->value) {
                return false;
            }
            _state->value = std::move(value);
            continuations.swap(_state->continuations);
        }
        for (const auto& continuation : continuations) {
            continuation(*_state->value);
        }
        return true;
    }

private:
    std::shared_ptr<typename Future<T>::State> _state;
};

} // namespace quorvia
