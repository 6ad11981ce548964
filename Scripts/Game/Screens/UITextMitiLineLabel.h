#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
}

namespace TouchGame
{
// A text box for texts longer than their space: the label child "Text" inside the object's soft-clipped
// kit panel (added when missing), of clipWidth by boxHeight (the kit keeps widget sizes out of the
// transform's scale, so the height is a field). Vertical (mode 0): a page stays duration seconds of game
// time, then the next slides up in transitionTime (0 or less: at once). Horizontal (mode 1): a marquee
// entering at the right edge and gone at the left after duration. With loop it repeats and never calls
// back; else onFinished runs once when the run ends. state: 0 idle, 1 started, 2 running, 3 sliding.
class UITextMitiLineLabel : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UITextMitiLineLabel, OrvelEngine::MonoBehaviour);

public:
    using Callback = calvex::Delegate<void()>;
    using Vector2 = OrvelEngine::Vector2;

    float phaseStart;
    float duration;
    float transitionTime;
    float pageY;
    bool hasOrigin;
    Vector2 origin;
    int32_t mode;
    int32_t clipWidth;
    float boxHeight;
    float clipHeight;
    float textHeight;
    float textWidth;
    calvex::Ref<calvex::String> text;
    bool loop;
    calvex::Ref<calvex::DelegateList> onFinished;
    int32_t state;

    void Ctor();

    // Restores the label to the first run's origin, lays out the text and starts (two steps at once).
    void Play(const calvex::Ref<calvex::String>& shown, const Callback& finished, float seconds);
    int32_t GetState() const { return state; }
    void SetState(int32_t value) { state = value; }
    void Start() {}
    void Update();

private:
    calvex::Ref<WidgetKit::UILabel> FindLabel();
    void StepVertical(WidgetKit::UILabel& label, float now);
    void StepHorizontal(WidgetKit::UILabel& label, float now);
    void Finished();
};
} // namespace TouchGame
