#pragma once
// Runs the layout of rectangles marked as changed, once a frame before the
// canvases are drawn. A mark climbs to the outermost layout group above the
// rectangle, and that whole branch is laid out: the elements' horizontal
// sizes (children first), the controllers' horizontal settings (parents
// first), then the same vertically. Marks made while a layout runs are ignored.
//
// Layout groups and size fitters also register themselves: a watched rectangle
// whose size or set of active children changed without a mark (a parent
// stretched it, a child was added) is laid out again too.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine::ui {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Lays out the rectangle's branch now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void RebuildMarked();
    static bool rebuilding();

    static void Watch(RectTransform* rect);
    static void Unwatch(RectTransform* rect);
    // Layouts run so far; tests and benchmarks read it.
    static int rebuildCount();
};

} // namespace engine::ui
