/*
 * Lays out child transforms in two passes: the first measures the cells and grows a box per column
 * and per row, the second walks the same list and places the cells from those boxes. Reposition
 * drives the work: it collects and sorts the children, places them, clamps the block into the
 * panel and notifies onReposition. Start, LateUpdate and OnValidate lead into it, and the
 * component's enabled state decides whether a late update comes at all. Init must have found the
 * panel before the clamping can happen.
 */
#include "Scripts/WidgetKit/Controls/UITable.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Controls/ChildLayout.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <vector>

namespace WidgetKit
{
using OrvelEngine::Bounds;
using OrvelEngine::Mathf;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

void UITable::Reflect(calvex::ClassBuilder<UITable>& r)
{
    using calvex::FA::Public;
    // The working state is registered as private and not serialized, under names that differ from
    // the members' own.
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    const uint16_t overridable = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("columns", &UITable::columns, Public);
    r.Field("direction", &UITable::direction, Public);
    r.Field("sorting", &UITable::sorting, Public);
    r.Field("pivot", &UITable::pivot, Public);
    r.Field("cellAlignment", &UITable::cellAlignment, Public);
    r.Field("hideInactive", &UITable::hideInactive, Public);
    r.Field("keepWithinPanel", &UITable::keepWithinPanel, Public);
    r.Field("padding", &UITable::padding, Public);
    r.Field("onReposition", &UITable::onReposition, Public | calvex::FA::NotSerialized);
    r.Field("onCustomSort", &UITable::onCustomSort, Public | calvex::FA::NotSerialized);
    r.Field("mPanel", &UITable::panel, state);
    r.Field("mInitDone", &UITable::initialised, state);
    r.Field("mReposition", &UITable::repositionPending, state);
    r.Method(".ctor", &UITable::Ctor);
    r.Method("set_repositionNow", &UITable::SetRepositionNow);
    r.Method("GetChildList", &UITable::GetChildList);
    r.Method("Sort", &UITable::Sort, overridable);
    r.Method<&UITable::Start>("Start");
    r.Method("Init", &UITable::Init, overridable);
    r.Method<&UITable::LateUpdate>("LateUpdate");
    r.Method("Reposition", &UITable::Reposition, overridable);
    r.Method<&UITable::OnValidate>("OnValidate");
}

void UITable::Ctor()
{
    columns = 0;
    direction = Direction::Down;
    sorting = Sorting::None;
    pivot = 0;
    cellAlignment = 0;
    hideInactive = true;
    keepWithinPanel = false;
    padding = Vector2{0, 0};
    initialised = false;
    repositionPending = false;
}

void UITable::SetRepositionNow(bool value)
{
    if (!value)
        return;
    repositionPending = true;
    // Start and LateUpdate leave the component disabled, so without this the pending request would
    // get no late update.
    set_enabled(true);
}

calvex::Ref<UITable::TransformList> UITable::GetChildList()
{
    Ref<TransformList> list = NewBufferList<Ref<Transform>>();
    ChildLayout::Collect(get_transform(), hideInactive, *list);
    if (sorting != Sorting::None)
        SortList(list);
    return list;
}

void UITable::SortList(const Ref<TransformList>& list)
{
    switch (sorting)
    {
    case Sorting::Alphabetic:
        list->Sort(&ChildLayout::CompareNames);
        return;
    case Sorting::Horizontal:
        list->Sort(
            [](const Ref<Transform>& a, const Ref<Transform>& b)
            { return ChildLayout::CompareFloats(a->get_localPosition().x, b->get_localPosition().x); });
        return;
    case Sorting::Vertical:
        // The operands are swapped so that the larger y comes first: children at y 0, -50 and 20
        // are listed as 20, 0, -50, from top to bottom.
        list->Sort(
            [](const Ref<Transform>& a, const Ref<Transform>& b)
            { return ChildLayout::CompareFloats(b->get_localPosition().y, a->get_localPosition().y); });
        return;
    default:
        break;
    }
    // Custom and any number without a case of its own arrive here. Without a delegate the virtual
    // Sort decides, so a subclass can supply its own order.
    if (onCustomSort.IsNull())
    {
        Sort(list);
        return;
    }
    const Comparison compare = Comparison::FromList(onCustomSort);
    list->Sort([&compare](const Ref<Transform>& a, const Ref<Transform>& b) { return compare(a, b); });
}

void UITable::Sort(const Ref<TransformList>& list)
{
    list->Sort(&ChildLayout::CompareNames);
}

void UITable::Start()
{
    Init();
    Reposition();
    // With the layout done, this stops the late updates until SetRepositionNow enables the
    // component again.
    set_enabled(false);
}

void UITable::Init()
{
    initialised = true;
    panel = WidgetTools::FindUpward<UIPanel>(get_gameObject());
}

void UITable::LateUpdate()
{
    if (repositionPending)
        Reposition();
    set_enabled(false);
}

void UITable::OnValidate()
{
    if (!OrvelEngine::Application::get_isPlaying() &&
        WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        Reposition();
}

void UITable::Reposition()
{
    // Reposition can be called before Start has run. Init is then done here, since the clamping
    // below needs the panel.
    if (OrvelEngine::Application::get_isPlaying() && !initialised &&
        WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        Init();
    repositionPending = false;
    Ref<TransformList> children = GetChildList();
    // RepositionVariableSize divides by the cells per row, which would be 0 for an empty list.
    if (children->count > 0)
        RepositionVariableSize(children);
    if (keepWithinPanel && panel != nullptr)
    {
        panel->ConstrainTarget(get_transform(), true);
        Ref<UIScrollView> scrollView = panel->get_gameObject()->GetComponent<UIScrollView>();
        if (scrollView != nullptr)
            scrollView->UpdateScrollbars(true);
    }
    // Reached for a table without children too, so listeners hear of that pass as well.
    OnReposition::FromList(onReposition)();
}

namespace
{
// The child's widget box in its own space, its corners scaled as the child is.
Bounds CellBox(const calvex::Ref<OrvelEngine::Transform>& child, bool considerInactive)
{
    // The box is measured in the child's own space, but the cells are placed in the parent's, so
    // the corners take the child's scale: a box from -50 to 50 at scale 2 becomes -100 to 100.
    Bounds b = WidgetMath::CalculateRelativeWidgetBounds(child, considerInactive);
    const Vector3 s = child->get_localScale();
    const Vector3 min = b.get_min();
    const Vector3 max = b.get_max();
    b.set_min(Vector3{min.x * s.x, min.y * s.y, min.z * s.z});
    b.set_max(Vector3{max.x * s.x, max.y * s.y, max.z * s.z});
    return b;
}
} // namespace

void UITable::RepositionVariableSize(const Ref<TransformList>& children)
{
    const int32_t n = children->count;
    // A row never holds more cells than there are children, whatever the column count says.
    const int32_t perRow = columns > 0 ? std::min(columns, n) : n;
    // Rounds up, so a part-filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows. With columns at 0, perRow is 7 and the result is (7 + 6) / 7 = 1.
    const int32_t rows = (n + perRow - 1) / perRow;
    std::vector<Bounds> cells(static_cast<size_t>(n));
    std::vector<Bounds> columnBoxes(static_cast<size_t>(perRow));
    std::vector<Bounds> rowBoxes(static_cast<size_t>(rows));
    // The placing pass needs the final column and row sizes, and a later child can still widen an
    // earlier column, so all the measuring comes first.
    for (int32_t i = 0; i < n; ++i)
    {
        const size_t x = static_cast<size_t>(i % perRow);
        const size_t y = static_cast<size_t>(i / perRow);
        cells[static_cast<size_t>(i)] = CellBox(children->Get(i), !hideInactive);
        columnBoxes[x].Encapsulate(cells[static_cast<size_t>(i)]);
        rowBoxes[y].Encapsulate(cells[static_cast<size_t>(i)]);
    }
    const Vector2 po = WidgetMath::GetPivotOffset(cellAlignment);
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t x = i % perRow;
        const Bounds& b = cells[static_cast<size_t>(i)];
        const Vector3 c = columnBoxes[static_cast<size_t>(x)].get_size();
        const Vector3 r = rowBoxes[static_cast<size_t>(i / perRow)].get_size();
        const Vector3 size = b.get_size();
        const Ref<Transform> t = children->Get(i);
        Vector3 p = t->get_localPosition();
        // Extents minus centre puts the box's left edge at the offset, wherever the child's origin
        // lies. The column is at least as wide as the cell, so size.x - c.x is zero or negative
        // and subtracting the Lerp moves right. A centred cell 40 wide in a column of 100, with
        // po.x 0.5 and padding 5, gets 0 + 20 - 0 + 30 + 5 = 55, the middle of the column's span
        // from 5 to 105.
        p.x = xOffset + b.m_Extents.x - b.m_Center.x - Mathf::Lerp(0.0f, size.x - c.x, po.x) + padding.x;
        // Going down, the top edge is the reference: po.y 1 keeps the cell at the row's top and 0
        // drops it by the spare height. A centred cell 20 high in a row of 50, with po.y 0 and no
        // padding, lands at -10 - 30 = -40 and spans -50 to -30. Going up, the bottom edge is the
        // reference and the spare height is added upwards.
        if (direction == Direction::Down)
            p.y = -yOffset - b.m_Extents.y - b.m_Center.y + Mathf::Lerp(size.y - r.y, 0.0f, po.y) - padding.y;
        else
            p.y = yOffset + b.m_Extents.y - b.m_Center.y - Mathf::Lerp(0.0f, size.y - r.y, po.y) + padding.y;
        t->set_localPosition(p);
        xOffset += c.x + 2.0f * padding.x;
        // The row is full: x returns to the start and y grows by this row's height with its
        // padding above and below.
        if (x + 1 == perRow)
        {
            xOffset = 0.0f;
            yOffset += r.y + 2.0f * padding.y;
        }
    }
    if (pivot != 0)
        ShiftToPivot();
}

void UITable::ShiftToPivot()
{
    // Works from the bounds of the block as just placed, so it must follow the loop that moves the
    // children. For a block of 200 by 100 and an offset of 0.5 in both axes it passes 100 and -50.
    const Vector2 q = WidgetMath::GetPivotOffset(pivot);
    const Bounds all = WidgetMath::CalculateRelativeWidgetBounds(get_transform());
    const Vector3 size = all.get_size();
    ChildLayout::ShiftChildren(get_transform(), Mathf::Lerp(0.0f, size.x, q.x),
                               Mathf::Lerp(-size.y, 0.0f, q.y));
}
} // namespace WidgetKit
