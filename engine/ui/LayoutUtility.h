#pragma once
// The sizes an element asks for, from the layout elements on its object: for
// each value the highest priority that has an opinion wins, the largest value
// among equals. No opinion reads 0 (minimum, preferred) or 0 (flexible); the
// preferred size is never below the minimum.
namespace engine::ui {

class RectTransform;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    // True when a LayoutElement on the object takes it out of its parent's layout.
    static bool IgnoresLayout(const RectTransform& rect);
};

} // namespace engine::ui
