#pragma once

#include "Scripts/EngineUI/Layout/LayoutGroupBase.h"

// The group's children in a grid of equal cells, each child exactly the cell size. The first cell sits
// in a corner (0 top left, 1 top right, 2 bottom left, 3 bottom right); cells fill rows first (fill
// direction 0) or columns first (1); the count rule fixes the columns (1), the rows (2) or (0) fits as
// many columns or rows as the rectangle holds. The block of used cells is placed by the alignment.
// Counts read from stored data are used as at least 1, as the setter stores them.
namespace OrvelEngine::UI
{
class GridLayoutGroup : public LayoutGroupBase
{
    CALVEX_CLASS(GridLayoutGroup, LayoutGroupBase);

public:
    void Ctor();

    int32_t get_startCorner() const { return m_StartCorner; }
    void set_startCorner(int32_t value) { SetAndMarkDirty(m_StartCorner, value); }
    int32_t get_startAxis() const { return m_StartAxis; }
    void set_startAxis(int32_t value) { SetAndMarkDirty(m_StartAxis, value); }
    Vector2 get_cellSize() const { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetAndMarkDirty(m_CellSize, value); }
    Vector2 get_spacing() const { return m_Spacing; }
    void set_spacing(Vector2 value) { SetAndMarkDirty(m_Spacing, value); }
    int32_t get_constraint() const { return m_Constraint; }
    void set_constraint(int32_t value) { SetAndMarkDirty(m_Constraint, value); }
    int32_t get_constraintCount() const { return m_ConstraintCount; }
    void set_constraintCount(int32_t value);

    void ComputeHorizontalSizes() override;
    void ComputeVerticalSizes() override;
    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override;

private:
    int32_t FixedCount() const;
    // Cells that fit on the axis under the free rule; all children on one line when a cell takes no room.
    int32_t FreeCount(int32_t axis);

    int32_t m_StartCorner = 0;
    int32_t m_StartAxis = 0;
    Vector2 m_CellSize{100, 100};
    Vector2 m_Spacing{0, 0};
    int32_t m_Constraint = 0;
    int32_t m_ConstraintCount = 2;
};
} // namespace OrvelEngine::UI
