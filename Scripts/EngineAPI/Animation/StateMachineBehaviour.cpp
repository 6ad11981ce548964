/*
 * Registers the state machine behaviour class and the sharing attribute with the script runtime,
 * making their members reachable by name. Each message name goes in twice, once for each parameter
 * list, so a lookup has to tell the two apart by signature as well. The registered bodies are the
 * empty ones in the class, and nothing here sends a message.
 */
#include "Scripts/EngineAPI/Animation/StateMachineBehaviour.h"

namespace OrvelEngine
{
// The attribute has no members: its presence on a class says everything, so nothing is registered.
void SharedBetweenAnimatorsAttribute::Reflect(calvex::ClassBuilder<SharedBetweenAnimatorsAttribute>&)
{
}

void StateMachineBehaviour::Reflect(calvex::ClassBuilder<StateMachineBehaviour>& r)
{
    using Self = StateMachineBehaviour;
    using Info = AnimatorStateInfo;
    using AnimatorRef = calvex::Ref<Animator>;
    using State = void (Self::*)(AnimatorRef, Info, int32_t);
    using StateWithPlayable = void (Self::*)(AnimatorRef, Info, int32_t, PlayableRef);
    using Machine = void (Self::*)(AnimatorRef, int32_t);
    using MachineWithPlayable = void (Self::*)(AnimatorRef, int32_t, PlayableRef);
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Method(".ctor", &Self::Ctor);
    // The name is overloaded, so &Self::OnStateEnter has no single type of its own. The cast picks
    // the three-parameter form here and the form with the playable on the next line.
    r.Method("OnStateEnter", static_cast<State>(&Self::OnStateEnter), kVirtual);
    r.Method("OnStateEnter", static_cast<StateWithPlayable>(&Self::OnStateEnter), kVirtual);
    r.Method("OnStateExit", static_cast<State>(&Self::OnStateExit), kVirtual);
    r.Method("OnStateExit", static_cast<StateWithPlayable>(&Self::OnStateExit), kVirtual);
    r.Method("OnStateUpdate", static_cast<State>(&Self::OnStateUpdate), kVirtual);
    r.Method("OnStateUpdate", static_cast<StateWithPlayable>(&Self::OnStateUpdate), kVirtual);
    r.Method("OnStateMove", static_cast<State>(&Self::OnStateMove), kVirtual);
    r.Method("OnStateMove", static_cast<StateWithPlayable>(&Self::OnStateMove), kVirtual);
    r.Method("OnStateIK", static_cast<State>(&Self::OnStateIK), kVirtual);
    r.Method("OnStateIK", static_cast<StateWithPlayable>(&Self::OnStateIK), kVirtual);
    r.Method("OnStateMachineEnter", static_cast<Machine>(&Self::OnStateMachineEnter), kVirtual);
    r.Method("OnStateMachineEnter", static_cast<MachineWithPlayable>(&Self::OnStateMachineEnter), kVirtual);
    r.Method("OnStateMachineExit", static_cast<Machine>(&Self::OnStateMachineExit), kVirtual);
    r.Method("OnStateMachineExit", static_cast<MachineWithPlayable>(&Self::OnStateMachineExit), kVirtual);
}
} // namespace OrvelEngine
