#pragma once
// A multicast event. Listeners add themselves and remove themselves by the id
// that Add returned, or by an owner key. Removing any listener while the event
// is being raised is safe: a removed listener is not called again, even later
// in the same raise; a listener added during a raise is first called by the next one.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    ListenerId Add(Handler handler) { return Add(nullptr, std::move(handler)); }

    // The key lets an owner remove all of its listeners at once.
    ListenerId Add(const void* key, Handler handler) {
        const ListenerId id = ++_nextId;
        _listeners.push_back(Entry{id, key, std::move(handler), false});
        return id;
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
};

} // namespace engine
