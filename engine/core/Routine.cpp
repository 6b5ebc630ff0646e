#include "engine/core/Routine.h"

#include "engine/core/Debug.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Routines never throw into the frame loop: the routine ends here.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogException("Routine ended by an unknown exception");
    }
}

std::suspend_always Routine::promise_type::await_transform(Routine routine) {
    Yielded y = Yielded::Of(Yielded::Kind::Nested);
    y.nested = std::make_shared<Routine>(std::move(routine));
    return Set(std::move(y));
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

bool Routine::MoveNext() {
    if (done()) {
        return false;
    }
    _handle.resume();
    return !_handle.done();
}

} // namespace engine
