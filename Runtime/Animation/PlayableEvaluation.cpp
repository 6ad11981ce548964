/*
 * Builds, frees and copies the records an animation graph is evaluated with. A clip table starts
 * out blank and is filled by the animator's binding; CreateClipMemorySet then walks its entries,
 * so slot i of the set belongs to entry i of the table. Outputs are shaped by a value constant and
 * a few flags, and the copy function takes flags of the same kind to choose which parts to carry
 * over. Each record must go back through the allocator that made it.
 */
#include "Runtime/Animation/PlayableEvaluation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"

#include <algorithm>

using namespace trovant;

namespace
{
// Accepts null, which is what AllocateArray returns for a count of 0. No destructors run, so
// whatever the elements own has to be freed beforehand. The const is cast away because Deallocate
// takes a plain void pointer.
template <typename T> void FreeArray(memory::Allocator& allocator, T* elements)
{
    if (elements != nullptr)
        allocator.Deallocate(const_cast<std::remove_const_t<T>*>(elements));
}
} // namespace

ClipTable* AllocateClipTable(uint32_t entryCount, uint32_t maskCount, uint32_t indexCount,
                             memory::Allocator& allocator)
{
    auto* table = memory::NewRecord<ClipTable>(allocator);
    table->entryCount = entryCount;
    table->entries =
        memory::AllocateArray<ClipBindingEntry>(allocator, entryCount, alignof(ClipBindingEntry));
    // AllocateArray hands out raw memory, so each entry is constructed in place; FreeClipTable
    // would otherwise read garbage pointers from an entry that was never bound.
    for (uint32_t i = 0; i < entryCount; ++i)
        new (&table->entries[i]) ClipBindingEntry();
    table->parameterIndexCount = indexCount;
    table->parameterIndices = memory::AllocateArray<int32_t>(allocator, indexCount, 4);
    std::fill_n(table->parameterIndices, indexCount, -1);
    table->maskCount = maskCount;
    table->masks = memory::AllocateArray<ValueArrayMask*>(allocator, maskCount, alignof(ValueArrayMask*));
    // FreeClipTable destroys every non-null slot, so the slots must be null before the first mask
    // is made; a table can then be freed with only some masks set.
    std::fill_n(table->masks, maskCount, nullptr);
    return table;
}

void FreeClipTable(ClipTable* table, memory::Allocator& allocator)
{
    if (table == nullptr)
        return;
    for (uint32_t i = 0; i < table->maskCount; ++i)
    {
        if (table->masks[i] != nullptr)
            DestroyValueArrayMask(table->masks[i], allocator);
    }
    // The index arrays go before the entries array that holds their pointers. The clip itself is
    // left alone, since the table only refers to it.
    for (uint32_t i = 0; i < table->entryCount; ++i)
    {
        const ClipValueBinding& b = table->entries[i].binding;
        FreeArray(allocator, b.positions);
        FreeArray(allocator, b.quaternions);
        FreeArray(allocator, b.eulers);
        FreeArray(allocator, b.eulerOrders);
        FreeArray(allocator, b.scales);
        FreeArray(allocator, b.floats);
        FreeArray(allocator, b.ints);
        FreeArray(allocator, b.objectReferences);
    }
    FreeArray(allocator, table->entries);
    FreeArray(allocator, table->parameterIndices);
    FreeArray(allocator, table->masks);
    if (table->valueConstant != nullptr)
        DestroyValueArrayConstant(table->valueConstant, allocator);
    memory::DeleteRecord(allocator, table);
}

ClipMemorySet* CreateClipMemorySet(const ClipTable& table, bool entriesCarryCurveCounts,
                                   memory::Allocator& allocator)
{
    auto* set = memory::NewRecord<ClipMemorySet>(allocator);
    set->count = table.entryCount;
    set->memories = memory::AllocateArray<ClipMemory*>(allocator, table.entryCount, alignof(ClipMemory*));
    for (uint32_t i = 0; i < table.entryCount; ++i)
    {
        // The slot stays null when the entry has no clip, the clip has no muscle clip, or the
        // muscle clip's m_Clip is null. Such an entry does not raise outputSize either, whatever
        // its curveCount says.
        const ClipBindingEntry& entry = table.entries[i];
        const ClipMuscleConstant* muscle = entry.clip != nullptr ? entry.clip->GetMuscleClip() : nullptr;
        set->memories[i] = nullptr;
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        // A negative count is raised to 0 before the cast, as -1 would turn into 4294967295
        // curves.
        const uint32_t curves =
            entriesCarryCurveCounts ? uint32_t(std::max(entry.curveCount, 0)) : GetClipCurveCount(*muscle);
        set->memories[i] = CreateClipMemory(*muscle->m_Clip, curves, allocator);
        set->outputSize = std::max(set->outputSize, curves);
    }
    // One array serves all the clips: curve counts of 12, 30 and 7 give 30 floats, and sampling a
    // second clip into it overwrites the first one's values. With no curves at all the pointer is
    // null.
    set->output = memory::AllocateArray<float>(allocator, set->outputSize, 16);
    return set;
}

void DestroyClipMemorySet(ClipMemorySet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->count; ++i)
    {
        if (set->memories[i] != nullptr)
            DestroyClipMemory(set->memories[i], allocator);
    }
    FreeArray(allocator, set->memories);
    FreeArray(allocator, set->output);
    memory::DeleteRecord(allocator, set);
}

PlayableEvalOutput* CreatePlayableEvalOutput(const ValueArrayConstant& constant, bool rootMotion,
                                             bool humanoid, bool noSecondPose, memory::Allocator& allocator)
{
    auto* output = memory::NewRecord<PlayableEvalOutput>(allocator);
    output->values = CreateValueArray(constant, allocator);
    output->mask = CreateValueArrayMask(constant, allocator);
    if (rootMotion || humanoid)
    {
        output->motion = memory::NewRecord<MotionOutput>(allocator, 16);
        MotionOutputReset(*output->motion);
    }
    if (humanoid)
    {
        output->humanPose = memory::NewRecord<HumanPose>(allocator, 16);
        if (!noSecondPose)
            output->secondHumanPose = memory::NewRecord<HumanPose>(allocator, 16);
    }
    return output;
}

void DestroyPlayableEvalOutput(PlayableEvalOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->values != nullptr)
        DestroyValueArray(output->values, allocator);
    if (output->mask != nullptr)
        DestroyValueArrayMask(output->mask, allocator);
    // DeleteRecord ignores null, so the parts that the creation flags left out need no test here.
    memory::DeleteRecord(allocator, output->motion);
    memory::DeleteRecord(allocator, output->humanPose);
    memory::DeleteRecord(allocator, output->secondHumanPose);
    memory::DeleteRecord(allocator, output);
}

// Values and mask must exist on both sides, as they are dereferenced untested. The other parts are
// copied only where both outputs have them, so a source without a second pose leaves the target's
// second pose as it was.
void CopyPlayableEvalOutput(const PlayableEvalOutput& from, PlayableEvalOutput& to, bool rootMotion,
                            bool humanoid, const HumanPoseMask& humanMask)
{
    CopyValueArray(*from.values, *to.values);
    // The argument order changes here: the values take the source first, the mask, motion and
    // poses take the target first.
    CopyValueArrayMask(*to.mask, *from.mask);
    if ((rootMotion || humanoid) && from.motion != nullptr && to.motion != nullptr)
        MotionOutputCopy(*to.motion, *from.motion, rootMotion, humanoid, humanMask);
    if (humanoid && from.humanPose != nullptr && to.humanPose != nullptr)
    {
        HumanPoseCopyMasked(*to.humanPose, *from.humanPose, humanMask);
        if (to.secondHumanPose != nullptr && from.secondHumanPose != nullptr)
            HumanPoseCopyMasked(*to.secondHumanPose, *from.secondHumanPose, humanMask);
    }
}
