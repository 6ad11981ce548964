/*
 * Keeps a scroll view's panel resting on one of this object's children. Start, a later enable and
 * the end of a drag on the view or its scroll bars lead into Recenter, which attaches to the view,
 * picks the nearest active child, lets Paged swap it for a neighbour and passes it to CenterOn.
 * CenterOn records the child, starts a spring on the panel and calls onCentered. The steps share
 * scrollView, which stays null until AttachScrollView first succeeds, and centeredObject, which
 * the next swipe is measured against.
 */
#include "Scripts/WidgetKit/Controls/UICenterOnChild.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UIWrapContent.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>
#include <limits>
#include <string>

namespace WidgetKit
{
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using V3 = OrvelEngine::Vector3;
using calvex::Ref;

namespace
{
void Warn(const std::string& text, UICenterOnChild* context)
{
    OrvelEngine::Debug::LogWarning(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()),
                                   Ref<OrvelEngine::Object>(context));
}

// The list is taken by reference because Combine returns the joined list; without writing it back
// the handler would not be registered.
void AddDragFinished(Ref<calvex::DelegateList>& list, UIProgressBar::DragFinished handler)
{
    list = UIProgressBar::DragFinished::Combine(UIProgressBar::DragFinished::FromList(list), handler).List();
}
} // namespace

void UICenterOnChild::Reflect(calvex::ClassBuilder<UICenterOnChild>& r)
{
    using calvex::FA::Public;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("strength", &UICenterOnChild::strength, Public);
    r.Field("pageThreshold", &UICenterOnChild::pageThreshold, Public);
    r.Field("onFinished", &UICenterOnChild::onFinished, Public | calvex::FA::NotSerialized);
    r.Field("onCentered", &UICenterOnChild::onCentered, Public | calvex::FA::NotSerialized);
    r.Field("scrollView", &UICenterOnChild::scrollView, state);
    r.Field("centeredObject", &UICenterOnChild::centeredObject, state);
    r.Method(".ctor", &UICenterOnChild::Ctor);
    r.Method("GetCenteredObject", &UICenterOnChild::GetCenteredObject);
    r.Method("Recenter", &UICenterOnChild::Recenter);
    r.Method("CenterOn",
             static_cast<void (UICenterOnChild::*)(const Ref<Transform>&)>(&UICenterOnChild::CenterOn));
    r.Method<&UICenterOnChild::Start>("Start");
    r.Method<&UICenterOnChild::OnEnable>("OnEnable");
    r.Method<&UICenterOnChild::OnDisable>("OnDisable");
    r.Method<&UICenterOnChild::OnValidate>("OnValidate");
}

void UICenterOnChild::Ctor()
{
    strength = 8.0f;
    pageThreshold = 0.0f;
}

void UICenterOnChild::Start()
{
    Recenter();
}

void UICenterOnChild::OnEnable()
{
    // Before the first successful attach there is no view yet, and Start does the lookup. On a
    // later enable the view is known and needs the back reference that OnDisable cleared.
    if (scrollView.IsNull())
        return;
    scrollView->centerOnChild = Ref<UICenterOnChild>(this);
    Recenter();
}

void UICenterOnChild::OnDisable()
{
    // Only the back reference is dropped. The drag handlers stay registered, so AttachScrollView
    // need not add them again.
    if (!scrollView.IsNull())
        scrollView->centerOnChild = Ref<UICenterOnChild>();
}

void UICenterOnChild::OnValidate()
{
    // A threshold of -40 becomes 40; 0 stays 0 and keeps paging off.
    pageThreshold = std::fabs(pageThreshold);
}

void UICenterOnChild::OnDragFinished()
{
    // The handler still fires while this component is disabled, so the check belongs here.
    if (get_enabled())
        Recenter();
}

bool UICenterOnChild::AttachScrollView()
{
    // The early return also ensures the handlers below are added once, however often Recenter
    // runs; a second registration would recentre twice for each drag.
    if (!scrollView.IsNull())
        return true;
    scrollView = WidgetTools::FindUpward<UIScrollView>(get_gameObject());
    if (scrollView.IsNull())
    {
        Warn(kCentringNeedsBefore + calvex::FullNameOf(GetClass()) + kCentringNeedsMiddle +
                 calvex::FullNameOf(calvex::ClassOf<UIScrollView>()) + kCentringNeedsAfter,
             this);
        set_enabled(false);
        return false;
    }
    scrollView->centerOnChild = Ref<UICenterOnChild>(this);
    const auto handler = UIProgressBar::DragFinished::Bind<&UICenterOnChild::OnDragFinished>(this);
    AddDragFinished(scrollView->onDragFinished, handler);
    if (scrollView->horizontalScrollBar)
        AddDragFinished(scrollView->horizontalScrollBar->onDragFinished, handler);
    // Each scroll bar is optional. Dragging a bar moves the view too, so its end has to recentre
    // just as a drag on the view does.
    if (scrollView->verticalScrollBar)
        AddDragFinished(scrollView->verticalScrollBar->onDragFinished, handler);
    return true;
}

V3 UICenterOnChild::PanelCentre()
{
    const V3* corners = scrollView->GetPanel()->GetWorldCorners();
    // The midpoint of two opposite corners, in world space like the child positions it is compared
    // with.
    return V3::Multiply(V3::Add(corners[0], corners[2]), 0.5f);
}

void UICenterOnChild::Recenter()
{
    if (!AttachScrollView() || scrollView->GetPanel().IsNull())
        return;
    const Ref<Transform> own = get_transform();
    if (own->get_childCount() == 0)
        return;
    const V3 centre = PanelCentre();
    // A local copy goes into SpringDampen, so the view's own momentum is not changed through it.
    V3 momentum = V3::Multiply(scrollView->GetCurrentMomentum(), scrollView->momentumAmount);
    const V3 carried = WidgetMath::SpringDampen(momentum, 9.0f, 2.0f);
    // The pick point is shifted against the motion: a carried x of 500 moves it 5 units towards
    // lower x, because content still sliding towards higher x brings a child from that side to the
    // centre.
    const V3 pick = V3::Subtract(centre, V3::Multiply(carried, 0.01f));
    int32_t childIndex = 0, activeIndex = 0;
    const Ref<Transform> nearest = Nearest(pick, childIndex, activeIndex);
    CenterOn(Paged(nearest, childIndex, activeIndex), centre);
}

// Keeps two counts: childIndex includes inactive children, activeIndex skips them. With children A
// (inactive), B and C, and C nearest, they are 2 and 1. With no active child the result is null
// and both indices keep the caller's values.
Ref<Transform> UICenterOnChild::Nearest(V3 point, int32_t& childIndex, int32_t& activeIndex)
{
    const Ref<Transform> own = get_transform();
    Ref<Transform> nearest;
    float best = std::numeric_limits<float>::max();
    for (int32_t i = 0, active = 0, count = own->get_childCount(); i < count; ++i)
    {
        const Ref<Transform> child = own->GetChild(i);
        if (!child->get_gameObject()->get_activeInHierarchy())
            continue;
        // Squared lengths order the same way as lengths, so no root is needed. The strict
        // comparison below lets the earlier child win a tie.
        const float distance = V3::SqrLengthOf(V3::Subtract(child->get_position(), point));
        if (distance < best)
        {
            best = distance;
            nearest = child;
            childIndex = i;
            activeIndex = active;
        }
        ++active;
    }
    return nearest;
}

Ref<Transform> UICenterOnChild::Paged(const Ref<Transform>& nearest, int32_t childIndex, int32_t activeIndex)
{
    const Ref<Transform> own = get_transform();
    const Ref<UICamera::PointerState> touch = UICamera::currentTouch;
    // Paging applies only while the nearest child is still the centred one. If the swipe already
    // brought another child nearest, that child is taken and no extra step is added.
    if (pageThreshold <= 0.0f || touch.IsNull() || !OrvelEngine::Object::Exists(centeredObject.Get()) ||
        centeredObject->get_transform() != own->GetChild(childIndex))
        return nearest;
    // The pointer's total movement is turned by this object's rotation, so its sign can be read
    // along the view's axis.
    const V3 drag = OrvelEngine::Quaternion::RotateVector(own->get_rotation(),
                                                          V3{touch->totalDelta.x, touch->totalDelta.y, 0.0f});
    const float delta = scrollView->movement == UIScrollView::Movement::Horizontal ? drag.x
                        : scrollView->movement == UIScrollView::Movement::Vertical ? drag.y
                                                                                   : V3::LengthOf(drag);
    if (std::fabs(delta) <= pageThreshold)
        return nearest;
    const Ref<UIGrid> grid = GetComponent<UIGrid>();
    if (grid.IsNull() || grid->sorting == UIGrid::Sorting::None)
    {
        Warn(kPagingNeedsSortedGrid, this);
        return nearest;
    }
    const Ref<UIGrid::TransformList> list = grid->GetChildList();
    const int32_t last = list->Size() - 1;
    // The mere presence of a wrapping component on this object makes the ends join.
    const bool wraps = !GetComponent<UIWrapContent>().IsNull();
    int32_t index = activeIndex;
    // A positive delta steps back and a negative one steps forward. With five items (last is 4), a
    // positive swipe from 0 gives 4 when wrapping and 0 otherwise; a negative one from 4 gives 0
    // or stays at 4.
    if (delta > pageThreshold)
        index = activeIndex > 0 ? activeIndex - 1 : (wraps ? last : 0);
    else
        index = activeIndex < last ? activeIndex + 1 : (wraps ? 0 : last);
    // An empty list makes last -1, so no index passes and the nearest child is kept.
    return index >= 0 && index <= last ? list->Get(index) : nearest;
}

// Unlike Recenter this does not look the view up, so a call before the view is attached does
// nothing and reports nothing.
void UICenterOnChild::CenterOn(const Ref<Transform>& target)
{
    if (scrollView.IsNull() || scrollView->GetPanel().IsNull())
        return;
    CenterOn(target, PanelCentre());
}

void UICenterOnChild::CenterOn(const Ref<Transform>& target, V3 centre)
{
    const Ref<UIPanel> panel = scrollView.IsNull() ? Ref<UIPanel>() : scrollView->GetPanel();
    if (!target.IsNull() && !panel.IsNull())
    {
        // Set before the callbacks run, so a handler calling GetCenteredObject sees the new child.
        // Paged compares the next swipe with it.
        centeredObject = target->get_gameObject();
        const Ref<Transform> panelTransform = panel->GetCachedTransform();
        const V3 local = panelTransform->InverseTransformPoint(target->get_position());
        // Both points are in the panel's local space. In an unscaled panel, a child at x 300 and a
        // centre at 100 give an offset of 200, and a panel at -50 springs to -250.
        V3 offset = V3::Subtract(local, panelTransform->InverseTransformPoint(centre));
        // A zero offset on a blocked axis makes the spring's target equal to the panel's present
        // position there.
        if (!scrollView->CanMoveHorizontally())
            offset.x = 0.0f;
        if (!scrollView->CanMoveVertically())
            offset.y = 0.0f;
        offset.z = 0.0f;
        const Ref<SpringPanel> spring = SpringPanel::Begin(
            panel->get_gameObject(), V3::Subtract(panelTransform->get_localPosition(), offset), strength);
        // Assigned for each spring, so a null onFinished also replaces a callback left from
        // before.
        spring->onFinished = onFinished;
    }
    else
        centeredObject = Ref<GameObject>();
    // Also reached when nothing could be centred, in which case the handlers receive null.
    if (!onCentered.IsNull())
        CenterHandler::FromList(onCentered)(centeredObject);
}
} // namespace WidgetKit
