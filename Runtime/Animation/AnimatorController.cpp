/*
 * Turns a controller's stored data into the constant block that evaluation reads, and derives a
 * clip table from that block and the clip list on first request. The setters and the read pass
 * store their data first and then go through Rebuild, which drops the clip table, refills the
 * runtime overrides, checks the behaviour ranges, builds and validates a new block, swaps it in
 * and tells the users. A refused controller ends with a null constant, and no clip table is built
 * for it. Block and table both come from m_Allocator and are freed through it.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/StateMachineConstant.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"

AnimatorController::~AnimatorController()
{
    FreeClipTable();
    FreeConstant();
}

void AnimatorController::PrepareForDestroy()
{
    RuntimeAnimatorController::PrepareForDestroy();
    // Only the table goes here; the constant stays readable through GetAsset until the destructor
    // or the next Rebuild.
    FreeClipTable();
}

ClipTable* AnimatorController::GetClipTable()
{
    // The table is kept until Rebuild or PrepareForDestroy drops it. Without a constant there are
    // no parameters to map, so null is returned and a later call tries again.
    if (m_ClipTable != nullptr || m_Constant == nullptr)
        return m_ClipTable;
    // The clips' bindings merged into one value layout, and per parameter the animated value driving it.
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    // A clip that resolves to null is pushed too, so a clip's index in the set stays its index in
    // m_AnimationClips.
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        clips.push_back(clip.Dereference());
    const trovant::ValueArrayConstant& parameters = *m_Constant->m_Values;
    dynamic_array<uint32_t> hashes(kMemTempAlloc);
    // The hashes keep the parameter order, so entry i of the table's parameter indices belongs to
    // parameter i; AnimatorControllerPlayable::Process relies on that pairing.
    for (uint32_t i = 0; i < parameters.m_Count; ++i)
        hashes.push_back(parameters.m_ValueArray[i].m_ID);
    AnimationSetBindings* set = CreateAnimationSetBindings(clips.data(), uint32_t(clips.size()), m_Allocator);
    m_ClipTable = CreateClipTable(*set, hashes.data(), uint32_t(hashes.size()), m_Allocator);
    // The table has copies of the set's maps, so the set is needed only while the table is made.
    DestroyAnimationSetBindings(set, m_Allocator);
    return m_ClipTable;
}

bool AnimatorController::SetControllerForm(trovant::StoredControllerConstant&& form,
                                           dynamic_array<PPtr<AnimationClip>> clips)
{
    // Form and clips are both replaced before the single Rebuild, because validation checks the
    // new constant against the number of clips.
    m_Stored = std::move(form);
    m_AnimationClips = std::move(clips);
    return Rebuild();
}

void AnimatorController::SetClipOverrides(dynamic_array<StoredClipOverride> overrides)
{
    m_ClipOverrides = std::move(overrides);
    // New overrides alone still replace a valid constant, so playables comparing its address
    // rebind in their next PrepareFrame.
    Rebuild();
}

void AnimatorController::SetStateMachineBehaviours(dynamic_array<PPtr<MonoBehaviour>> behaviours,
                                                   dynamic_array<StateMachineBehaviourRange> ranges)
{
    m_StateMachineBehaviours = std::move(behaviours);
    m_StateMachineBehaviourRanges = std::move(ranges);
    Rebuild();
}

std::string AnimatorController::CheckBehaviourRanges() const
{
    const int64_t count = int64_t(m_StateMachineBehaviours.size());
    for (size_t i = 0; i < m_StateMachineBehaviourRanges.size(); ++i)
    {
        const StateMachineBehaviourRange& range = m_StateMachineBehaviourRanges[i];
        // The end is summed in 64 bits: first index 2147483647 with count 1 gives 2147483648 and
        // is refused, where a 32-bit sum would overflow.
        if (range.m_FirstIndex < 0 || range.m_Count < 0 ||
            int64_t(range.m_FirstIndex) + range.m_Count > count)
            return "behaviour range " + std::to_string(i) + " lies outside the " + std::to_string(count) +
                   " behaviours";
        // The previous range must sort strictly before this key, which refuses disorder and
        // duplicates alike. SendBehaviourMessage finds its range by a binary search that depends
        // on this order.
        if (i > 0 &&
            !BehaviourRangeLess(m_StateMachineBehaviourRanges[i - 1], range.m_StateID, range.m_LayerIndex))
            return "behaviour range " + std::to_string(i) + " is out of order or repeats its key";
    }
    return std::string();
}

bool AnimatorController::Rebuild()
{
    FreeClipTable();
    m_RuntimeOverrides.clear();
    for (const StoredClipOverride& pair : m_ClipOverrides)
        m_RuntimeOverrides.push_back(
            {pair.m_OriginalClip.GetInstanceID(), PPtr<Object>(pair.m_OverrideClip.GetInstanceID())});
    // The new block is made while the old one still lives: controller playables notice a change by the
    // constant's address, which a freed block handed out again would hide.
    std::string error = CheckBehaviourRanges();
    // After a range error the build is skipped, so the range message is the one logged below.
    trovant::ControllerConstant* constant =
        error.empty() ? trovant::BuildControllerConstantBlock(m_Stored, m_Allocator, error) : nullptr;
    if (constant != nullptr &&
        !trovant::ValidateControllerConstant(*constant, uint32_t(m_AnimationClips.size()), error))
    {
        m_Allocator.Deallocate(constant);
        constant = nullptr;
    }
    FreeConstant();
    m_Constant = constant;
    if (m_Constant == nullptr)
    {
        const std::string message =
            "AnimatorController '" + std::string(GetName()) + "' is invalid and has no constant: " + error;
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
    }
    // Users are told after a refusal too, and only once m_Constant has its final value, so a
    // handler calling GetAsset gets the new block or null.
    m_Users.SendMessage(kDidModifyAnimatorController);
    return m_Constant != nullptr;
}

void AnimatorController::FreeConstant()
{
    if (m_Constant != nullptr)
        m_Allocator.Deallocate(m_Constant);
    m_Constant = nullptr;
}

void AnimatorController::FreeClipTable()
{
    ::FreeClipTable(m_ClipTable, m_Allocator);
    m_ClipTable = nullptr;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void RegisterClass_AnimatorController()
{
    if (Object::ClassIDToClassInfo(RuntimeAnimatorController::kClassID) == nullptr)
        RegisterClass_RuntimeAnimatorController();
    Object::RegisterClass(AnimatorController::kClassID, RuntimeAnimatorController::kClassID,
                          "AnimatorController", sizeof(AnimatorController),
                          &ProduceObject<AnimatorController>, false);
}

void InitializeAnimatorControllerClass()
{
    trovant::RegisterStateConstantRenames();
    trovant::RegisterControllerConstantRenames();
}
