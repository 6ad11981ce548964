#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Controls/PlayTrigger.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Plays a legacy animation's clip, or an animator's state, forward or back
// through the kit's active animation when its trigger's notification or the
// own object's toggle change arrives. Two-way triggers play only when the
// requested state differs from the last one. Pointer presses and clicks from
// touches below -1 (the mouse's other buttons) are ignored unless a
// controller is in use. onFinished runs when the animation finishes.
class UIPlayAnimation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIPlayAnimation, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObject = OrvelEngine::GameObject;

    // The trigger whose finish callbacks are running, null otherwise.
    static Ref<UIPlayAnimation> current;

    Ref<OrvelEngine::Animation> target;
    Ref<OrvelEngine::Animator> animator;
    Ref<calvex::String> clipName;
    PlayTrigger trigger;
    PlayDirection playDirection;
    bool resetOnPlay;
    bool clearSelection;
    EnableCondition ifDisabledOnPlay;
    DisableCondition disableWhenFinished;
    Ref<EventDelegate::List> onFinished;
    // The older finish notification: a message sent once to an object.
    Ref<GameObject> eventReceiver;
    Ref<calvex::String> callWhenFinished;
    bool mStarted;
    bool mActivated;
    bool dragHighlight;

    void Ctor();

    void Play(bool forward, bool onlyIfDifferent);
    void PlayForward() { Play(true, true); }
    void PlayReverse() { Play(false, true); }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnToggle();
    void OnDragOver();
    void OnDragOut();
    void OnDrop(const Ref<GameObject>& dropped);
    void OnFinished();

private:
    bool IsTwoWay() const { return trigger == PlayTrigger::Hover || trigger == PlayTrigger::Press; }
    // A press or click of a mouse button other than the main one, outside controller use.
    static bool IgnoredPointer();
};
} // namespace WidgetKit
