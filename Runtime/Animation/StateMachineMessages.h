#pragma once

// The seven messages an animator sends to the state-machine behaviours of its controller, in the script
// message slots 21-27: "OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove" and "OnStateIK" take
// (Animator, AnimatorStateInfo, int) or those and an AnimatorControllerPlayable; "OnStateMachineEnter" and
// "OnStateMachineExit" take (Animator, int) or those and the playable. Only a script's own methods count,
// not those of StateMachineBehaviour itself; a method of one of those parameter counts but other types
// logs the script error and is ignored, one of any other count is kept unchecked. Classes the engine API
// does not have yet match no parameter. Registered by the animation module's start, removed by its stop.
void RegisterStateMachineMessages();
void UnregisterStateMachineMessages();
