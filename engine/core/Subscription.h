#pragma once
// A listener's handle: the listener leaves its event when the handle goes away
// (destroyed, reset or assigned over), so a component that keeps its handles
// as members can never be called after it is gone. The handle outlives the
// event safely: once the event is destroyed, dropping the handle does nothing.
//
//     _onMatchStarted = MatchManager::OnMatchStarted.Subscribe([this](bool isNew) { ... });
//     _subscriptions += SettingsPref::OnAccuracyChanged.Subscribe(...);
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

namespace detail {
// Shared between an event and its handles; the event clears `owner` when it dies.
struct EventToken {
    void* owner = nullptr;
    void (*remove)(void* owner, ListenerId id) = nullptr;
};
} // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventToken> token, ListenerId id) : _token(std::move(token)), _id(id) {}
    ~Subscription() { Reset(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _token(std::move(other._token)), _id(std::exchange(other._id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _token = std::move(other._token);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }

    // Removes the listener now (when its event still exists) and empties the handle.
    void Reset() {
        if (const std::shared_ptr<detail::EventToken> token = _token.lock(); token && token->owner != nullptr) {
            token->remove(token->owner, _id);
        }
        _token.reset();
        _id = 0;
    }
    // Keeps the listener for the event's whole life and empties the handle.
    void Release() {
        _token.reset();
        _id = 0;
    }
    // True while the handle holds a listener of an event that still exists (the event may have
    // been cleared meanwhile: clearing removes the listener but not the handle).
    bool IsBound() const {
        const std::shared_ptr<detail::EventToken> token = _token.lock();
        return token && token->owner != nullptr && _id != 0;
    }
    ListenerId id() const { return _id; }

private:
    std::weak_ptr<detail::EventToken> _token;
    ListenerId _id = 0;
};

// Several handles dropped together, for a component that hears many events.
class SubscriptionList {
public:
    SubscriptionList& operator+=(Subscription subscription) {
        _subscriptions.push_back(std::move(subscription));
        return *this;
    }
    // Removes every listener, newest first.
    void Clear() {
        while (!_subscriptions.empty()) {
            _subscriptions.pop_back();
        }
    }
    bool empty() const { return _subscriptions.empty(); }
    std::size_t size() const { return _subscriptions.size(); }
    ~SubscriptionList() { Clear(); }

private:
    std::vector<Subscription> _subscriptions;
};

} // namespace engine
