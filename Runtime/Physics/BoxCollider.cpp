/*
 * Turns a stored size and centre into a box shape of the physics kit and keeps the two in step.
 * Size and scale go into the shape's half extents through ComputeHalfExtents, while the centre
 * affects only the pose from GetColliderWorldPose. The setters store first and touch the shape
 * only if there is one; Create later builds it from the stored values.
 */
#include "Runtime/Physics/BoxCollider.h"

#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Culling/RendererLocalBounds.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A stored vector that is not finite takes its default, with a warning naming the collider.
void KeepFinite(const Object& owner, Vector3f& value, const Vector3f& fallback, const char* field)
{
    if (IsFinite(value))
        return;
    LogString(FormatToTempString("%s: the stored %s of the box collider is not finite; its default is used",
                                 owner.GetName(), field)
                  .c_str(),
              0, "", 0, kLogModeWarning, owner.GetInstanceID(), 0, nullptr);
    value = fallback;
}
} // namespace

template <typename TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Collider::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (!transfer.IsStoredVersionCurrent())
        {
            // Data of another stored version holds half sizes under m_Extents: extents of (1, 2,
            // 3) become a size of (2, 4, 6). The local starts from the current size, so extents
            // left unchanged by the transfer give that size back.
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents");
            m_Size = extents * 2.0f;
        }
        else
            transfer.Transfer(m_Size, "m_Size", 2048);
    }
    else
        transfer.Transfer(m_Size, "m_Size", 2048);
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // This runs after both vectors are read and before a shape is computed from them, so a NaN
        // or infinity in the data does not reach the kit's geometry.
        KeepFinite(*this, m_Size, Vector3f(1, 1, 1), "size");
        KeepFinite(*this, m_Center, Vector3f(0, 0, 0), "centre");
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

Vector3f BoxCollider::ComputeHalfExtents(const Vector3f& factor) const
{
    // A mirrored axis still gives a positive extent: size 2 at scale -3 and factor 1 gives |2 x -3
    // x 1 x 0.5| = 3. A zero size or scale ends at the minimum instead of 0.
    const Vector3f scale = GetTransformRef().GetWorldScaleLossy();
    const auto half = [](float size, float s, float f)
    { return std::max(std::fabs(size * s * f * 0.5f), kMinimumHalfExtent); };
    return Vector3f(half(m_Size.x, scale.x, factor.x), half(m_Size.y, scale.y, factor.y),
                    half(m_Size.z, scale.z, factor.z));
}

// Needs an existing m_Shape; the setters and AfterLoad test for one first. The geometry is read,
// changed and written back, so its other fields keep their values.
void BoxCollider::ApplyHalfExtents()
{
    pkit::Geometry geometry = m_Shape->getGeometry();
    const Vector3f half = ComputeHalfExtents(Vector3f(1, 1, 1));
    geometry.halfExtents = pkit::Vec3{half.x, half.y, half.z};
    m_Shape->setGeometry(geometry);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    if (m_Shape != nullptr)
        ApplyHalfExtents();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // Moving the centre leaves the extents alone, so this goes through the transform-change path
    // and not through ApplyHalfExtents.
    if (m_Shape != nullptr)
        TransformChanged(0x80000003u);
}

void BoxCollider::AfterLoad(int32_t mode)
{
    if (m_Shape != nullptr)
    {
        ApplyHalfExtents();
        UpdateStaticActorPose();
    }
    Collider::AfterLoad(mode);
}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

void BoxCollider::ResetFull()
{
    Collider::ResetFull();
    Vector3f center, extent;
    if (IsAttached() && GetRendererLocalBounds(*GetGameObject(), center, extent))
    {
        // The bounds give half sizes, hence the doubling. Both setters skip equal values, so a box
        // that already fits is not sent to the shape again.
        SetSize(extent * 2.0f);
        SetCenter(center);
        return;
    }
    SetSize(Vector3f(1, 1, 1));
    SetCenter(Vector3f(0, 0, 0));
}

void BoxCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    pkit::Geometry geometry;
    const Vector3f half = ComputeHalfExtents(Vector3f(1, 1, 1));
    geometry.halfExtents = pkit::Vec3{half.x, half.y, half.z};
    CreateWithGeometry(geometry, ignore);
}

void BoxCollider::ScaleChanged()
{
    ApplyHalfExtents();
}

void BoxCollider::GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

void RegisterClass_BoxCollider()
{
    // The base class has to be registered before a class that names it as its parent; the test
    // keeps it from being registered twice.
    if (Object::ClassIDToClassInfo(Collider::kClassID) == nullptr)
        RegisterClass_Collider();
    Object::RegisterClass(BoxCollider::kClassID, Collider::kClassID, "BoxCollider", sizeof(BoxCollider),
                          &ProduceObject<BoxCollider>, false);
}
