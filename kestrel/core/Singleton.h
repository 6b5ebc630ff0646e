#pragma once
// A plain object made on first use and kept for the rest of the run.
namespace kestrel {

template <typename T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

} // namespace kestrel
