#pragma once

#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>

namespace WidgetKit
{
// What the kit's core calls of the controls built on it (scroll views,
// spring positions, tweens) without including them: each control's library
// installs its entries at start-up. An entry left empty makes its call do
// nothing (or find nothing), which is what a scene without that control sees.
struct ControlHooks
{
    // The scroll view on the object, or null.
    calvex::Ref<OrvelEngine::Component> (*findScrollView)(
        const calvex::Ref<OrvelEngine::GameObject>& object) = nullptr;
    // The scroll view re-places its content after its panel's clip region changed.
    void (*updateScrollViewPosition)(const calvex::Ref<OrvelEngine::Component>& scrollView) = nullptr;
    // The scroll view moves its scroll bars, recalculating its bounds when asked.
    void (*updateScrollBars)(const calvex::Ref<OrvelEngine::Component>& scrollView,
                             bool recalculate) = nullptr;
    // Starts the object's spring position towards a local position; the component, or null.
    calvex::Ref<OrvelEngine::Component> (*beginSpringPosition)(
        const calvex::Ref<OrvelEngine::GameObject>& object, OrvelEngine::Vector3 target,
        float strength) = nullptr;
    // A tween component's group; the tween start reuses only group 0.
    int32_t (*tweenGroup)(const calvex::Ref<OrvelEngine::Component>& tween) = nullptr;
    // Rewinds a tween for a new run of the duration: not started, factor 0,
    // forward at 1 / duration a second (1000 for no duration), played once,
    // the linear ease curve, no receiver and no finished callback.
    void (*resetTween)(const calvex::Ref<OrvelEngine::Component>& tween, float duration) = nullptr;
    // The value of the progress bar that is the current event source; false when none is.
    bool (*currentProgressValue)(float& value) = nullptr;
    // The selected value of the popup list that is the current event source, and whether the list is
    // localized; false when none is.
    bool (*currentPopupSelection)(calvex::Ref<calvex::String>& value, bool& localized) = nullptr;
    // A localized sprite's button: the button on the sprite's object or its ancestors whose tween
    // target is that object takes the name as its normal sprite; false when there is no such button.
    bool (*setButtonNormalSprite)(const calvex::Ref<OrvelEngine::GameObject>& spriteObject,
                                  const calvex::Ref<calvex::String>& spriteName) = nullptr;
    // A text list's bar: the progress bar's change callback list (null when the component is none),
    // its value set as a user's drag would set it (the change list runs), and its bar size, false
    // when the component is not a scroll bar.
    calvex::Ref<EventDelegate::List> (*progressChangeList)(const calvex::Ref<OrvelEngine::Component>& bar) =
        nullptr;
    void (*setProgressValue)(const calvex::Ref<OrvelEngine::Component>& bar, float value) = nullptr;
    bool (*setScrollBarSize)(const calvex::Ref<OrvelEngine::Component>& bar, float size) = nullptr;
    // Gives the object a key navigation whose down neighbour is target, unless it has one already:
    // a text field's Tab target moves there at start.
    void (*addKeyNavigationDown)(const calvex::Ref<OrvelEngine::GameObject>& object,
                                 const calvex::Ref<OrvelEngine::GameObject>& target) = nullptr;
};

// The one table of hooks, empty until the controls install theirs.
ControlHooks& GetControlHooks();

// The object's scroll view through the hook, or null.
calvex::Ref<OrvelEngine::Component> FindScrollView(const calvex::Ref<OrvelEngine::GameObject>& object);

// The tween start the tween base's Begin<T> forwards to: the object's first
// group-0 T, else a new T; reset for the duration and enabled. Null, with
// an error naming the type and the object's path, when no T can be added.
// A T with no group hook counts as group 0.
template <class T>
calvex::Ref<T> BeginTween(const calvex::Ref<OrvelEngine::GameObject>& object, float duration);

// Logs, with the object as context, that a tween of the type could not be added to it.
void LogTweenNotAdded(const calvex::ClassInfo* tweenType, const calvex::Ref<OrvelEngine::GameObject>& object);

template <class T>
calvex::Ref<T> BeginTween(const calvex::Ref<OrvelEngine::GameObject>& object, float duration)
{
    const ControlHooks& hooks = GetControlHooks();
    auto inGroupZero = [&](const calvex::Ref<T>& tween)
    {
        return hooks.tweenGroup == nullptr ||
               hooks.tweenGroup(calvex::Ref<OrvelEngine::Component>(tween.Get())) == 0;
    };
    calvex::Ref<T> tween = object->template GetComponent<T>();
    if (!tween.IsNull() && !inGroupZero(tween))
    {
        tween = calvex::Ref<T>();
        OrvelEngine::ArrayOf<T> all = object->template GetComponents<T>();
        for (uint32_t i = 0; i < all->Length() && tween.IsNull(); ++i)
            if (!(*all)[i].IsNull() && inGroupZero((*all)[i]))
                tween = (*all)[i];
    }
    if (tween.IsNull())
    {
        tween = object->template AddComponent<T>();
        if (tween.IsNull())
        {
            LogTweenNotAdded(calvex::ClassOf<T>(), object);
            return tween;
        }
    }
    if (hooks.resetTween != nullptr)
        hooks.resetTween(calvex::Ref<OrvelEngine::Component>(tween.Get()), duration);
    tween->set_enabled(true);
    return tween;
}
} // namespace WidgetKit
