#pragma once

#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Runtime/Transfer/TempVectorTransfer.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>

// The stored form of a muscle clip constant ("ClipMuscleConstant", version 2)
// and its build during a read: every array and sub-record a read meets is
// allocated from the allocator the caller gives (the clip's chained
// allocator), so the constant stays one position-independent block.
//   - A stored "m_Clip" or "m_Binding" gets its record allocated when the
//     pointer is null, even when its "data" is missing; one not stored stays
//     null. The write pass gives a null one a fresh record and keeps it.
//   - A "vector" takes exactly its stored count; 0 leaves a null pointer. A
//     count whose bytes (count x element size, in 64 bits) exceed what the
//     stream holds fails the read before anything is allocated.
//   - A "staticvector" is written at full capacity; a read takes at most its
//     capacity and skips the surplus; entries past a shorter stored count
//     keep their values.
//   - Stored version 1 or lower: "m_LoopTime" takes "m_LoopBlend".
//   - The remap pass has nothing to do: the constant holds no object references.
// A failed read leaves the failed flag set; the caller then drops the constant.
namespace trovant
{

namespace muscle_transfer
{

template <typename T> constexpr bool kIsTypeTree = std::is_same_v<T, TypeTreeBuilder>;
template <typename T> constexpr bool kIsWrite = std::is_same_v<T, BinaryStreamWriter>;
template <typename T> constexpr bool kIsRemap = std::is_same_v<T, PPtrRemapper>;
template <typename T> constexpr bool kIsTolerant = std::is_same_v<T, TolerantBinaryReader>;
template <typename T>
constexpr bool kIsFastRead =
    std::is_same_v<T, BinaryStreamReader> || std::is_same_v<T, SwappedBinaryStreamReader>;

// What one transfer of a constant shares: where reads allocate and whether one failed.
struct Context
{
    memory::Allocator* allocator = nullptr;
    bool failed = false;
};

template <typename TransferFunction> uint64_t BytesLeft(TransferFunction& transfer)
{
    // The tolerant pass seeks by the stored tree and checks counts against it itself.
    if constexpr (kIsFastRead<TransferFunction>)
        return transfer.GetCachedReader().GetRemainingBytes();
    else
        return UINT64_MAX;
}

// A count and a relative pointer seen as a growable array; growing allocates from the context. Elements
// take as many stream bytes as memory bytes.
template <typename T> class OffsetVector
{
public:
    using value_type = T;

    OffsetVector(uint32_t& count, OffsetPtr<T>& pointer, Context& context, uint64_t bytesLeft)
        : m_Count(count), m_Pointer(pointer), m_Context(context), m_BytesLeft(bytesLeft)
    {
    }

    size_t size() const { return m_Count; }
    T* data() const { return m_Pointer.Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + m_Count; }
    void resize(size_t count)
    {
        if (count == m_Count)
            return;
        m_Count = 0;
        m_Pointer.Set(nullptr);
        if (count == 0)
            return;
        const uint64_t bytes = uint64_t(count) * sizeof(T);
        void* storage = nullptr;
        if (m_Context.allocator != nullptr && count <= UINT32_MAX && bytes <= m_BytesLeft)
            storage =
                m_Context.allocator->Allocate(static_cast<size_t>(bytes), alignof(T) < 4 ? 4 : alignof(T));
        if (storage == nullptr)
        {
            m_Context.failed = true;
            return;
        }
        T* elements = static_cast<T*>(storage);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
        m_Pointer.Set(elements);
        m_Count = static_cast<uint32_t>(count);
    }

private:
    uint32_t& m_Count;
    OffsetPtr<T>& m_Pointer;
    Context& m_Context;
    uint64_t m_BytesLeft;
};

template <typename T, typename TransferFunction>
void TransferVector(uint32_t& count, OffsetPtr<T>& pointer, const char* name, Context& context,
                    TransferFunction& transfer)
{
    OffsetVector<T> vector(count, pointer, context, BytesLeft(transfer));
    transfer.Transfer(vector, name);
}

// Records as they are stored; each wraps the memory record it reads into.
struct ValueConstantRecord : ValueConstant
{
    ValueConstantRecord() : ValueConstant{0, 0, 10, 0} {}
    static const char* GetTypeString() { return "ValueConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};
static_assert(sizeof(ValueConstantRecord) == sizeof(ValueConstant));

struct ValueDeltaRecord : ValueDelta
{
    static const char* GetTypeString() { return "ValueDelta"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};
static_assert(sizeof(ValueDeltaRecord) == sizeof(ValueDelta));

template <typename Record, typename Memory> OffsetPtr<Record>& AsRecords(OffsetPtr<Memory>& pointer)
{
    static_assert(sizeof(Record) == sizeof(Memory) && std::is_base_of_v<Memory, Record>);
    return reinterpret_cast<OffsetPtr<Record>&>(pointer);
}

struct HumanGoalRecord
{
    HumanGoal& goal;
    static const char* GetTypeString() { return "HumanGoal"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(goal.m_X, "m_X");
        transfer.Transfer(goal.m_WeightT, "m_WeightT");
        transfer.Transfer(goal.m_WeightR, "m_WeightR");
        transfer.Transfer(goal.m_HintT, "m_HintT");
        transfer.Transfer(goal.m_HintWeightT, "m_HintWeightT");
    }
};

template <typename TransferFunction, typename T> void TransferElement(TransferFunction& transfer, T& element)
{
    transfer.Transfer(element, "data");
}
template <typename TransferFunction> void TransferElement(TransferFunction& transfer, HumanGoal& element)
{
    HumanGoalRecord record{element};
    transfer.Transfer(record, "data");
}

// An array of fixed capacity inside its record.
template <typename T, size_t N> struct StaticVector
{
    T (&elements)[N];

    static const char* GetTypeString() { return "staticvector"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
            T element{};
            TransferElement(transfer, element);
            transfer.EndArrayTransfer();
        }
        else if constexpr (kIsWrite<TransferFunction>)
        {
            int32_t count = static_cast<int32_t>(N);
            transfer.Transfer(count, "size");
            for (T& element : elements)
                TransferElement(transfer, element);
        }
        else if constexpr (kIsFastRead<TransferFunction>)
        {
            uint32_t count = 0;
            if (!ReadElementCount(transfer, 1, count))
                return;
            for (uint32_t i = 0; i < count && !transfer.GetCachedReader().IsOutOfBounds(); ++i)
            {
                if (i < N)
                    TransferElement(transfer, elements[i]);
                else
                {
                    T surplus{};
                    TransferElement(transfer, surplus);
                }
            }
        }
        else if constexpr (kIsTolerant<TransferFunction>)
        {
            int32_t count = 0;
            if (!transfer.BeginArrayTransfer("Array", "Array", count))
                return;
            const int32_t kept = std::min<int32_t>(count, static_cast<int32_t>(N));
            for (int32_t i = 0; i < kept && !transfer.GetCachedReader().IsOutOfBounds(); ++i)
                TransferElement(transfer, elements[i]);
            transfer.EndArrayTransfer();
        }
    }
};

template <typename T, size_t N, typename TransferFunction>
void TransferStatic(T (&elements)[N], const char* name, TransferFunction& transfer)
{
    StaticVector<T, N> vector{elements};
    transfer.Transfer(vector, name);
}

struct HandPoseRecord
{
    HandPose& hand;
    static const char* GetTypeString() { return "HandPose"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hand.m_GrabX, "m_GrabX");
        TransferStatic(hand.m_DoFArray, "m_DoFArray", transfer);
        transfer.Transfer(hand.m_Override, "m_Override");
        transfer.Transfer(hand.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(hand.m_InOut, "m_InOut");
        transfer.Transfer(hand.m_Grab, "m_Grab");
    }
};

struct HumanPoseRecord
{
    HumanPose& pose;
    static const char* GetTypeString() { return "HumanPose"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pose.m_RootX, "m_RootX");
        transfer.Transfer(pose.m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(pose.m_LookAtWeight, "m_LookAtWeight");
        TransferStatic(pose.m_GoalArray, "m_GoalArray", transfer);
        HandPoseRecord left{pose.m_LeftHandPose};
        transfer.Transfer(left, "m_LeftHandPose");
        HandPoseRecord right{pose.m_RightHandPose};
        transfer.Transfer(right, "m_RightHandPose");
        TransferStatic(pose.m_DoFArray, "m_DoFArray", transfer);
        TransferStatic(pose.m_TDoFArray, "m_TDoFArray", transfer);
    }
};

struct ValueArrayConstantRecord
{
    ValueArrayConstant& constant;
    Context& context;
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferVector(constant.m_Count, AsRecords<ValueConstantRecord>(constant.m_ValueArray),
                       "m_ValueArray", context, transfer);
    }
};

// A relative pointer to one record, stored as the record in "data".
template <typename Memory, typename Record> struct OffsetPtrField
{
    OffsetPtr<Memory>& pointer;
    Context& context;

    static const char* GetTypeString() { return "OffsetPtr"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            Memory scratch{};
            Record record{scratch, context};
            transfer.Transfer(record, "data");
        }
        else if constexpr (!kIsRemap<TransferFunction>)
        {
            if (pointer.IsNull() && context.allocator != nullptr)
            {
                void* storage = context.allocator->Allocate(sizeof(Memory), 8);
                if (storage != nullptr)
                    pointer.Set(new (storage) Memory());
            }
            if (pointer.IsNull())
            {
                if constexpr (kIsWrite<TransferFunction>)
                {
                    // Nowhere to keep one: write a default record all the same.
                    Memory scratch{};
                    Record record{scratch, context};
                    transfer.Transfer(record, "data");
                }
                else
                    context.failed = true;
                return;
            }
            Record record{*pointer.Get(), context};
            transfer.Transfer(record, "data");
        }
    }
};

struct StreamedClipRecord
{
    StreamedClip& clip;
    Context& context;
    static const char* GetTypeString() { return "StreamedClip"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferVector(clip.dataSize, clip.data, "data", context, transfer);
        transfer.Transfer(clip.curveCount, "curveCount");
    }
};

struct DenseClipRecord
{
    DenseClip& clip;
    Context& context;
    static const char* GetTypeString() { return "DenseClip"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(clip.m_FrameCount, "m_FrameCount");
        transfer.Transfer(clip.m_CurveCount, "m_CurveCount");
        transfer.Transfer(clip.m_SampleRate, "m_SampleRate");
        transfer.Transfer(clip.m_BeginTime, "m_BeginTime");
        TransferVector(clip.m_SampleArraySize, clip.m_SampleArray, "m_SampleArray", context, transfer);
    }
};

struct ConstantClipRecord
{
    ConstantClip& clip;
    Context& context;
    static const char* GetTypeString() { return "ConstantClip"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferVector(clip.dataSize, clip.data, "data", context, transfer);
    }
};

struct ClipRecord
{
    Clip& clip;
    Context& context;
    static const char* GetTypeString() { return "Clip"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        StreamedClipRecord streamed{clip.m_StreamedClip, context};
        transfer.Transfer(streamed, "m_StreamedClip");
        DenseClipRecord dense{clip.m_DenseClip, context};
        transfer.Transfer(dense, "m_DenseClip");
        ConstantClipRecord constant{clip.m_ConstantClip, context};
        transfer.Transfer(constant, "m_ConstantClip");
        OffsetPtrField<ValueArrayConstant, ValueArrayConstantRecord> binding{clip.m_Binding, context};
        transfer.Transfer(binding, "m_Binding");
    }
};

} // namespace muscle_transfer

// The constant as one field ("ClipMuscleConstant"); reads allocate from the context's allocator.
struct ClipMuscleConstantRecord
{
    ClipMuscleConstant& constant;
    muscle_transfer::Context& context;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

template <typename TransferFunction> void ClipMuscleConstantRecord::Transfer(TransferFunction& transfer)
{
    using namespace muscle_transfer;
    if constexpr (kIsRemap<TransferFunction>)
        return;
    else
    {
        ClipMuscleConstant& c = constant;
        transfer.SetVersion(2);
        HumanPoseRecord pose{c.m_DeltaPose};
        transfer.Transfer(pose, "m_DeltaPose");
        transfer.Transfer(c.m_StartX, "m_StartX");
        transfer.Transfer(c.m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(c.m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(c.m_AverageSpeed, "m_AverageSpeed");
        OffsetPtrField<Clip, ClipRecord> clip{c.m_Clip, context};
        transfer.Transfer(clip, "m_Clip");
        transfer.Transfer(c.m_StartTime, "m_StartTime");
        transfer.Transfer(c.m_StopTime, "m_StopTime");
        transfer.Transfer(c.m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(c.m_Level, "m_Level");
        transfer.Transfer(c.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(c.m_AverageAngularSpeed, "m_AverageAngularSpeed");
        TransferStatic(c.m_IndexArray, "m_IndexArray", transfer);
        TransferVector(c.m_ValueArrayDeltaCount, AsRecords<ValueDeltaRecord>(c.m_ValueArrayDelta),
                       "m_ValueArrayDelta", context, transfer);
        TransferVector(c.m_ValueArrayReferencePoseCount, c.m_ValueArrayReferencePose,
                       "m_ValueArrayReferencePose", context, transfer);
        transfer.Transfer(c.m_Mirror, "m_Mirror");
        transfer.Transfer(c.m_LoopTime, "m_LoopTime");
        transfer.Transfer(c.m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(c.m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(c.m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(c.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(c.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(c.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(c.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(c.m_HeightFromFeet, "m_HeightFromFeet");
        transfer.Align();
        if constexpr (kIsTolerant<TransferFunction>)
        {
            // Older files had no loop-time flag of their own: looping came with loop blending.
            if (transfer.IsStoredVersionAtMost(1))
                c.m_LoopTime = c.m_LoopBlend;
        }
    }
}

} // namespace trovant
