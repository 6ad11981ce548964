#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Controls/PlayTrigger.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Plays, reverses or toggles the tweens of one group on a target object (and
// its active descendants with includeChildren) when its trigger's
// notification or the own object's toggle change arrives. onFinished runs
// once when the last tween of a play has finished; with a disable condition
// the target is deactivated once every tween of the group stopped and all
// ran that way.
class UIPlayTween : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIPlayTween, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObject = OrvelEngine::GameObject;
    using TweenArray = calvex::Array<Ref<UITweener>>;

    // The trigger whose finish callbacks are running, null otherwise.
    static Ref<UIPlayTween> current;

    Ref<GameObject> tweenTarget;
    int32_t tweenGroup;
    PlayTrigger trigger;
    PlayDirection playDirection;
    bool resetOnPlay;
    bool resetIfDisabled;
    EnableCondition ifDisabledOnPlay;
    DisableCondition disableWhenFinished;
    bool includeChildren;
    Ref<EventDelegate::List> onFinished;
    // The older finish notification: a message sent once to an object.
    Ref<GameObject> eventReceiver;
    Ref<calvex::String> callWhenFinished;
    Ref<TweenArray> mTweens;
    bool mStarted;
    int32_t mActive;
    bool mActivated;

    void Ctor();

    // Plays the group's tweens forward (or as playDirection turns it).
    void Play(bool forward);

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();
    void OnDragOver();
    void OnDragOut();
    void OnToggle();
    void OnFinished();

private:
    void OnTwoWay(bool state, PlayTrigger both, PlayTrigger whenTrue, PlayTrigger whenFalse);
    void ReportFinished();
};
} // namespace WidgetKit
