#pragma once

#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Moves and resizes the object's panel's base clip region (centre x,
// centre y, width, height); the panel is found once. Without one the value
// reads zero and writes go nowhere.
class TweenClip : public UITweener
{
    CALVEX_CLASS(TweenClip, UITweener);

    using Vector4 = OrvelEngine::Vector4;

    Vector4 from;
    Vector4 to;
    bool lookedUp;
    Ref<UIPanel> panel;

    void Ctor();

    Vector4 get_value();
    void set_value(Vector4 value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current region (or from) to the region over the duration.
    static Ref<TweenClip> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector4 region);
    static Ref<TweenClip> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector4 from,
                                Vector4 region);

private:
    Ref<UIPanel> Panel();
};
} // namespace WidgetKit
