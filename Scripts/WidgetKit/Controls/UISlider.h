#pragma once

#include "Scripts/WidgetKit/Controls/UIProgressBar.h"

namespace WidgetKit
{
// A progress bar the user sets: pressing or dragging the track puts the
// value under the pointer, dragging the thumb moves it by the drag (from where
// the press took it), and the arrow keys along the fill step it by
// 1 / (steps - 1), else 0.125. Under the controller scheme the pointer does
// nothing. Releasing a press runs onDragFinished.
class UISlider : public UIProgressBar
{
    CALVEX_CLASS(UISlider, UIProgressBar);

public:
    using GameObjectRef = Ref<OrvelEngine::GameObject>;

    // Fields of the older form, read once by Upgrade (direction 2: done).
    Ref<OrvelEngine::Transform> legacyForeground;
    float legacyRawValue;
    int32_t legacyDirection;
    bool legacyInverted;

    void Ctor();

    void Upgrade() override;
    void OnStart() override;

    void OnBackgroundPress(GameObjectRef object, bool pressed);
    void OnBackgroundDrag(GameObjectRef object, Vector2 delta);
    void OnThumbPress(GameObjectRef object, bool pressed);
    void OnThumbDrag(GameObjectRef object, Vector2 delta);
    void OnKey(int32_t key);

protected:
    // Listens to presses and drags of the thumb's own object.
    void ListenToThumb(const GameObjectRef& object);

private:
    // False under the controller scheme; else the event camera's camera is cached.
    bool TakesPointer();
    float PointerValue();
    void FinishDrag();
};
} // namespace WidgetKit
