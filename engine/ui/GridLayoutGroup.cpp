#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(GridLayoutGroup);

void GridLayoutGroup::SetCellSize(glm::vec2 size) {
    _cellSize = size;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(glm::vec2 spacing) {
    _spacing = spacing;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner corner) {
    _startCorner = corner;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis axis) {
    _startAxis = axis;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint constraint) {
    _constraint = constraint;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int count) {
    _constraintCount = std::max(1, count);
    SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = (count + _constraintCount - 1) / _constraintCount;
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float padding = static_cast<float>(this->padding().horizontal());
    SetLayoutInputForAxis(padding + (_cellSize.x + _spacing.x) * minColumns - _spacing.x,
                          padding + (_cellSize.x + _spacing.x) * preferredColumns - _spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int rows = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        rows = (count + _constraintCount - 1) / _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = _constraintCount;
    } else {
        const float width = rectTransform()->rect().width;
        const int columns = std::max(
            1, static_cast<int>(std::floor((width - padding().horizontal() + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        rows = (count + columns - 1) / columns;
    }
    const float height = padding().vertical() + (_cellSize.y + _spacing.y) * rows - _spacing.y;
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }

void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    // Cell sizes go in the horizontal pass; positions need both axes and go in the vertical one.
    if (axis == 0) {
        for (RectTransform* child : children) {
            child->Set({0, 1}, {0, 1}, child->pivot(), child->anchoredPosition(), _cellSize);
        }
        return;
    }
    const int count = static_cast<int>(children.size());
    if (count == 0) {
        return;
    }
    const glm::vec2 size = rectTransform()->rect().size();
    int cellsX = 1;
    int cellsY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellsX = _constraintCount;
        cellsY = count > cellsX ? (count + cellsX - 1) / cellsX : 1;
    } else if (_constraint == Constraint::FixedRowCount) {
        cellsY = _constraintCount;
        cellsX = count > cellsY ? (count + cellsY - 1) / cellsY : 1;
    } else {
        cellsX = _cellSize.x + _spacing.x <= 0.0f
                     ? 1
                     : std::max(1, static_cast<int>(std::floor((size.x - padding().horizontal() + _spacing.x + 0.001f) /
                                                               (_cellSize.x + _spacing.x))));
        cellsY = _cellSize.y + _spacing.y <= 0.0f
                     ? 1
                     : std::max(1, static_cast<int>(std::floor((size.y - padding().vertical() + _spacing.y + 0.001f) /
                                                               (_cellSize.y + _spacing.y))));
    }
    const int cornerX = static_cast<int>(_startCorner) % 2;
    const int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    if (_startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
        if (_constraint == Constraint::Flexible) {
            actualY = (count + cellsPerMainAxis - 1) / cellsPerMainAxis;
        }
    } else {
        cellsPerMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
        if (_constraint == Constraint::Flexible) {
            actualX = (count + cellsPerMainAxis - 1) / cellsPerMainAxis;
        }
    }
    const glm::vec2 required(actualX * _cellSize.x + (actualX - 1) * _spacing.x,
                             actualY * _cellSize.y + (actualY - 1) * _spacing.y);
    const glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (_startAxis == Axis::Horizontal) {
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        if (cornerX == 1) {
            x = actualX - 1 - x;
        }
        if (cornerY == 1) {
            y = actualY - 1 - y;
        }
        SetChildAlongAxis(children[i], 0, start.x + (_cellSize.x + _spacing.x) * x, _cellSize.x);
        SetChildAlongAxis(children[i], 1, start.y + (_cellSize.y + _spacing.y) * y, _cellSize.y);
    }
}

void GridLayoutGroup::Serialize(Archive& archive) {
    LayoutGroup::Serialize(archive);
    VectorField(archive, "cellSize", _cellSize);
    VectorField(archive, "spacing", _spacing);
    int corner = static_cast<int>(_startCorner);
    int axis = static_cast<int>(_startAxis);
    int constraint = static_cast<int>(_constraint);
    archive.Field("startCorner", corner);
    archive.Field("startAxis", axis);
    archive.Field("constraint", constraint);
    archive.Field("constraintCount", _constraintCount);
    if (!archive.IsReading()) {
        return;
    }
    if (corner < 0 || corner > 3 || axis < 0 || axis > 1 || constraint < 0 || constraint > 2 || _constraintCount < 1) {
        Debug::LogError(archive.context() + ": a grid needs startCorner 0..3, startAxis 0..1, constraint 0..2 and "
                                            "constraintCount of at least 1; the defaults stand in for what is out of range");
    }
    _startCorner = corner >= 0 && corner <= 3 ? static_cast<Corner>(corner) : Corner::UpperLeft;
    _startAxis = axis >= 0 && axis <= 1 ? static_cast<Axis>(axis) : Axis::Horizontal;
    _constraint = constraint >= 0 && constraint <= 2 ? static_cast<Constraint>(constraint) : Constraint::Flexible;
    _constraintCount = std::max(1, _constraintCount);
}

} // namespace engine::ui
