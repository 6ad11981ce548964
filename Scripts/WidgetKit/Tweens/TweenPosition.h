#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/UIRectBase.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Moves the object in local space, or in world space with useWorldSpace.
// An anchored rect moved in local space is shifted with its anchors (whole
// units), so its anchors do not pull it back.
class TweenPosition : public UITweener
{
    CALVEX_CLASS(TweenPosition, UITweener);

    using Vector3 = OrvelEngine::Vector3;

    Vector3 from;
    Vector3 to;
    bool useWorldSpace;
    Ref<OrvelEngine::Transform> cachedTransform;
    Ref<UIRectBase> rect;

    void Ctor();
    void Awake();

    Vector3 get_value();
    void set_value(Vector3 value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current position to the position over the duration.
    static Ref<TweenPosition> Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                    Vector3 position);
    static Ref<TweenPosition> Begin(const Ref<OrvelEngine::GameObject>& object, float duration,
                                    Vector3 position, bool worldSpace);

private:
    // A reference, inline: it is read on every write of the position.
    const Ref<OrvelEngine::Transform>& CachedTransform()
    {
        if (cachedTransform.IsNull())
            cachedTransform = get_transform();
        return cachedTransform;
    }
};
} // namespace WidgetKit
