#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scene/Transform.h"

namespace UI
{
// The transform of canvas elements: its local position is the pivot of a
// rectangle laid out inside the father's rectangle by anchors (fractions of
// the father's rectangle), an anchored position, a size delta and a pivot.
// Moving the local position through the plain Transform setters moves the
// anchored position with it; layout moves (change bit 64) never feed back.
// Setters ignore approximately equal values; the rectangle is recomputed only
// on changes that affect it and descendants only when its size changed.
// A father that is no rect transform lays out against a zero rectangle at its
// origin. Main thread only.
class RectTransform : public Transform
{
public:
    static constexpr int32_t kClassID = 224;

    RectTransform(int32_t label, CreationMode mode);

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void Reset() override;
    // With a sprite renderer on the game object, its sprite's size and pivot.
    void ResetFull() override;
    // Always sends "OnTransformChanged": its own handler must run.
    void OnMessageInterestFlagsChanged(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    // The rectangle relative to the pivot (computed on first use).
    Rectf GetRect();
    // The rectangle in the father's local space.
    Rectf GetRectInParentSpace();
    Vector3f GetLocalPositionFromRect();

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // Position and rectangle again, and a size change down to the descendants.
    void UpdateRect();
    // Bit 1: the local position moved; bit 2: the rectangle changed.
    int32_t RecalculateRect();
    // The handler of "OnTransformChanged".
    void OnTransformChanged(int32_t mask);

    // Re-parenting with the world pose kept saves these first and restores them after.
    void GetRectAndWorldPosition(Vector3f& worldPosition, Rectf& rect);
    void RestoreWorldRect(const Vector3f& worldPosition, const Rectf& rect);

    // Set by the animation write-back when an animated value of this transform changed; not stored.
    void SetAnimationChanged() { m_AnimationChangeFlags |= 1; }
    bool WasAnimationChanged() const { return (m_AnimationChangeFlags & 1) != 0; }
    void ClearAnimationChanged() { m_AnimationChangeFlags = 0; }

    // Driving by layout components is not tracked in this build.
    Object* GetDrivingObject() const { return nullptr; }
    void SetDrivingObject(Object*) {}
    void SetDrivenPropertyMask(int32_t) {}
    void SendReapplyDrivenProperties();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void SetLayoutValue(Vector2f& field, const Vector2f& value);
    void UpdateDescendants();

    Rectf m_CachedRect;
    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
    uint8_t m_AnimationChangeFlags = 0;
};

// What a rect transform asks of the sprite renderer on its game object when it
// is reset in full: false when the renderer has no sprite. Installed by the
// renderer subsystem; without it every sprite renderer counts as having none.
struct SpriteSize
{
    float width;
    float height;
    float pixelsToUnits;
    Vector2f boundsMin;
};
using SpriteSizeQuery = bool (*)(const Orvel::Component& spriteRenderer, SpriteSize& size);
void SetSpriteSizeQuery(SpriteSizeQuery query);

// Asks the scripts to reapply driven properties; installed by the scripting layer.
using ReapplyDrivenPropertiesHook = void (*)(RectTransform& rectTransform);
void SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook);
} // namespace UI

ORVEL_PPTR_TYPE_NAME(UI::RectTransform, "RectTransform")

// The transform when it is a rect transform (or derives from one), else null.
UI::RectTransform* DynamicCastRectTransform(Transform* transform);

// Registers Transform first when missing.
void RegisterClass_RectTransform();
// The rename of the old anchored-position field and the change handler.
void InitializeRectTransformClass();

template <typename TransferFunction> void UI::RectTransform::Transfer(TransferFunction& transfer)
{
    Transform::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", 0x200000);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", 0x200000);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", 0x200000);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", 0x200000);
    transfer.Transfer(m_Pivot, "m_Pivot", 0x200000);
}
