#include "engine/platform/JavaList.h"

namespace engine {

JavaList::JavaList(std::vector<JavaValue> items) : JavaObject("java.util.ArrayList"), _items(std::move(items)) {
    DefineMethod("size", {}, [this](const std::vector<JavaValue>&) {
        return JavaCallResult::Success(static_cast<std::int32_t>(_items.size()));
    });
    DefineMethod("get", {JavaType::Int}, [this](const std::vector<JavaValue>& args) {
        const std::int32_t index = *args[0].AsInt();
        if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) {
            return JavaCallResult::Failure("IndexOutOfBoundsException: " + std::to_string(index));
        }
        return JavaCallResult::Success(_items[static_cast<std::size_t>(index)]);
    });
}

std::shared_ptr<JavaList> JavaList::Make(std::vector<JavaValue> items) {
    return std::make_shared<JavaList>(std::move(items));
}

} // namespace engine
