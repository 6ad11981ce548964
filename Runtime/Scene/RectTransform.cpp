/*
 * Lays out a rectangle inside the father's rectangle and keeps the transform's local position at
 * its pivot. A changed layout value goes through SetLayoutValue to UpdateRect, where
 * RecalculateRect derives position and rectangle and reports which of them changed; a changed
 * rectangle is then passed down the children and announced. In the other direction, a move made
 * through the plain transform setters arrives as a message in OnTransformChanged and is turned
 * into an anchored position. Moves made by the layout itself carry an extra bit that keeps these
 * two directions from triggering each other.
 */
#include "Runtime/Scene/RectTransform.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kSpriteRendererClassID = 212;
constexpr int32_t kDeactivateForRemovalMode = 1;
constexpr int32_t kLayoutMoveMask = kPositionChanged | kPositionSetByLayout;
// OnTransformChanged takes a change for a direct move only if the position bit is the sole one of
// these three that is set.
constexpr int32_t kDirectMoveTestMask = kPositionChanged | kPositionSetByLayout | kSiblingOrderChanged;

UI::SpriteSizeQuery s_SpriteSizeQuery = nullptr;
UI::ReapplyDrivenPropertiesHook s_ReapplyHook = nullptr;

// The tolerance grows with the magnitude so large coordinates do not jitter.
bool ApproximatelyEqual(float stored, float value)
{
    // The two limits meet at magnitude 80: below it the fixed 8e-5 applies, while at 1000 values
    // closer than 0.001 count as equal.
    const float largest = std::max(std::fabs(stored), std::fabs(value));
    return std::fabs(value - stored) < std::max(1e-6f * largest, 8e-5f);
}

bool ApproximatelyEqual(const Vector2f& stored, const Vector2f& value)
{
    return ApproximatelyEqual(stored.x, value.x) && ApproximatelyEqual(stored.y, value.y);
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<UI::RectTransform*>(receiver)->OnTransformChanged(data.GetInt());
}

void SendDimensionsChange(Transform& transform)
{
    if (Orvel::GameObject* gameObject = transform.GetGameObject())
        gameObject->SendNativeMessage(kRectTransformDimensionsChange, MessageData());
}
} // namespace

namespace UI
{
RectTransform::RectTransform(int32_t label, CreationMode mode) : Transform(label, mode)
{
    // Without this flag the class's own change handler could miss moves when no other receiver is
    // interested; OnMessageInterestFlagsChanged sets it again for the same reason.
    m_SendsTransformChanged = 1;
}

void RectTransform::AfterLoad(int32_t mode)
{
    Transform::AfterLoad(mode);
    // Runs after the base class has loaded, so the position is derived anew from the anchors and
    // the father.
    UpdateRect();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    // The fields are written directly, without the setters, so no layout runs and no message about
    // the rectangle is sent here.
    Transform::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f();
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::ResetFull()
{
    Orvel::GameObject* gameObject = GetGameObject();
    Orvel::Component* renderer =
        gameObject != nullptr ? gameObject->FindComponentOfClass(kSpriteRendererClassID) : nullptr;
    // Without a sprite renderer the present size and pivot stay as they are.
    if (renderer == nullptr)
        return;
    SpriteSize sprite{};
    if (s_SpriteSizeQuery == nullptr || !s_SpriteSizeQuery(*renderer, sprite) || sprite.pixelsToUnits == 0.0f)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const Vector2f size(sprite.width / sprite.pixelsToUnits, sprite.height / sprite.pixelsToUnits);
    SetSizeDelta(size);
    // The pivot becomes the sprite's origin as a fraction of its size: 200 x 100 at 100 pixels per
    // unit gives size (2, 1), and boundsMin (-1, -0.5) then gives pivot (0.5, 0.5). A zero side
    // would divide by zero.
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f(-sprite.boundsMin.x / size.x, -sprite.boundsMin.y / size.y));
}

void RectTransform::OnMessageInterestFlagsChanged(uint32_t)
{
    m_SendsTransformChanged = 1;
}

void RectTransform::Deactivate(int32_t mode)
{
    if (mode == kDeactivateForRemovalMode)
        SendMessageToHierarchy(kRectTransformRemoved, MessageData());
    SendReapplyDrivenProperties();
}

Rectf RectTransform::GetRect()
{
    // The default rectangle doubles as the mark for "not computed yet", so a rectangle that really
    // equals it is recomputed on each call. The recomputation can move the transform and send
    // messages.
    if (m_CachedRect == Rectf())
        RecalculateRect();
    return m_CachedRect;
}

Rectf RectTransform::GetRectInParentSpace()
{
    RectTransform* father = DynamicCastRectTransform(GetParent());
    const Rectf parent = father != nullptr ? father->GetRect() : Rectf();
    const float minX = parent.x + parent.width * m_AnchorMin.x;
    const float minY = parent.y + parent.height * m_AnchorMin.y;
    const float maxX = parent.x + parent.width * m_AnchorMax.x;
    const float maxY = parent.y + parent.height * m_AnchorMax.y;
    Rectf rect;
    // With a father from x -100 and width 200, anchors 0 and 1, size delta -20, pivot 0.5 and
    // anchored position 0, the width is 180 and x is -90: an inset of 10 on both sides. With equal
    // anchors the size delta is the size itself.
    rect.width = maxX - minX + m_SizeDelta.x;
    rect.height = maxY - minY + m_SizeDelta.y;
    rect.x = minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    rect.y = minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    return rect;
}

Vector3f RectTransform::GetLocalPositionFromRect()
{
    const Rectf rect = GetRectInParentSpace();
    return Vector3f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, m_LocalPosition.z);
}

void RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    if (ApproximatelyEqual(field, value))
        return;
    // Must be stored before UpdateRect, which reads the members.
    field = value;
    UpdateRect();
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetLayoutValue(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetLayoutValue(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetLayoutValue(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetLayoutValue(m_Pivot, value);
}

int32_t RectTransform::RecalculateRect()
{
    const Rectf rect = GetRectInParentSpace();
    const Vector3f position(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y,
                            m_LocalPosition.z);
    int32_t bits = 0;
    if (!(position == m_LocalPosition))
    {
        m_LocalPosition = position;
        m_PendingChanges |= kPositionChanged;
        // The layout bit makes OnTransformChanged ignore this move. Receivers run before
        // m_CachedRect is renewed below, so GetRect can still give them the previous rectangle.
        SendTransformChanged(kLayoutMoveMask);
        bits = 1;
    }
    // Relative to the pivot, so width 100 with pivot 0.5 starts at -50. A mere move leaves this
    // rectangle alone, and the descendants need no new layout.
    const Rectf local{rect.x - position.x, rect.y - position.y, rect.width, rect.height};
    if (!(local == m_CachedRect))
    {
        m_CachedRect = local;
        bits |= 2;
    }
    return bits;
}

void RectTransform::UpdateDescendants()
{
    const size_t count = GetChildrenCount();
    // A receiver may re-parent children: the count taken at entry bounds the walk.
    for (size_t i = 0; i < count && i < GetChildrenCount(); ++i)
    {
        RectTransform* child = DynamicCastRectTransform(&GetChild(i));
        // A child that is no rect transform ends the walk on its branch, as does one whose
        // rectangle stayed the same.
        if (child == nullptr || (child->RecalculateRect() & 2) == 0)
            continue;
        child->UpdateDescendants();
        SendDimensionsChange(*child);
    }
}

void RectTransform::UpdateRect()
{
    if ((RecalculateRect() & 2) == 0)
        return;
    // Descendants are laid out and notified before this object's own message goes out.
    UpdateDescendants();
    SendDimensionsChange(*this);
}

void RectTransform::OnTransformChanged(int32_t mask)
{
    if (mask & kParentChanged)
    {
        // The anchors now refer to another father's rectangle, so the layout values stay and the
        // position follows.
        UpdateRect();
        return;
    }
    if ((mask & kDirectMoveTestMask) != kPositionChanged)
        return;
    const Rectf rect = GetRectInParentSpace();
    // Adds the distance between the new position and the pivot point the layout gives: with that
    // point at 60, anchored position 10 and a move to 75, the result is 75 + 10 - 60 = 25.
    SetAnchoredPosition(
        Vector2f(m_LocalPosition.x + m_AnchoredPosition.x - (rect.x + rect.width * m_Pivot.x),
                 m_LocalPosition.y + m_AnchoredPosition.y - (rect.y + rect.height * m_Pivot.y)));
}

void RectTransform::GetRectAndWorldPosition(Vector3f& worldPosition, Rectf& rect)
{
    // Comes before GetPosition, because a first computation of the rectangle may move the local
    // position.
    rect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::RestoreWorldRect(const Vector3f& worldPosition, const Rectf& rect)
{
    RecalculateRect();
    // Width is the anchor span plus the size delta, so adding the difference restores it: a saved
    // width of 100 against 300 under the new father lowers the delta by 200.
    m_SizeDelta.x += rect.width - m_CachedRect.width;
    m_SizeDelta.y += rect.height - m_CachedRect.height;
    // Brings the position up to date with the new size before it is compared with the saved one.
    RecalculateRect();
    const Vector3f d = worldPosition - GetPosition();
    const Matrix4x4f m =
        GetParent() != nullptr ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // The offset d is a difference of points, so only the matrix's 3 x 3 part applies and its
    // translation is left out.
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    UpdateRect();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (s_ReapplyHook != nullptr)
        s_ReapplyHook(*this);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

void SetSpriteSizeQuery(SpriteSizeQuery query)
{
    s_SpriteSizeQuery = query;
}

void SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook)
{
    s_ReapplyHook = hook;
}
} // namespace UI

UI::RectTransform* DynamicCastRectTransform(Transform* transform)
{
    return transform != nullptr && transform->IsDerivedFrom(UI::RectTransform::kClassID)
               ? static_cast<UI::RectTransform*>(transform)
               : nullptr;
}

void RegisterClass_RectTransform()
{
    if (Object::ClassIDToClassInfo(Transform::kClassID) == nullptr)
        RegisterClass_Transform();
    Object::RegisterClass(UI::RectTransform::kClassID, Transform::kClassID, "RectTransform",
                          sizeof(UI::RectTransform), &ProduceObject<UI::RectTransform>, false);
}

void InitializeRectTransformClass()
{
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    // Connects plain transform moves and father changes to OnTransformChanged; without it the
    // anchored position would not follow them.
    RegisterClassMessageHandler(UI::RectTransform::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
}
