/*
 * Builds and tears down a controller's run-time records: memory, input and workspace, with their
 * nested state-machine and motion-set records. Creation takes its sizes from the constant and
 * stores the counts in the three top-level records, so destruction can walk their arrays without
 * the constant. A record must be destroyed through the allocator that made it. Teardown runs from
 * the inside out: nested records, then the arrays that point at them, then the record that holds
 * the counts and pointers.
 */
#include "Runtime/Animation/Runtime/ControllerMemory.h"

#include "Runtime/Animation/Runtime/StateMachineConstant.h"

#include <algorithm>
#include <memory>

namespace trovant
{
namespace
{

// Fills the array with null, so a slot holds a defined value until the caller's loop stores a
// created record there. A count of 0 writes nothing.
template <typename T> T** AllocateReferences(memory::Allocator& allocator, uint32_t count)
{
    T** references = memory::AllocateArray<T*>(allocator, count, alignof(T*));
    std::fill_n(references, count, nullptr);
    return references;
}

// Accepts null because arrays of zero length may be null, as the motion-set weights are when no
// machine has motion sets.
void Free(memory::Allocator& allocator, void* block)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

} // namespace

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = memory::NewRecord<ControllerMemory>(allocator);
    memory->m_StateMachineCount = constant.m_StateMachineCount;
    auto* machines =
        memory::AllocateArray<ConstantRef<StateMachineMemory>>(allocator, constant.m_StateMachineCount, 8);
    // Starts the lifetime of the references in raw storage, which must happen before the last loop
    // calls Set on them.
    std::uninitialized_default_construct_n(machines, constant.m_StateMachineCount);
    memory->m_StateMachineMemory.Set(machines);
    memory->m_LayerCount = constant.m_LayerCount;
    float* weights = memory::AllocateArray<float>(allocator, constant.m_LayerCount, 4);
    memory->m_LayerWeights.Set(weights);
    ValueArray* values = CreateValueArray(*constant.m_Values.Get(), allocator);
    // Default values are optional, while m_Values must be set in the constant. The copy overwrites
    // what CreateValueArray left, so it has to follow the creation.
    if (!constant.m_DefaultValues.IsNull())
        CopyValueArray(*constant.m_DefaultValues.Get(), *values);
    memory->m_Values.Set(values);
    memory->m_FirstEval = 0;
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
        weights[i] = constant.Layer(i).m_DefaultWeight;
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        machines[i].Set(CreateStateMachineMemory(constant.StateMachine(i), allocator));
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machines go first because they are reached through the reference array freed below.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    if (!memory->m_Values.IsNull())
        DestroyValueArray(memory->m_Values.Get(), allocator);
    Free(allocator, memory->m_LayerWeights.Get());
    Free(allocator, memory->m_StateMachineMemory.Get());
    memory::DeleteRecord(allocator, memory);
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerInput* input = memory::NewRecord<ControllerInput>(allocator);
    input->m_LayerCount = constant.m_LayerCount;
    input->m_GotoStateRequests = memory::AllocateArray<GotoStateRequest>(allocator, constant.m_LayerCount, 4);
    // Constructs the requests in raw storage; each layer starts with state ID 0, zero times and
    // m_Fixed 0.
    std::uninitialized_fill_n(input->m_GotoStateRequests, constant.m_LayerCount, GotoStateRequest{});
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    Free(allocator, input->m_GotoStateRequests);
    memory::DeleteRecord(allocator, input);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant,
                                               memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = memory::NewRecord<ControllerWorkspace>(allocator);
    const uint32_t count = constant.m_StateMachineCount;
    workspace->m_StateMachineCount = count;
    workspace->m_StateMachineWorkspaces = AllocateReferences<StateMachineWorkspace>(allocator, count);
    workspace->m_StateMachineOutputs = AllocateReferences<StateMachineOutput>(allocator, count);
    // One weight array serves all machines, so it is sized for the largest and not for the sum:
    // machines with 2, 5 and 3 motion sets give 5 floats. It cannot hold the weights of several
    // such machines side by side.
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < count; ++i)
        motionSets = std::max(motionSets, constant.StateMachine(i).m_MotionSetCount);
    workspace->m_MotionSetWeightCount = motionSets;
    workspace->m_MotionSetWeights = memory::AllocateArray<float>(allocator, motionSets, 4);
    std::fill_n(workspace->m_MotionSetWeights, motionSets, 0.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        const StateMachineConstant& machine = constant.StateMachine(i);
        // The node count serves as the leaf capacity: a leaf is itself a node, so a tree never has
        // more leaves than that. CreateStateMachineWorkspace finds the node capacity itself with
        // the same call.
        workspace->m_StateMachineWorkspaces[i] =
            CreateStateMachineWorkspace(machine, GetLargestBlendTreeNodeCount(machine), allocator);
        workspace->m_StateMachineOutputs[i] = CreateStateMachineOutput(allocator);
    }
    const ValueArrayConstant& values = *constant.m_Values.Get();
    // Each parameter adds 0 or 1: types float, bool, trigger, trigger give 3 bytes. Bools get a
    // byte too because the array has one entry per bool-section parameter; counting triggers alone
    // would leave it too short for that index.
    uint32_t bools = 0;
    for (uint32_t i = 0; i < values.m_Count; ++i)
        bools += values.m_ValueArray[i].m_Type == kBoolType || values.m_ValueArray[i].m_Type == kTriggerType;
    workspace->m_ConsumedTriggerCount = bools;
    workspace->m_ConsumedTriggers = memory::AllocateArray<uint8_t>(allocator, bools, 1);
    std::fill_n(workspace->m_ConsumedTriggers, bools, uint8_t(0));
    workspace->m_FeetPass = 0;
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Both pointer arrays have m_StateMachineCount entries, so one loop releases the pair of each
    // machine. The arrays are read here and must stay allocated until it ends.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
        DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
    }
    Free(allocator, workspace->m_MotionSetWeights);
    Free(allocator, workspace->m_ConsumedTriggers);
    Free(allocator, workspace->m_StateMachineWorkspaces);
    Free(allocator, workspace->m_StateMachineOutputs);
    memory::DeleteRecord(allocator, workspace);
}

MotionSetWorkspaces* CreateMotionSetWorkspaces(uint32_t motionSetCount, uint32_t maxNodes, uint32_t maxLeaves,
                                               memory::Allocator& allocator)
{
    MotionSetWorkspaces* workspaces = memory::NewRecord<MotionSetWorkspaces>(allocator);
    workspaces->m_Count = motionSetCount;
    workspaces->m_Inputs = AllocateReferences<BlendTreeInput>(allocator, motionSetCount);
    workspaces->m_Outputs = AllocateReferences<BlendTreeOutput>(allocator, motionSetCount);
    workspaces->m_Memories = AllocateReferences<BlendTreeMemory>(allocator, motionSetCount);
    // All sets get equal capacity: maxNodes sizes the blend-tree memory and maxLeaves the output,
    // while the input takes no size. A tree within both limits therefore fits in any set.
    for (uint32_t m = 0; m < motionSetCount; ++m)
    {
        workspaces->m_Inputs[m] = CreateBlendTreeInput(allocator);
        workspaces->m_Outputs[m] = CreateBlendTreeOutput(maxLeaves, allocator);
        workspaces->m_Memories[m] = CreateBlendTreeMemory(maxNodes, allocator);
    }
    return workspaces;
}

void DestroyMotionSetWorkspaces(MotionSetWorkspaces* workspaces, memory::Allocator& allocator)
{
    if (workspaces == nullptr)
        return;
    for (uint32_t m = 0; m < workspaces->m_Count; ++m)
    {
        DestroyBlendTreeInput(workspaces->m_Inputs[m], allocator);
        DestroyBlendTreeOutput(workspaces->m_Outputs[m], allocator);
        DestroyBlendTreeMemory(workspaces->m_Memories[m], allocator);
    }
    Free(allocator, workspaces->m_Inputs);
    Free(allocator, workspaces->m_Outputs);
    Free(allocator, workspaces->m_Memories);
    memory::DeleteRecord(allocator, workspaces);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t maxLeaves,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = memory::NewRecord<StateMachineWorkspace>(allocator);
    workspace->m_MotionSets = CreateMotionSetWorkspaces(
        machine.m_MotionSetCount, GetLargestBlendTreeNodeCount(machine), maxLeaves, allocator);
    return workspace;
}

// Releases the motion-set records and the workspace itself. m_ValueConstant and m_ConsumedTriggers
// are set from outside before an update and are left alone, so their owner has to free them.
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyMotionSetWorkspaces(workspace->m_MotionSets, allocator);
    memory::DeleteRecord(allocator, workspace);
}

StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator)
{
    return memory::NewRecord<StateMachineOutput>(allocator);
}

// m_MotionSetMixers is not released with the output, as it points at mixers that belong to the
// controller.
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    memory::DeleteRecord(allocator, output);
}

} // namespace trovant
