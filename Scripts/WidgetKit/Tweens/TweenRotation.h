#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Turns the object's local rotation between two sets of Euler angles in
// degrees: each angle interpolated on its own (so 0 to 270 turns through
// all 270 degrees), or the shortest way with useSlerp.
class TweenRotation : public UITweener
{
    CALVEX_CLASS(TweenRotation, UITweener);

    using Vector3 = OrvelEngine::Vector3;
    using Quaternion = OrvelEngine::Quaternion;

    Vector3 from;
    Vector3 to;
    bool useSlerp;
    Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();

    Quaternion get_value();
    void set_value(Quaternion value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value().GetEulerDegrees(); }
    void CaptureTo() override { to = get_value().GetEulerDegrees(); }

    // From the current local rotation's angles to the rotation's angles over the duration.
    static Ref<TweenRotation> Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                    Quaternion rotation);

private:
    Ref<OrvelEngine::Transform> CachedTransform();
};
} // namespace WidgetKit
