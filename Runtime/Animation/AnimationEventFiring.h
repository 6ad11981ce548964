#pragma once

#include "Runtime/Animation/AnimationEvent.h"

class AnimationState;
struct ClipEventInfo;
class Object;
namespace Orvel
{
class Component;
}

// Calls one animation event's function on every script component of the target's game object, in
// component order: the first method of that name in the script's class or its bases, with the argument
// its one parameter asks for (a float, int, string, enum or engine-object parameter gets the event's
// float, int, data, int or object argument, an AnimationEvent parameter a record of all of them with the
// sender's managed state; an object argument of an unrelated class is not passed). A
// function of another parameter list is not called and logs an error naming it and the script's class.
// Objects may not be destroyed immediately inside the calls; a returned enumerator runs as a coroutine
// of that component. False only when the game object is not active in the hierarchy. Main thread.
// An animator's event carries its clip's window entry: the record then holds that state information
// and clip information, and names the animator as its source.
bool FireAnimationEvent(const AnimationEvent& event, Orvel::Component& target, AnimationState* sender,
                        const ClipEventInfo* animatorClip = nullptr);

// The clip's event dispatcher: FireAnimationEvent on a target that is a component (state as the sender).
void DispatchAnimationEvent(const AnimationEvent& event, Object* target, void* state, void* caller,
                            void* callerData);
