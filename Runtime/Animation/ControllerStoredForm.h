/*
 * Declares plain records that mirror the controller tree: the root holds layers, state machines
 * and parameters, a machine holds states, and a state holds transitions and blend trees. Each
 * record pairs default values with a templated Transfer that hands its fields, by name and in a
 * fixed order, to whichever serialization pass is running, and arrays of records lead on to the
 * Transfer of their elements. GetTypeString gives the name a record goes by in the data, which
 * mostly differs from its C++ name. Field order, names and alignment therefore make up the file
 * layout and have to change together with it. Once filled, the root goes to
 * BuildControllerConstantBlock.
 */
#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstdint>
#include <string>

// The controller constant as a controller file stores it: the runtime tree field by field, every offset
// pointer replaced by the array or record it leads to, so the serialization passes give it type trees,
// byte swap and field renames ("StateConstant" m_ID, "ControllerConstant" m_HumanLayerArray). Counts are
// the arrays' own sizes; nothing a file says is an offset. BuildControllerConstantBlock lays the form out
// as one relocatable block, which ValidateControllerConstant checks before anything uses it.
namespace trovant
{

// The array type for every list in the form. It owns its elements, and each member below is
// constructed with the kMemAnimation label.
template <typename T> using StoredArray = dynamic_array<T>;

// One test on a parameter, shared by ordinary transitions and entry or exit node transitions. Its
// three fields are four bytes each, so it needs no alignment step.
struct StoredCondition
{
    uint32_t m_ConditionMode = 0;
    uint32_t m_EventID = 0; // the parameter's identifier
    float m_EventThreshold = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    }
};

// A transition between states, with its conditions held inside it. ConstantView::Transition turns
// it into the runtime record and renames several fields on the way.
struct StoredTransition
{
    StoredArray<StoredCondition> m_ConditionConstantArray = StoredArray<StoredCondition>(kMemAnimation);
    uint32_t m_DestinationState = 0;
    // Becomes m_PathID in the runtime record, while m_ID below becomes m_NameID.
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    // Carried over even when m_HasExitTime is false; the runtime record keeps the value and the
    // flag side by side.
    float m_ExitTime = 0.0f;
    bool m_HasExitTime = false;
    // Becomes the runtime's m_DurationInSeconds, so it settles how m_TransitionDuration is to be
    // read.
    bool m_HasFixedDuration = false;
    // Goes to m_InterruptLists as a plain number, with m_OrderedInterruption going to
    // m_InterruptInOrder beside it.
    uint32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = false;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionConstantArray, "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        // The last bool of the run carries the align flag and Align follows it, ahead of the
        // four-byte m_InterruptionSource. A bool added to this run has to go before this one, or
        // the flag has to move with the end of the run.
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration", kAlignBytesFlag);
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        // Ends the record aligned as well, so the next transition in an array starts on a
        // boundary.
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf", kAlignBytesFlag);
        transfer.Align();
    }
};

// The short form of a transition, with no timing or interruption fields. The destination is
// transferred before the conditions here, the opposite of StoredTransition.
struct StoredNodeTransition
{
    uint32_t m_Destination = 0;
    StoredArray<StoredCondition> m_ConditionConstantArray = StoredArray<StoredCondition>(kMemAnimation);

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Destination, "m_Destination");
        transfer.Transfer(m_ConditionConstantArray, "m_ConditionConstantArray");
    }
};

// An entry or exit node of a state machine; m_IsEntry tells which of the two it is.
struct StoredNode
{
    StoredArray<StoredNodeTransition> m_TransitionConstantArray =
        StoredArray<StoredNodeTransition>(kMemAnimation);
    // Becomes the runtime's m_NodeID.
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry", kAlignBytesFlag);
        transfer.Align();
    }
};

// A pair of floats used for both child positions and pair vectors. In the data it goes by the name
// float2.
struct StoredBlendPoint
{
    float x = 0.0f;
    float y = 0.0f;

    static const char* GetTypeString() { return "float2"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Wraps one list in a record of its own, so that a node can hold an array of lists with different
// lengths.
struct StoredNeighbours
{
    StoredArray<uint32_t> m_NeighborArray = StoredArray<uint32_t>(kMemAnimation);

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NeighborArray, "m_NeighborArray");
    }
};

// One node of a blend tree: the kind's data sits in the arrays of its kind, the others stay empty.
struct StoredBlendNode
{
    // Copied through as a number. The builder does not consult it when choosing which blend data
    // to make; it goes by which arrays below have content.
    uint32_t m_BlendType = 0;
    // Becomes m_ParameterX, and m_BlendEventYID becomes m_ParameterY.
    uint32_t m_BlendEventID = 0;
    uint32_t m_BlendEventYID = 0;
    StoredArray<uint32_t> m_ChildIndices = StoredArray<uint32_t>(kMemAnimation);
    // Any content here gives the runtime node its 1D blend record.
    StoredArray<float> m_ChildThresholdArray = StoredArray<float>(kMemAnimation);
    // The key array for 2D blending: the four arrays that follow reach the runtime only when this
    // one has content.
    StoredArray<StoredBlendPoint> m_ChildPositionArray = StoredArray<StoredBlendPoint>(kMemAnimation);
    StoredArray<float> m_ChildMagnitudeArray = StoredArray<float>(kMemAnimation);
    StoredArray<StoredBlendPoint> m_ChildPairVectorArray = StoredArray<StoredBlendPoint>(kMemAnimation);
    // Becomes m_PairFactors in the 2D record.
    StoredArray<float> m_ChildPairAvgMagInvArray = StoredArray<float>(kMemAnimation);
    StoredArray<StoredNeighbours> m_ChildNeighborListArray = StoredArray<StoredNeighbours>(kMemAnimation);
    // One parameter identifier per entry for direct blending. Any content makes the direct blend
    // record, and m_NormalizedBlendValues travels inside it.
    StoredArray<uint32_t> m_ChildBlendEventIDArray = StoredArray<uint32_t>(kMemAnimation);
    bool m_NormalizedBlendValues = false;
    // Signed, and -1 until a file supplies a value, so an untouched node does not point at clip 0.
    int32_t m_ClipID = -1;
    // Becomes m_DurationFactor, for which the default of 1 is neutral.
    float m_Duration = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        transfer.Transfer(m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
        transfer.Transfer(m_ChildPositionArray, "m_ChildPositionArray");
        transfer.Transfer(m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        transfer.Transfer(m_ChildPairVectorArray, "m_ChildPairVectorArray");
        transfer.Transfer(m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
        transfer.Transfer(m_ChildNeighborListArray, "m_ChildNeighborListArray");
        transfer.Transfer(m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
        // A lone bool between four-byte fields, so it is padded at once, before m_ClipID.
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues", kAlignBytesFlag);
        transfer.Align();
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror", kAlignBytesFlag);
        transfer.Align();
    }
};

// The nodes lie in one flat array and refer to their children through m_ChildIndices. The record
// nesting thus stays the same however deep the tree is, and no record type has to contain itself.
struct StoredBlendTree
{
    StoredArray<StoredBlendNode> m_NodeArray = StoredArray<StoredBlendNode>(kMemAnimation);

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NodeArray, "m_NodeArray");
    }
};

// One state with everything it owns: outgoing transitions, blend trees and the indices that go
// with them. The trees are stored inside the state and not shared with other states.
struct StoredState
{
    StoredArray<StoredTransition> m_TransitionConstantArray = StoredArray<StoredTransition>(kMemAnimation);
    // Signed, unlike the other index lists in the form, and copied through with its sign.
    StoredArray<int32_t> m_BlendTreeConstantIndexArray = StoredArray<int32_t>(kMemAnimation);
    StoredArray<StoredBlendTree> m_BlendTreeConstantArray = StoredArray<StoredBlendTree>(kMemAnimation);
    uint32_t m_NameID = 0;
    uint32_t m_LayerPathID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    // This and the next two are parameter identifiers for speed, mirroring and cycle offset. The
    // fixed values for the same three settings are stored separately below.
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = false;
    // Reaches the runtime inverted, as m_KeepValues: the default true becomes 0.
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    // Field renames look a record up by this name, as with the old m_ID of a state, so changing
    // the string would cut older files off from them.
    static const char* GetTypeString() { return "StateConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        transfer.Transfer(m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_LayerPathID, "m_LayerPathID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        // The four bools form one run, so only the last carries the flag and a single Align closes
        // it.
        transfer.Transfer(m_Mirror, "m_Mirror", kAlignBytesFlag);
        transfer.Align();
    }
};

// Holds the states and two further lists: transitions that may start from any state, and the entry
// and exit nodes, stored under the selector name. It has no bools of its own, so nothing here
// needs aligning.
struct StoredStateMachine
{
    StoredArray<StoredState> m_StateConstantArray = StoredArray<StoredState>(kMemAnimation);
    StoredArray<StoredTransition> m_AnyStateTransitionConstantArray =
        StoredArray<StoredTransition>(kMemAnimation);
    StoredArray<StoredNode> m_SelectorStateConstantArray = StoredArray<StoredNode>(kMemAnimation);
    // Becomes m_DefaultStateIndex; 0 means the first entry of m_StateConstantArray.
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 1;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateConstantArray, "m_StateConstantArray");
        transfer.Transfer(m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        transfer.Transfer(m_SelectorStateConstantArray, "m_SelectorStateConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

// A layer names its state machine by index into the controller's list instead of holding it.
struct StoredLayer
{
    // Starts as the marker for no machine, so an unfilled layer does not fall onto machine 0.
    uint32_t m_StateMachineIndex = kNoStateMachine;
    uint32_t m_StateMachineMotionSetIndex = 0;
    // By default 32 + 32 + 2 = 66 bits are set: two full words and the lowest two bits of the
    // third.
    uint32_t m_BodyMask[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 3u};
    StoredArray<uint32_t> m_SkeletonMask =
        StoredArray<uint32_t>(kMemAnimation); // CRC-32 of each animated transform path
    uint32_t m_Binding = 0;                   // CRC-32 of the layer's name
    int32_t m_LayerBlendingMode = kLayerOverride;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = false;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        // The three words are separate named fields in the data, not an array, so each one is
        // transferred on its own.
        transfer.Transfer(m_BodyMask[0], "m_BodyMask0");
        transfer.Transfer(m_BodyMask[1], "m_BodyMask1");
        transfer.Transfer(m_BodyMask[2], "m_BodyMask2");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        transfer.Transfer(m_LayerBlendingMode, "m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming", kAlignBytesFlag);
        transfer.Align();
    }
};

// Describes one parameter; its default value is kept elsewhere. m_Type picks one of the
// controller's default arrays and m_Index is the position in it, so a bool at 0 and a trigger at 1
// need two entries in m_DefaultBools.
struct StoredParameter
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = 0;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

// The root of the form. Layers and state machines sit in two separate lists joined by index, and
// the three default arrays must match what m_Values asks for or the build is refused.
struct StoredControllerConstant
{
    StoredArray<StoredLayer> m_LayerArray = StoredArray<StoredLayer>(kMemAnimation);
    StoredArray<StoredStateMachine> m_StateMachineArray = StoredArray<StoredStateMachine>(kMemAnimation);
    StoredArray<StoredParameter> m_Values = StoredArray<StoredParameter>(kMemAnimation);
    StoredArray<uint8_t> m_DefaultBools = StoredArray<uint8_t>(kMemAnimation); // bools and triggers, 0 or 1
    StoredArray<int32_t> m_DefaultInts = StoredArray<int32_t>(kMemAnimation);
    StoredArray<float> m_DefaultFloats = StoredArray<float>(kMemAnimation);

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LayerArray, "m_LayerArray");
        transfer.Transfer(m_StateMachineArray, "m_StateMachineArray");
        transfer.Transfer(m_Values, "m_Values");
        // A byte array can end at an odd length, three bools for example, so padding follows
        // before the four-byte integers.
        transfer.Transfer(m_DefaultBools, "m_DefaultBools", kAlignBytesFlag);
        transfer.Align();
        transfer.Transfer(m_DefaultInts, "m_DefaultInts");
        transfer.Transfer(m_DefaultFloats, "m_DefaultFloats");
    }
};

// Lays the form out as one 16-byte aligned block from allocator, or null (message says why) when the
// defaults do not fit the parameters' sections: each default array holds exactly as many values as
// parameters index into it. Everything else is ValidateControllerConstant's to check.
ControllerConstant* BuildControllerConstantBlock(const StoredControllerConstant& stored,
                                                 memory::Allocator& allocator, std::string& message);

} // namespace trovant
