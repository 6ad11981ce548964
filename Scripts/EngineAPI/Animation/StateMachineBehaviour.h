#pragma once

#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/Animation/Playable.h"
#include "Scripts/EngineAPI/Core/ScriptableObject.h"

#include <cstdint>

// The base of scripts an animator controller attaches to its states and state machines. The animator
// sends each of the seven messages in one of two forms, the second also naming the controller playable
// that runs the state; only the methods a script declares itself are called, so these stay empty.
namespace OrvelEngine
{
// On a behaviour's class: every animator of the controller shares the controller's own object in place
// of a clone of its own.
class SharedBetweenAnimatorsAttribute : public calvex::MObject
{
    CALVEX_CLASS(SharedBetweenAnimatorsAttribute, calvex::MObject);
};

class StateMachineBehaviour : public ScriptableObject
{
    CALVEX_CLASS(StateMachineBehaviour, ScriptableObject);

public:
    using PlayableRef = calvex::Ref<Experimental::Director::AnimatorControllerPlayable>;

    void Ctor() { ScriptableObject::Ctor(); }

    virtual void OnStateEnter(calvex::Ref<Animator>, AnimatorStateInfo, int32_t) {}
    virtual void OnStateEnter(calvex::Ref<Animator>, AnimatorStateInfo, int32_t, PlayableRef) {}
    virtual void OnStateExit(calvex::Ref<Animator>, AnimatorStateInfo, int32_t) {}
    virtual void OnStateExit(calvex::Ref<Animator>, AnimatorStateInfo, int32_t, PlayableRef) {}
    virtual void OnStateUpdate(calvex::Ref<Animator>, AnimatorStateInfo, int32_t) {}
    virtual void OnStateUpdate(calvex::Ref<Animator>, AnimatorStateInfo, int32_t, PlayableRef) {}
    virtual void OnStateMove(calvex::Ref<Animator>, AnimatorStateInfo, int32_t) {}
    virtual void OnStateMove(calvex::Ref<Animator>, AnimatorStateInfo, int32_t, PlayableRef) {}
    virtual void OnStateIK(calvex::Ref<Animator>, AnimatorStateInfo, int32_t) {}
    virtual void OnStateIK(calvex::Ref<Animator>, AnimatorStateInfo, int32_t, PlayableRef) {}
    virtual void OnStateMachineEnter(calvex::Ref<Animator>, int32_t) {}
    virtual void OnStateMachineEnter(calvex::Ref<Animator>, int32_t, PlayableRef) {}
    virtual void OnStateMachineExit(calvex::Ref<Animator>, int32_t) {}
    virtual void OnStateMachineExit(calvex::Ref<Animator>, int32_t, PlayableRef) {}
};
} // namespace OrvelEngine
