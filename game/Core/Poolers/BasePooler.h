#pragma once
// The component on every pooled instance that knows the pool that made it,
// so the instance can go back by itself. The link reads as absent once the
// pool is gone.
#include <memory>

#include "engine/core/Component.h"

namespace virel {

template <typename T>
class Pool;

template <typename T>
class BasePooler : public engine::Component {
public:
    virtual void Init(Pool<T>* pool) {
        _pool = pool;
        _poolLife = pool != nullptr ? pool->LifeToken() : std::weak_ptr<const bool>();
    }

    // The pool that made this instance, or null once it is gone.
    Pool<T>* GetPool() const { return _poolLife.expired() ? nullptr : _pool; }

private:
    Pool<T>* _pool = nullptr;
    std::weak_ptr<const bool> _poolLife;
};

} // namespace virel
