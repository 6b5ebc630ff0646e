#include "engine/platform/JavaMap.h"

#include <atomic>

namespace engine {

namespace {

std::shared_ptr<JavaObject> MakeEntry(const JavaMap::Entry& entry) {
    auto object = JavaObject::Make("java.util.Map$Entry");
    object->DefineMethod("getKey", {}, [key = entry.first](const std::vector<JavaValue>&) { return JavaCallResult::Success(key); });
    object->DefineMethod("getValue", {}, [value = entry.second](const std::vector<JavaValue>&) { return JavaCallResult::Success(value); });
    return object;
}

std::shared_ptr<JavaObject> MakeIterator(std::vector<JavaMap::Entry> entries) {
    auto object = JavaObject::Make("java.util.Iterator");
    auto position = std::make_shared<std::atomic<std::size_t>>(0);
    auto shared = std::make_shared<std::vector<JavaMap::Entry>>(std::move(entries));
    object->DefineMethod("hasNext", {}, [position, shared](const std::vector<JavaValue>&) {
        return JavaCallResult::Success(position->load() < shared->size());
    });
    object->DefineMethod("next", {}, [position, shared](const std::vector<JavaValue>&) {
        const std::size_t index = position->fetch_add(1);
        if (index >= shared->size()) {
            return JavaCallResult::Failure("NoSuchElementException");
        }
        return JavaCallResult::Success(MakeEntry((*shared)[index]));
    });
    return object;
}

} // namespace

JavaMap::JavaMap(std::vector<Entry> entries) : JavaObject("java.util.LinkedHashMap"), _entries(std::move(entries)) {
    DefineMethod("size", {}, [this](const std::vector<JavaValue>&) {
        return JavaCallResult::Success(static_cast<std::int32_t>(_entries.size()));
    });
    DefineMethod("entrySet", {}, [this](const std::vector<JavaValue>&) {
        auto set = JavaObject::Make("java.util.Set");
        set->DefineMethod("iterator", {}, [entries = _entries](const std::vector<JavaValue>&) {
            return JavaCallResult::Success(MakeIterator(entries));
        });
        return JavaCallResult::Success(set);
    });
}

std::shared_ptr<JavaMap> JavaMap::Make(std::vector<Entry> entries) {
    return std::make_shared<JavaMap>(std::move(entries));
}

} // namespace engine
