#pragma once
// Children in a grid of equal cells, filled along `startAxis` from
// `startCorner`. Flexible grids take as many columns as fit the width; the
// fixed constraints set the columns or the rows.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 cellSize() const { return _cellSize; }
    void SetCellSize(glm::vec2 size);
    glm::vec2 spacing() const { return _spacing; }
    void SetSpacing(glm::vec2 spacing);
    Corner startCorner() const { return _startCorner; }
    void SetStartCorner(Corner corner);
    Axis startAxis() const { return _startAxis; }
    void SetStartAxis(Axis axis);
    Constraint constraint() const { return _constraint; }
    void SetConstraint(Constraint constraint);
    int constraintCount() const { return _constraintCount; }
    void SetConstraintCount(int count);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // LayoutGroup's fields, "cellSize", "spacing" ([x, y]), "startCorner" (0..3), "startAxis" (0..1),
    // "constraint" (0..2), "constraintCount" (at least 1).
    void Serialize(Archive& archive) override;

private:
    void SetCellsAlongAxis(int axis);

    glm::vec2 _cellSize{100.0f};
    glm::vec2 _spacing{0.0f};
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

} // namespace engine::ui
