#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Scales the object's transform locally.
class TweenScale : public UITweener
{
    CALVEX_CLASS(TweenScale, UITweener);

    using Vector3 = OrvelEngine::Vector3;

    Vector3 from;
    Vector3 to;
    Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();

    Vector3 get_value();
    void set_value(Vector3 value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current local scale to the scale over the duration.
    static Ref<TweenScale> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Vector3 scale);

private:
    Ref<OrvelEngine::Transform> CachedTransform();
};
} // namespace WidgetKit
