/*
 * A 4x4 matrix stored column by column, so the element at row r and column c is m[r + 4 * c].
 * Element and column reads go through the checked GetAt, while the arithmetic and the text form
 * index m directly. Building from position, rotation and scale is left to the engine, which fills
 * a matrix passed by address.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

namespace OrvelEngine
{
namespace
{
constexpr const char* kMatrixFormat =
    "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
    "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";

InternalCall<void(Vector3*, Quaternion*, Vector3*, Matrix4x4*)> s_TRS{
    "OrvelEngine.Matrix4x4::INTERNAL_CALL_TRS(OrvelEngine.Vector3&,OrvelEngine.Quaternion&,OrvelEngine."
    "Vector3&,"
    "OrvelEngine.Matrix4x4&)"};
} // namespace

float Matrix4x4::GetAt(int32_t index) const
{
    CheckComponentIndex(index, 16);
    return m[index];
}
void Matrix4x4::SetAt(int32_t index, float value)
{
    CheckComponentIndex(index, 16);
    m[index] = value;
}
// Row 1, column 2 is index 1 + 8 = 9. The range check applies to this combined index, not to row
// and column separately.
float Matrix4x4::GetAt(int32_t row, int32_t column) const
{
    return GetAt(row + 4 * column);
}
// Column 4 would start at index 16, so GetAt raises the index exception.
Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    return Vector4{GetAt(4 * i), GetAt(4 * i + 1), GetAt(4 * i + 2), GetAt(4 * i + 3)};
}
Matrix4x4 Matrix4x4::Identity()
{
    Matrix4x4 identity{};
    identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
    return identity;
}
// Uses just the upper-left 3x3 part: the translation in m[12] to m[14] is left out, so directions
// turn and scale but don't move.
Vector3 Matrix4x4::MultiplyDirection(Vector3 v) const
{
    return Vector3{m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
Matrix4x4 Matrix4x4::FromTRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    Matrix4x4 result{};
    s_TRS(&position, &rotation, &scale, &result);
    return result;
}
void Matrix4x4::SetTRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    *this = FromTRS(position, rotation, scale);
}
calvex::Ref<calvex::String> Matrix4x4::ToString() const
{
    // The elements are passed row by row, stepping by 4 through the column storage, so each
    // printed line is a matrix row.
    return ScriptString::Format(kMatrixFormat, {m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6],
                                                m[10], m[14], m[3], m[7], m[11], m[15]});
}
int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^
           (GetColumn(2).GetHashCode() >> 2) ^ (GetColumn(3).GetHashCode() >> 1);
}
bool Matrix4x4::Equals(calvex::MObject* other) const
{
    const Matrix4x4* b = UnboxExactly<Matrix4x4>(other);
    if (b == nullptr)
        return false;
    // Vector4::Equals takes an object, so each compared column of b is boxed first. The comparison
    // is therefore exact, with NaN equal to NaN, and matches GetHashCode, which is also built from
    // the columns.
    for (int32_t column = 0; column < 4; ++column)
        if (!GetColumn(column).Equals(calvex::Boxed<Vector4>::New(b->GetColumn(column)).Get()))
            return false;
    return true;
}
} // namespace OrvelEngine
