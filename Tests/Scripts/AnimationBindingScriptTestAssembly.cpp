/*
 * Registers two script components and exposes one's fields by name, so that animation curves can
 * find them.
 */
#include "Tests/Scripts/AnimationBindingScriptTestAssembly.h"

namespace AnimationBindingScriptTests
{
namespace
{
void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Animated>("", "Animated");
    a.Class<AnimatedChild>("", "AnimatedChild");
}
} // namespace

void Animated::Reflect(calvex::ClassBuilder<Animated>& r)
{
    r.Field("speed", &Animated::speed, calvex::FA::Public);
    r.Field("lit", &Animated::lit, calvex::FA::Public);
    r.Field("icon", &Animated::icon, calvex::FA::Public);
    r.Field("anything", &Animated::anything, calvex::FA::Public);
}

// Adds no fields: "speed", "lit", "icon" and "anything" are registered on Animated, the base
// class.
void AnimatedChild::Reflect(calvex::ClassBuilder<AnimatedChild>&)
{
}

calvex::AssemblyEntry GetAnimationBindingScriptTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"AnimationBindingScriptTests.dll", &RegisterAssembly};
}
} // namespace AnimationBindingScriptTests
