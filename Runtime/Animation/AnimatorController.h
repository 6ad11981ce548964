#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ControllerStoredForm.h"
#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <string>

struct ClipTable;

// The engine's controller asset: parameters, layers and state machines compiled into a controller
// constant, the clips its blend trees index, clip override pairs, the state-machine behaviours its
// states carry and the sorted table of which behaviours listen where. What a read brings is checked
// before anything uses it: a bad controller logs one error naming it and has no constant (animators
// using it are not ready). Every read or change tells the users "OnDidModifyAnimatorController".
class AnimatorController : public RuntimeAnimatorController
{
public:
    static constexpr int32_t kClassID = 312;

    explicit AnimatorController(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : RuntimeAnimatorController(label, mode)
    {
    }
    ~AnimatorController() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;

    const trovant::ControllerConstant* GetAsset() override { return m_Constant; }
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override { return m_AnimationClips; }
    ClipTable* GetClipTable() override;
    std::span<const trovant::ClipOverridePair> GetClipOverrides() const override
    {
        return {m_RuntimeOverrides.data(), m_RuntimeOverrides.size()};
    }
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const override
    {
        return m_StateMachineBehaviours;
    }
    std::span<const StateMachineBehaviourRange> GetStateMachineBehaviourRanges() const override
    {
        return {m_StateMachineBehaviourRanges.data(), m_StateMachineBehaviourRanges.size()};
    }

    const trovant::StoredControllerConstant& GetStoredForm() const { return m_Stored; }

    // The builder's setters; each change is checked and announced as a read is. False when refused.
    bool SetControllerForm(trovant::StoredControllerConstant&& form,
                           dynamic_array<PPtr<AnimationClip>> clips);
    void SetClipOverrides(dynamic_array<StoredClipOverride> overrides);
    void SetStateMachineBehaviours(dynamic_array<PPtr<MonoBehaviour>> behaviours,
                                   dynamic_array<StateMachineBehaviourRange> ranges);

    static const char* GetTypeString() { return "AnimatorController"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    // Checks what was read or set and tells the users; false (logged once) when refused.
    bool Rebuild();
    // Why the behaviour table cannot be used, "" when it can.
    std::string CheckBehaviourRanges() const;
    void FreeClipTable();

    void FreeConstant();

    trovant::StoredControllerConstant m_Stored;
    trovant::ControllerConstant* m_Constant = nullptr;
    dynamic_array<PPtr<AnimationClip>> m_AnimationClips = dynamic_array<PPtr<AnimationClip>>(kMemAnimation);
    dynamic_array<StoredClipOverride> m_ClipOverrides = dynamic_array<StoredClipOverride>(kMemAnimation);
    dynamic_array<trovant::ClipOverridePair> m_RuntimeOverrides =
        dynamic_array<trovant::ClipOverridePair>(kMemAnimation);
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours =
        dynamic_array<PPtr<MonoBehaviour>>(kMemAnimation);
    dynamic_array<StateMachineBehaviourRange> m_StateMachineBehaviourRanges =
        dynamic_array<StateMachineBehaviourRange>(kMemAnimation);
    ClipTable* m_ClipTable = nullptr;
    trovant::memory::TrovantAllocator m_Allocator{kMemAnimation};
};

// Registers the controller under RuntimeAnimatorController (registered first when it is not yet).
void RegisterClass_AnimatorController();
// The stored constant's field renames.
void InitializeAnimatorControllerClass();

template <typename TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Stored, "m_Controller");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_ClipOverrides, "m_ClipOverrides");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
    if constexpr (kIsReadPass<TransferFunction>)
        Rebuild();
}
