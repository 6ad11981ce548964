#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/BlendTree.h"
#include "Runtime/Animation/Runtime/ConstantRef.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/StateMachineMemory.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

class AnimationMixerPlayable;

// What a controller playable keeps per bound controller beside the constant:
// the memory (state machines, layer weights, parameter values, the
// first-evaluation flag), the input (speed and one goto request per layer)
// and the workspace (per machine its blend-tree work records and update
// output, the motion-set weights and the trigger-consumption bytes). Made
// together when a controller is bound and freed together, through the
// allocator passed in; the memory's references are OffsetPtrs, the input's
// and workspace's plain pointers.
namespace trovant
{

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<ConstantRef<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    uint32_t m_FirstEval = 0; // 1 on the first update with a non-zero delta, 2 after its evaluation

    StateMachineMemory& StateMachine(uint32_t i) const { return *m_StateMachineMemory[i].Get(); }
};

// A pending start of a state, written by script GotoState (m_StateID names the
// state) or by a transition start (m_StateID 0: the destination is chosen).
struct GotoStateRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_PendingTime = 0.0f; // seconds still to add to the destination's start time
    uint8_t m_Fixed = 0;
};

struct ControllerInput
{
    float m_Speed = 1.0f;
    uint32_t m_LayerCount = 0;
    GotoStateRequest* m_GotoStateRequests = nullptr; // one per layer
};

// Per motion set of one machine: a blend-tree input, output and memory.
struct MotionSetWorkspaces
{
    uint32_t m_Count = 0;
    BlendTreeInput** m_Inputs = nullptr;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeMemory** m_Memories = nullptr;
};

struct StateMachineWorkspace
{
    MotionSetWorkspaces* m_MotionSets = nullptr;
    // Set by the controller before each update.
    const ValueArrayConstant* m_ValueConstant = nullptr;
    uint8_t* m_ConsumedTriggers = nullptr;
};

// Behaviour-message masks: the bits of the seven state-machine messages.
enum StateMessageMask : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
    kStateMessagesUndecided = 128,
    kStateMessagesEntered = 25, // enter, move, IK
    kStateMessagesLeft = 26,    // exit, move, IK
    kStateMessagesPlaying = 28, // update, move, IK
};

struct StateMachineOutput
{
    uint8_t m_FeetPass = 0;
    uint32_t m_CurrentStateMessages = kStateMessagesUndecided;
    uint32_t m_NextStateMessages = kStateMessagesUndecided;
    // The controller's motion-set mixers of this machine, set before each update.
    AnimationMixerPlayable* const* m_MotionSetMixers = nullptr;
    uint8_t m_Interrupted = 0;
};

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    StateMachineOutput** m_StateMachineOutputs = nullptr;
    uint32_t m_MotionSetWeightCount = 0;
    float* m_MotionSetWeights = nullptr; // null when no machine has motion sets
    uint32_t m_ConsumedTriggerCount = 0;
    uint8_t* m_ConsumedTriggers = nullptr; // per bool-section parameter; null when none
    uint8_t m_FeetPass = 0;
};

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

MotionSetWorkspaces* CreateMotionSetWorkspaces(uint32_t motionSetCount, uint32_t maxNodes, uint32_t maxLeaves,
                                               memory::Allocator& allocator);
void DestroyMotionSetWorkspaces(MotionSetWorkspaces* workspaces, memory::Allocator& allocator);
// Sized for the largest tree of any state and motion set of the machine.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t maxLeaves,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

} // namespace trovant
