#pragma once

#include "Runtime/Animation/AnimationClipConversions.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Runtime/ChainedAllocator.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <cstdint>
#include <string>
#include <utility>

// A node of the list of legacy animation states that play a clip; it lives
// in the state. Both links are null while detached; the clip's head is
// linked to itself while the list is empty.
struct AnimationClipStateLink
{
    AnimationClipStateLink* previous = nullptr;
    AnimationClipStateLink* next = nullptr;

    bool IsAttached() const { return next != nullptr; }
    // Detaches first when attached elsewhere.
    void InsertAfter(AnimationClipStateLink& position);
    void Detach();
};

// Keyframed animation (class 74): legacy curves by kind, events in ascending
// time order, sample rate, wrap mode and bounds, and for clips animators
// play, a muscle clip constant built in the clip's own chained allocator with
// its generic bindings. Rotation curves are always held uncompressed. After a
// read or a change the clip tells its users "OnDidModifyMotion", forgets its
// cached time range and calls the clip-changed callback; before it goes it
// hands the callback a null clip, detaches its states and tells its users
// "OnDidDeleteMotion". Main thread, except for the read passes.
class AnimationClip : public Motion
{
public:
    static constexpr int32_t kClassID = 74;

    // Where events go; the legacy animation side installs it. The two caller records are passed on unread.
    using EventDispatcher = void (*)(const AnimationEvent& event, Object* target, void* state, void* caller,
                                     void* callerData);
    // Told (clip, states) after each read or change and (null, states) before the clip goes.
    using ClipChangedCallback = void (*)(AnimationClip* clip, AnimationClipStateLink& states);

    explicit AnimationClip(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal);
    ~AnimationClip() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void SetName(const char* name) override;

    float GetDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetTurnScaledSpeed() override;
    bool HasHumanoidCurves() override;
    bool GetLoopTime() override;
    bool IsLegacy() override { return m_Legacy; }
    // A fresh array of one element, the clip's instance ID.
    virtual dynamic_array<int32_t> CollectClipIDs();

    // (first, last) over every curve's keys, object-reference curves ending one sample after their last key,
    // and the events; (0, 1) when there is nothing. Cached until the next read or change.
    std::pair<float, float> GetRange();
    // The muscle clip's stop - start time for a clip animators play, otherwise the end of the range.
    float GetLength();
    // Null unless both the constant and its recorded size are set.
    const trovant::ClipMuscleConstant* GetMuscleClip() const;

    // After changing the clip's fields: optionally drops the muscle clip and bindings first, then as after a
    // read.
    void MarkModified(bool releaseMuscleData);
    void ReleaseMuscleData();
    // Drops every curve (not the events) and the muscle clip.
    void ClearCurves();

    // Sends the events crossed when playback moves from `from` to `to` to the dispatcher (nothing without
    // one); see FireAnimationEventsBetween for which fire.
    void FireEvents(Object* target, void* caller, void* callerData, bool backwards, float from, float to);
    static void SetEventDispatcher(EventDispatcher dispatcher);
    static void SetClipChangedCallback(ClipChangedCallback callback);

    // The rotation curves into their stored form, one record per curve; a curve starting before 0 logs once
    // per call, since the stored form cannot keep negative times.
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed);
    // Null when every key of every curve has a finite time and value and slopes that are neither NaN nor
    // -infinity (+infinity holds the key's value to the next key); else the kind of the first curve with
    // one ("float curve"), its path through path.
    const char* FindNonFiniteKey(std::string& path) const;
    // Replaces the rotation curves by the records' curves; false when a record is inconsistent (that curve is
    // left empty).
    bool DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

    // The fields, for the read passes, the builder and tests.
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<ClipRotationCurve> m_RotationCurves{kMemAnimation};
    dynamic_array<ClipVector3Curve> m_EulerCurves{kMemAnimation};
    dynamic_array<ClipVector3Curve> m_PositionCurves{kMemAnimation};
    dynamic_array<ClipVector3Curve> m_ScaleCurves{kMemAnimation};
    dynamic_array<ClipFloatCurve> m_FloatCurves{kMemAnimation};
    dynamic_array<ClipPPtrCurve> m_PPtrCurves{kMemAnimation};
    dynamic_array<AnimationEvent> m_Events{kMemAnimation};
    bool m_Legacy = false;
    trovant::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    dynamic_array<ClipGenericBinding> m_GenericBindings;
    dynamic_array<PPtr<Object>> m_PPtrCurveMapping;
    AABB m_Bounds{};

    // A pass option: a compressed clip's compressed rotation curves are left out of the tree and the stream.
    static constexpr uint32_t kLeaveOutCompressedCurves = 0x02000000;
    static const char* GetTypeString() { return "AnimationClip"; }
    // Version 6; the tolerant pass converts versions 4 and 5 (root-motion curve names, the animation type).
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    trovant::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    AnimationClipStateLink& GetStates() { return m_States; }

private:
    void InvalidateRange();
    void AfterChange();
    template <typename TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    // A read drops a faulty muscle clip and answers its fault (static text); null when sound or not read.
    template <typename TransferFunction> const char* TransferMuscleClip(TransferFunction& transfer);
    // After a read, one error naming the clip at most: a curve key that is not finite (see FindNonFiniteKey)
    // leaves the clip without curves and muscle clip; else the muscle clip's fault, when there was one.
    void RefuseDamagedReadData(const char* muscleFault);
    // Empties every curve list, marking nothing: the read pass's refusal and ClearCurves share it.
    void ClearCurveLists();
    void LogDamagedRotationCurves();

    trovant::memory::ChainedAllocator m_Allocator;
    AnimationClipStateLink m_States;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
};

ORVEL_PPTR_TYPE_NAME(AnimationClip, "AnimationClip")

// Registers class 74 under Motion (registered first when it is not yet).
void RegisterClass_AnimationClip();
// The clip's field renames ("m_UseCompression" as "m_Compressed", "m_MuscleClipInfo" as
// "m_AnimationClipSettings") and the humanoid attribute table the humanoid test reads.
void InitializeAnimationClipClass();

// The generic bindings and the object-reference curve targets, as stored.
struct AnimationClipBindingConstant
{
    dynamic_array<ClipGenericBinding>& genericBindings;
    dynamic_array<PPtr<Object>>& pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

template <typename TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 0x10);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", 1);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    [[maybe_unused]] const char* muscleFault = TransferMuscleClip(transfer);
    AnimationClipBindingConstant bindings{m_GenericBindings, m_PPtrCurveMapping};
    transfer.Transfer(bindings, "m_ClipBindingConstant");
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // Older files left the bindings to be derived from the muscle clip; stored ones are not doubled.
        if (m_MuscleClip != nullptr && m_GenericBindings.empty())
            AppendGenericBindingsFromMuscleClip(*m_MuscleClip, m_GenericBindings);
    }
    transfer.Transfer(m_Events, "m_Events", 1);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (transfer.IsStoredVersionAtMost(4))
            RenameMotionCurvesToRoot(*this);
        if (transfer.IsStoredVersionAtMost(5))
        {
            // Before the legacy flag, the animation type said it: 1 was legacy, and was the default.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
    if constexpr (kIsReadPass<TransferFunction>)
        RefuseDamagedReadData(muscleFault);
}

template <typename TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return; // no object references
    else
    {
        const bool leaveOut = m_Compressed && (transfer.GetOptions() & kLeaveOutCompressedCurves) != 0;
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
            if (!leaveOut)
                transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
        }
        else if constexpr (std::is_same_v<TransferFunction, BinaryStreamWriter>)
        {
            if (m_Compressed)
            {
                dynamic_array<ClipRotationCurve> none(kMemTempAlloc);
                transfer.Transfer(none, "m_RotationCurves", 1);
                if (!leaveOut)
                {
                    CompressRotationCurves(compressed);
                    transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
                }
            }
            else
            {
                transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
            }
        }
        else
        {
            if (m_Compressed)
            {
                dynamic_array<ClipRotationCurve> dropped(kMemTempAlloc);
                transfer.Transfer(dropped, "m_RotationCurves", 1);
                if (!leaveOut)
                {
                    transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
                    if (!compressed.empty() || !std::is_same_v<TransferFunction, TolerantBinaryReader>)
                        if (!DecompressRotationCurves(compressed))
                            LogDamagedRotationCurves();
                }
            }
            else
            {
                transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
            }
        }
    }
}

template <typename TransferFunction> const char* AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    constexpr bool kRead = kIsReadPass<TransferFunction>;
    if constexpr (kRead)
        ReleaseMuscleData(); // a read builds the constant afresh
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return nullptr; // no object references
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        trovant::ClipMuscleConstant scratch;
        trovant::muscle_transfer::Context context{&m_Allocator};
        trovant::ClipMuscleConstantRecord record{scratch, context};
        transfer.Transfer(record, "m_MuscleClip");
        return nullptr;
    }
    else
    {
        if (m_MuscleClip == nullptr)
        {
            // Writing a default constant needs no more than the allocator's usual block.
            uint64_t reserve = 0;
            if constexpr (kRead)
                reserve =
                    MuscleClipReservation(m_MuscleClipSize, transfer.GetCachedReader().GetRemainingBytes());
            m_Allocator.ReserveBlock(static_cast<size_t>(reserve));
            m_MuscleClip = trovant::CreateClipMuscleConstant(m_Allocator);
        }
        if (m_MuscleClip == nullptr)
            return nullptr;
        trovant::muscle_transfer::Context context{&m_Allocator};
        trovant::ClipMuscleConstantRecord record{*m_MuscleClip, context};
        transfer.Transfer(record, "m_MuscleClip");
        if constexpr (kRead)
        {
            // Dropped at once: the bindings read next may be derived from the constant.
            const char* fault = context.failed || transfer.GetCachedReader().IsOutOfBounds()
                                    ? "its arrays do not fit the file"
                                    : trovant::FindClipMuscleConstantFault(*m_MuscleClip);
            if (fault != nullptr)
                ReleaseMuscleData();
            return fault;
        }
        return nullptr;
    }
}
