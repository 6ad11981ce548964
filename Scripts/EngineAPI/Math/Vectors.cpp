// The two-, three- and four-component vectors of the engine API.
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

#include <cmath>

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
namespace
{
constexpr const char* kVector2Format = "({0:F1}, {1:F1})";
constexpr const char* kVector3Format = "({0:F1}, {1:F1}, {2:F1})";
} // namespace

float Vector2::GetAt(int32_t index) const
{
    // The check has to come first, as the choice below would take any index other than 0 for y.
    CheckComponentIndex(index, 2);
    return index == 0 ? x : y;
}
void Vector2::SetAt(int32_t index, float value)
{
    CheckComponentIndex(index, 2);
    (index == 0 ? x : y) = value;
}
void Vector2::NormalizeInPlace()
{
    const float length = Length();
    // A length at or below the threshold gives the zero vector instead of a division by almost
    // nothing. A NaN length fails the test too and also gives zero. (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    if (length > kNormalizeEpsilon)
        x = x / length, y = y / length;
    else
        x = 0.0f, y = 0.0f;
}
Vector2 Vector2::Normalized() const
{
    // Works on a copy, so this vector stays as it was.
    Vector2 copy = *this;
    copy.NormalizeInPlace();
    return copy;
}
Ref<String> Vector2::ToString() const
{
    return ScriptString::Format(kVector2Format, {x, y});
}
int32_t Vector2::GetHashCode() const
{
    // The shift keeps the hash from being symmetric, so (1, 2) and (2, 1) don't collide as they
    // would with a plain exclusive or.
    return FloatHash(x) ^ (FloatHash(y) << 2);
}
// Exact comparison, in line with GetHashCode. The tolerant Equal can hold for vectors whose hashes
// differ, so it can't stand in here.
bool Vector2::Equals(MObject* other) const
{
    const Vector2* v = UnboxExactly<Vector2>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y);
}
float Vector2::Length() const
{
    return std::sqrt(x * x + y * y);
}
float Vector2::SqrLength() const
{
    return x * x + y * y;
}
float Vector2::GetSqrLength() const
{
    return SqrLength();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t)
{
    // t is replaced before either component uses it, so both move by the same fraction.
    t = ClampInterpolation(t);
    return Vector2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
Vector2 Vector2::Scale(Vector2 a, Vector2 b)
{
    return Vector2{a.x * b.x, a.y * b.y};
}
float Vector2::Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}
float Vector2::SqrLengthOf(Vector2 a)
{
    return a.x * a.x + a.y * a.y;
}
Vector2 Vector2::Zero()
{
    return Vector2{0.0f, 0.0f};
}
Vector2 Vector2::One()
{
    return Vector2{1.0f, 1.0f};
}
Vector2 Vector2::AxisX()
{
    return Vector2{1.0f, 0.0f};
}
Vector2 Vector2::AxisY()
{
    return Vector2{0.0f, 1.0f};
}
Vector2 Vector2::Add(Vector2 a, Vector2 b)
{
    return Vector2{a.x + b.x, a.y + b.y};
}
Vector2 Vector2::Subtract(Vector2 a, Vector2 b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}
Vector2 Vector2::Negate(Vector2 a)
{
    return Vector2{-a.x, -a.y};
}
Vector2 Vector2::Multiply(Vector2 v, float s)
{
    return Vector2{v.x * s, v.y * s};
}
Vector2 Vector2::MultiplyScalarFirst(float s, Vector2 v)
{
    return Vector2{s * v.x, s * v.y};
}
// The divisor isn't checked: by the float rules zero gives infinities, or NaN for a zero
// component.
Vector2 Vector2::Divide(Vector2 v, float s)
{
    return Vector2{v.x / s, v.y / s};
}
// Compares squared distances, which saves the root. Components 0.000005 apart on one axis give
// 2.5e-11 and count as equal. The relation isn't transitive: 0 equals 0.000008 and that equals
// 0.000016, but 0 doesn't equal 0.000016.
bool Vector2::Equal(Vector2 a, Vector2 b)
{
    return SqrLengthOf(Subtract(a, b)) < kVectorEqualTolerance;
}
// With a NaN in the difference both this and Equal are false, so neither can be written as the
// negation of the other.
bool Vector2::NotEqual(Vector2 a, Vector2 b)
{
    return SqrLengthOf(Subtract(a, b)) >= kVectorEqualTolerance;
}
Vector2 Vector2::FromVector3(Vector3 v)
{
    return Vector2{v.x, v.y};
}
Vector3 Vector2::ToVector3(Vector2 v)
{
    return Vector3{v.x, v.y, 0.0f};
}

float Vector3::GetAt(int32_t index) const
{
    CheckComponentIndex(index, 3);
    return index == 0 ? x : (index == 1 ? y : z);
}
void Vector3::SetAt(int32_t index, float value)
{
    CheckComponentIndex(index, 3);
    (index == 0 ? x : (index == 1 ? y : z)) = value;
}
void Vector3::ScaleInPlace(Vector3 s)
{
    x = x * s.x, y = y * s.y, z = z * s.z;
}
// Shares NormalizedOf with the callers that want a new vector, so both give the same result.
void Vector3::NormalizeInPlace()
{
    *this = NormalizedOf(*this);
}
Ref<String> Vector3::ToString() const
{
    return ScriptString::Format(kVector3Format, {x, y, z});
}
int32_t Vector3::GetHashCode() const
{
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2);
}
bool Vector3::Equals(MObject* other) const
{
    // A null argument or a boxed value of another type, a Vector2 for example, gives null here and
    // so false.
    const Vector3* v = UnboxExactly<Vector3>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z);
}
float Vector3::Length() const
{
    return LengthOf(*this);
}
float Vector3::SqrLength() const
{
    return SqrLengthOf(*this);
}
Vector3 Vector3::Scale(Vector3 a, Vector3 b)
{
    return Vector3{a.x * b.x, a.y * b.y, a.z * b.z};
}
float Vector3::Angle(Vector3 from, Vector3 to)
{
    // For unit vectors the dot product is the cosine of the angle. (1, 0, 0) and (0, 1, 0) give 0,
    // whose arc cosine of about 1.5708 times 57.29578 is 90 degrees. The result has no sign and
    // lies between 0 and 180.
    float d = Dot(NormalizedOf(from), NormalizedOf(to));
    // Rounding can push the product of two parallel unit vectors slightly past 1, where acos would
    // return NaN.
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    return std::acos(d) * 57.29578f;
}
float Vector3::Distance(Vector3 a, Vector3 b)
{
    return LengthOf(Subtract(a, b));
}
// Works on each component separately, so the result may be neither argument: (1, 5, 2) and (3, 4,
// 2) give (1, 4, 2). Where a comparison involves NaN, b's component is taken.
Vector3 Vector3::Min(Vector3 a, Vector3 b)
{
    return Vector3{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b)
{
    return Vector3{a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
Vector3 Vector3::Zero()
{
    return Vector3{0.0f, 0.0f, 0.0f};
}
Vector3 Vector3::One()
{
    return Vector3{1.0f, 1.0f, 1.0f};
}
Vector3 Vector3::AxisX()
{
    return Vector3{1.0f, 0.0f, 0.0f};
}
Vector3 Vector3::AxisY()
{
    return Vector3{0.0f, 1.0f, 0.0f};
}
Vector3 Vector3::AxisZ()
{
    return Vector3{0.0f, 0.0f, 1.0f};
}
Vector3 Vector3::NegAxisX()
{
    return Vector3{-1.0f, 0.0f, 0.0f};
}
Vector3 Vector3::NegAxisY()
{
    return Vector3{0.0f, -1.0f, 0.0f};
}
Vector3 Vector3::NegAxisZ()
{
    return Vector3{0.0f, 0.0f, -1.0f};
}
Vector3 Vector3::Add(Vector3 a, Vector3 b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Vector3::Subtract(Vector3 a, Vector3 b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Vector3::Negate(Vector3 a)
{
    return Vector3{-a.x, -a.y, -a.z};
}
Vector3 Vector3::Multiply(Vector3 v, float s)
{
    return Vector3{v.x * s, v.y * s, v.z * s};
}
Vector3 Vector3::Divide(Vector3 v, float s)
{
    return Vector3{v.x / s, v.y / s, v.z / s};
}
// The squared differences of the three axes add up, so 0.000006 on each gives about 1.08e-10 and
// counts as different, though two such axes alone would pass.
bool Vector3::Equal(Vector3 a, Vector3 b)
{
    return SqrLengthOf(Subtract(a, b)) < kVectorEqualTolerance;
}
bool Vector3::NotEqual(Vector3 a, Vector3 b)
{
    return SqrLengthOf(Subtract(a, b)) >= kVectorEqualTolerance;
}

float Vector4::GetAt(int32_t index) const
{
    CheckComponentIndex(index, 4);
    // The last branch stands for index 3, which holds just because the check has ruled out the
    // rest.
    return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
}
void Vector4::SetAt(int32_t index, float value)
{
    CheckComponentIndex(index, 4);
    (index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w))) = value;
}
Ref<String> Vector4::ToString() const
{
    return ScriptString::Format(kFourComponentFormat, {x, y, z, w});
}
int32_t Vector4::GetHashCode() const
{
    // Matrix4x4::GetHashCode combines this hash over its columns, so a change here changes matrix
    // hashes as well.
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}
// Matrix4x4::Equals calls this for its columns, so a tolerance added here would loosen matrix
// equality too.
bool Vector4::Equals(MObject* other) const
{
    const Vector4* v = UnboxExactly<Vector4>(other);
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z) &&
           FloatEquals(w, v->w);
}
float Vector4::SqrLength() const
{
    return SqrLengthOf(*this);
}
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t)
{
    t = ClampInterpolation(t);
    return Vector4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                   a.w + (b.w - a.w) * t};
}
float Vector4::Dot(Vector4 a, Vector4 b)
{
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}
// w counts like the other components, so for a point stored with w = 1 it adds 1 to the squared
// length.
float Vector4::SqrLengthOf(Vector4 v)
{
    return Dot(v, v);
}
Vector4 Vector4::Zero()
{
    return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
Vector4 Vector4::Subtract(Vector4 a, Vector4 b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
Vector4 Vector4::Multiply(Vector4 v, float s)
{
    return Vector4{v.x * s, v.y * s, v.z * s, v.w * s};
}
Vector4 Vector4::Divide(Vector4 v, float s)
{
    return Vector4{v.x / s, v.y / s, v.z / s, v.w / s};
}
// w takes part in the distance, so vectors that agree in x, y and z can still be unequal.
bool Vector4::Equal(Vector4 a, Vector4 b)
{
    return SqrLengthOf(Subtract(a, b)) < kVectorEqualTolerance;
}
bool Vector4::NotEqual(Vector4 a, Vector4 b)
{
    return SqrLengthOf(Subtract(a, b)) >= kVectorEqualTolerance;
}
Vector4 Vector4::FromVector2(Vector2 v)
{
    return Vector4{v.x, v.y, 0.0f, 0.0f};
}
} // namespace OrvelEngine
