/*
 * Turns the grid's children into a list of transforms and gives each a cell. Reposition is the
 * full path: it converts the old sorting flag, collects and sorts the children, places them
 * through ResetPosition, then constrains the panel and calls back. AddChild and RemoveChild take a
 * shorter way, building a fresh list and calling ResetPosition directly. The enabled flag serves
 * as the request for a layout, since Update runs one and switches the component off again.
 */
#include "Scripts/WidgetKit/Controls/UIGrid.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Controls/ChildLayout.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"

#include <algorithm>

namespace WidgetKit
{
using OrvelEngine::Mathf;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

void UIGrid::Reflect(calvex::ClassBuilder<UIGrid>& r)
{
    using calvex::FA::Public;
    const uint16_t stored = calvex::FA::Private;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    const uint16_t overridable = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("arrangement", &UIGrid::arrangement, Public);
    r.Field("sorting", &UIGrid::sorting, Public);
    r.Field("pivot", &UIGrid::pivot, Public);
    r.Field("maxPerLine", &UIGrid::maxPerLine, Public);
    r.Field("cellWidth", &UIGrid::cellWidth, Public);
    r.Field("cellHeight", &UIGrid::cellHeight, Public);
    r.Field("animateSmoothly", &UIGrid::animateSmoothly, Public);
    r.Field("hideInactive", &UIGrid::hideInactive, Public);
    r.Field("keepWithinPanel", &UIGrid::keepWithinPanel, Public);
    r.Field("onReposition", &UIGrid::onReposition, Public | calvex::FA::NotSerialized);
    r.Field("onCustomSort", &UIGrid::onCustomSort, Public | calvex::FA::NotSerialized);
    // Registered under the name older files use, though the member is called otherwise.
    r.Field("sorted", &UIGrid::legacySorted, stored);
    r.Field("mPanel", &UIGrid::panel, state);
    r.Field("mInitDone", &UIGrid::initialised, state);
    r.Field("mChildren", &UIGrid::layoutChildren, state);
    r.Method(".ctor", &UIGrid::Ctor);
    r.Method("set_repositionNow", &UIGrid::SetRepositionNow);
    r.Method("GetChildList", &UIGrid::GetChildList);
    r.Method("GetChild", &UIGrid::GetChild);
    r.Method("GetIndex", &UIGrid::GetIndex);
    r.Method("AddChild", static_cast<void (UIGrid::*)(const Ref<Transform>&)>(&UIGrid::AddChild));
    r.Method("AddChild", static_cast<void (UIGrid::*)(const Ref<Transform>&, bool)>(&UIGrid::AddChild));
    r.Method("RemoveChild", &UIGrid::RemoveChild);
    r.Method("ConstrainWithinPanel", &UIGrid::ConstrainWithinPanel);
    r.Method("Init", &UIGrid::Init, overridable);
    r.Method<&UIGrid::Start>("Start");
    r.Method<&UIGrid::Update>("Update");
    r.Method("Sort", &UIGrid::Sort, overridable);
    r.Method("Reposition", &UIGrid::Reposition, overridable);
    r.Method("ResetPosition", &UIGrid::ResetPosition, overridable);
    r.Method("SortByName", &UIGrid::SortByName);
    r.Method("SortHorizontal", &UIGrid::SortHorizontal);
    r.Method("SortVertical", &UIGrid::SortVertical);
}

void UIGrid::Ctor()
{
    arrangement = Arrangement::Horizontal;
    sorting = Sorting::None;
    pivot = 0;
    maxPerLine = 0;
    cellWidth = 200.0f;
    cellHeight = 200.0f;
    animateSmoothly = false;
    hideInactive = false;
    keepWithinPanel = false;
    legacySorted = false;
    initialised = false;
}

void UIGrid::SetRepositionNow(bool value)
{
    if (value)
        set_enabled(true);
}

// Gives callers a list of their own, so changing it, as RemoveChild does, leaves layoutChildren
// alone.
calvex::Ref<UIGrid::TransformList> UIGrid::GetChildList()
{
    return CollectChildren(NewBufferList<Ref<Transform>>());
}

calvex::Ref<UIGrid::TransformList> UIGrid::CollectChildren(const Ref<TransformList>& list)
{
    ChildLayout::Collect(get_transform(), hideInactive, *list);
    // Cell snapping derives each place from the child's own position, not from its index, so order
    // is irrelevant and the sort is skipped.
    if (sorting != Sorting::None && arrangement != Arrangement::CellSnap)
        SortList(list);
    return list;
}

void UIGrid::SortList(const Ref<TransformList>& list)
{
    switch (sorting)
    {
    case Sorting::Alphabetic:
        list->Sort(&SortByName);
        return;
    case Sorting::Horizontal:
        list->Sort(&SortHorizontal);
        return;
    case Sorting::Vertical:
        list->Sort(&SortVertical);
        return;
    default:
        break;
    }
    // Reached by Custom and any number the cases above do not name. A delegate takes precedence;
    // the virtual Sort is the fallback for subclasses.
    if (onCustomSort.IsNull())
    {
        Sort(list);
        return;
    }
    const Comparison compare = Comparison::FromList(onCustomSort);
    list->Sort([&compare](const Ref<Transform>& a, const Ref<Transform>& b) { return compare(a, b); });
}

calvex::Ref<OrvelEngine::Transform> UIGrid::GetChild(int32_t index)
{
    Ref<TransformList> list = GetChildList();
    return index >= 0 && index < list->count ? list->Get(index) : Ref<Transform>();
}

int32_t UIGrid::GetIndex(const Ref<Transform>& transform)
{
    // The index counts places in the collected order, after filtering and sorting, so it can
    // differ from the sibling index.
    return GetChildList()->IndexOf(transform);
}

void UIGrid::AddChild(const Ref<Transform>& transform)
{
    if (transform == nullptr)
        return;
    // Parent first: the list below is read from the grid's children and would otherwise miss the
    // new one.
    transform->SetParent(get_transform());
    ResetPosition(GetChildList());
}

void UIGrid::AddChild(const Ref<Transform>& transform, bool)
{
    AddChild(transform);
}

bool UIGrid::RemoveChild(const Ref<Transform>& transform)
{
    Ref<TransformList> list = GetChildList();
    if (!list->Remove(transform))
        return false;
    ResetPosition(list);
    return true;
}

void UIGrid::ConstrainWithinPanel()
{
    if (panel == nullptr)
        return;
    panel->ConstrainTarget(get_transform(), true);
    Ref<UIScrollView> scrollView = panel->get_gameObject()->GetComponent<UIScrollView>();
    if (scrollView != nullptr)
        scrollView->UpdateScrollbars(true);
}

void UIGrid::Init()
{
    // Marks the search as done even when no panel turns up, so later layouts do not repeat it.
    initialised = true;
    panel = WidgetTools::FindUpward<UIPanel>(get_gameObject());
}

void UIGrid::Start()
{
    if (!initialised)
        Init();
    // The first layout is always immediate: springs would start from wherever the children were saved.
    const bool smooth = animateSmoothly;
    animateSmoothly = false;
    Reposition();
    animateSmoothly = smooth;
    set_enabled(false);
}

void UIGrid::Update()
{
    Reposition();
    set_enabled(false);
}

void UIGrid::Sort(const Ref<TransformList>&)
{
}

void UIGrid::Reposition()
{
    // Covers a layout requested before Start has run. An inactive grid, or one outside play mode,
    // goes without Init, so panel may still be null further down.
    if (OrvelEngine::Application::get_isPlaying() && !initialised &&
        get_gameObject()->get_activeInHierarchy())
        Init();
    if (legacySorted)
    {
        // Clearing the flag makes this a one-time conversion; a sorting chosen explicitly is kept.
        legacySorted = false;
        if (sorting == Sorting::None)
            sorting = Sorting::Alphabetic;
    }
    // The layout's own list, kept between layouts: large grids lay out without allocating.
    if (layoutChildren.IsNull())
        layoutChildren = NewBufferList<Ref<Transform>>();
    ResetPosition(CollectChildren(layoutChildren));
    if (keepWithinPanel)
        ConstrainWithinPanel();
    // Runs last, after the children are placed and any constraint is applied; with springs the
    // children may still be on their way.
    OnReposition::FromList(onReposition)();
}

namespace
{
// The nearest multiple of the cell (halves to even); a cell of 0 or less leaves the value.
float Snap(float value, float cell)
{
    // With a cell of 200, 290 gives 1.45, rounds to 1 and lands on 200; 300 gives 1.5, rounds to 2
    // and lands on 400, while 100 gives 0.5 and lands on 0.
    return cell > 0.0f ? static_cast<float>(WidgetMath::RoundToInt(value / cell)) * cell : value;
}
} // namespace

// x counts along the current line and y counts lines, whichever way the lines run; a vertical grid
// swaps them when computing the position. With 3 per line and cells of 200 by 200, the fifth child
// has x 1 and y 1, so a horizontal grid puts it at (200, -200). Rows grow downwards, hence the
// negative height.
void UIGrid::ResetPosition(const Ref<TransformList>& list)
{
    const bool springs = animateSmoothly && OrvelEngine::Application::get_isPlaying();
    int32_t x = 0;
    int32_t y = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    for (int32_t i = 0; i < list->count; ++i)
    {
        const Ref<Transform>& t = list->Get(i);
        Vector3 p = t->get_localPosition();
        if (arrangement == Arrangement::CellSnap)
            p = Vector3{Snap(p.x, cellWidth), Snap(p.y, cellHeight), p.z};
        else if (arrangement == Arrangement::Horizontal)
            p = Vector3{cellWidth * static_cast<float>(x), -cellHeight * static_cast<float>(y), p.z};
        else
            p = Vector3{cellWidth * static_cast<float>(y), -cellHeight * static_cast<float>(x), p.z};
        if (springs)
        {
            Ref<SpringPosition> spring = SpringPosition::Begin(t->get_gameObject(), p, 15.0f);
            spring->useUnscaledTime = true;
            spring->refreshScrollView = true;
        }
        else
            t->set_localPosition(p);
        // The extents are taken before the line wraps, so a last line that is exactly full does
        // not count an empty line after it: 6 children at 3 per line end with maxX 2 and maxY 1.
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (++x >= maxPerLine && maxPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
    if (pivot != 0)
        ShiftToPivot(maxX, maxY);
}

// Works from the highest cell indices, so the span is one cell less than the count. In a
// horizontal grid, three columns of 200 with a pivot offset of 0.5 span 400 and give fx 200; two
// rows of 200 give fy -100.
void UIGrid::ShiftToPivot(int32_t maxX, int32_t maxY)
{
    const Vector2 po = WidgetMath::GetPivotOffset(pivot);
    // The columns run along x in a horizontal grid, along y otherwise.
    const bool rows = arrangement == Arrangement::Horizontal;
    const float across = static_cast<float>(rows ? maxX : maxY);
    const float down = static_cast<float>(rows ? maxY : maxX);
    const float fx = Mathf::Lerp(0.0f, across * cellWidth, po.x);
    const float fy = Mathf::Lerp(-down * cellHeight, 0.0f, po.y);
    ChildLayout::ShiftChildren(get_transform(), fx, fy);
}

int32_t UIGrid::SortByName(Ref<Transform> a, Ref<Transform> b)
{
    return ChildLayout::CompareNames(a, b);
}

int32_t UIGrid::SortHorizontal(Ref<Transform> a, Ref<Transform> b)
{
    return ChildLayout::CompareFloats(a->get_localPosition().x, b->get_localPosition().x);
}

int32_t UIGrid::SortVertical(Ref<Transform> a, Ref<Transform> b)
{
    // Operands are swapped compared with SortHorizontal because y points up while rows are laid
    // out downwards.
    return ChildLayout::CompareFloats(b->get_localPosition().y, a->get_localPosition().y);
}
} // namespace WidgetKit
