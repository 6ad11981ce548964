/*
 * Holds a node's local position, rotation and scale and derives world values from them by walking
 * up the parents. World matrices are cached per transform, so a change must drop the caches of the
 * whole subtree; SendTransformChanged does that and tells the game objects on its way down. The
 * deferred setters store a value and a pending bit, which SendPendingChanges or
 * TakeSilentPendingChanges has to flush later. Reparenting also keeps child lists and the scene's
 * root list in step. A function table at the end opens the hierarchy to the game object code.
 */
#include "Runtime/Scene/Transform.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Scene/ComponentRelations.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/RectTransform.h"

#include <cmath>
#include <cstring>

namespace
{
// Scales closer than this to each other, or to 1, count as equal when the transform type is
// chosen.
constexpr float kScaleEpsilon = 1e-4f;
constexpr float kInverseScaleEpsilon = 1e-5f;
// Compared with squared lengths, so it stands for a distance of 1e-5: a move of 0.000005 gives
// 2.5e-11 and is ignored, one of 0.0001 gives 1e-8 and is stored.
constexpr float kDeferredEpsilon = 1e-10f;
constexpr int kMatrixChainLength = 31;

bool IsFinite(float value)
{
    // An exponent with all its bits set marks infinity or NaN, so one integer test covers both.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7f800000u) != 0x7f800000u;
}

float SafeReciprocal(float s)
{
    // An axis scaled to nothing maps to 0 instead of infinity, which keeps the inverse of a
    // flattened transform finite.
    return std::fabs(s) <= kInverseScaleEpsilon ? 0.0f : 1.0f / s;
}

Matrix3x3f RotationAndScale(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f m = QuaternionToMatrix3x3(rotation);
    m.Scale(scale);
    return m;
}
} // namespace

Transform::Transform(int32_t label, CreationMode mode) : Component(label, mode), m_Children(label)
{
    // A root list gets from a link back to its transform through owner, so it is set before the
    // transform can join one.
    m_SceneRootNode.owner = this;
}

Transform::~Transform()
{
    // A transform destroyed without PrepareForDestroy must not leave a dangling root link.
    SceneRootList::Remove(*this);
}

void Transform::PrepareForDestroy()
{
    // Whatever its father: the destructor, maybe on the batch-delete thread, then finds nothing to unlink.
    SceneRootList::Remove(*this);
}

void Transform::Reset()
{
    m_LocalRotation = Quaternionf::Identity();
    m_LocalPosition = Vector3f();
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    // The type is derived from the scale and must follow every write to it: LocalMatrix leaves the
    // scale out while the type is 0.
    RecalculateTransformType();
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    m_ChangedItself = 1;
    if (IsAttached())
        SendTransformChanged(kAllLocalValuesChanged);
}

uint32_t Transform::GetMessageInterestFlags() const
{
    return IsAttached() && GetGameObject()->HasMessageReceiver(kTransformChanged) ? kTransformChangedInterest
                                                                                  : 0;
}

void Transform::OnMessageInterestFlagsChanged(uint32_t mask)
{
    // Remembers whether anyone listens, so that SendTransformChanged can skip the message without
    // asking the game object on each change.
    m_SendsTransformChanged = (mask & kTransformChangedInterest) != 0 ? 1 : 0;
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    // An equal value returns early, which spares the whole subtree a cache drop and its messages.
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    SetLocalRotationUnnormalized(NormalizeSafe(rotation));
}

void Transform::SetLocalRotationUnnormalized(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    // Done before the message, as a receiver may ask for a matrix and LocalMatrix reads the type.
    RecalculateTransformType();
    SendTransformChanged(kAllLocalValuesChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeSafe(rotation);
    if (normalized == m_LocalRotation && position == m_LocalPosition && scale == m_LocalScale)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    // An unchanged scale is kept out of the mask, so receivers can tell a move or turn from a
    // rescale.
    if (scale == m_LocalScale)
    {
        RecalculateTransformType();
        SendTransformChanged(kPositionAndRotationChanged);
        return;
    }
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(kAllLocalValuesChanged);
}

// Copies the type along with the scale it was derived from. Nothing is sent and the cached matrix
// is not dropped, so the caller has to announce or invalidate the change itself.
void Transform::CopyLocalTRSFrom(const Transform& other)
{
    m_LocalRotation = other.m_LocalRotation;
    m_LocalPosition = other.m_LocalPosition;
    m_LocalScale = other.m_LocalScale;
    m_TransformType = other.m_TransformType;
    m_ChangedItself = 1;
}

// Deferred counterpart of SetLocalPosition: the value is stored at once, but the cached matrices
// of the subtree stay as they are until the pending bit is flushed.
void Transform::SetLocalPositionIfChanged(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) <= kDeferredEpsilon)
        return;
    m_LocalPosition = position;
    m_PendingChanges |= kPositionChanged;
    m_ChangedItself = 1;
}

void Transform::SetLocalRotationIfChanged(const Quaternionf& rotation)
{
    const Quaternionf& q = m_LocalRotation;
    const Quaternionf difference(rotation.x - q.x, rotation.y - q.y, rotation.z - q.z, rotation.w - q.w);
    // A quaternion and its negation are the same rotation. For a stored (0, 0, 0, 1) and a new (0,
    // 0, 0, -1) the difference has a squared length of 4, but the sum has 0, so nothing is stored.
    const Quaternionf sum(rotation.x + q.x, rotation.y + q.y, rotation.z + q.z, rotation.w + q.w);
    if (Dot(difference, difference) <= kDeferredEpsilon || Dot(sum, sum) <= kDeferredEpsilon)
        return;
    m_LocalRotation = rotation;
    m_PendingChanges |= kRotationChanged;
    m_ChangedItself = 1;
}

void Transform::SetLocalScaleIfChanged(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) <= kDeferredEpsilon)
        return;
    m_LocalScale = scale;
    m_PendingChanges |= kScaleChanged;
    m_ChangedItself = 1;
    // The type is renewed at once rather than at the flush, because LocalMatrix pairs it with the
    // scale that has just been stored.
    RecalculateTransformType();
}

void Transform::SendPendingChanges()
{
    // The topmost pending transform sends for its whole subtree: SendTransformChanged recurses and
    // collects the pending bits of the descendants, so the walk stops here. A transform with
    // nothing pending only passes the search on to its children.
    if (m_PendingChanges != 0)
    {
        SendTransformChanged(0);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendPendingChanges();
}

namespace
{
// A descendant the silent walks may read: one whose object holds its transform alone.
bool HoldsOnlyItsTransform(const Transform& transform)
{
    const Orvel::GameObject* gameObject = transform.GetGameObject();
    return gameObject == nullptr || gameObject->GetComponentCount() == 1;
}
} // namespace

// Flushes pending changes without messages when nobody would hear them. The check covers the whole
// subtree before anything is modified, so false means that all pending bits are still there for
// SendPendingChanges.
bool Transform::TakeSilentPendingChanges()
{
    if (!PendingChangesAreSilent())
        return false;
    TakePendingChangesSilently();
    return true;
}

bool Transform::PendingChangesAreSilent() const
{
    // From the first pending transform down, everything counts as changed, so the question turns
    // from who is pending to who listens.
    if (m_PendingChanges != 0)
        return ChangesBelowAreSilent();
    for (const Transform* child : m_Children)
        if (!HoldsOnlyItsTransform(*child) || !child->PendingChangesAreSilent())
            return false;
    return true;
}

bool Transform::ChangesBelowAreSilent() const
{
    // A listener without a game object gets no message from SendTransformChanged either, so it
    // does not count.
    if (m_SendsTransformChanged && GetGameObject() != nullptr)
        return false;
    for (const Transform* child : m_Children)
        if (!HoldsOnlyItsTransform(*child) || !child->ChangesBelowAreSilent())
            return false;
    return true;
}

void Transform::TakePendingChangesSilently()
{
    if (m_PendingChanges != 0)
    {
        MarkChangedSilently();
        return;
    }
    for (Transform* child : m_Children)
        child->TakePendingChangesSilently();
}

// Leaves the same state as SendTransformChanged without the messages. m_ChangedItself is not
// touched: the deferred setters have set it where a value was stored, and the other descendants
// only inherit the change.
void Transform::MarkChangedSilently()
{
    m_PendingChanges = 0;
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    for (Transform* child : m_Children)
        child->MarkChangedSilently();
}

// Reports a change once and resets both flags. A transform that was changed itself and also moved
// by a parent reports kOwn.
TransformChange Transform::TakeChange()
{
    if (m_HasChanged == 0)
        return TransformChange::kNone;
    m_HasChanged = 0;
    const bool own = m_ChangedItself != 0;
    m_ChangedItself = 0;
    return own ? TransformChange::kOwn : TransformChange::kInherited;
}

void Transform::RecalculateTransformType()
{
    const Vector3f& s = m_LocalScale;
    // The low bits give the kind of scale: 0 for none, 1 for uniform, 2 for non-uniform; 4 is
    // added when the scale mirrors. So (2, 2, 2) gives 1, (1, 2, 1) gives 2 and (-1, 1, 1) gives
    // 6. (-1, -1, 1) gives 2, because two negative axes make a rotation and the product stays
    // positive.
    if (std::fabs(s.x - s.y) > kScaleEpsilon || std::fabs(s.y - s.z) > kScaleEpsilon)
        m_TransformType = s.x * s.y * s.z < 0.0f ? 6 : 2;
    else if (std::fabs(s.x - 1.0f) <= kScaleEpsilon)
        m_TransformType = 0;
    else
        m_TransformType = s.x < 0.0f ? 6 : 1;
}

void Transform::SendTransformChanged(int32_t mask)
{
    // Taken and cleared before anything is sent, so that values a receiver defers from here on
    // start a new set of bits.
    const int32_t pending = m_PendingChanges;
    m_PendingChanges = 0;
    const int32_t combined = mask | pending;
    // A transform with pending changes of its own reports them as its own, even when the call came
    // from its parent: an inherited move that meets a pending rotation is delivered as position
    // and rotation without the inherited bit.
    const int32_t delivered = pending != 0 ? combined & ~kChangeInherited : combined;
    // The flags are updated before the messages, so a receiver that asks for the matrix gets a new
    // one.
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    if ((delivered & kChangeInherited) == 0)
        m_ChangedItself = 1;
    Orvel::GameObject* gameObject = GetGameObject();
    // A parent change passes even when nobody listens for transform changes, since it also has to
    // refresh the activation. A new sibling order alone gets in only with a listener.
    if (gameObject != nullptr && (m_SendsTransformChanged || (delivered & kParentChanged)))
    {
        if (m_SendsTransformChanged)
        {
            MessageData data;
            data.SetInt(delivered);
            gameObject->SendNativeMessage(kTransformChanged, data);
        }
        if (delivered & (kParentChanged | kSiblingOrderChanged))
        {
            gameObject->RefreshActivation();
            gameObject->SendNativeMessage(kTransformParentChanged, MessageData());
        }
    }
    // Children always move when a parent moves, turns or is rescaled, hence the added position
    // bit. The size is read again on each pass, because receivers called on the way may change the
    // child list.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendTransformChanged(combined | kChangeInherited | kPositionChanged);
}

void Transform::SendMessageToHierarchy(const MessageDescriptor& message, const MessageData& data)
{
    if (Orvel::GameObject* gameObject = GetGameObject())
        gameObject->SendNativeMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendMessageToHierarchy(message, data);
}

void Transform::SendBeforeTransformParentChanged()
{
    SendMessageToHierarchy(kBeforeTransformParentChanged, MessageData());
}

// Drops the matrices of the subtree without any message. m_ChangedItself stays as it is, so
// TakeChange reports kInherited unless something else has marked the transform.
void Transform::InvalidateCachedMatrices()
{
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    for (Transform* child : m_Children)
        child->InvalidateCachedMatrices();
}

bool Transform::CanChangeHierarchy(Transform* newParent) const
{
    const Orvel::GameObject* own = GetGameObject();
    const Orvel::GameObject* target = newParent != nullptr ? newParent->GetGameObject() : nullptr;
    // Objects that are being destroyed are refused without a log entry, unlike the activation case
    // below.
    if ((own != nullptr && own->IsBeingDestroyed()) || (target != nullptr && target->IsBeingDestroyed()))
        return false;
    const Orvel::GameObject* old = m_Father != nullptr ? m_Father->GetGameObject() : nullptr;
    if ((old != nullptr && old->IsActivationInProgress()) ||
        (target != nullptr && target->IsActivationInProgress()))
    {
        LogString("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, "",
                  __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
        return false;
    }
    // The walk starts at the new parent itself, so both parenting a transform to itself and to one
    // of its descendants are refused; either would close a loop.
    for (const Transform* walk = newParent; walk != nullptr; walk = walk->m_Father)
    {
        if (walk == this)
            return false;
    }
    return true;
}

void Transform::JoinRootList(SceneRootList* list)
{
    if (list != nullptr)
        list->Append(*this);
}

bool Transform::SetParentWithFlags(Transform* newParent, int32_t flags)
{
    Transform* const oldParent = m_Father;
    // Keeping the same parent counts as success and sends nothing.
    if (newParent == oldParent)
        return true;
    if (!CanChangeHierarchy(newParent))
        return false;
    const bool notify = (flags & kSuppressNotifications) == 0;
    // Sent while the old parent is still in place, so receivers see the hierarchy as it was. A
    // refused change has already returned and sends nothing.
    if (notify)
        SendBeforeTransformParentChanged();
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (flags & kKeepWorldPose)
    {
        // Read before the relink: afterwards the same calls would give the pose under the new
        // parent.
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    UI::RectTransform* rectTransform = DynamicCastRectTransform(this);
    Vector3f rectWorldPosition;
    Rectf rect;
    if (rectTransform != nullptr)
        rectTransform->GetRectAndWorldPosition(rectWorldPosition, rect);
    if (oldParent != nullptr)
        oldParent->RemoveChildFromList(this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;
    m_ChangedItself = 1;
    if (notify)
    {
        int32_t mask = kReparentedChanges;
        if (flags & kKeepWorldPose)
        {
            // Rotation is restored before scale, because RestoreWorldScale measures with the new
            // local rotation. This happens only when notifying; with notifications suppressed the
            // local values stay as they are, even with kKeepWorldPose.
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            RestoreWorldScale(worldRotationAndScale);
            if (rectTransform != nullptr)
                rectTransform->RestoreWorldRect(rectWorldPosition, rect);
            mask = kParentChanged;
        }
        SendTransformChanged(mask);
        if (oldParent != nullptr && oldParent->GetGameObject() != nullptr)
            oldParent->GetGameObject()->SendNativeMessage(kTransformChildrenChanged, MessageData());
        if (newParent != nullptr && newParent->GetGameObject() != nullptr)
            newParent->GetGameObject()->SendNativeMessage(kTransformChildrenChanged, MessageData());
    }
    // A transform with a parent belongs in no root list. One that loses its parent joins the list
    // of the active scene, and a move from one parent to another needs neither step.
    if (oldParent == nullptr)
        SceneRootList::Remove(*this);
    else if (newParent == nullptr)
        JoinRootList(GetActiveSceneRootList());
    // With notifications suppressed SendTransformChanged has not run, so without this the subtree
    // would keep matrices built under the old parent.
    InvalidateCachedMatrices();
    return true;
}

void Transform::SetSiblingIndex(int32_t index, bool notify)
{
    if (m_Father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = m_Father->m_Children;
    const size_t count = siblings.size();
    if (index >= 0 && static_cast<size_t>(index) < count && siblings[index] == this)
        return;
    // An index out of range means the last place. With 4 siblings, 7 is cut to 3, and -1 becomes
    // 4294967295 as unsigned and is cut to 3 as well.
    const size_t target = static_cast<uint32_t>(index) <= count - 1 ? static_cast<size_t>(index) : count - 1;
    // The index counts places in the finished list, so the transform is taken out first: moving A
    // to 2 in A, B, C, D leaves B, C, D and then gives B, C, A, D.
    siblings.erase(siblings.begin() + m_Father->FindChildSlot(this));
    siblings.insert(siblings.begin() + target, this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveFromParent(bool notify)
{
    if (m_Father == nullptr)
        return;
    const bool tell = notify && IsAttached();
    if (tell)
        SendBeforeTransformParentChanged();
    // Only the parent's list is changed. m_Father keeps its value, through which the father's
    // object is told below, and no root list is joined.
    m_Father->RemoveChildFromList(this);
    if (tell)
    {
        SendTransformChanged(kParentChanged);
        if (Orvel::GameObject* fatherObject = m_Father->GetGameObject())
            fatherObject->SendNativeMessage(kTransformChildrenChanged, MessageData());
    }
}

// Answers the list size when the child is not there, so callers compare the result with the size
// before using it as an index.
size_t Transform::FindChildSlot(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
            return i;
    }
    return m_Children.size();
}

void Transform::RemoveChildFromList(const Transform* child)
{
    const size_t slot = FindChildSlot(child);
    if (slot < m_Children.size())
        m_Children.erase(m_Children.begin() + slot);
}

// A transform counts as its own descendant, because the walk starts at this.
bool Transform::IsDescendantOf(const Transform& other) const
{
    for (const Transform* walk = this; walk != nullptr; walk = walk->m_Father)
    {
        if (walk == &other)
            return true;
    }
    return false;
}

int32_t Transform::GetDepth() const
{
    int32_t depth = 0;
    for (const Transform* walk = m_Father; walk != nullptr; walk = walk->m_Father)
        ++depth;
    return depth;
}

// Hands this transform's place in the hierarchy, its children and, if asked, its local values over
// to target. No messages are sent.
void Transform::MergeTransformInto(Transform& target, bool copyValues)
{
    const Quaternionf rotation = m_LocalRotation;
    const Vector3f position = m_LocalPosition;
    const Vector3f scale = m_LocalScale;
    // A rect transform must always hear its own changes.
    target.m_SendsTransformChanged = m_SendsTransformChanged || DynamicCastRectTransform(&target) != nullptr;
    if (Transform* father = m_Father)
    {
        m_Father = nullptr;
        const size_t slot = father->FindChildSlot(this);
        if (slot < father->m_Children.size())
        {
            // A target that already has a parent stays there. Otherwise it takes over the slot, so
            // the order of the siblings holds: A, this, B becomes A, target, B. It is then no
            // longer a root and leaves its root list.
            if (target.m_Father != nullptr)
                father->RemoveChildFromList(this);
            else
            {
                SceneRootList::Remove(target);
                father->m_Children[slot] = &target;
                target.m_Father = father;
                target.m_ChangedItself = 1;
            }
        }
    }
    for (Transform* child : m_Children)
    {
        // A child that target already lists is not added a second time.
        if (target.FindChildSlot(child) < target.m_Children.size())
            continue;
        child->m_Father = &target;
        child->m_ChangedItself = 1;
        target.m_Children.push_back(child);
    }
    m_Children.clear();
    if (!copyValues)
        return;
    target.m_LocalPosition = position;
    target.m_LocalRotation = rotation;
    target.m_LocalScale = scale;
    target.m_CachedMatrixValid = 0;
    target.m_HasChanged = 1;
    target.m_ChangedItself = 1;
    // Leaves the new values for the next flush of pending changes to announce.
    target.m_PendingChanges = kAllLocalValuesChanged;
    target.RecalculateTransformType();
}

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    // Each step goes one space up: scale, then rotate, then move. A local (1, 0, 0) under an
    // unrotated parent at (10, 0, 0) with scale 2 becomes (12, 0, 0). The cached matrices are not
    // used, so deferred values already count.
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    // Only rotations are multiplied; a mirroring scale in the chain does not show in the result.
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* a = this; a != nullptr; a = a->m_Father)
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // Undoes TransformPoint from the root downwards, and within each space in reverse order: move,
    // rotation, scale. With a parent at (10, 0, 0) and scale 2, the point (12, 0, 0) comes back as
    // (1, 0, 0). The conjugate is the inverse only for a unit rotation.
    const Vector3f parentSpace = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    Vector3f p = RotateVectorByQuat(Conjugate(m_LocalRotation), parentSpace - m_LocalPosition);
    if (m_TransformType != 0)
        p = Scale(p, Vector3f(SafeReciprocal(m_LocalScale.x), SafeReciprocal(m_LocalScale.y),
                              SafeReciprocal(m_LocalScale.z)));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Scale and position are left out, so a direction keeps its length as long as the rotations
    // are normalized.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const Matrix3x3f local = RotationAndScale(m_LocalRotation, m_LocalScale);
    // A non-uniform scale above a rotated child adds shear, which is why this is a matrix and not
    // a rotation with a scale vector.
    return m_Father != nullptr ? m_Father->GetWorldRotationAndScale() * local : local;
}

Matrix3x3f Transform::GetWorldScale() const
{
    // Takes the world rotation out again, so that scale and any shear remain.
    return QuaternionToMatrix3x3(Conjugate(GetRotation())) * GetWorldRotationAndScale();
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f m = GetWorldScale();
    // The diagonal holds the scale along the axes; the shear beside it is dropped, which makes the
    // result lossy.
    return {m.m_Data[0], m.m_Data[4], m.m_Data[8]};
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    // World rotation is the parent's rotation times the local one, so the parent's inverse on the
    // left gives the local one.
    const Quaternionf local = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
    SetLocalRotationUnnormalized(NormalizeSafe(local));
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    SetLocalRotationUnnormalized(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation
                                                     : rotation);
}

// Neither drops the cached matrices nor sends anything: the caller has to follow up with
// SendTransformChanged or an invalidation.
void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position,
                                                          const Quaternionf& rotation)
{
    m_ChangedItself = 1;
    if (m_Father != nullptr)
    {
        m_LocalPosition = m_Father->InverseTransformPoint(position);
        m_LocalRotation = NormalizeSafe(Conjugate(m_Father->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeSafe(rotation);
    }
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // The values are not compared with the old ones here, so the change is sent even when the pose
    // stays the same.
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionAndRotationChanged);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_ChangedItself = 1;
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_ChangedItself = 1;
    // Stored without normalizing, unlike in SetPositionAndRotationWithoutNotification.
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::RestoreWorldScale(const Matrix3x3f& saved)
{
    m_ChangedItself = 1;
    // With a local scale of 1, the matrix below holds just the parents' part and the local
    // rotation; its inverse times the saved matrix is the scale still needed. A saved scale of 6
    // under an unrotated parent with scale 2 gives 0.5 * 6 = 3.
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    // A parent flattened to zero on an axis has no inverse; the local scale then stays 1.
    if (inverse.Invert())
    {
        const Matrix3x3f local = inverse * saved;
        m_LocalScale = Vector3f(local.m_Data[0], local.m_Data[4], local.m_Data[8]);
    }
    RecalculateTransformType();
}

Matrix4x4f Transform::LocalMatrix() const
{
    Matrix4x4f m;
    // A scale within the tolerance around 1 has type 0 and is treated as exactly 1.
    if (m_TransformType != 0)
        m.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        m.SetTR(m_LocalPosition, m_LocalRotation);
    return m;
}

int32_t Transform::CombinedTransformType(int32_t bits) const
{
    // The callers join types with a bitwise or, which cannot tell one mirroring from two. So the
    // bit is counted anew up to the root, flipping at each mirrored transform: two of type 6
    // cancel out and leave 2.
    if (bits & 4)
    {
        bits &= ~4;
        for (const Transform* walk = this; walk != nullptr; walk = walk->m_Father)
            bits = (bits & ~4) | ((bits ^ walk->m_TransformType) & 4) | (walk->m_TransformType & 3);
    }
    // Non-uniform outweighs uniform: a mix of both, 3, becomes 2.
    if (bits & 2)
        bits &= ~1;
    return bits;
}

void Transform::StoreCachedMatrix(const Matrix4x4f& matrix, int32_t bits)
{
    m_CachedLocalToWorld = matrix;
    m_CachedTransformType = static_cast<uint8_t>(CombinedTransformType(bits));
    m_CachedMatrixValid = 1;
}

// Handles what is left above a full chain in CalculateTransformMatrix. It multiplies up to the
// nearest valid cache, or to the root, and needs no array; in return it caches the result for this
// transform alone.
int32_t Transform::ComputeUnboundedMatrix()
{
    Matrix4x4f matrix = LocalMatrix();
    int32_t bits = m_TransformType;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        if (a->m_CachedMatrixValid)
        {
            matrix = a->m_CachedLocalToWorld * matrix;
            bits |= a->m_CachedTransformType;
            break;
        }
        matrix = a->LocalMatrix() * matrix;
        bits |= a->m_TransformType;
    }
    StoreCachedMatrix(matrix, bits);
    return m_CachedTransformType;
}

int32_t Transform::CalculateTransformMatrix(Matrix4x4f& out)
{
    if (!m_CachedMatrixValid)
    {
        Transform* chain[kMatrixChainLength];
        int count = 0;
        Transform* base = this;
        // Collects the transforms without a valid matrix, from this one upwards, until a cached
        // ancestor, the root or the end of the array.
        while (base != nullptr && !base->m_CachedMatrixValid && count < kMatrixChainLength)
        {
            chain[count++] = base;
            base = base->m_Father;
        }
        int32_t bits = 0;
        // The array was full before a cached ancestor turned up. With 40 uncached levels the chain
        // holds 31; the 32nd is computed here together with the 8 above it.
        if (base != nullptr && !base->m_CachedMatrixValid)
            bits = base->ComputeUnboundedMatrix();
        // Runs from the top down, so the matrix of the parent is valid whenever a node multiplies
        // with it. Every node on the way is cached, which makes later calls for it or its other
        // children short.
        for (int i = count - 1; i >= 0; --i)
        {
            Transform& node = *chain[i];
            const Transform* above = node.m_Father;
            Matrix4x4f matrix = node.LocalMatrix();
            bits |= node.m_TransformType;
            if (above != nullptr)
            {
                matrix = above->m_CachedLocalToWorld * matrix;
                bits |= above->m_CachedTransformType;
            }
            node.StoreCachedMatrix(matrix, bits);
        }
    }
    out = m_CachedLocalToWorld;
    return m_CachedTransformType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f m;
    CalculateTransformMatrix(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f local;
    local.SetTRInverse(m_LocalPosition, m_LocalRotation);
    // Scale is applied first on the way out, so its inverse comes last here; a zero axis gives 0
    // through SafeReciprocal.
    if (m_TransformType != 0)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(Vector3f(SafeReciprocal(m_LocalScale.x), SafeReciprocal(m_LocalScale.y),
                                       SafeReciprocal(m_LocalScale.z)));
        local = inverseScale * local;
    }
    return m_Father != nullptr ? local * m_Father->GetWorldToLocalMatrix() : local;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    // The position still contains the parents' scales, as GetPositionAndRotation applies them;
    // only the matrix itself is free of scale.
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

int32_t Transform::GetWorldScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f localToWorld;
    const int32_t type = CalculateTransformMatrix(localToWorld);
    if ((type & 3) == 0)
    {
        out.SetIdentity();
        return type;
    }
    // The inverse without scale cancels rotation and position, leaving scale and shear.
    out = GetWorldToLocalMatrixNoScale() * localToWorld;
    // Both matrices describe the same position, so what is left of it is only residue and is
    // cleared.
    out.m_Data[12] = out.m_Data[13] = out.m_Data[14] = 0.0f;
    return type;
}

void Transform::AfterLoad(int32_t mode)
{
    Component::AfterLoad(mode);
    if (mode == 0)
    {
        InvalidateCachedMatrices();
        // Comes before the message, so receivers find a type that fits the loaded scale.
        RecalculateTransformType();
        SendTransformChanged(kLoadedChanges);
    }
    // Children hang on their parent and join no list; a root that is already linked keeps its
    // scene and place.
    if (!m_SceneRootNode.IsLinked() && m_Father == nullptr)
        JoinRootList(GetLoadedTransformRootList());
}

bool Transform::ParentChainLoops() const
{
    // Two walkers up the chain, one twice as fast: they meet only in a loop.
    const Transform* slow = this;
    const Transform* fast = this;
    // The fast walker takes two links per pass, so both are tested first. In a loop of A and B the
    // walkers stand on B and A after one pass and both on A after the second.
    while (fast != nullptr && fast->m_Father != nullptr)
    {
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
        if (slow == fast)
            return true;
    }
    return false;
}

void Transform::CheckConsistency()
{
    Component::CheckConsistency();
    m_ChangedItself = 1;
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                       &m_LocalScale.y,    &m_LocalScale.z};
    // Runs before the rotation is normalized, as one NaN would otherwise spread to all four of its
    // components.
    for (float* value : values)
    {
        if (!IsFinite(*value))
            *value = 0.0f;
    }
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    if (ParentChainLoops())
    {
        // Damaged data: every walk up or down the hierarchy would never end.
        LogString("CheckConsistency: Transform parent chain loops; the parent is dropped", 0, "", __LINE__,
                  kLogModeError, GetInstanceID(), 0, nullptr);
        // The parent's list is cleared of this transform while m_Father still points to it.
        m_Father->RemoveChildFromList(this);
        m_Father = nullptr;
    }
    // A parent that does not list this transform gets it appended, so both directions of the link
    // agree.
    if (m_Father != nullptr && m_Father->FindChildSlot(this) == m_Father->m_Children.size())
        m_Father->m_Children.push_back(this);
    // The index advances only past a child that is kept, because an erase moves the next one into
    // the same place.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == this)
        {
            LogString("CheckConsistency: Transform lists itself as its child; removed", 0, "", __LINE__,
                      kLogModeError, GetInstanceID(), 0, nullptr);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child == nullptr)
        {
            LogString("CheckConsistency: Transform child can't be loaded", 0, "", __LINE__, kLogModeError,
                      GetInstanceID(), 0, nullptr);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // The child's own parent pointer wins: the entry goes from this list and the child is left
        // alone. A child without a parent is kept.
        if (child->m_Father != nullptr && child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i);
            LogString("CheckConsistency: Transform child has another parent", 0, "", __LINE__, kLogModeError,
                      child->GetInstanceID(), 0, nullptr);
            continue;
        }
        bool removed = false;
        // The first entry stays and later ones go: A, B, A becomes A, B. The log gets one entry
        // per child, however many links were removed.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            LogString("CheckConsistency: Transform child is linked multiple times to parent; removed "
                      "extraneous links "
                      "from parent",
                      0, "", __LINE__, kLogModeError, child->GetInstanceID(), 0, nullptr);
        ++i;
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
const Transform& AsTransform(const Orvel::Component& transform)
{
    // The cast is unchecked, so only transforms and classes derived from them may be passed
    // through the table below.
    return static_cast<const Transform&>(transform);
}

Orvel::GameObject* ParentGameObject(const Orvel::Component& transform)
{
    const Transform* parent = AsTransform(transform).GetParent();
    return parent != nullptr ? parent->GetGameObject() : nullptr;
}

size_t ChildCount(const Orvel::Component& transform)
{
    return AsTransform(transform).GetChildrenCount();
}

Orvel::GameObject* ChildGameObject(const Orvel::Component& transform, size_t index)
{
    return AsTransform(transform).GetChild(index).GetGameObject();
}

void MergeInto(Orvel::Component& source, Orvel::Component& target, bool copyValues)
{
    static_cast<Transform&>(source).MergeTransformInto(static_cast<Transform&>(target), copyValues);
}

Orvel::Component* AddTransform(Orvel::GameObject& gameObject, std::string& error)
{
    return AddComponent(gameObject, Transform::kClassID, error);
}

// The game object code gets a pointer to this table, which therefore has to live as long as the
// program.
constexpr Orvel::GameObjectHierarchy kTransformHierarchy{
    &ParentGameObject, &ChildCount, &ChildGameObject, &MergeInto, &AddTransform, &ConflictingComponentClasses,
};
} // namespace

void RegisterClass_Transform()
{
    Orvel::SetGameObjectHierarchy(&kTransformHierarchy);
    // The base class has to be known before a class that derives from it, and it is registered
    // here only if nothing else has done so yet.
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(Transform::kClassID, Orvel::Component::kClassID, "Transform", sizeof(Transform),
                          &ProduceObject<Transform>, false);
}
