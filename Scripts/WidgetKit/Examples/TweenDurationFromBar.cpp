#include "Scripts/WidgetKit/Examples/TweenDurationFromBar.h"

#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
void TweenDurationFromBar::Reflect(calvex::ClassBuilder<TweenDurationFromBar>& r)
{
    r.Method<&TweenDurationFromBar::SetDurationFromCurrentBar>("SetDurationFromCurrentBar");
}

void TweenDurationFromBar::SetDurationFromCurrentBar()
{
    OrvelEngine::ArrayOf<UITweener> tweens = GetComponentsInChildren<UITweener>();
    for (int32_t i = 0; !tweens.IsNull() && i < tweens->GetLength(); ++i)
        // The running bar is dereferenced per tween: none running raises at the first tween.
        tweens->At(i)->duration = 2.0f + (0.5f - 2.0f) * UIProgressBar::current->GetValue();
}
} // namespace WidgetKit
