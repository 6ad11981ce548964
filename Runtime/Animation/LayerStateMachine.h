#pragma once

#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/StateMachineConstant.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

class AnimationClip;
class AnimationMixerPlayable;
class AnimationPlayable;
class Object;
struct ClipTable;

// The per-frame update of one layer's state machine in an animator
// controller's graph: it advances the current (and next) state, tests and
// starts transitions, applies GotoState requests, completes transitions, and
// keeps each motion set's two-input mixer (input 0 the current state's
// playable, input 1 the next state's) in step: a state playable is a mixer of
// one clip playable per leaf of the state's blend tree, in leaf order, whose
// times, speeds, mirror, cycle offsets and weights are rewritten every frame.
// Playables are made only when a state becomes current or next. Runs on the
// main thread in the prepare step of the animator's graph.
namespace trovant
{

// A clip of the controller replaced by another for one animator.
struct ClipOverridePair
{
    int32_t m_OriginalInstanceID = 0;
    PPtr<Object> m_Replacement;
};

// What the controller playable answers for its state-machine behaviours.
class StateMachineBehaviourSender
{
public:
    virtual bool HasBehaviours() const = 0;
    // False once a behaviour message destroyed the controller: the update stops at once.
    virtual bool IsControllerAlive() const = 0;
    // OnStateMachineEnter (32) or OnStateMachineExit (64) for an entry or exit node.
    virtual void SendStateMachineMessage(uint32_t mask, uint32_t nodeID, uint32_t layerIndex) = 0;

protected:
    ~StateMachineBehaviourSender() = default;
};

// Built by the controller playable for each machine, each frame.
struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const ClipOverridePair* m_ClipOverrides = nullptr;
    uint32_t m_ClipOverrideCount = 0;
    const ClipTable* m_Clips = nullptr; // entry k: the controller's clip k, or no clip
    float m_ControllerSpeed = 1.0f;
    ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr; // entry 0 is 1; entry k the timing-synced layer's weight or 0
    GotoStateRequest* m_GotoRequest = nullptr; // the owning layer's
    uint32_t m_FirstEvaluation = 0;
    StateMachineBehaviourSender* m_Sender = nullptr;
    uint32_t m_LayerIndex = 0;
};

void UpdateLayerStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                             StateMachineOutput& output, StateMachineMemory& memory,
                             StateMachineWorkspace& workspace);

// The state playable of one side (input 0 current, 1 next) of motion set m, or null.
AnimationPlayable* GetStatePlayable(const StateMachineOutput& output, uint32_t motionSet, bool isCurrent);
// Tears down whatever the motion-set mixers hold below them (not the mixers themselves).
void ReleaseStatePlayables(const StateMachineOutput& output, const StateMachineMemory& memory);

} // namespace trovant
