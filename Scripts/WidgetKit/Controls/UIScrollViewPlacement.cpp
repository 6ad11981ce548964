// The scroll view's placement: what the content's bounds allow, keeping it
// inside the panel, moving it, and the two-way link with the bars.
#include "Scripts/WidgetKit/Controls/UIScrollView.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>

namespace WidgetKit
{
using OrvelEngine::Mathf;
using OrvelEngine::Vector4;
using V3 = OrvelEngine::Vector3;

namespace
{
// The view size along one axis of the final clip region, rounded and made even.
int32_t EvenViewSize(float size)
{
    // An odd size loses one unit so that half of it is still whole: 301.2 rounds to 301 and
    // becomes 300, which halves to 150.
    const int32_t whole = WidgetMath::RoundToInt(size);
    return whole - (whole & 1);
}

// A bar's value and window from the content's overhang on either side of the view.
void ApplyBarRule(const calvex::Ref<UIProgressBar>& bar, float contentMin, float contentMax,
                  float contentSize, float viewSize, bool inverted)
{
    float a, b;
    const bool larger = viewSize < contentSize;
    // contentMin and contentMax say how far the content sticks out before and after the view. For
    // content from -200 to 300 and a view of 300 centred on 0 they are 50 and 150, so a = 50 / 500
    // = 0.1, b = 0.3 and p = 0.4. The value becomes 0.1 / 0.4 = 0.25 and the bar size 1 - 0.4 =
    // 0.6, the visible share of the content.
    if (larger)
    {
        a = Mathf::Clamp01(contentMin / contentSize);
        b = Mathf::Clamp01(contentMax / contentSize);
    }
    else
    {
        // Content that fits leaves gaps instead of overhangs, so the sign is flipped to measure
        // them; a side that still sticks out clamps to 0.
        a = Mathf::Clamp01(-contentMin / contentSize);
        b = Mathf::Clamp01(-contentMax / contentSize);
    }
    float p = a + b;
    // Inversion makes 0 the top for the vertical bar, where contentMin is the part below the view.
    // When p is close to 0 there is nothing to divide by, so the value is fixed at 0 or 1.
    const float value = inverted ? (p > 0.001f ? 1.0f - a / p : 0.0f) : (p > 0.001f ? a / p : 1.0f);
    bar->SetValue(value);
    if (!larger && contentSize > 0.0f)
    {
        a = Mathf::Clamp01(a / contentSize);
        b = Mathf::Clamp01(b / contentSize);
        p = a + b;
    }
    if (calvex::IsInstanceOf(bar.Get(), calvex::ClassOf<UIScrollBar>()))
        static_cast<UIScrollBar*>(bar.Get())->SetBarSize(1.0f - p);
}
} // namespace

// The same transform is passed twice, so the box is measured in the content's own space and moving
// the content does not outdate it. After the content itself changes, boundsValid must be cleared
// or the old box is returned.
OrvelEngine::Bounds UIScrollView::GetBounds()
{
    if (!boundsValid)
    {
        boundsValid = true;
        cachedTransform = get_transform();
        cachedBounds = WidgetMath::CalculateRelativeWidgetBounds(cachedTransform, cachedTransform);
    }
    return cachedBounds;
}

// Rounding keeps a fraction of a unit from counting as overflow. Size 300, softness 10 and view
// 310 give 320 - 310 = 10 with soft edges, so the axis moves; with other clipping the result is
// -10 and it does not.
bool UIScrollView::Exceeds(float size, float softness, float view) const
{
    if (panel->GetClipping() == UIPanel::Clipping::SoftEdge)
        size += softness * 2.0f;
    return WidgetMath::RoundToInt(size - view) > 0;
}

bool UIScrollView::ShouldMoveHorizontally()
{
    const OrvelEngine::Bounds b = GetBounds();
    return Exceeds(b.get_extents().x * 2.0f, panel->GetClipSoftness().x, panel->GetViewSize().x);
}

bool UIScrollView::ShouldMoveVertically()
{
    const OrvelEngine::Bounds b = GetBounds();
    return Exceeds(b.get_extents().y * 2.0f, panel->GetClipSoftness().y, panel->GetViewSize().y);
}

// Unless disableDragIfFits is set, the content may move whatever its size. Otherwise one edge past
// the clip region is enough, on an axis the movement allows: with the clip centred on 0 and 300
// wide, content reaching x = 160 passes the edge at 150.
bool UIScrollView::ShouldMove()
{
    if (!disableDragIfFits)
        return true;
    if (!panel)
        panel = get_gameObject()->GetComponent<UIPanel>();
    const Vector4 clip = panel->GetFinalClipRegion();
    const OrvelEngine::Bounds b = GetBounds();
    const V3 min = b.get_min(), max = b.get_max();
    const float halfX = clip.z == 0.0f ? static_cast<float>(OrvelEngine::Screen::get_width()) : clip.z * 0.5f;
    const float halfY =
        clip.w == 0.0f ? static_cast<float>(OrvelEngine::Screen::get_height()) : clip.w * 0.5f;
    if (CanMoveHorizontally() && (min.x < clip.x - halfX || max.x > clip.x + halfX))
        return true;
    if (CanMoveVertically() && (min.y < clip.y - halfY || max.y > clip.y + halfY))
        return true;
    return false;
}

bool UIScrollView::RestrictWithinBounds(bool instant)
{
    return RestrictWithinBounds(instant, true, true);
}

// Returns true when a correction was needed, even if the spring has only been started and the
// content is not yet back inside. An axis whose flag is false is neither corrected nor counted.
bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical)
{
    if (!panel)
        return false;
    const OrvelEngine::Bounds b = GetBounds();
    const V3 min = b.get_min(), max = b.get_max();
    V3 constraint = panel->GetConstrainOffset(Vector2{min.x, min.y}, Vector2{max.x, max.y});
    if (!horizontal)
        constraint.x = 0.0f;
    if (!vertical)
        constraint.y = 0.0f;
    // The limit is on the squared length, so corrections shorter than about 0.32 units are left
    // alone.
    if (V3::SqrLengthOf(constraint) <= 0.1f)
        return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring)
    {
        MoveRelative(constraint);
        // Momentum is dropped on the corrected axes alone, so content pushed back vertically can
        // keep gliding sideways.
        if (std::fabs(constraint.x) > 0.01f)
            momentum.x = 0.0f;
        if (std::fabs(constraint.y) > 0.01f)
            momentum.y = 0.0f;
        if (std::fabs(constraint.z) > 0.01f)
            momentum.z = 0.0f;
        scrollAmount = 0.0f;
        return true;
    }
    const V3 local = cachedTransform->get_localPosition();
    // The spring's target is rounded in x and y so that the content comes to rest on whole units.
    const V3 target{WidgetMath::Round(local.x + constraint.x), WidgetMath::Round(local.y + constraint.y),
                    local.z + constraint.z};
    Ref<SpringPanel> spring = SpringPanel::Begin(panel->get_gameObject(), target, 13.0f);
    spring->strength = 8.0f;
    return true;
}

void UIScrollView::DisableSpring()
{
    if (Ref<SpringPanel> spring = get_gameObject()->GetComponent<SpringPanel>())
        spring->set_enabled(false);
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds)
{
    if (!panel)
        return;
    // Without bars there is nothing to show, but a requested recalculation must still make the
    // next GetBounds measure again.
    if (!horizontalScrollBar && !verticalScrollBar)
    {
        if (recalculateBounds)
            boundsValid = false;
        return;
    }
    if (recalculateBounds)
    {
        // Cleared before ShouldMove, which reads the bounds and would otherwise judge by the old
        // box.
        boundsValid = false;
        shouldMoveNow = ShouldMove();
    }
    const OrvelEngine::Bounds b = GetBounds();
    const V3 min = b.get_min(), max = b.get_max();
    const bool soft = panel->GetClipping() == UIPanel::Clipping::SoftEdge;
    // Content without width is skipped, which also keeps the bar rule from dividing by zero.
    if (horizontalScrollBar && min.x < max.x)
    {
        const Vector4 clip = panel->GetFinalClipRegion();
        float half = static_cast<float>(EvenViewSize(clip.z) / 2);
        // The faded border does not count as view, matching the limits in SetDragAmount.
        if (soft)
            half -= panel->GetClipSoftness().x;
        ApplyBarRuleGuarded(horizontalScrollBar, (clip.x - half) - min.x, max.x - (clip.x + half),
                            max.x - min.x, half * 2.0f, false);
    }
    if (verticalScrollBar && min.y < max.y)
    {
        const Vector4 clip = panel->GetFinalClipRegion();
        float half = static_cast<float>(EvenViewSize(clip.w) / 2);
        if (soft)
            half -= panel->GetClipSoftness().y;
        ApplyBarRuleGuarded(verticalScrollBar, (clip.y - half) - min.y, max.y - (clip.y + half),
                            max.y - min.y, half * 2.0f, true);
    }
}

void UIScrollView::ApplyBarRuleGuarded(const Ref<UIProgressBar>& bar, float contentMin, float contentMax,
                                       float contentSize, float viewSize, bool inverted)
{
    // SetValue may report a change; OnScrollBar and UpdatePosition return while this is set, so a
    // value derived from the content does not move the content again.
    ignoreCallbacks = true;
    ApplyBarRule(bar, contentMin, contentMax, contentSize, viewSize, inverted);
    ignoreCallbacks = false;
}

void UIScrollView::OnScrollBar()
{
    if (ignoreCallbacks)
        return;
    ignoreCallbacks = true;
    // An axis without a bar goes in as 0, the left or top end, and has an effect just where the
    // movement allows that axis.
    const float x = horizontalScrollBar ? horizontalScrollBar->GetValue() : 0.0f;
    const float y = verticalScrollBar ? verticalScrollBar->GetValue() : 0.0f;
    SetDragAmount(x, y, false);
    ignoreCallbacks = false;
}

// x runs from left to right and y from top to bottom, both 0 to 1. They pick the clip centre:
// content from -200 to 300 with a hard-edged clip 300 wide allows centres from -50 to 150, so x =
// 0.25 gives 0 and x = 1 gives 150.
void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars)
{
    if (!panel)
        panel = get_gameObject()->GetComponent<UIPanel>();
    DisableSpring();
    const OrvelEngine::Bounds b = GetBounds();
    const V3 min = b.get_min(), max = b.get_max();
    if (min.x == max.x || min.y == max.y)
        return;
    Vector4 clip = panel->GetFinalClipRegion();
    float left = min.x + clip.z * 0.5f, right = max.x - clip.z * 0.5f;
    float bottom = min.y + clip.w * 0.5f, top = max.y - clip.w * 0.5f;
    if (panel->GetClipping() == UIPanel::Clipping::SoftEdge)
    {
        const Vector2 soft = panel->GetClipSoftness();
        // Soft edges widen the range, so the content's ends can be scrolled clear of the faded
        // border.
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = Mathf::Lerp(left, right, x);
    const float oy = Mathf::Lerp(top, bottom, y);
    // The transform moves against the clip centre, so the window stays in place: a centre going
    // from 0 to 150 shifts the content by -150. With updateScrollbars true the transform is left
    // alone and just the clip offset is set.
    if (!updateScrollbars)
    {
        V3 local = cachedTransform->get_localPosition();
        if (CanMoveHorizontally())
            local.x += clip.x - ox;
        if (CanMoveVertically())
            local.y += clip.y - oy;
        cachedTransform->set_localPosition(local);
    }
    if (CanMoveHorizontally())
        clip.x = ox;
    if (CanMoveVertically())
        clip.y = oy;
    const Vector4 base = panel->GetBaseClipRegion();
    panel->SetClipOffset(Vector2{clip.x - base.x, clip.y - base.y});
    // During a touch the cached bounds are kept; they are measured again when no touch is held.
    if (updateScrollbars)
        UpdateScrollbars(dragTouchId == kNoTouch);
}

void UIScrollView::ResetPosition()
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    boundsValid = false;
    const Vector2 pivot = WidgetMath::GetPivotOffset(contentPivot);
    // The first call moves content and clip together. The second finds the clip already at that
    // centre, so it leaves the position as it is and refreshes the bars.
    SetDragAmount(pivot.x, 1.0f - pivot.y, false);
    SetDragAmount(pivot.x, 1.0f - pivot.y, true);
}

void UIScrollView::UpdatePosition()
{
    if (ignoreCallbacks || (!horizontalScrollBar && !verticalScrollBar))
        return;
    ignoreCallbacks = true;
    boundsValid = false;
    const Vector2 pivot = WidgetMath::GetPivotOffset(contentPivot);
    // Unlike in OnScrollBar, an axis without a bar falls back to the content pivot.
    const float x = horizontalScrollBar ? horizontalScrollBar->GetValue() : pivot.x;
    const float y = verticalScrollBar ? verticalScrollBar->GetValue() : 1.0f - pivot.y;
    SetDragAmount(x, y, false);
    UpdateScrollbars(true);
    ignoreCallbacks = false;
}

// Needs cachedTransform and panel to be set. The opposite changes cancel out on screen for the
// window, and the bars are updated from the cached bounds.
void UIScrollView::MoveRelative(V3 relative)
{
    cachedTransform->set_localPosition(V3::Add(cachedTransform->get_localPosition(), relative));
    const Vector2 offset = panel->GetClipOffset();
    panel->SetClipOffset(Vector2{offset.x - relative.x, offset.y - relative.y});
    UpdateScrollbars(false);
}

void UIScrollView::MoveAbsolute(V3 absolute)
{
    // Subtracting the converted origin removes the transform's position, leaving a displacement
    // with rotation and scale applied.
    const V3 a = cachedTransform->InverseTransformPoint(absolute);
    const V3 b = cachedTransform->InverseTransformPoint(V3{0, 0, 0});
    MoveRelative(V3::Subtract(a, b));
}
} // namespace WidgetKit
