// The engine API's value types and record wrappers as the assembly registers
// them: fields under the names the engine stores, constructors, and the
// members the engine calls by name.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

using calvex::ClassBuilder;

namespace OrvelEngine
{
void ISerializationCallbackReceiver::Reflect(ClassBuilder<ISerializationCallbackReceiver>& r)
{
    // The flags declare both callbacks without a body, leaving each class that implements the
    // interface to supply them.
    constexpr uint16_t kAbstract = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    r.Method("OnBeforeSerialize", &ISerializationCallbackReceiver::OnBeforeSerialize, kAbstract);
    r.Method("OnAfterDeserialize", &ISerializationCallbackReceiver::OnAfterDeserialize, kAbstract);
}
} // namespace OrvelEngine

namespace
{
namespace E = OrvelEngine;
constexpr const char* kEngine = "OrvelEngine";
// Shared by the value types whose fields are registered as public. Hash128 uses private access
// instead.
constexpr uint16_t kPublicField = calvex::FA::Public;
// Attributes given to the four wrapper classes registered at the end; the structs are registered
// without such an argument.
constexpr uint32_t kSerializableClass = calvex::TA::Public | calvex::TA::Serializable;

// In this function and those below, the string is the name a lookup sees and the member pointer
// supplies the storage. Renaming the C++ member is harmless, but changing the string breaks
// whoever asks for the old name.
void ReflectVector2(ClassBuilder<E::Vector2>& r)
{
    r.Field("x", &E::Vector2::x, kPublicField);
    r.Field("y", &E::Vector2::y, kPublicField);
}
void ReflectVector3(ClassBuilder<E::Vector3>& r)
{
    r.Field("x", &E::Vector3::x, kPublicField);
    r.Field("y", &E::Vector3::y, kPublicField);
    r.Field("z", &E::Vector3::z, kPublicField);
}
void ReflectVector4(ClassBuilder<E::Vector4>& r)
{
    r.Field("x", &E::Vector4::x, kPublicField);
    r.Field("y", &E::Vector4::y, kPublicField);
    r.Field("z", &E::Vector4::z, kPublicField);
    r.Field("w", &E::Vector4::w, kPublicField);
}
// The registered names differ from the C++ ones: x and y appear as m_XMin and m_YMin. The other
// two are sizes, not far edges, so a rectangle from 10 to 30 across has m_XMin 10 and m_Width 20.
void ReflectRect(ClassBuilder<E::Rect>& r)
{
    r.Field("m_XMin", &E::Rect::x, kPublicField);
    r.Field("m_YMin", &E::Rect::y, kPublicField);
    r.Field("m_Width", &E::Rect::width, kPublicField);
    r.Field("m_Height", &E::Rect::height, kPublicField);
}
void ReflectQuaternion(ClassBuilder<E::Quaternion>& r)
{
    r.Field("x", &E::Quaternion::x, kPublicField);
    r.Field("y", &E::Quaternion::y, kPublicField);
    r.Field("z", &E::Quaternion::z, kPublicField);
    r.Field("w", &E::Quaternion::w, kPublicField);
}
void ReflectMatrix4x4(ClassBuilder<E::Matrix4x4>& r)
{
    // The sixteen floats are reached through the engine, not by name.
    r.Native(&E::Matrix4x4::m);
}
// Registers the stored centre and half-sizes. Size, minimum and maximum are derived from them, so
// they have no fields of their own.
void ReflectBounds(ClassBuilder<E::Bounds>& r)
{
    r.Field("m_Center", &E::Bounds::m_Center, kPublicField);
    r.Field("m_Extents", &E::Bounds::m_Extents, kPublicField);
}
void ReflectColor(ClassBuilder<E::Color>& r)
{
    r.Field("r", &E::Color::r, kPublicField);
    r.Field("g", &E::Color::g, kPublicField);
    r.Field("b", &E::Color::b, kPublicField);
    r.Field("a", &E::Color::a, kPublicField);
}
// Uses the same four field names as Color, but the channels are bytes, so full intensity is 255
// here and 1.0 there.
void ReflectColor32(ClassBuilder<E::Color32>& r)
{
    r.Field("r", &E::Color32::r, kPublicField);
    r.Field("g", &E::Color32::g, kPublicField);
    r.Field("b", &E::Color32::b, kPublicField);
    r.Field("a", &E::Color32::a, kPublicField);
}
// The C++ members origin and direction go under m_-prefixed names, as do normal and distance of
// Plane below.
void ReflectRay(ClassBuilder<E::Ray>& r)
{
    r.Field("m_Origin", &E::Ray::origin, kPublicField);
    r.Field("m_Direction", &E::Ray::direction, kPublicField);
}
void ReflectPlane(ClassBuilder<E::Plane>& r)
{
    r.Field("m_Normal", &E::Plane::normal, kPublicField);
    r.Field("m_Distance", &E::Plane::distance, kPublicField);
}
// A key is its time and value plus a slope for each side.
void ReflectKeyframe(ClassBuilder<E::Keyframe>& r)
{
    r.Field("time", &E::Keyframe::time, kPublicField);
    r.Field("value", &E::Keyframe::value, kPublicField);
    r.Field("inSlope", &E::Keyframe::inSlope, kPublicField);
    r.Field("outSlope", &E::Keyframe::outSlope, kPublicField);
}
// The one struct here that registers methods as well as fields: a constructor taking the four
// words, and ToString.
void ReflectHash128(ClassBuilder<E::Hash128>& r)
{
    constexpr uint16_t kPrivateField = calvex::FA::Private;
    r.Field("m_u32_0", &E::Hash128::m_u32_0, kPrivateField);
    r.Field("m_u32_1", &E::Hash128::m_u32_1, kPrivateField);
    r.Field("m_u32_2", &E::Hash128::m_u32_2, kPrivateField);
    r.Field("m_u32_3", &E::Hash128::m_u32_3, kPrivateField);
    r.Method(".ctor", &E::Hash128::Ctor);
    r.Method("ToString", &E::Hash128::ToString, calvex::MA::Public);
}
// The mask is one integer, the same value that LayerMask::ToInt and FromInt convert.
void ReflectLayerMask(ClassBuilder<E::LayerMask>& r)
{
    r.Field("m_Mask", &E::LayerMask::m_Mask, kPublicField);
}
} // namespace

// Adds the value types, the wrapper classes and the callback interface to the assembly under one
// namespace. A new struct needs both a reflect function above and an entry here; without the entry
// its function is never called.
void RegisterEngineValueTypes(calvex::AssemblyBuilder& a)
{
    // The template argument ties the C++ type to its script name, and the function pointer must be
    // the one written for that type. Vector3 is listed ahead of Bounds, which has Vector3 fields.
    a.Struct<E::Vector2>(kEngine, "Vector2", &ReflectVector2);
    a.Struct<E::Vector3>(kEngine, "Vector3", &ReflectVector3);
    a.Struct<E::Vector4>(kEngine, "Vector4", &ReflectVector4);
    a.Struct<E::Rect>(kEngine, "Rect", &ReflectRect);
    a.Struct<E::Quaternion>(kEngine, "Quaternion", &ReflectQuaternion);
    a.Struct<E::Matrix4x4>(kEngine, "Matrix4x4", &ReflectMatrix4x4);
    a.Struct<E::Bounds>(kEngine, "Bounds", &ReflectBounds);
    a.Struct<E::Color>(kEngine, "Color", &ReflectColor);
    a.Struct<E::Color32>(kEngine, "Color32", &ReflectColor32);
    a.Struct<E::LayerMask>(kEngine, "LayerMask", &ReflectLayerMask);
    a.Struct<E::Hash128>(kEngine, "Hash128", &ReflectHash128);
    a.Struct<E::Ray>(kEngine, "Ray", &ReflectRay);
    a.Struct<E::Keyframe>(kEngine, "Keyframe", &ReflectKeyframe);
    a.Struct<E::Plane>(kEngine, "Plane", &ReflectPlane);
    // No function is passed for the classes, since the description comes from the type itself, as
    // with the static Reflect of AnimationCurve and Gradient.
    a.Class<E::AnimationCurve>(kEngine, "AnimationCurve", kSerializableClass);
    a.Class<E::Gradient>(kEngine, "Gradient", kSerializableClass);
    a.Class<E::RectOffset>(kEngine, "RectOffset", kSerializableClass);
    a.Class<E::GUIStyle>(kEngine, "GUIStyle", kSerializableClass);
    a.Interface<E::ISerializationCallbackReceiver>(kEngine, "ISerializationCallbackReceiver");
}
