// Reads arbitrary bytes as a stored muscle clip constant (the native read
// pass, or the byte-swapped one when the first byte is odd) into a chained
// allocator and runs the validator; a clip it accepts is then sampled, and
// both root-motion computations and the humanoid evaluation run, at times,
// speed, cycle offset and target taken from the input's last 20 bytes.
#include "Runtime/Animation/Runtime/ChainedAllocator.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"
#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/HumanoidClipEvaluation.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Five 4-byte floats. The entry point copies exactly this many bytes into its array of five, so
// the two must change together.
constexpr size_t kParameterBytes = 20;

// Runs one read pass over a copy of the bytes and returns false if the reader went past their end.
// The record is filled in place either way, so the caller must check the result before using it.
template <typename Reader>
bool ReadConstant(trovant::ClipMuscleConstantRecord& record, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    Reader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    record.Transfer(reader);
    const bool inBounds = !reader.GetCachedReader().IsOutOfBounds();
    reader.GetCachedReader().End();
    return inBounds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    trovant::InitializeHumanoidAttributes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace trovant;
    // At least the flag byte and the parameters must be there, so the record length below cannot
    // wrap. With 30 bytes, byte 0 holds the flags, bytes 1 to 9 the record and bytes 10 to 29 the
    // parameters.
    if (size < 1 + kParameterBytes)
        return 0;
    // Raw bits, so NaN and infinity reach the sampling code too.
    float parameters[5];
    std::memcpy(parameters, data + size - kParameterBytes, kParameterBytes);
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator);
    if (constant == nullptr)
        return 0;
    muscle_transfer::Context context{&allocator};
    ClipMuscleConstantRecord record{*constant, context};
    const bool inBounds =
        (data[0] & 1) != 0
            ? ReadConstant<SwappedBinaryStreamReader>(record, data + 1, size - 1 - kParameterBytes)
            : ReadConstant<BinaryStreamReader>(record, data + 1, size - 1 - kParameterBytes);
    // The order matters: the validator sees only a constant that was read completely, and the clip
    // is dereferenced only after the null check.
    if (context.failed || !inBounds || FindClipMuscleConstantFault(*constant) != nullptr ||
        constant->m_Clip.IsNull())
        return 0;

    const Clip& clip = *constant->m_Clip;
    // Without a binding, the clip's own curve count sizes the memory.
    const uint32_t bound = clip.m_Binding.IsNull() ? GetClipCurveCount(clip) : clip.m_Binding->m_Count;
    memory::TrovantAllocator temporary(kMemTempAlloc);
    ClipMemory* clipMemory = CreateClipMemory(clip, bound, temporary);
    ClipOutput* output = CreateClipOutput(clip, temporary);
    if (clipMemory != nullptr && output != nullptr)
    {
        ClipInput input;
        input.m_NormalizedTime = parameters[0];
        input.m_PreviousTime = parameters[1];
        input.m_TargetTime = parameters[2];
        input.m_PlaybackSpeed = parameters[3];
        input.m_CycleOffset = parameters[4];
        // The mirror bit takes part in the shift as well: 0x0C gives 6, while 0x8C gives 70 % 7 =
        // 0 with mirroring on.
        input.m_TargetIndex = (data[0] >> 1) % 7; // 6 stands for an index out of range
        input.m_Mirror = (data[0] & 0x80) != 0;
        // Going back to the first time samples with clip memory last used for another time.
        for (float t : {parameters[0], parameters[1], parameters[0]})
            SampleAllClipCurves(clip, t, *clipMemory, *output);
        const uint32_t count = GetClipCurveCount(clip);
        for (uint32_t i = 0; i < count && i < 64; ++i)
            SampleClipCurve(clip, parameters[1], *clipMemory, i);
        MotionOutput generic;
        ComputeGenericRootMotion(*constant, input, generic, *clipMemory);
        MotionOutput humanoid;
        HumanPose pose;
        SampleHumanoidPreviousTransforms(*constant, input, humanoid, *clipMemory);
        // The output still holds the values of the loop above, so it is refilled at the clip's
        // current time before the evaluation reads it.
        SampleAllClipCurves(clip, CurrentClipTime(*constant, input).time, *clipMemory, *output);
        EvaluateHumanoidClip(*constant, input, output->m_Values.Get(), humanoid, pose, *clipMemory);
    }
    // Also reached when only one of the two was created.
    DestroyClipOutput(output, temporary);
    DestroyClipMemory(clipMemory, temporary);
    return 0;
}
