#pragma once
// A lazy sequence: nothing is read from the source until it is walked, and
// every walk starts again from the source (it runs the body afresh). The body
// returns a Generator, a C++20 coroutine that co_yields the items. Make the
// coroutine a function that takes its inputs by value, so that each walk owns
// its copies (a coroutine lambda's captures would stay in the lambda):
//
//     Generator<int> EvensBelow(int limit) { for (int i = 0; i < limit; i += 2) co_yield i; }
//     Sequence<int> evens([limit] { return EvensBelow(limit); });
//     for (int v : evens) { ... }
#include <coroutine>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace virel {

// One walk: a coroutine that yields values of T.
template <typename T>
class Generator {
public:
    struct promise_type {
        std::optional<T> current;

        Generator get_return_object() { return Generator(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T value) {
            current = std::move(value);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Generator(Generator&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Generator& operator=(Generator&& other) noexcept {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() { Release(); }

    // Runs to the next item; false at the end.
    bool Next() {
        if (!_handle || _handle.done()) {
            return false;
        }
        _handle.promise().current.reset();
        _handle.resume();
        return !_handle.done();
    }
    T& Current() { return *_handle.promise().current; }

private:
    explicit Generator(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    void Release() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    std::coroutine_handle<promise_type> _handle;
};

template <typename T>
class Sequence {
public:
    using value_type = T;
    using Body = std::function<Generator<T>()>;

    Sequence() : _body([]() -> Generator<T> { co_return; }) {}
    explicit Sequence(Body body) : _body(std::move(body)) {}

    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = T&;
        using iterator_category = std::input_iterator_tag;

        iterator() = default;
        explicit iterator(std::shared_ptr<Generator<T>> walk) : _walk(std::move(walk)) {
            _atEnd = !_walk->Next();
        }
        T& operator*() const { return _walk->Current(); }
        T* operator->() const { return &_walk->Current(); }
        iterator& operator++() {
            _atEnd = !_walk->Next();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it._atEnd; }

    private:
        std::shared_ptr<Generator<T>> _walk;
        bool _atEnd = true;
    };

    iterator begin() const { return iterator(std::make_shared<Generator<T>>(_body())); }
    std::default_sentinel_t end() const { return std::default_sentinel; }

    // One walk into a list.
    std::vector<T> ToList() const {
        std::vector<T> items;
        AppendTo(items);
        return items;
    }
    // One walk appended to a list, which keeps its capacity from earlier walks.
    void AppendTo(std::vector<T>& items) const {
        // The walk is owned here alone, so it needs no shared handle as an iterator's does.
        Generator<T> walk = _body();
        while (walk.Next()) {
            items.push_back(std::move(walk.Current()));
        }
    }

private:
    Body _body;
};

} // namespace virel
