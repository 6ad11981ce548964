#pragma once

#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Changes the orthographic size of the object's camera (looked up again while
// missing). Without a camera the value reads 0 and writes go nowhere.
class TweenOrthoSize : public UITweener
{
    CALVEX_CLASS(TweenOrthoSize, UITweener);

    float from;
    float to;
    Ref<OrvelEngine::Camera> camera;

    void Ctor();

    float get_value();
    void set_value(float value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current orthographic size to the orthographic size over the duration.
    static Ref<TweenOrthoSize> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float size);

private:
    Ref<OrvelEngine::Camera> Camera();
};
} // namespace WidgetKit
