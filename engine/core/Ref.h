#pragma once
// A non-owning handle to an engine object. It reads as absent (false, null)
// once the object is destroyed, so holding another object never dangles.
// T may be an interface that engine objects implement.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object != nullptr) {
            if constexpr (std::is_base_of_v<Object, T>) {
                _life = static_cast<const Object*>(object)->lifeToken();
            } else {
                const Object* asObject = dynamic_cast<const Object*>(object);
                if (asObject != nullptr) {
                    _life = asObject->lifeToken();
                }
            }
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.RawUnchecked()), _life(other.Token()) {}

    T* get() const { return alive() ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return alive(); }
    operator T*() const { return get(); }

    void reset() {
        _ptr = nullptr;
        _life.reset();
    }

    // Two handles are equal when they name the same live object; all dead handles equal null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    T* RawUnchecked() const { return _ptr; }
    const std::shared_ptr<LifeToken>& Token() const { return _life; }

private:
    bool alive() const {
        // Objects not derived from Object (plain values behind an interface) live as long as their owner says.
        return _ptr != nullptr && (!_life || _life->alive);
    }

    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _life;
};

template <typename T>
Ref<T> MakeRef(T* object) {
    return Ref<T>(object);
}

} // namespace engine
