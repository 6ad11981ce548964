#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/BlendTree.h"
#include "Runtime/Animation/Runtime/ConstantRef.h"
#include "Runtime/Animation/Runtime/StateMachineMemory.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayConstant.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// The compiled state machines of an animator controller: states that play
// one blend tree per motion set, linked by transitions guarded by conditions
// on the controller's parameters, plus the entry and exit nodes of
// sub-machines (addressed as kEntryExitNodeBase + index). Read-only,
// relocatable records; Transfer members are the blob passes. Here too are the
// pure transition tests (conditions, exit times, interruption plans) and the
// state-machine memory's making; starting transitions, which touches the
// layer's goto request and behaviour messages, is the layer update's.
namespace trovant
{

constexpr uint32_t kEntryExitNodeBase = 30000;
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

struct ConditionConstant
{
    uint32_t m_Test = 0;
    uint32_t m_Parameter = 0; // a parameter's m_ID
    float m_Threshold = 0.0f;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Test, "m_Test");
        transfer.Transfer(m_Parameter, "m_Parameter");
        transfer.Transfer(m_Threshold, "m_Threshold");
    }
};
static_assert(sizeof(ConditionConstant) == 12);

enum InterruptionSource : uint32_t
{
    kInterruptNone = 0,
    kInterruptCurrent = 1,
    kInterruptNext = 2,
    kInterruptCurrentThenNext = 3,
    kInterruptNextThenCurrent = 4,
};

struct TransitionConstant
{
    uint32_t m_ConditionCount = 0;
    OffsetPtr<ConstantRef<ConditionConstant>> m_Conditions; // all must hold
    uint32_t m_Destination = 0;        // a state index, or kEntryExitNodeBase + a node index
    uint32_t m_PathID = 0;             // reported only
    uint32_t m_NameID = 0;             // reported only
    uint32_t m_UserID = 0;             // reported only
    float m_TransitionDuration = 0.0f; // normalized time of the source state, or seconds when fixed
    float m_TransitionOffset = 0.0f;   // normalized start time of the destination
    float m_ExitAt = 0.0f;             // normalized
    uint8_t m_UseExitTime = 0;
    uint8_t m_DurationInSeconds = 0;
    uint32_t m_InterruptLists = kInterruptNone;
    uint8_t m_InterruptInOrder = 0;
    uint8_t m_AllowSelfTransition = 0;

    const ConditionConstant& Condition(uint32_t i) const { return *m_Conditions[i].Get(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_ConditionCount, m_Conditions, "m_Conditions");
        transfer.Transfer(m_Destination, "m_Destination");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitAt, "m_ExitAt");
        transfer.Transfer(m_UseExitTime, "m_UseExitTime");
        transfer.Transfer(m_DurationInSeconds, "m_DurationInSeconds");
        transfer.Transfer(m_InterruptLists, "m_InterruptLists");
        transfer.Transfer(m_InterruptInOrder, "m_InterruptInOrder");
        transfer.Transfer(m_AllowSelfTransition, "m_AllowSelfTransition");
    }
};

struct EntryExitTransition
{
    uint32_t m_Destination = 0; // a state index or a node identifier
    uint32_t m_ConditionCount = 0;
    OffsetPtr<ConstantRef<ConditionConstant>> m_Conditions;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Destination, "m_Destination");
        transfer.TransferBlobArray(m_ConditionCount, m_Conditions, "m_Conditions");
    }
};

struct EntryExitNodeConstant
{
    uint32_t m_TransitionCount = 0;
    OffsetPtr<ConstantRef<EntryExitTransition>> m_Transitions; // in priority order
    uint32_t m_NodeID = 0;                                     // passed with the sub-state-machine messages
    uint8_t m_IsEntry = 0;                                     // else an exit node

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_TransitionCount, m_Transitions, "m_Transitions");
        transfer.Transfer(m_NodeID, "m_NodeID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
    }
};

// A state is addressed by any of its three identifiers: the CRC-32 of its
// short name, of "Layer.State" and of its full path through sub-machines
// (the last stored as m_PathID; older data named it m_ID).
struct StateConstant
{
    uint32_t m_TransitionCount = 0;
    OffsetPtr<ConstantRef<TransitionConstant>> m_Transitions; // in priority order
    uint32_t m_BlendTreeIndexCount = 0;                       // the machine's motion-set count
    OffsetPtr<int32_t> m_BlendTreeIndices;                    // per motion set, into the trees; -1 nothing
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<ConstantRef<BlendTreeConstant>> m_BlendTrees;
    uint32_t m_NameID = 0;               // identifier 1
    uint32_t m_LayerPathID = 0;          // identifier 2: "Layer.State"
    uint32_t m_PathID = 0;               // identifier 3: the full path
    uint32_t m_ReportedID = 0;           // reported with the state information
    uint32_t m_SpeedParameter = 0;       // a float parameter multiplying the speed; 0 none
    uint32_t m_MirrorParameter = 0;      // a bool parameter replacing m_Mirror; 0 none
    uint32_t m_CycleOffsetParameter = 0; // a float parameter replacing m_CycleOffset; 0 none
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    uint8_t m_FeetPass = 0;
    uint8_t m_KeepValues = 0;   // keep values: no pose playable where nothing plays
    uint8_t m_ReportedFlag = 0; // reported with the state information
    uint8_t m_Mirror = 0;

    const TransitionConstant& Transition(uint32_t i) const { return *m_Transitions[i].Get(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_TransitionCount, m_Transitions, "m_Transitions");
        transfer.TransferBlobArray(m_BlendTreeIndexCount, m_BlendTreeIndices, "m_BlendTreeIndices");
        transfer.TransferBlobArray(m_BlendTreeCount, m_BlendTrees, "m_BlendTrees");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_LayerPathID, "m_LayerPathID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_ReportedID, "m_ReportedID");
        transfer.Transfer(m_SpeedParameter, "m_SpeedParameter");
        transfer.Transfer(m_MirrorParameter, "m_MirrorParameter");
        transfer.Transfer(m_CycleOffsetParameter, "m_CycleOffsetParameter");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_FeetPass, "m_FeetPass");
        transfer.Transfer(m_KeepValues, "m_KeepValues");
        transfer.Transfer(m_ReportedFlag, "m_ReportedFlag");
        transfer.Transfer(m_Mirror, "m_Mirror");
    }
};

struct StateMachineConstant
{
    uint32_t m_StateCount = 0;
    OffsetPtr<ConstantRef<StateConstant>> m_States;
    uint32_t m_AnyStateTransitionCount = 0;
    OffsetPtr<ConstantRef<TransitionConstant>> m_AnyStateTransitions;
    uint32_t m_EntryExitNodeCount = 0; // entry and exit nodes
    OffsetPtr<ConstantRef<EntryExitNodeConstant>> m_EntryExitNodes;
    uint32_t m_DefaultStateIndex = 0;
    uint32_t m_MotionSetCount = 0; // the owning layer and the synchronized layers that reuse it

    const StateConstant& State(uint32_t i) const { return *m_States[i].Get(); }
    const TransitionConstant& AnyStateTransition(uint32_t i) const { return *m_AnyStateTransitions[i].Get(); }
    const EntryExitNodeConstant& Node(uint32_t i) const { return *m_EntryExitNodes[i].Get(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_StateCount, m_States, "m_States");
        transfer.TransferBlobArray(m_AnyStateTransitionCount, m_AnyStateTransitions, "m_AnyStateTransitions");
        transfer.TransferBlobArray(m_EntryExitNodeCount, m_EntryExitNodes, "m_EntryExitNodes");
        transfer.Transfer(m_DefaultStateIndex, "m_DefaultStateIndex");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

// The times a transition list is tested with: normalized times of its source state.
struct TransitionTimes
{
    const ValueArrayConstant* m_ValueConstant = nullptr;
    const ValueArray* m_Values = nullptr;
    float m_Now = 0.0f;
    float m_Before = 0.0f;
};

struct TransitionResult
{
    uint8_t m_Fire = 0;
    float m_Remainder = 0.0f; // normalized time past the exit time
};

// The first state whose identifier 3, 2 or 1 (in that order per state) is id; -1 none.
int32_t FindStateIndexByID(const StateMachineConstant& machine, uint32_t id);
// The state's tree for the motion set; null for -1 or a set the state lacks.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
// The running transition's constant; null when none runs or it came from GotoState.
const TransitionConstant* GetCurrentTransitionConstant(const StateMachineConstant& machine,
                                                       const StateMachineMemory& memory);
// kind 1: the current state's count, 2: the next state's, else the any-state list's.
uint32_t GetTransitionListCount(uint32_t kind, const StateMachineConstant& machine,
                                const StateMachineMemory& memory);
// Where the running transition's list stands in its interruption plan; 0xFFFFFFFF when outside it.
uint32_t InterruptionListPosition(uint32_t source, uint32_t kind);
// The largest node count of any tree of any state: the size of the machine's work records.
uint32_t GetLargestBlendTreeNodeCount(const StateMachineConstant& machine);

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& valueConstant,
                       const ValueArray& values);
// True for an empty list; stops at the first condition that does not hold.
bool EvaluateConditions(const OffsetPtr<ConstantRef<ConditionConstant>>& conditions, uint32_t count,
                        const ValueArrayConstant& valueConstant, const ValueArray& values);
// Whether the transition fires between the two times, and by how much it passed its exit time.
void EvaluateTransition(const TransitionConstant& transition, const TransitionTimes& times,
                        TransitionResult& result);
// Marks every trigger an If condition of the list tests as consumed (byte m_Index of consumed).
void MarkConsumedTriggers(const OffsetPtr<ConstantRef<ConditionConstant>>& conditions, uint32_t count,
                          const ValueArrayConstant& valueConstant, uint8_t* consumed);

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine,
                                             memory::Allocator& allocator);
// Null does nothing.
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);

// Lets controller data stored before the state's path identifier was named so still read.
void RegisterStateConstantRenames();

} // namespace trovant
