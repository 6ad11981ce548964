/*
 * Looks up the widget on enable and writes color to it on every LateUpdate, replacing a colour set
 * elsewhere in between.
 */
#include "Scripts/WidgetKit/Tweens/AnimatedColor.h"

namespace WidgetKit
{
void AnimatedColor::Reflect(calvex::ClassBuilder<AnimatedColor>& r)
{
    r.Field("color", &AnimatedColor::color, calvex::FA::Public);
    r.Field("widget", &AnimatedColor::widget, calvex::FA::Private);
    r.Method(".ctor", &AnimatedColor::Ctor);
    r.Method<&AnimatedColor::OnEnable>("OnEnable");
    r.Method<&AnimatedColor::LateUpdate>("LateUpdate");
}

void AnimatedColor::Ctor()
{
    color = OrvelEngine::Color{1, 1, 1, 1};
    OrvelEngine::MonoBehaviour::Ctor();
}

void AnimatedColor::OnEnable()
{
    // Looked up only here, so a widget added later is not driven until the next enable.
    widget = GetComponent<UIWidget>();
    LateUpdate();
}

void AnimatedColor::LateUpdate()
{
    if (!widget.IsNull())
        widget->SetColor(color);
}
} // namespace WidgetKit
