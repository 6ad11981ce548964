#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>

namespace WidgetKit
{
class UISprite;
class UIWidget;

// An on/off control: a click flips it, its check mark fades to alpha 1 or 0
// in 0.15 s, its animation plays forward or backward and its change
// callbacks run with current set to it (a toggle switched from inside
// another's callbacks changes but runs none of its own). Enabled toggles
// sharing a non-zero group form a radio group: switching one on first
// switches the others off, and a click cannot switch off the one that is on
// unless optionCanBeNone is set. A validator may veto any change. Before
// Start, value is startsActive and setting it only records it; Start applies
// it with instant visuals and runs the callbacks once.
class UIToggle : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIToggle, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    // Takes the requested state; false vetoes the change.
    using Validate = calvex::Delegate<bool(bool)>;
    using ToggleList = calvex::List<Ref<UIToggle>>;

    // The enabled toggles, in the order they were enabled.
    static Ref<ToggleList> list;
    // The toggle whose change callbacks are running, null otherwise.
    static Ref<UIToggle> current;

    int32_t group;
    Ref<UIWidget> activeSprite;
    Ref<OrvelEngine::Animation> activeAnimation;
    Ref<OrvelEngine::Animator> animator;
    bool startsActive;
    bool instantTween;
    bool optionCanBeNone;
    Ref<EventDelegate::List> onChange;
    Ref<calvex::DelegateList> validator;
    // Older forms of the check mark, the animation, the notification and startsActive.
    Ref<UISprite> checkSprite;
    Ref<OrvelEngine::Animation> checkAnimation;
    Ref<OrvelEngine::GameObject> eventReceiver;
    Ref<calvex::String> functionName;
    bool startsChecked;
    bool mIsActive;
    bool mStarted;

    void Ctor();

    bool get_value();
    void set_value(bool state);
    // The older name of value.
    bool get_isChecked() { return get_value(); }
    void set_isChecked(bool state) { set_value(state); }

    // The first listed toggle of the group that is on, or null.
    static Ref<UIToggle> GetActiveToggle(int32_t group);
    static ToggleList& List();

    void Set(bool state);

    void OnEnable();
    void OnDisable();
    void Start();
    void OnClick();

private:
    void SwitchOffGroup();
    void ShowCheckMark(bool instant);
    void RunCallbacks();
    void PlayAnimation(bool instant);
};
} // namespace WidgetKit
