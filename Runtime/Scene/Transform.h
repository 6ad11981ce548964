#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scene/SceneRootList.h"

#include <cstdint>

class Transform;
ORVEL_PPTR_TYPE_NAME(Transform, "Transform")
namespace UI
{
class RectTransform;
}

// Change-mask bits of "OnTransformChanged" and the change broadcast.
enum TransformChangeMask : int32_t
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 32,
    kPositionSetByLayout = 64,
    kSiblingOrderChanged = 128,
    kChangeInherited = 256,
    kPositionAndRotationChanged = 3,
    kAllLocalValuesChanged = 11,
    kReparentedChanges = 43,
    kLoadedChanges = 75,
};

// What set a transform's change flag since it was last taken (Transform::TakeChange).
enum class TransformChange : int32_t
{
    kNone = 0,      // the flag is clear
    kInherited = 1, // only a transform above moved: the place relative to the parent is as it was
    kOwn = 2,       // the local values or the parent changed (and maybe more above)
};

// Flags of SetParentWithFlags.
enum SetParentFlags : int32_t
{
    kKeepWorldPose = 1,
    kKeepLocalValues = 2,
    kSuppressNotifications = 8,
};

// The component that places its game object in space and in the scene tree:
// local rotation, position and scale relative to the father, the children in
// sibling order, a cached local-to-world matrix and the change broadcast.
// The transform neither owns nor frees its father or children. Main thread only
// (but for TakeSilentPendingChanges); matrix queries write the caches of the
// chain they visit.
class Transform : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 4;
    // Bit of the interest mask: the game object listens to "OnTransformChanged".
    static constexpr uint32_t kTransformChangedInterest = 8;

    Transform(int32_t label, CreationMode mode);
    ~Transform() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    // Non-finite values to 0, rotation normalised, father and child lists repaired.
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetMessageInterestFlags() const override;
    void OnMessageInterestFlagsChanged(uint32_t mask) override;

    // Local state.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationUnnormalized(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void CopyLocalTRSFrom(const Transform& other);
    // Deferred setters: record the change in the pending mask, send nothing.
    void SetLocalPositionIfChanged(const Vector3f& position);
    void SetLocalRotationIfChanged(const Quaternionf& rotation);
    void SetLocalScaleIfChanged(const Vector3f& scale);
    void SendPendingChanges();
    // What SendPendingChanges does when it would send no message: no transform it reaches asks for change
    // messages. Then true. False, with nothing changed, when one does or when the walk meets a descendant
    // whose object holds more than its transform (another animated hierarchy's root, say): its fields are
    // not read. Touches only this transform and objects below it that hold nothing else, so it may run on
    // a worker while other threads do the same for disjoint hierarchies.
    bool TakeSilentPendingChanges();
    // 0 unscaled, 1 uniform, 2 non-uniform, 6 mirrored (from the local scale).
    uint8_t GetTransformType() const { return m_TransformType; }
    void RecalculateTransformType();
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool changed) { m_HasChanged = changed ? 1 : 0; }
    // Clears the change flag as SetHasChanged(false) does and says what had set it. The transform's own
    // changes are remembered apart from the flag, which scripts may clear: they count until taken here.
    TransformChange TakeChange();
    uint8_t GetPendingChanges() const { return m_PendingChanges; }
    bool IsCachedMatrixValid() const { return m_CachedMatrixValid != 0; }
    bool SendsTransformChanged() const { return m_SendsTransformChanged != 0; }

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    size_t GetChildrenCount() const { return m_Children.size(); }
    Transform& GetChild(size_t index) const { return *m_Children[index]; }
    const dynamic_array<Transform*>& GetChildren() const { return m_Children; }
    // False (nothing changed) for itself or a descendant, a dying object, or
    // a game object under activation (with an error).
    bool SetParentWithFlags(Transform* newParent, int32_t flags);
    void SetSiblingIndex(int32_t index, bool notify);
    void RemoveFromParent(bool notify);
    // The index of a child, or the child count when absent.
    size_t FindChildSlot(const Transform* child) const;
    void RemoveChildFromList(const Transform* child);
    bool IsDescendantOf(const Transform& other) const;
    int32_t GetDepth() const;
    // Moves this transform's place in the tree (and its children) to target;
    // with copyValues the target also takes the local values.
    void MergeTransformInto(Transform& target, bool copyValues);
    SceneRootList* GetSceneRootList() const { return m_Scene; }
    bool IsInSceneRootList() const { return m_SceneRootNode.IsLinked(); }

    // Notification.
    void SendTransformChanged(int32_t mask);
    void SendMessageToHierarchy(const MessageDescriptor& message, const MessageData& data);
    void SendBeforeTransformParentChanged();
    void InvalidateCachedMatrices();

    // World space (walks the father chain; not cached).
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void RestoreWorldScale(const Matrix3x3f& saved);

    // Matrices: the local-to-world matrix is cached per transform.
    int32_t CalculateTransformMatrix(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int32_t GetWorldScaleMatrix(Matrix4x4f& out);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    friend class SceneRootList;
    // Lays out the local position and sends its own change masks.
    friend class UI::RectTransform;

    bool CanChangeHierarchy(Transform* newParent) const;
    // The walks of TakeSilentPendingChanges: SendPendingChanges's and SendTransformChanged's, without
    // messages.
    bool PendingChangesAreSilent() const;
    bool ChangesBelowAreSilent() const;
    void TakePendingChangesSilently();
    void MarkChangedSilently();
    // True when the parents, walked up, come back round (damaged data only).
    bool ParentChainLoops() const;
    void AttachToNewParent(Transform* newParent);
    void JoinRootList(SceneRootList* list);
    Matrix4x4f LocalMatrix() const;
    void StoreCachedMatrix(const Matrix4x4f& matrix, int32_t bits);
    int32_t ComputeUnboundedMatrix();
    int32_t CombinedTransformType(int32_t bits) const;
    template <typename TransferFunction> void TransferHierarchy(TransferFunction& transfer);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale{1.0f, 1.0f, 1.0f};
    uint8_t m_SendsTransformChanged = 0;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedTransformType = 0;
    uint8_t m_CachedMatrixValid = 0;
    uint8_t m_HasChanged = 1;
    // Set by every write of the local values or the father, notified or not; cleared by TakeChange only.
    uint8_t m_ChangedItself = 1;
    uint8_t m_PendingChanges = kAllLocalValuesChanged;
    uint8_t m_TransformType = 0;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    SceneRootNode m_SceneRootNode;
    SceneRootList* m_Scene = nullptr;
};

// Also installs the transform hierarchy game objects walk.
void RegisterClass_Transform();

inline Transform* Orvel::GameObject::GetTransform() const
{
    return static_cast<Transform*>(GetTransformComponent());
}

template <typename TransferFunction> void Transform::TransferHierarchy(TransferFunction& transfer)
{
    dynamic_array<PPtr<Transform>> children(kMemTempAlloc);
    children.resize(m_Children.size());
    for (size_t i = 0; i < m_Children.size(); ++i)
        children[i].SetInstanceID(m_Children[i] != nullptr ? m_Children[i]->GetInstanceID() : 0);
    transfer.Transfer(children, "m_Children", 0x10041);
    constexpr bool kRemap = std::is_same_v<TransferFunction, PPtrRemapper>;
    constexpr bool kReads = std::is_same_v<TransferFunction, BinaryStreamReader> ||
                            std::is_same_v<TransferFunction, SwappedBinaryStreamReader> ||
                            std::is_same_v<TransferFunction, TolerantBinaryReader>;
    if constexpr (kRemap || kReads)
    {
        bool onLoadingThread = false;
        if constexpr (!kRemap)
            onLoadingThread = (transfer.GetOptions() & kLoadingOnPreloadThread) != 0;
        if (m_Children.capacity() == 0)
            m_Children.set_memory_label(GetMemoryLabel());
        const size_t oldCount = m_Children.size();
        m_Children.resize(children.size(), nullptr);
        for (size_t i = 0; i < children.size(); ++i)
        {
            const int32_t id = children[i].GetInstanceID();
            if (i < oldCount && m_Children[i] != nullptr && m_Children[i]->GetInstanceID() == id)
                continue;
            // The loading table knows the class of the file's objects: a wide hierarchy's children are
            // checked without touching each one again.
            int32_t classID = -1;
            Object* object = ResolveInstanceIDDuringLoad(id, onLoadingThread, classID);
            m_Children[i] = IsDerivedFromClassID(classID, Transform::kClassID)
                                ? static_cast<Transform*>(object)
                                : ObjectCast<Transform>(object);
        }
    }
    TransferObjectPointer(m_Father, transfer, "m_Father", 0x10001);
}

template <typename TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x200800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x200800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x200800);
    constexpr bool kReads = std::is_same_v<TransferFunction, BinaryStreamReader> ||
                            std::is_same_v<TransferFunction, SwappedBinaryStreamReader> ||
                            std::is_same_v<TransferFunction, TolerantBinaryReader>;
    if constexpr (kReads)
    {
        RecalculateTransformType();
        m_ChangedItself = 1;
    }
    if ((transfer.GetOptions() & kIgnoreHierarchyLinks) == 0)
        TransferHierarchy(transfer);
}
