/*
 * Works out how many columns and rows a group's children need, reports the resulting total sizes,
 * then anchors, sizes and places each child. The passes depend on their order:
 * ComputeHorizontalSizes collects the children and the other three read that same list. Under the
 * free rule ComputeVerticalSizes also needs the rectangle's width, since the number of columns
 * decides the number of rows. ApplyHorizontalLayout sets only anchors and size;
 * ApplyVerticalLayout sets the positions on both axes, because a child's cell follows from both
 * counts together.
 */
#include "Scripts/EngineUI/Layout/GridLayoutGroup.h"

#include "Scripts/EngineAPI/Core/Attributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
// The same bits as kDrivenStretch in LayoutFitters.cpp: anchors, position and size on both axes.
constexpr int32_t kDrivenCell = 0x1 | 0x2 | 0x100 | 0x200 | 0x1000 | 0x2000 | 0x10000 | 0x20000;

// Float to count without undefined conversions: NaN gives 0, out-of-range values saturate.
int32_t ToCount(double value)
{
    // Has to come before the clamp: NaN compares false with both bounds, so it would pass through
    // and reach the cast.
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int32_t CeilCount(double value)
{
    return ToCount(std::ceil(value));
}

int32_t FloorCount(double value)
{
    return ToCount(std::floor(value));
}

float Axis(Vector2 v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void GridLayoutGroup::Reflect(calvex::ClassBuilder<GridLayoutGroup>& r)
{
    using calvex::FA::Family;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("m_StartCorner", &GridLayoutGroup::m_StartCorner, Family).Attr<SerializeField>();
    r.Field("m_StartAxis", &GridLayoutGroup::m_StartAxis, Family).Attr<SerializeField>();
    r.Field("m_CellSize", &GridLayoutGroup::m_CellSize, Family).Attr<SerializeField>();
    r.Field("m_Spacing", &GridLayoutGroup::m_Spacing, Family).Attr<SerializeField>();
    r.Field("m_Constraint", &GridLayoutGroup::m_Constraint, Family).Attr<SerializeField>();
    r.Field("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount, Family).Attr<SerializeField>();
    r.Method(".ctor", &GridLayoutGroup::Ctor);
    r.Property("startCorner", &GridLayoutGroup::get_startCorner, &GridLayoutGroup::set_startCorner);
    r.Property("startAxis", &GridLayoutGroup::get_startAxis, &GridLayoutGroup::set_startAxis);
    r.Property("cellSize", &GridLayoutGroup::get_cellSize, &GridLayoutGroup::set_cellSize);
    r.Property("spacing", &GridLayoutGroup::get_spacing, &GridLayoutGroup::set_spacing);
    r.Property("constraint", &GridLayoutGroup::get_constraint, &GridLayoutGroup::set_constraint);
    r.Property("constraintCount", &GridLayoutGroup::get_constraintCount,
               &GridLayoutGroup::set_constraintCount);
    r.Method("ComputeHorizontalSizes", &GridLayoutGroup::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &GridLayoutGroup::ComputeVerticalSizes, kVirtual);
    r.Method("ApplyHorizontalLayout", &GridLayoutGroup::ApplyHorizontalLayout, kVirtual);
    r.Method("ApplyVerticalLayout", &GridLayoutGroup::ApplyVerticalLayout, kVirtual);
}

void GridLayoutGroup::Ctor()
{
    m_StartCorner = 0;
    m_StartAxis = 0;
    m_CellSize = {100, 100};
    m_Spacing = {0, 0};
    m_Constraint = 0;
    m_ConstraintCount = 2;
    LayoutGroupBase::Ctor();
}

void GridLayoutGroup::set_constraintCount(int32_t value)
{
    SetAndMarkDirty(m_ConstraintCount, std::max(1, value));
}

// The result is a divisor in the size and placement passes. With a stored 0, 7 children / 0 would
// be infinite and saturate to the largest count.
int32_t GridLayoutGroup::FixedCount() const
{
    return std::max(1, m_ConstraintCount);
}

int32_t GridLayoutGroup::FreeCount(int32_t axis)
{
    const float step = Axis(m_CellSize, axis) + Axis(m_Spacing, axis);
    // Written as a negation so that a NaN step is caught along with zero and negative ones, such
    // as cell 100 with spacing -100.
    if (!(step > 0))
        return kMaxCount;
    // n cells take n cell sizes but only n - 1 spacings, so one spacing is added to the room
    // before dividing by the step. Room 320, cell 100 and spacing 10 give 330.001 / 110, so 3
    // cells. The 0.001 keeps an exact fit from rounding down to 2.
    const double fit =
        (static_cast<double>(RectSize(axis)) - PaddingSum(axis) + Axis(m_Spacing, axis) + 0.001) / step;
    return std::max(1, FloorCount(fit));
}

void GridLayoutGroup::ComputeHorizontalSizes()
{
    CollectLayoutChildren();
    const double n = get_layoutChildren()->Count();
    int32_t minColumns = 1;
    // The free rule prefers a grid about as wide as it is high in cells: 10 children give
    // ceil(3.16) = 4 columns. Its minimum stays at one column.
    int32_t preferredColumns = CeilCount(std::sqrt(n));
    if (m_Constraint == 1)
        minColumns = preferredColumns = FixedCount();
    else if (m_Constraint == 2)
        minColumns = preferredColumns = CeilCount(n / FixedCount() - 0.001);
    const float pad = PaddingSum(0);
    const float step = m_CellSize.x + m_Spacing.x;
    // Each column brings a spacing, but none follows the last one, so one is taken off: 3 columns
    // of 100 with spacing 10 take 330 - 10 = 320, plus the padding.
    StoreTotals(pad + step * static_cast<float>(minColumns) - m_Spacing.x,
                pad + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::ComputeVerticalSizes()
{
    const double n = get_layoutChildren()->Count();
    int32_t minRows;
    // Under a fixed rule the 0.001 keeps rounding error in an exact quotient from adding a row: 6
    // children in 3 columns give ceil(1.999) = 2, while 7 still give 3. Under the free rule
    // FreeCount may return the largest count, and the quotient then rounds up to a single row.
    if (m_Constraint == 1)
        minRows = CeilCount(n / FixedCount() - 0.001);
    else if (m_Constraint == 2)
        minRows = FixedCount();
    else
        minRows = CeilCount(n / FreeCount(0)); // the columns the placement will use
    const float h = PaddingSum(1) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    StoreTotals(h, h, -1, 1);
}

void GridLayoutGroup::ApplyHorizontalLayout()
{
    const auto& children = get_layoutChildren();
    for (int32_t i = 0; i < children->Count(); ++i)
    {
        const Ref<RectTransform>& child = children->At(i);
        m_Tracker.Add(Ref<calvex::MObject>(this), child, kDrivenCell);
        // With both anchors on one point the parent's size has no share in the child's, so the
        // size delta is the cell size itself.
        child->set_anchorMin({0, 1});
        child->set_anchorMax({0, 1});
        child->set_sizeDelta(m_CellSize);
    }
}

void GridLayoutGroup::ApplyVerticalLayout()
{
    const auto& children = get_layoutChildren();
    const int32_t n = children->Count();
    const double nd = n;
    int32_t countX;
    int32_t countY;
    if (m_Constraint == 1)
    {
        countX = FixedCount();
        countY = CeilCount(nd / FixedCount() - 0.001);
    }
    else if (m_Constraint == 2)
    {
        countY = FixedCount();
        countX = CeilCount(nd / FixedCount() - 0.001);
    }
    else
    {
        countX = FreeCount(0);
        countY = FreeCount(1);
    }
    const int32_t cornerX = m_StartCorner % 2;
    const int32_t cornerY = m_StartCorner / 2;
    const bool byColumns = m_StartAxis == 1;
    // Children per line along the fill direction. A fixed rule with no children gives a count of
    // 0, which must not become the divisor below.
    const int32_t perLine = std::max(1, byColumns ? countY : countX);
    const int32_t lines = std::max(1, CeilCount(nd / perLine));
    // Cells really occupied, which is what gets aligned: 2 children in a row with room for 5 make
    // a block 2 wide. This also cuts the largest count from FreeCount down to the number of
    // children. The upper bounds are at least 1 because std::clamp needs them no lower than the
    // lower bound.
    const int32_t usedX = byColumns ? std::clamp(countX, 1, lines) : std::clamp(countX, 1, std::max(1, n));
    const int32_t usedY = byColumns ? std::clamp(countY, 1, std::max(1, n)) : std::clamp(countY, 1, lines);
    const float requiredX =
        static_cast<float>(usedX) * m_CellSize.x + static_cast<float>(usedX - 1) * m_Spacing.x;
    const float requiredY =
        static_cast<float>(usedY) * m_CellSize.y + static_cast<float>(usedY - 1) * m_Spacing.y;
    const float startX = AlignedStart(0, requiredX);
    const float startY = AlignedStart(1, requiredY);
    for (int32_t i = 0; i < n; ++i)
    {
        // With 3 per line, child 4 lands in column 1, row 1 when filling rows, and in column 1,
        // row 1 when filling columns too; child 5 gives column 2, row 1 against column 1, row 2.
        int32_t column = byColumns ? i / perLine : i % perLine;
        int32_t row = byColumns ? i % perLine : i / perLine;
        // Mirrored within the used block, not the whole rectangle: with 3 used columns, column 0
        // becomes 2.
        if (cornerX == 1)
            column = usedX - 1 - column;
        if (cornerY == 1)
            row = usedY - 1 - row;
        PlaceChild(children->At(i), 0, startX + (m_CellSize.x + m_Spacing.x) * static_cast<float>(column),
                   m_CellSize.x);
        PlaceChild(children->At(i), 1, startY + (m_CellSize.y + m_Spacing.y) * static_cast<float>(row),
                   m_CellSize.y);
    }
}
} // namespace OrvelEngine::UI
