/*
 * Draws a window of the track instead of a growing fill and maps the pointer back onto the
 * window's travel. Value, steps and events stay with the base classes; the overrides change how a
 * position becomes a value and how a value is drawn. LocalToValue and ForceUpdate have to stay
 * inverse to each other: both keep half the bar size free at either end. Start in the base class
 * calls Upgrade before the first redraw, so values in the older fields are in place by then.
 */
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
using OrvelEngine::Mathf;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace
{
// Upgrade reads 0 as horizontal and numbers other than 0 and this one as vertical.
constexpr int32_t kUpgraded = 2;
} // namespace

void UIScrollBar::Reflect(calvex::ClassBuilder<UIScrollBar>& r)
{
    // Private, but kept in scenes: the attribute has them stored.
    const uint16_t stored = calvex::FA::Private;
    r.Field("mSize", &UIScrollBar::barSize, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mScroll", &UIScrollBar::legacyScrollValue, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mDir", &UIScrollBar::legacyScrollDirection, stored).Attr<OrvelEngine::SerializeField>();
    r.Method(".ctor", &UIScrollBar::Ctor);
    r.Method("get_barSize", &UIScrollBar::GetBarSize);
    r.Method("set_barSize", &UIScrollBar::SetBarSize);
}

void UIScrollBar::Ctor()
{
    UISlider::Ctor();
    barSize = 1.0f;
    legacyScrollValue = 0.0f;
    // A new bar has nothing to move over, so Upgrade returns at once unless stored data brings
    // another number.
    legacyScrollDirection = kUpgraded;
}

void UIScrollBar::SetBarSize(float size)
{
    const float clamped = Mathf::Clamp01(size);
    if (clamped != barSize)
    {
        barSize = clamped;
        dirty = true;
    }
    // An inactive bar stops here with dirty still set, so the new size is drawn when Update next
    // runs.
    if (!WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        return;
    // Handlers run even when the size is unchanged, so a listener must not take the call as proof
    // of a new value.
    NotifyChange();
    ForceUpdate();
}

void UIScrollBar::Upgrade()
{
    if (legacyScrollDirection == kUpgraded)
        return;
    rawValue = legacyScrollValue;
    // A vertical scroll bar fills from the top, unlike the slider.
    if (legacyScrollDirection == 0)
        fillDirection = legacyInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        fillDirection = legacyInverted ? FillDirection::BottomToTop : FillDirection::TopToBottom;
    // OnValidate calls Upgrade again; without this mark the older value would overwrite rawValue
    // each time.
    legacyScrollDirection = kUpgraded;
}

void UIScrollBar::OnStart()
{
    UISlider::OnStart();
    if (!foregroundWidget || foregroundWidget->get_gameObject().Get() == get_gameObject().Get())
        return;
    Ref<OrvelEngine::GameObject> window = foregroundWidget->get_gameObject();
    // The window needs a collider of either kind to be pressed, so without one no listeners are
    // attached.
    if (!window->GetComponent<OrvelEngine::Collider>() && !window->GetComponent<OrvelEngine::Collider2D>())
        return;
    ListenToThumb(window);
    foregroundWidget->autoFitCollider = true;
}

// Only the travel of the window's middle counts. On a track from 0 to 200 with barSize 0.5, half
// is 0.25, low is 50 and high is 150, so x = 100 gives 0.5 and x = 50 gives 0.
float UIScrollBar::LocalToValue(Vector2 local)
{
    if (!foregroundWidget)
        return UIProgressBar::LocalToValue(local);
    const float half = Mathf::Clamp01(barSize) * 0.5f;
    const Vector3* c = foregroundWidget->GetLocalCorners();
    const bool horizontal = IsHorizontal();
    const float low =
        horizontal ? WidgetMath::Lerp(c[0].x, c[2].x, half) : WidgetMath::Lerp(c[0].y, c[1].y, half);
    const float high = horizontal ? WidgetMath::Lerp(c[0].x, c[2].x, 1.0f - half)
                                  : WidgetMath::Lerp(c[3].y, c[2].y, 1.0f - half);
    const float span = high - low;
    // At full size half is 0.5 and low meets high: the window cannot travel, and the division
    // below has to be avoided.
    if (span == 0.0f)
        return GetValue();
    const float p = horizontal ? local.x : local.y;
    return IsInverted() ? (high - p) / span : (p - low) / span;
}

void UIScrollBar::ForceUpdate()
{
    // Without a foreground the base version can still move the thumb along the background.
    if (!foregroundWidget)
    {
        UIProgressBar::ForceUpdate();
        return;
    }
    dirty = false;
    const float half = Mathf::Clamp01(barSize) * 0.5f;
    // With barSize 0.5 and value 1 the position is 0.75, so the window covers 0.5 to 1, or 0 to
    // 0.5 when inverted.
    const float position = WidgetMath::Lerp(half, 1.0f - half, GetValue());
    const float a = position - half, b = position + half;
    const bool inverted = IsInverted();
    foregroundWidget->SetDrawRegion(
        IsHorizontal() ? (inverted ? Vector4{1.0f - b, 0, 1.0f - a, 1} : Vector4{a, 0, b, 1})
                       : (inverted ? Vector4{0, 1.0f - b, 1, 1.0f - a} : Vector4{0, a, 1, b}));
    if (!thumb)
        return;
    // Read after SetDrawRegion, because the thumb follows the middle of the window just drawn.
    const Vector4 drawn = foregroundWidget->GetDrawRect();
    const Vector3 middle{(drawn.x + drawn.z) * 0.5f, (drawn.y + drawn.w) * 0.5f, 0.0f};
    SetThumbPosition(foregroundWidget->get_transform()->TransformPoint(middle));
}
} // namespace WidgetKit
