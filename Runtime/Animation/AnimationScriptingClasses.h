#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class AnimationState;
struct AnimationEvent;
struct AnimatorStateInfo;
struct ClipEventInfo;
namespace OrvelEngine
{
struct ManagedAnimatorStateInfo;
}

// The managed classes the animation module hands to scripts, looked up in "OrvelEngine.dll" on first use;
// the scripting class-cache callbacks forget the record when the scripts reload, and the next use looks
// them up again. A missing AnimationEvent, AnimatorStateInfo, AnimatorTransitionInfo, HumanBone or
// SkeletonBone logs once per filling; the others are silent.
struct AnimationScriptingClasses
{
    ScriptingClassPtr animationEvent = nullptr;
    ScriptingClassPtr animationState = nullptr;
    ScriptingClassPtr animator = nullptr;
    ScriptingClassPtr animatorClipInfo = nullptr;
    ScriptingClassPtr animatorStateInfo = nullptr;
    ScriptingClassPtr animatorTransitionInfo = nullptr;
    ScriptingClassPtr animatorControllerPlayable = nullptr;
    ScriptingClassPtr humanBone = nullptr;
    ScriptingClassPtr skeletonBone = nullptr;
};

const AnimationScriptingClasses& GetAnimationScriptingClasses();

// The state's managed AnimationState: the one it keeps while that lives, else a new one (no constructor
// run) whose first field points at the state. Null when the scripts lack the class. Main thread.
ScriptingObjectPtr GetAnimationStateScriptingObject(AnimationState& state);

// A new managed AnimationEvent holding the event's fields and its source: a legacy state (sender), else
// an animator (its clip's window entry: state and clip information), else none. Null when the scripts
// lack the class.
ScriptingObjectPtr CreateAnimationEventScriptObject(const AnimationEvent& event, AnimationState* sender,
                                                    const ClipEventInfo* animatorClip = nullptr);

// A state's information as scripts read it (the same fields, named for scripts).
OrvelEngine::ManagedAnimatorStateInfo ToManagedStateInfo(const AnimatorStateInfo& info);
