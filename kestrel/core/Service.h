#pragma once
// Base of every scene manager: one static slot per manager type. A manager X
// derives from Service<X>; when its component is created (Awake) it stores
// itself in the slot, when it is destroyed (OnDestroy) it empties the slot.
//
//     class BoardManager : public kestrel::Service<BoardManager> { ... };
//     if (kestrel::Service<BoardManager>::IsValid()) { ... }
//     BoardManager* board = kestrel::Service<BoardManager>::Instance();  // logs when absent
//
// A manager adds its own creation work by overriding Register() and running
// Service<X>::Register() first, so that code it calls can already reach it; if
// it overrides Awake() or OnDestroy() instead, it must call the base ones.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kestrel/core/D.h"
#include "kestrel/core/LogFilters.h"

namespace kestrel {

template <typename T>
class Service : public engine::Component {
public:
    // The live occupant of the slot; otherwise logs "Service is null!" with the type and gives null.
    static T* Instance() {
        T* occupant = _slot.get();
        if (occupant == nullptr) {
            D::Error(LogFilters::KibraCommon, "Service is null!", typeid(T));
        }
        return occupant;
    }
    // True while a live T occupies the slot; never logs.
    static bool IsValid() { return static_cast<bool>(_slot); }

    void Awake() override { Register(); }
    void OnDestroy() override { Unregister(); }

protected:
    // Takes the slot, replacing whatever held it.
    virtual void Register() { _slot = engine::Ref<T>(static_cast<T*>(this)); }
    // Empties the slot, even when a newer instance holds it.
    virtual void Unregister() { _slot.reset(); }

private:
    static inline engine::Ref<T> _slot;
};

// The live T, or null without a log line, for callers to whom an absent service is normal.
template <typename T>
T* ServiceOrNull() {
    return Service<T>::IsValid() ? Service<T>::Instance() : nullptr;
}

} // namespace kestrel
