#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cmath>
#include <cstdint>

class GradientNEW;
struct RectOffset;
struct GUIStyle;
template <typename T> class AnimationCurveTpl;

// The managed engine value types script fields may hold, in the engine API
// assembly: plain structs laid out like their native forms (Vector2 ...
// LayerMask), and the classes that wrap a native record they own (the
// record is made by the parameterless constructor and freed with the object).
namespace OrvelEngine
{
struct Vector3;

// The value types' members are computed by the engine API assembly in single
// precision, sums left to right. Equal/NotEqual use a squared-distance
// tolerance; Equals compares exactly (NaN equal to NaN) against a boxed value.
struct Vector2
{
    float x, y;

    float GetAt(int32_t index) const;
    void SetAt(int32_t index, float value);
    void NormalizeInPlace();
    Vector2 Normalized() const;
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;
    float Length() const;
    float SqrLength() const;
    float GetSqrLength() const;

    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 Scale(Vector2 a, Vector2 b);
    static float Dot(Vector2 a, Vector2 b);
    static float SqrLengthOf(Vector2 a);
    static Vector2 Zero();
    static Vector2 One();
    static Vector2 AxisX();
    static Vector2 AxisY();
    static Vector2 Add(Vector2 a, Vector2 b);
    static Vector2 Subtract(Vector2 a, Vector2 b);
    static Vector2 Negate(Vector2 a);
    static Vector2 Multiply(Vector2 v, float s);
    static Vector2 MultiplyScalarFirst(float s, Vector2 v);
    static Vector2 Divide(Vector2 v, float s);
    static bool Equal(Vector2 a, Vector2 b);
    static bool NotEqual(Vector2 a, Vector2 b);
    static Vector2 FromVector3(Vector3 v);
    static Vector3 ToVector3(Vector2 v);
};
struct Vector3
{
    float x, y, z;

    float GetAt(int32_t index) const;
    void SetAt(int32_t index, float value);
    void ScaleInPlace(Vector3 s);
    void NormalizeInPlace();
    Vector3 Normalized() const;
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;
    float Length() const;
    float SqrLength() const;

    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 Scale(Vector3 a, Vector3 b);
    static Vector3 Cross(Vector3 a, Vector3 b);
    static Vector3 NormalizedOf(Vector3 v);
    static float Dot(Vector3 a, Vector3 b);
    static float Angle(Vector3 from, Vector3 to);
    static float Distance(Vector3 a, Vector3 b);
    static float LengthOf(Vector3 v);
    static float SqrLengthOf(Vector3 v);
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    static Vector3 Zero();
    static Vector3 One();
    static Vector3 AxisX();
    static Vector3 AxisY();
    static Vector3 AxisZ();
    static Vector3 NegAxisX();
    static Vector3 NegAxisY();
    static Vector3 NegAxisZ();
    static Vector3 Add(Vector3 a, Vector3 b);
    static Vector3 Subtract(Vector3 a, Vector3 b);
    static Vector3 Negate(Vector3 a);
    static Vector3 Multiply(Vector3 v, float s);
    static Vector3 Divide(Vector3 v, float s);
    static bool Equal(Vector3 a, Vector3 b);
    static bool NotEqual(Vector3 a, Vector3 b);
};
struct Vector4
{
    float x, y, z, w;

    float GetAt(int32_t index) const;
    void SetAt(int32_t index, float value);
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;
    float SqrLength() const;

    static Vector4 Lerp(Vector4 a, Vector4 b, float t);
    static float Dot(Vector4 a, Vector4 b);
    static float SqrLengthOf(Vector4 v);
    static Vector4 Zero();
    static Vector4 Subtract(Vector4 a, Vector4 b);
    static Vector4 Multiply(Vector4 v, float s);
    static Vector4 Divide(Vector4 v, float s);
    static bool Equal(Vector4 a, Vector4 b);
    static bool NotEqual(Vector4 a, Vector4 b);
    static Vector4 FromVector2(Vector2 v);
};
// Edges derived, never stored: xMax = x + width. Width and height may be negative.
struct Rect
{
    float x, y, width, height;

    float get_x() const { return x; }
    void set_x(float value) { x = value; }
    float get_y() const { return y; }
    void set_y(float value) { y = value; }
    float get_width() const { return width; }
    void set_width(float value) { width = value; }
    float get_height() const { return height; }
    void set_height(float value) { height = value; }
    Vector2 get_position() const;
    Vector2 get_min() const;
    Vector2 get_max() const;
    Vector2 get_size() const;
    Vector2 get_center() const;
    float get_xMin() const { return x; }
    float get_yMin() const { return y; }
    float get_xMax() const { return x + width; }
    float get_yMax() const { return y + height; }
    // The min setters keep the far edge; the max setters keep the near one.
    void set_xMin(float value);
    void set_yMin(float value);
    void set_xMax(float value);
    void set_yMax(float value);
    // Half-open: the far edges are outside.
    bool Contains(Vector2 point) const;
    bool Contains(Vector3 point) const;
    // Strict: touching rectangles do not overlap.
    bool Overlaps(Rect other) const;
    bool Overlaps(Rect other, bool allowInverse) const;
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;

    static Rect MakePositive(Rect r);
    // Exact, no tolerance.
    static bool AreEqual(Rect a, Rect b);
    static bool NotEqual(Rect a, Rect b);
};
// Nothing keeps a quaternion at unit length. Euler angles rotate about z,
// then x, then y.
struct Quaternion
{
    float x, y, z, w;

    static Quaternion Identity();
    static float Dot(Quaternion a, Quaternion b);
    // The Hamilton product a·b: b rotates first.
    static Quaternion Multiply(const Quaternion& a, const Quaternion& b);
    static Vector3 RotateVector(Quaternion q, Vector3 v);
    // Dot at most 0.999999: q and -q are unequal.
    static bool NotEqual(Quaternion a, Quaternion b);
    // Up is +y; a zero forward logs and gives the identity.
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // (-x, -y, -z, w): the inverse of unit quaternions only.
    static Quaternion Inverse(Quaternion q);
    Vector3 GetEulerDegrees() const;
    static Quaternion FromEulerDegrees(Vector3 euler);
    static Quaternion FromEulerDegrees(float x, float y, float z);
    static Vector3 ToEulerRadians(Quaternion q);
    static Quaternion FromEulerRadians(Vector3 euler);
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;
};
// Column by column: element (row r, column c) at index r + 4c.
struct Matrix4x4
{
    float m[16];

    float GetAt(int32_t index) const;
    void SetAt(int32_t index, float value);
    float GetAt(int32_t row, int32_t column) const;
    Vector4 GetColumn(int32_t index) const;
    static Matrix4x4 Identity();
    static Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b);
    // Column 3 is the translation; the bottom row is ignored (no division by w).
    Vector3 MultiplyPointAffine(Vector3 p) const;
    Vector3 MultiplyDirection(Vector3 v) const;
    static Matrix4x4 FromTRS(Vector3 position, Quaternion rotation, Vector3 scale);
    void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale);
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;
};
// A box by its centre and half-size; corners derived.
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    // extents = size·0.5
    static Bounds Make(Vector3 center, Vector3 size);
    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const;
    void set_size(Vector3 value);
    Vector3 get_min() const;
    Vector3 get_max() const;
    void set_min(Vector3 value);
    void set_max(Vector3 value);
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    void Encapsulate(Bounds bounds);
    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;

    // The vectors' tolerance on centre and extents.
    static bool Equal(Bounds a, Bounds b);
    static bool NotEqual(Bounds a, Bounds b);
};
// A half-line; the constructor normalises the direction (zero below length 1e-5).
struct Ray
{
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(Vector3 origin, Vector3 direction);
    Vector3 get_origin() const { return origin; }
    Vector3 get_direction() const { return direction; }
    Vector3 GetPoint(float distance) const;
    calvex::Ref<calvex::String> ToString() const;
};
// The points p with Dot(normal, p) + distance = 0; constructors normalise the normal.
struct Plane
{
    Vector3 normal;
    float distance;

    Plane() = default;
    Plane(Vector3 normal, Vector3 point);
    Plane(Vector3 normal, float distance);
    Plane(Vector3 a, Vector3 b, Vector3 c);
    Vector3 get_normal() const { return normal; }
    float get_distance() const { return distance; }
    // Whether the ray enters ahead of its origin; enter is its distance (0
    // for a parallel ray, negative for a plane behind the origin).
    bool Raycast(Ray ray, float& enter) const;
};
// Channels are never clamped, except by Color32.FromColor.
struct Color
{
    float r, g, b, a;

    calvex::Ref<calvex::String> ToString() const;
    int32_t GetHashCode() const;
    bool Equals(calvex::MObject* other) const;

    static Color Lerp(Color a, Color b, float t);
    static Color MultiplyChannels(Color a, Color b);
    static Color Multiply(Color c, float s);
    static bool Equal(Color a, Color b);
    // The negation of Equal: true when a channel is NaN.
    static bool NotEqual(Color a, Color b);
    static Vector4 ToVector4(Color c);
    static Color Red();
    static Color Green();
    static Color Blue();
    static Color White();
    static Color Black();
    static Color Yellow();
    static Color Cyan();
    static Color Magenta();
    static Color Grey();
    static Color Clear();
};
// One little-endian word as the engine stores it ("rgba"), r the low byte.
struct Color32
{
    uint8_t r, g, b, a;

    calvex::Ref<calvex::String> ToString() const;
    // Per channel: below 0 gives 0, above 1 gives 255, else channel·255 truncated (NaN gives 0).
    static Color32 FromColor(Color c);
    static Color ToColor(Color32 c);
};
// A 128-bit hash: four 32-bit words in this order, which the engine reads
// as two 64-bit halves. Its text is the 16 bytes of the words in memory
// order (each word little-endian) as 32 lowercase hexadecimal digits.
struct Hash128
{
    uint32_t m_u32_0, m_u32_1, m_u32_2, m_u32_3;

    void Ctor(uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3);
    calvex::Ref<calvex::String> ToString() const;
};
// Bit n set for layer n ("m_Bits" where the engine stores it).
struct LayerMask
{
    int32_t m_Mask;

    static int32_t ToInt(LayerMask mask);
    static LayerMask FromInt(int32_t value);
    // The layer registered under exactly this name, or -1.
    static int32_t NameToLayer(calvex::Ref<calvex::String> name);
};

// The field transfer reads these as the engine's own vectors, colours,
// rectangles and boxes: the sizes are part of that contract.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(sizeof(Rect) == 16 && sizeof(Bounds) == 24 && sizeof(Quaternion) == 16);
static_assert(sizeof(Matrix4x4) == 64 && sizeof(Color) == 16 && sizeof(Color32) == 4);
static_assert(sizeof(LayerMask) == 4 && sizeof(Ray) == 24 && sizeof(Plane) == 16);

// The per-element math scripts run in bulk, inline so that loops over it
// compile as the engine's own vector code does.

// Vectors of length at most this normalise to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// t below 0 gives 0, above 1 gives 1, anything else (NaN included) stays.
inline float ClampInterpolation(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

inline Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = ClampInterpolation(t);
    return Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline Vector3 Vector3::Cross(Vector3 a, Vector3 b)
{
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3 Vector3::NormalizedOf(Vector3 v)
{
    const float length = LengthOf(v);
    if (length > kNormalizeEpsilon)
        return Vector3{v.x / length, v.y / length, v.z / length};
    return Vector3{0.0f, 0.0f, 0.0f};
}
inline float Vector3::Dot(Vector3 a, Vector3 b)
{
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}
inline float Vector3::LengthOf(Vector3 v)
{
    return std::sqrt(SqrLengthOf(v));
}
inline float Vector3::SqrLengthOf(Vector3 v)
{
    return (v.x * v.x + v.y * v.y) + v.z * v.z;
}
inline Vector3 Vector3::Normalized() const
{
    return NormalizedOf(*this);
}
namespace ValueLanes
{
typedef float Lanes __attribute__((vector_size(16)));
} // namespace ValueLanes

// In four lanes, each lane summed in the order of its scalar formula (x =
// ((a.w·b.x + a.x·b.w) + a.y·b.z) − a.z·b.y; w = ((a.w·b.w − a.x·b.x) −
// a.y·b.y) − a.z·b.z), so the result is bit for bit the scalar one.
inline Quaternion Quaternion::Multiply(const Quaternion& a, const Quaternion& b)
{
    using ValueLanes::Lanes;
    const Lanes va = __builtin_bit_cast(Lanes, a), vb = __builtin_bit_cast(Lanes, b);
    const Lanes negateW = {1.0f, 1.0f, 1.0f, -1.0f};
    const Lanes t0 = __builtin_shufflevector(va, va, 3, 3, 3, 3) * vb;
    const Lanes t1 =
        __builtin_shufflevector(va, va, 0, 1, 2, 0) * __builtin_shufflevector(vb, vb, 3, 3, 3, 0);
    const Lanes t2 =
        __builtin_shufflevector(va, va, 1, 2, 0, 1) * __builtin_shufflevector(vb, vb, 2, 0, 1, 1);
    const Lanes t3 =
        __builtin_shufflevector(va, va, 2, 0, 1, 2) * __builtin_shufflevector(vb, vb, 1, 2, 0, 2);
    return __builtin_bit_cast(Quaternion, ((t0 + t1 * negateW) + t2 * negateW) - t3);
}
// The columns of the rotation matrix built and applied in lanes, each lane
// computed as its scalar formula is: x' = ((1 − (yy + zz))·v.x + (xy −
// wz)·v.y) + (xz + wy)·v.z with x2 = 2·q.x, xx = q.x·x2, xy = q.x·y2, wz =
// q.w·z2 and so on.
inline Vector3 Quaternion::RotateVector(Quaternion q, Vector3 v)
{
    using ValueLanes::Lanes;
    const Lanes vq = __builtin_bit_cast(Lanes, q);
    const Lanes q2 = vq * 2.0f;
    const Lanes one = {1.0f, 1.0f, 1.0f, 1.0f};
    // Column 0: (1 − (yy + zz), xy + wz, xz − wy).
    const Lanes p1 =
        __builtin_shufflevector(vq, vq, 1, 0, 0, 3) * __builtin_shufflevector(q2, q2, 1, 1, 2, 3);
    const Lanes p2 =
        __builtin_shufflevector(vq, vq, 2, 3, 3, 3) * __builtin_shufflevector(q2, q2, 2, 2, 1, 3);
    const Lanes s0 = p1 + p2 * Lanes{1.0f, 1.0f, -1.0f, 1.0f};
    const Lanes c0 = __builtin_shufflevector(one - s0, s0, 0, 5, 6, 7);
    // Column 1: (xy − wz, 1 − (xx + zz), yz + wx).
    const Lanes p3 =
        __builtin_shufflevector(vq, vq, 0, 0, 1, 3) * __builtin_shufflevector(q2, q2, 1, 0, 2, 3);
    const Lanes p4 =
        __builtin_shufflevector(vq, vq, 3, 2, 3, 3) * __builtin_shufflevector(q2, q2, 2, 2, 0, 3);
    const Lanes s1 = p3 + p4 * Lanes{-1.0f, 1.0f, 1.0f, 1.0f};
    const Lanes c1 = __builtin_shufflevector(s1, one - s1, 0, 5, 2, 7);
    // Column 2: (xz + wy, yz − wx, 1 − (xx + yy)).
    const Lanes p5 =
        __builtin_shufflevector(vq, vq, 0, 1, 0, 3) * __builtin_shufflevector(q2, q2, 2, 2, 0, 3);
    const Lanes p6 =
        __builtin_shufflevector(vq, vq, 3, 3, 1, 3) * __builtin_shufflevector(q2, q2, 1, 0, 1, 3);
    const Lanes s2 = p5 + p6 * Lanes{1.0f, -1.0f, 1.0f, 1.0f};
    const Lanes c2 = __builtin_shufflevector(s2, one - s2, 0, 1, 6, 7);
    const Lanes r = (c0 * v.x + c1 * v.y) + c2 * v.z;
    return Vector3{r[0], r[1], r[2]};
}
inline Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 product;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            product.m[row + 4 * column] = a.m[row] * b.m[4 * column] + a.m[row + 4] * b.m[1 + 4 * column] +
                                          a.m[row + 8] * b.m[2 + 4 * column] +
                                          a.m[row + 12] * b.m[3 + 4 * column];
    return product;
}
inline Vector3 Matrix4x4::MultiplyPointAffine(Vector3 p) const
{
    return Vector3{(m[0] * p.x + m[4] * p.y + m[8] * p.z) + m[12],
                   (m[1] * p.x + m[5] * p.y + m[9] * p.z) + m[13],
                   (m[2] * p.x + m[6] * p.y + m[10] * p.z) + m[14]};
}

// A managed object whose first field points at the native record it owns.
template <class Record> class NativeRecordWrapper : public calvex::MObject
{
public:
    explicit NativeRecordWrapper(calvex::NoInit tag) noexcept : MObject(tag) {}
    ~NativeRecordWrapper() override;

    Record* m_Ptr;
};

// One key of a curve: the engine's own 16-byte key. It stores no tangent kind.
struct Keyframe
{
    float time, value, inSlope, outSlope;

    float get_time() const { return time; }
    void set_time(float v) { time = v; }
    float get_value() const { return value; }
    void set_value(float v) { value = v; }
    float get_inSlope() const { return inSlope; }
    void set_inSlope(float v) { inSlope = v; }
    float get_outSlope() const { return outSlope; }
    void set_outSlope(float v) { outSlope = v; }
    int32_t get_tangentKind() const { return 0; }
    void set_tangentKind(int32_t) {}
};
static_assert(sizeof(Keyframe) == 16);

// The wrappers below make their record through the internal call Init and
// free it through Cleanup, which leaves the field zero: calls after it raise
// NullReferenceException "GetRef", a second Cleanup does nothing.

// A float curve: keys sorted by time (keys with a NaN or infinite time or
// value dropped), the first key's value before it and the last key's after.
class AnimationCurve : public NativeRecordWrapper<AnimationCurveTpl<float>>
{
public:
    using Super = calvex::MObject;
    explicit AnimationCurve(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<AnimationCurve>& r);
    void Ctor();
    void Ctor(calvex::Ref<calvex::Array<Keyframe>> keys);
    // 0 without keys.
    float Evaluate(float time);
    void Init(calvex::Ref<calvex::Array<Keyframe>> keys);
    void Cleanup();
};

// A colour gradient, white and opaque from 0 to 1 when made.
class Gradient : public NativeRecordWrapper<GradientNEW>
{
public:
    using Super = calvex::MObject;
    explicit Gradient(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<Gradient>& r);
    void Ctor();
    void Init();
    void Cleanup();
};

// Four integer offsets (left, right, top, bottom). A handle made over a
// source object (a GUI style) reads the source's record and never frees it.
class RectOffset : public NativeRecordWrapper<::RectOffset>
{
public:
    using Super = calvex::MObject;
    explicit RectOffset(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    ~RectOffset() override;
    static void Reflect(calvex::ClassBuilder<RectOffset>& r);
    void Ctor();
    void Ctor(calvex::Ref<calvex::MObject> sourceStyle, ::RectOffset* source);
    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right and top + bottom, wrapping.
    int32_t get_horizontal();
    int32_t get_vertical();
    void Init();
    void Cleanup();
    calvex::Ref<calvex::String> ToString();

    calvex::Ref<calvex::MObject> m_SourceStyle;
    // Set for a handle over a source's record. The cycle collector clears m_SourceStyle before the
    // destructor runs, so the destructor cannot tell a borrowed record from that field alone.
    bool m_BorrowsRecord;
};

// The record a wrapper owns; null for a null wrapper.
template <class Record> Record* NativeRecordOf(calvex::MObject* wrapper)
{
    return wrapper == nullptr ? nullptr : static_cast<NativeRecordWrapper<Record>*>(wrapper)->m_Ptr;
}
} // namespace OrvelEngine

// Registers the structs, the three wrappers, GUIStyle (declared with the engine API's classes) and the
// ISerializationCallbackReceiver interface with the engine API assembly.
void RegisterEngineValueTypes(calvex::AssemblyBuilder& assembly);

// The serialization callback interface of the engine API.
namespace OrvelEngine
{
class ISerializationCallbackReceiver
{
public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
    static void Reflect(calvex::ClassBuilder<ISerializationCallbackReceiver>& r);

protected:
    ~ISerializationCallbackReceiver() = default;
};
} // namespace OrvelEngine
