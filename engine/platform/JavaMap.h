#pragma once
// java.util.Map as the platform hands it over, walked the Java way:
// entrySet().iterator(), hasNext(), next(), getKey(), getValue(). Entries keep the
// order they were given in; a key given twice appears twice, as a broken reply may.
#include "engine/platform/JavaObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class JavaMap : public JavaObject {
public:
    using Entry = std::pair<JavaValue, JavaValue>;

    explicit JavaMap(std::vector<Entry> entries);
    static std::shared_ptr<JavaMap> Make(std::vector<Entry> entries);

private:
    std::vector<Entry> _entries;
};

} // namespace engine
