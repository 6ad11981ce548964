/*
 * Implements an axis-aligned box stored as a centre and half-sizes. Size, minimum and maximum are
 * computed from those two vectors on demand, and the corner setters and Encapsulate write back
 * through SetMinMax. Comparison, hashing and text are built from the same operations on Vector3.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

namespace OrvelEngine
{
namespace
{
constexpr const char* kBoundsFormat = "Center: {0}, Extents: {1}";

calvex::Ref<calvex::String> TextOf(const Vector3& v)
{
    return v.ToString();
}
} // namespace

Bounds Bounds::Make(Vector3 center, Vector3 size)
{
    // Extents are half the size: a size of 4 along an axis is stored as 2.
    return Bounds{center, Vector3::Multiply(size, 0.5f)};
}
Vector3 Bounds::get_size() const
{
    return Vector3::Multiply(m_Extents, 2.0f);
}
void Bounds::set_size(Vector3 value)
{
    m_Extents = Vector3::Multiply(value, 0.5f);
}
Vector3 Bounds::get_min() const
{
    return Vector3::Subtract(m_Center, m_Extents);
}
Vector3 Bounds::get_max() const
{
    return Vector3::Add(m_Center, m_Extents);
}
void Bounds::set_min(Vector3 value)
{
    // The opposite corner is read before SetMinMax changes anything, so it stays put. With a range
    // of 1 to 5, setting the minimum to 3 gives centre 4 and extent 1.
    SetMinMax(value, get_max());
}
void Bounds::set_max(Vector3 value)
{
    SetMinMax(get_min(), value);
}
void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents must be set first because the centre is derived from them: 1 and 5 give extent
    // 2, then centre 1 + 2 = 3. Extents are non-negative as long as min does not exceed max.
    m_Extents = Vector3::Multiply(Vector3::Subtract(max, min), 0.5f);
    m_Center = Vector3::Add(min, m_Extents);
}
void Bounds::Encapsulate(Vector3 point)
{
    SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}
void Bounds::Encapsulate(Bounds bounds)
{
    Encapsulate(Vector3::Subtract(bounds.m_Center, bounds.m_Extents));
    Encapsulate(Vector3::Add(bounds.m_Center, bounds.m_Extents));
}
calvex::Ref<calvex::String> Bounds::ToString() const
{
    return ScriptString::Format(kBoundsFormat, {TextOf(m_Center), TextOf(m_Extents)});
}
int32_t Bounds::GetHashCode() const
{
    // The shift keeps equal centre and extents hashes from cancelling to zero in the XOR.
    return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2);
}
bool Bounds::Equals(calvex::MObject* other) const
{
    const Bounds* b = UnboxExactly<Bounds>(other);
    if (b == nullptr)
        return false;
    // Vector3::Equals takes an object, so both vectors are boxed for the comparison.
    return m_Center.Equals(calvex::Boxed<Vector3>::New(b->m_Center).Get()) &&
           m_Extents.Equals(calvex::Boxed<Vector3>::New(b->m_Extents).Get());
}
bool Bounds::Equal(Bounds a, Bounds b)
{
    return Vector3::Equal(a.m_Center, b.m_Center) && Vector3::Equal(a.m_Extents, b.m_Extents);
}
bool Bounds::NotEqual(Bounds a, Bounds b)
{
    return !Equal(a, b);
}
} // namespace OrvelEngine
