#pragma once
// A multicast event. Listeners add themselves and remove themselves by the id
// that Add returned, by an owner key, or through the Subscription handle that
// Subscribe returns. Removing any listener while the event is being raised is
// safe: a removed listener is not called again, even later in the same raise; a
// listener added during a raise is first called by the next one.
//
// A listener is persistent when its owner lives across scene loads (a service
// of every scene): ClearNonPersistent, which a scene's static events get when
// that scene unloads, keeps those and drops every other.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"

namespace engine {

enum class ListenerLifetime { Scene = 0, Persistent = 1 };

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same listeners; handles keep referring to the event they came from.
    Event(const Event& other) : _listeners(other._listeners), _nextId(other._nextId) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            _listeners = other._listeners;
            _nextId = other._nextId;
        }
        return *this;
    }
    ~Event() {
        if (_token) {
            _token->owner = nullptr;
        }
    }

    ListenerId Add(Handler handler) { return Add(nullptr, std::move(handler)); }

    // The key lets an owner remove all of its listeners at once.
    ListenerId Add(const void* key, Handler handler, ListenerLifetime lifetime = ListenerLifetime::Scene) {
        const ListenerId id = ++_nextId;
        _listeners.push_back(Entry{id, key, std::move(handler), false, lifetime == ListenerLifetime::Persistent});
        return id;
    }

    // The listener stays until the handle goes away (or the event is cleared).
    [[nodiscard]] Subscription Subscribe(Handler handler, ListenerLifetime lifetime = ListenerLifetime::Scene) {
        const ListenerId id = Add(nullptr, std::move(handler), lifetime);
        if (!_token) {
            _token = std::make_shared<detail::EventToken>();
            _token->owner = this;
            _token->remove = [](void* owner, ListenerId listener) { static_cast<Event*>(owner)->Remove(listener); };
        }
        return Subscription(_token, id);
    }
    [[nodiscard]] Subscription SubscribePersistent(Handler handler) {
        return Subscribe(std::move(handler), ListenerLifetime::Persistent);
    }

    void Remove(ListenerId id) {
        for (auto& entry : _listeners) {
            if (entry.id == id) {
                MarkRemoved(entry);
            }
        }
        Compact();
    }

    void RemoveAll(const void* key) {
        for (auto& entry : _listeners) {
            if (entry.key == key) {
                MarkRemoved(entry);
            }
        }
        Compact();
    }

    void Clear() {
        for (auto& entry : _listeners) {
            MarkRemoved(entry);
        }
        Compact();
    }

    // Drops every listener but the persistent ones.
    void ClearNonPersistent() {
        for (auto& entry : _listeners) {
            if (!entry.persistent) {
                MarkRemoved(entry);
            }
        }
        Compact();
    }

    bool HasListeners() const {
        for (const auto& entry : _listeners) {
            if (!entry.removed) {
                return true;
            }
        }
        return false;
    }
    explicit operator bool() const { return HasListeners(); }
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : _listeners) {
            count += entry.removed ? 0 : 1;
        }
        return count;
    }

    void Invoke(Args... args) {
        ++_raiseDepth;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_listeners[i].removed) {
                continue;
            }
            // Copy: the handler may remove itself (and so destroy its closure) while running.
            Handler handler = _listeners[i].handler;
            handler(args...);
        }
        --_raiseDepth;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        ListenerId id;
        const void* key;
        Handler handler;
        bool removed;
        bool persistent;
    };

    void MarkRemoved(Entry& entry) { entry.removed = true; }

    void Compact() {
        if (_raiseDepth == 0) {
            std::erase_if(_listeners, [](const Entry& entry) { return entry.removed; });
        }
    }

    std::vector<Entry> _listeners;
    ListenerId _nextId = 0;
    int _raiseDepth = 0;
    std::shared_ptr<detail::EventToken> _token;
};

} // namespace engine
