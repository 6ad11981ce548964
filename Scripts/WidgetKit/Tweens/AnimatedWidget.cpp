/*
 * Looks up the widget on enable and writes the animated size to it on every LateUpdate, so a size
 * set elsewhere in between is replaced.
 */
#include "Scripts/WidgetKit/Tweens/AnimatedWidget.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

namespace WidgetKit
{
void AnimatedWidget::Reflect(calvex::ClassBuilder<AnimatedWidget>& r)
{
    r.Field("width", &AnimatedWidget::width, calvex::FA::Public);
    r.Field("height", &AnimatedWidget::height, calvex::FA::Public);
    r.Field("widget", &AnimatedWidget::widget, calvex::FA::Private);
    r.Method(".ctor", &AnimatedWidget::Ctor);
    r.Method<&AnimatedWidget::OnEnable>("OnEnable");
    r.Method<&AnimatedWidget::LateUpdate>("LateUpdate");
}

void AnimatedWidget::Ctor()
{
    width = 1.0f;
    height = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void AnimatedWidget::OnEnable()
{
    widget = GetComponent<UIWidget>();
    LateUpdate();
}

void AnimatedWidget::LateUpdate()
{
    if (widget.IsNull())
        return;
    // The animated values are fractional, so they are rounded on each write: 2.5 gives 2 and 3.5
    // gives 4. The fields keep their fractions.
    widget->SetWidth(TweenMath::Nearest(width));
    widget->SetHeight(TweenMath::Nearest(height));
}
} // namespace WidgetKit
