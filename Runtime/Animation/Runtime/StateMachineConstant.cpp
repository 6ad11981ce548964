/*
 * Looks up parts of a state machine's constant data and decides whether a transition fires. The
 * decision checks the exit time first and then the conditions, which must all hold; each condition
 * finds its parameter by identifier in the value constant, which gives a type and an index into
 * the value array of that type. Constants and values are only read here: triggers that conditions
 * use are marked in a separate array, not reset. The memory record and its weight array must go
 * back to the allocator they came from.
 */
#include "Runtime/Animation/Runtime/StateMachineConstant.h"

#include "Runtime/Transfer/FieldRenames.h"

#include <algorithm>
#include <cmath>

namespace trovant
{

int32_t FindStateIndexByID(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateCount; ++i)
    {
        const StateConstant& state = machine.State(i);
        // Any of the three identifiers will do, and the first state in index order wins, so an
        // earlier state matching by m_NameID beats a later one matching by m_PathID.
        if (state.m_PathID == id || state.m_LayerPathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeIndexCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeIndices[motionSet];
    return index < 0 ? nullptr : state.m_BlendTrees[uint32_t(index)].Get();
}

const TransitionConstant* GetCurrentTransitionConstant(const StateMachineConstant& machine,
                                                       const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    // A negative source state means the index counts in the any-state list. Index 2 with source -1
    // is that list's third transition; with source 4 it is the third of state 4.
    if (memory.m_TransitionSourceStateIndex < 0)
        return &machine.AnyStateTransition(index);
    return &machine.State(uint32_t(memory.m_TransitionSourceStateIndex)).Transition(index);
}

uint32_t GetTransitionListCount(uint32_t kind, const StateMachineConstant& machine,
                                const StateMachineMemory& memory)
{
    if (kind == 1)
        return machine.State(memory.m_CurrentStateIndex).m_TransitionCount;
    if (kind == 2)
        return machine.State(memory.m_NextStateIndex).m_TransitionCount;
    return machine.m_AnyStateTransitionCount;
}

uint32_t InterruptionListPosition(uint32_t source, uint32_t kind)
{
    // The largest uint32_t, so a list the source does not include ranks behind every real
    // position. For kInterruptNextThenCurrent the any-state list gets 0, the next state's list 1
    // and the current state's 2.
    constexpr uint32_t kOutside = 0xFFFFFFFFu;
    if (kind == 0)
        return 0;
    switch (source)
    {
    case kInterruptCurrent:
        return kind == 1 ? 1 : kOutside;
    case kInterruptNext:
        return kind == 2 ? 1 : kOutside;
    case kInterruptCurrentThenNext:
        return kind == 1 ? 1 : kind == 2 ? 2 : kOutside;
    case kInterruptNextThenCurrent:
        return kind == 2 ? 1 : kind == 1 ? 2 : kOutside;
    default:
        return kOutside;
    }
}

uint32_t GetLargestBlendTreeNodeCount(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
    {
        const StateConstant& state = machine.State(s);
        for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
            largest = std::max(largest, state.m_BlendTrees[t].Get()->m_NodeCount);
    }
    return largest;
}

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& valueConstant,
                       const ValueArray& values)
{
    const uint32_t mode = condition.m_Test;
    if (mode == 0 || mode == 5 || mode > kConditionNotEqual)
        return false;
    const int32_t found = FindValueIndex(&valueConstant, condition.m_Parameter);
    if (found < 0)
        return false;
    const ValueConstant& entry = valueConstant.m_ValueArray[found];
    const uint32_t index = entry.m_Index;
    switch (entry.m_Type)
    {
    case kBoolType:
    case kTriggerType:
        if (index >= values.m_BoolCount)
            return false;
        // Triggers share the bool array, so a set trigger reads as true.
        if (mode == kConditionIf)
            return values.m_BoolValues[index];
        if (mode == kConditionIfNot)
            return !values.m_BoolValues[index];
        return false;
    case kIntType:
    {
        if (index >= values.m_IntCount)
            return false;
        // Compared as float because the threshold is one; integers are exact up to 16777216 in
        // magnitude, and beyond that neighbouring values can compare equal.
        const float value = float(values.m_IntValues[index]);
        switch (mode)
        {
        case kConditionEquals:
            return value == condition.m_Threshold;
        case kConditionNotEqual:
            return value != condition.m_Threshold;
        case kConditionGreater:
            return value > condition.m_Threshold;
        case kConditionLess:
            return value < condition.m_Threshold;
        default:
            return false;
        }
    }
    case kFloatType:
    {
        if (index >= values.m_FloatCount)
            return false;
        const float value = values.m_FloatValues[index];
        if (mode == kConditionGreater)
            return value > condition.m_Threshold;
        if (mode == kConditionLess)
            return value < condition.m_Threshold;
        // Equality modes do not hold for a float parameter, whatever its value.
        return false;
    }
    default:
        return false;
    }
}

bool EvaluateConditions(const OffsetPtr<ConstantRef<ConditionConstant>>& conditions, uint32_t count,
                        const ValueArrayConstant& valueConstant, const ValueArray& values)
{
    // Stops at the first condition that fails. A count of 0 gives true, so EvaluateTransition
    // deals with that case before calling.
    for (uint32_t i = 0; i < count; ++i)
        if (!EvaluateCondition(*conditions[i].Get(), valueConstant, values))
            return false;
    return true;
}

void EvaluateTransition(const TransitionConstant& transition, const TransitionTimes& times,
                        TransitionResult& result)
{
    // With neither an exit time nor conditions this leaves 0, and the transition does not fire.
    result.m_Fire = transition.m_ConditionCount > 0 ? 1 : 0;
    result.m_Remainder = 0.0f;
    if (transition.m_UseExitTime != 0)
    {
        result.m_Fire = 0;
        const float e = transition.m_ExitAt;
        if (e > 1.0f)
        {
            // Past the first cycle the exit time is absolute: it fires once, when crossed.
            if (times.m_Before >= e || times.m_Now < e)
                return;
            // Going from 1.8 to 2.3 with e = 2 leaves 0.3, the time already spent past the exit
            // point.
            result.m_Remainder = times.m_Now - e;
        }
        else
        {
            const float a = times.m_Before - std::trunc(times.m_Before);
            const float b = times.m_Now - std::trunc(times.m_Now);
            float lo = a, hi = b;
            // A smaller fraction after the step is taken as a wrap round the cycle, so the step is
            // tested both as (a - 1, b] and as (a, b + 1]. From 0.9 to 1.1, a is 0.9 and b is 0.1:
            // e = 0.05 passes the first test with remainder 0.05, e = 0.95 the second with 0.15,
            // and e = 1 the second with 0.1. Without a wrap both tests are the same.
            if (a > b)
            {
                lo = a - 1.0f;
                hi = b + 1.0f;
            }
            if (lo < e && e <= b)
                result.m_Remainder = b - e;
            else if (a < e && e <= hi)
                result.m_Remainder = hi - e;
            else
                return;
        }
        result.m_Fire = 1;
    }
    if (transition.m_ConditionCount == 0)
        return;
    // Without parameters no condition can hold.
    const bool holds = times.m_ValueConstant != nullptr && times.m_Values != nullptr &&
                       EvaluateConditions(transition.m_Conditions, transition.m_ConditionCount,
                                          *times.m_ValueConstant, *times.m_Values);
    // Failing conditions take back the 1 set by the exit time, but m_Remainder stays set, so it
    // has meaning only together with m_Fire.
    result.m_Fire = holds ? 1 : 0;
}

void MarkConsumedTriggers(const OffsetPtr<ConstantRef<ConditionConstant>>& conditions, uint32_t count,
                          const ValueArrayConstant& valueConstant, uint8_t* consumed)
{
    if (consumed == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i].Get();
        // Only a trigger tested for being set is used up; a kConditionIfNot test leaves it alone.
        if (condition.m_Test != kConditionIf)
            continue;
        const int32_t found = FindValueIndex(&valueConstant, condition.m_Parameter);
        // m_Index counts in the bool array, so consumed needs room for every bool value, not just
        // one entry per trigger. Entries are set and not cleared here, so marks from several calls
        // add up.
        if (found >= 0 && valueConstant.m_ValueArray[found].m_Type == kTriggerType)
            consumed[valueConstant.m_ValueArray[found].m_Index] = 1;
    }
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine,
                                             memory::Allocator& allocator)
{
    StateMachineMemory* memory = memory::NewRecord<StateMachineMemory>(allocator);
    memory->m_MotionSetCount = machine.m_MotionSetCount;
    float* weights = memory::AllocateArray<float>(allocator, machine.m_MotionSetCount, 4);
    std::fill_n(weights, machine.m_MotionSetCount, 0.0f);
    memory->m_MotionSetAutoWeightArray.Set(weights);
    memory->m_CurrentStateIndex = machine.m_DefaultStateIndex;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // Freed before the record, which holds the array's address.
    if (!memory->m_MotionSetAutoWeightArray.IsNull())
        allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    memory::DeleteRecord(allocator, memory);
}

void RegisterStateConstantRenames()
{
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
}

} // namespace trovant
