#pragma once
// What an element asks of the layout around it: minimum, preferred and
// flexible sizes per axis (-1: no opinion). Graphics with a natural size
// (images, text) and layout groups (the sum of their children) give them;
// LayoutElement overrides them by hand.
namespace engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // The horizontal values are computed before the vertical ones, children before parents.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    // The highest priority among an element's components wins for each value.
    virtual int layoutPriority() const { return 0; }
};

// Something that sets the sizes of rectangles: layout groups set their children's,
// size fitters their own. Horizontal first, then vertical, parents before children.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that arranges its children (as opposed to one that sizes itself).
class ILayoutGroup : public ILayoutController {};

// A controller that sizes its own rectangle.
class ILayoutSelfController : public ILayoutController {};

} // namespace engine::ui
