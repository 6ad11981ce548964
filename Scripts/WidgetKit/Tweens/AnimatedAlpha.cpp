/*
 * Looks up the widget and panel on enable, then writes alpha to them on every LateUpdate, changed
 * or not.
 */
#include "Scripts/WidgetKit/Tweens/AnimatedAlpha.h"

namespace WidgetKit
{
void AnimatedAlpha::Reflect(calvex::ClassBuilder<AnimatedAlpha>& r)
{
    r.Field("alpha", &AnimatedAlpha::alpha, calvex::FA::Public);
    r.Field("widget", &AnimatedAlpha::widget, calvex::FA::Private);
    r.Field("panel", &AnimatedAlpha::panel, calvex::FA::Private);
    r.Method(".ctor", &AnimatedAlpha::Ctor);
    r.Method<&AnimatedAlpha::OnEnable>("OnEnable");
    r.Method<&AnimatedAlpha::LateUpdate>("LateUpdate");
}

void AnimatedAlpha::Ctor()
{
    alpha = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void AnimatedAlpha::OnEnable()
{
    widget = GetComponent<UIWidget>();
    panel = GetComponent<UIPanel>();
    // Comes after both lookups, since it writes through the references they set.
    LateUpdate();
}

void AnimatedAlpha::LateUpdate()
{
    // The checks are independent: an object with both gets the same alpha on each.
    if (!widget.IsNull())
        widget->SetAlpha(alpha);
    if (!panel.IsNull())
        panel->SetAlpha(alpha);
}
} // namespace WidgetKit
