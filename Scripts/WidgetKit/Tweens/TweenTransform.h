#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Carries the object's world position, world rotation and local scale from
// one transform's (or, without from, the object's own at the first update)
// to another's; with reparentOnFinish the object ends as the target's child.
// Nothing happens while to is missing.
class TweenTransform : public UITweener
{
    CALVEX_CLASS(TweenTransform, UITweener);

    using Transform = OrvelEngine::Transform;
    using Vector3 = OrvelEngine::Vector3;
    using Quaternion = OrvelEngine::Quaternion;

    Ref<Transform> from;
    Ref<Transform> to;
    bool reparentOnFinish;
    Ref<Transform> cachedTransform;
    Vector3 startPosition;
    Quaternion startRotation;
    Vector3 startScale;

    void Ctor();

    void UpdateValue(float value, bool finished) override;

    static Ref<TweenTransform> Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                     const Ref<Transform>& to);
    static Ref<TweenTransform> Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                     const Ref<Transform>& from, const Ref<Transform>& to);
};
} // namespace WidgetKit
