#include "engine/render/gl/DrawList.h"

#include <algorithm>

namespace engine {

void SortDrawItems(std::vector<DrawItem>& items) {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) {
            return !a.transparent;
        }
        if (a.depth != b.depth) {
            return a.transparent ? a.depth > b.depth : a.depth < b.depth;
        }
        return a.order < b.order;
    });
}

} // namespace engine
