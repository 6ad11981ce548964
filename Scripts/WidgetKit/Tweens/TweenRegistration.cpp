/*
 * Hands the tween enums, the tween classes, the spring and the animated-value classes to the kit's
 * assembly builder, then connects the core controls to the tweens. Enums come first, then the
 * shared base class, then the classes built on it. Registration ends by filling a table of
 * function pointers, through which the core can reach tweens it knows only as plain components.
 */
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"

#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Tweens/AnimatedAlpha.h"
#include "Scripts/WidgetKit/Tweens/AnimatedColor.h"
#include "Scripts/WidgetKit/Tweens/AnimatedWidget.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"
#include "Scripts/WidgetKit/Tweens/TweenClip.h"
#include "Scripts/WidgetKit/Tweens/TweenColor.h"
#include "Scripts/WidgetKit/Tweens/TweenFOV.h"
#include "Scripts/WidgetKit/Tweens/TweenFill.h"
#include "Scripts/WidgetKit/Tweens/TweenHeight.h"
#include "Scripts/WidgetKit/Tweens/TweenOrthoSize.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenRotation.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"
#include "Scripts/WidgetKit/Tweens/TweenTransform.h"
#include "Scripts/WidgetKit/Tweens/TweenVolume.h"
#include "Scripts/WidgetKit/Tweens/TweenWave.h"
#include "Scripts/WidgetKit/Tweens/TweenWidth.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
void RegisterTweenClasses(calvex::AssemblyBuilder& a, const calvex::ClassInfo*)
{
    a.Enum<TweenEasing>(kManagedNamespace, "TweenEasing");
    a.Enum<TweenStyle>(kManagedNamespace, "TweenStyle");
    a.Enum<PlayDirection>(kManagedNamespace, "PlayDirection");
    // Flagged abstract because it only runs the clock and the easing; a derived class supplies the
    // UpdateValue that writes something.
    a.Class<UITweener>(kManagedNamespace, "UITweener", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<TweenAlpha>(kManagedNamespace, "TweenAlpha");
    a.Class<TweenClip>(kManagedNamespace, "TweenClip");
    a.Class<TweenColor>(kManagedNamespace, "TweenColor");
    a.Class<TweenFOV>(kManagedNamespace, "TweenFOV");
    a.Class<TweenFill>(kManagedNamespace, "TweenFill");
    a.Class<TweenHeight>(kManagedNamespace, "TweenHeight");
    a.Class<TweenOrthoSize>(kManagedNamespace, "TweenOrthoSize");
    a.Class<TweenPosition>(kManagedNamespace, "TweenPosition");
    a.Class<TweenRotation>(kManagedNamespace, "TweenRotation");
    a.Class<TweenScale>(kManagedNamespace, "TweenScale");
    a.Class<TweenTransform>(kManagedNamespace, "TweenTransform");
    a.Class<TweenVolume>(kManagedNamespace, "TweenVolume");
    a.Class<TweenWave>(kManagedNamespace, "TweenWave");
    a.Class<TweenWidth>(kManagedNamespace, "TweenWidth");
    a.Class<SpringPosition>(kManagedNamespace, "SpringPosition");
    // Not tweens: the values an animation clip animates, copied into widgets.
    a.Class<AnimatedAlpha>(kManagedNamespace, "AnimatedAlpha");
    a.Class<AnimatedColor>(kManagedNamespace, "AnimatedColor");
    a.Class<AnimatedWidget>(kManagedNamespace, "AnimatedWidget");
    // Until this has run, the three hook entries below are not set by this code, so it belongs to
    // registration and not to a later step.
    InstallTweenHooks();
}

void InstallTweenHooks()
{
    // Bound as a reference: filling a copy would leave the shared table unchanged. Running this
    // again just stores the same pointers.
    ControlHooks& hooks = GetControlHooks();
    // GroupOf and Restart take a plain component and check its type themselves, so the caller
    // needs no cast.
    hooks.tweenGroup = &UITweener::GroupOf;
    hooks.resetTween = &UITweener::Restart;
    hooks.beginSpringPosition = &SpringPosition::BeginFromCore;
}
} // namespace WidgetKit
