#pragma once

#include "Runtime/Animation/LayerStateMachine.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/SceneManager/UserList.h"

#include <cstdint>
#include <span>

class AnimationClip;
class MonoBehaviour;
struct ClipTable;

// A clip a controller plays, replaced by another, as a controller file stores the pair.
struct StoredClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "ClipOverridePair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

// Which state-machine behaviours, as a range of the controller's behaviour list, listen to a state
// (its third identifier, or a sub-machine's selector) on a layer. A controller's ranges are sorted by
// (key as unsigned, layer as signed), so a lower-bound search finds a key's range.
struct StateMachineBehaviourRange
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = 0;
    int32_t m_FirstIndex = 0;
    int32_t m_Count = 0;

    static const char* GetTypeString() { return "StateMachineBehaviourRange"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
        transfer.Transfer(m_FirstIndex, "m_FirstIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};
static_assert(sizeof(StateMachineBehaviourRange) == 16,
              "the controller playable reads the ranges as four words");

// Whether a orders before b in a controller's range table.
bool BehaviourRangeLess(const StateMachineBehaviourRange& a, uint32_t stateID, int32_t layerIndex);

// What an animator plays through (class 93, abstract): the operations the animator and its controller
// playable rely on. The user list holds the animators; a change tells them "OnDidModifyAnimatorController".
class RuntimeAnimatorController : public NamedObject
{
public:
    static constexpr int32_t kClassID = 93;

    explicit RuntimeAnimatorController(int32_t label = kMemBaseObject,
                                       CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }

    int32_t GetClassID() const override { return kClassID; }
    // Unlinks every animator.
    void PrepareForDestroy() override { m_Users.Clear(); }

    // Null when the controller has none or what was read was refused; asked again every frame.
    virtual const trovant::ControllerConstant* GetAsset() = 0;
    virtual const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const = 0;
    // The clip bindings' table with the parameter index table, made on first use; null without a constant.
    virtual ClipTable* GetClipTable() = 0;
    // The override pairs as the state machines search them: by the replaced clip's instance ID.
    virtual std::span<const trovant::ClipOverridePair> GetClipOverrides() const = 0;
    virtual const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const = 0;
    virtual std::span<const StateMachineBehaviourRange> GetStateMachineBehaviourRanges() const = 0;

    UserList& GetUserList() { return m_Users; }

protected:
    UserList m_Users{this};
};

// Registers class 93 (abstract) under NamedObject, registered first when it is not yet.
void RegisterClass_RuntimeAnimatorController();
