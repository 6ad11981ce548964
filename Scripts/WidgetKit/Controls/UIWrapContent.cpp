/*
 * Makes a fixed set of children serve a longer scrolling list by moving those that leave one end
 * of the view to the other. Start sorts and spaces the children, wraps them once and then hooks
 * OnMove to the scroll view's panel, so later clip moves wrap them again. WrapChild moves and
 * culls a single child, and UpdateItem tells the onInitializeItem handler which item the child now
 * stands for. CacheScrollView must have found the panel, the scroll view and the axis before any
 * of this works.
 */
#include "Scripts/WidgetKit/Controls/UIWrapContent.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
using V3 = OrvelEngine::Vector3;

namespace
{
float Along(V3 v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// The vector comes in by value, so the caller's position stays unchanged and the other axes are
// kept.
V3 With(V3 v, int32_t axis, float value)
{
    (axis == 0 ? v.x : v.y) = value;
    return v;
}
} // namespace

void UIWrapContent::Reflect(calvex::ClassBuilder<UIWrapContent>& r)
{
    using calvex::FA::Public;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    const uint16_t overridable = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("itemSize", &UIWrapContent::itemSize, Public);
    r.Field("cullContent", &UIWrapContent::cullContent, Public);
    r.Field("minIndex", &UIWrapContent::minIndex, Public);
    r.Field("maxIndex", &UIWrapContent::maxIndex, Public);
    r.Field("onInitializeItem", &UIWrapContent::onInitializeItem, Public | calvex::FA::NotSerialized);
    r.Field("cachedTransform", &UIWrapContent::cachedTransform, state);
    r.Field("panel", &UIWrapContent::panel, state);
    r.Field("scrollView", &UIWrapContent::scrollView, state);
    r.Field("horizontal", &UIWrapContent::horizontal, state);
    r.Field("firstTime", &UIWrapContent::firstTime, state);
    r.Field("children", &UIWrapContent::children, state);
    r.Method(".ctor", &UIWrapContent::Ctor);
    r.Method("OnMove", &UIWrapContent::OnMove, overridable);
    r.Method("UpdateItem", &UIWrapContent::UpdateItem, overridable);
    r.Method("SortBasedOnScrollMovement", &UIWrapContent::SortBasedOnScrollMovement);
    r.Method("SortAlphabetically", &UIWrapContent::SortAlphabetically);
    r.Method("CacheScrollView", &UIWrapContent::CacheScrollView);
    r.Method("ResetChildPositions", &UIWrapContent::ResetChildPositions);
    r.Method("WrapContent", &UIWrapContent::WrapContent);
    r.Method<&UIWrapContent::Start>("Start");
    r.Method<&UIWrapContent::OnValidate>("OnValidate");
}

void UIWrapContent::Ctor()
{
    itemSize = 100;
    cullContent = true;
    minIndex = 0;
    maxIndex = 0;
    horizontal = false;
    firstTime = true;
    children = NewBufferList<Ref<Transform>>();
}

void UIWrapContent::Start()
{
    // Sorting comes first because it fills children and finds the panel that WrapContent reads.
    SortBasedOnScrollMovement();
    WrapContent();
    if (scrollView)
    {
        const Ref<UIPanel> viewPanel = scrollView->get_gameObject()->GetComponent<UIPanel>();
        // Assigned rather than added, so it replaces the handlers the panel had for clip moves.
        viewPanel->clipMoved = UIPanel::ClipMovedHandler::Bind<&UIWrapContent::OnMove>(this).List();
    }
    // Cleared only after the first wrap, in which children already in range are reported to the
    // handler too. Later wraps report just the children that move.
    firstTime = false;
}

void UIWrapContent::OnValidate()
{
    // Equal limits mean no limit in WrapChild, so a minimum of 3 with a maximum of 1 becomes 3 and
    // 3, which is unlimited.
    if (maxIndex < minIndex)
        maxIndex = minIndex;
}

void UIWrapContent::OnMove(Ref<UIPanel>)
{
    WrapContent();
}

// Needs a panel found by the upward search, since it is used without a check. False, for no scroll
// view or a movement other than the two plain axes, makes the sorting methods leave the children
// as they are.
bool UIWrapContent::CacheScrollView()
{
    cachedTransform = get_transform();
    panel = WidgetTools::FindUpward<UIPanel>(get_gameObject());
    scrollView = panel->get_gameObject()->GetComponent<UIScrollView>();
    if (scrollView.IsNull())
        return false;
    if (scrollView->movement == UIScrollView::Movement::Horizontal)
        horizontal = true;
    else if (scrollView->movement == UIScrollView::Movement::Vertical)
        horizontal = false;
    else
        return false;
    return true;
}

template <class Compare> void UIWrapContent::SortChildren(Compare compare)
{
    // Rebuilt from the transform, so children added or removed since the last sort are taken into
    // account.
    children->Clear();
    for (int32_t i = 0, count = cachedTransform->get_childCount(); i < count; ++i)
        children->Add(cachedTransform->GetChild(i));
    children->Sort(compare);
    ResetChildPositions();
}

void UIWrapContent::SortBasedOnScrollMovement()
{
    if (CacheScrollView())
        SortChildren(horizontal ? &UIGrid::SortHorizontal : &UIGrid::SortVertical);
}

void UIWrapContent::SortAlphabetically()
{
    if (CacheScrollView())
        SortChildren(&UIGrid::SortByName);
}

void UIWrapContent::ResetChildPositions()
{
    for (int32_t i = 0, count = children->Size(); i < count; ++i)
    {
        const Ref<Transform>& child = children->Get(i);
        // With itemSize 100 the third child (i = 2) goes to x 200 when horizontal and to y -200
        // when vertical, because vertical lists grow downwards.
        const float at = static_cast<float>(i) * static_cast<float>(itemSize);
        child->set_localPosition(horizontal ? V3{at, 0, 0} : V3{0, -at, 0});
        UpdateItem(child, i);
    }
}

void UIWrapContent::WrapContent()
{
    const int32_t n = children->Size();
    const float s = static_cast<float>(itemSize);
    // Half the length of all the children in a row: 6 items of 100 give 300. A child further than
    // this from the view's centre is due to wrap.
    const float extents = s * static_cast<float>(n) * 0.5f;
    const V3* world = panel->GetWorldCorners();
    V3 corners[4];
    // The panel's corners are brought into this transform's space, where the children's local
    // positions can be compared with them.
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = cachedTransform->InverseTransformPoint(world[i]);
    const V3 centre = V3::Lerp(corners[0], corners[2], 0.5f);
    const int32_t axis = horizontal ? 0 : 1;
    // Widened by one item at both ends, so that children are active shortly before they scroll
    // into view.
    const float lo = Along(corners[0], axis) - s, hi = Along(corners[2], axis) + s;
    bool allInRange = true;
    // WrapChild stands before the && so that it runs for all children, even after one was out of
    // range.
    for (int32_t i = 0; i < n; ++i)
        allInRange = WrapChild(i, axis, Along(centre, axis), extents, lo, hi) && allInRange;
    // The scroll view is held within the panel only once a child has reached an index limit; until
    // then the content can scroll on.
    scrollView->restrictWithinPanel = !allInRange;
}

bool UIWrapContent::WrapChild(int32_t index, int32_t axis, float centre, float extents, float lo, float hi)
{
    const Ref<Transform> child = children->Get(index);
    const V3 local = child->get_localPosition();
    const float length = extents * 2.0f;
    float distance = Along(local, axis) - centre;
    bool inRange = true;
    if (distance < -extents || distance > extents)
    {
        // Moves by the full length of the row of children. With 6 items of 100 and the centre at
        // 50, a child at 400 is 350 away, over 300, so its candidate is 400 - 600 = -200, its new
        // distance -250 and its real index -2.
        const float candidate = Along(local, axis) + (distance < -extents ? length : -length);
        distance = candidate - centre;
        const int32_t real = WidgetMath::RoundToInt(candidate / static_cast<float>(itemSize));
        // Real indices carry the sign of the position, so a vertical list of ten items running
        // down has the limits -9 and 0. A child whose candidate lies outside them stays where it
        // is.
        if (minIndex == maxIndex || (minIndex <= real && real <= maxIndex))
        {
            child->set_localPosition(With(local, axis, candidate));
            UpdateItem(child, index);
        }
        else
            inRange = false;
    }
    else if (firstTime)
        UpdateItem(child, index);
    if (cullContent)
    {
        // lo and hi are coordinates in the content's space while distance counts from the view's
        // centre, so the clip offset and the content's own position are worked in before
        // comparing.
        distance += Along(V3{panel->GetClipOffset().x, panel->GetClipOffset().y, 0}, axis) -
                    Along(cachedTransform->get_localPosition(), axis);
        const Ref<OrvelEngine::GameObject> object = child->get_gameObject();
        // A pressed object keeps its active state, so culling does not switch it off in the middle
        // of a drag.
        if (!UICamera::IsPressed(object))
            WidgetTools::SetActive(object, distance > lo && distance < hi, false);
    }
    return inRange;
}

void UIWrapContent::UpdateItem(const Ref<Transform>& item, int32_t wrapIndex)
{
    if (onInitializeItem.IsNull())
        return;
    const V3 local = item->get_localPosition();
    const bool vertical = scrollView->movement == UIScrollView::Movement::Vertical;
    // wrapIndex stays with the child object, while the real index follows its position: with
    // itemSize 100, a child wrapped from y 400 to -200 changes from 4 to -2.
    const int32_t real =
        WidgetMath::RoundToInt((vertical ? local.y : local.x) / static_cast<float>(itemSize));
    InitializeItemHandler::FromList(onInitializeItem)(item->get_gameObject(), wrapIndex, real);
}
} // namespace WidgetKit
