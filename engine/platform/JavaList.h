#pragma once
// java.util.List as the platform hands it over: size() and get(int).
#include "engine/platform/JavaObject.h"

#include <memory>
#include <vector>

namespace engine {

class JavaList : public JavaObject {
public:
    explicit JavaList(std::vector<JavaValue> items);
    static std::shared_ptr<JavaList> Make(std::vector<JavaValue> items);

private:
    std::vector<JavaValue> _items;
};

} // namespace engine
