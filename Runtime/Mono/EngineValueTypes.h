#pragma once

#include "Platform/Calvex/Calvex.h"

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
struct Vector2
{
    float x, y;
};
struct Vector3
{
    float x, y, z;
};
struct Vector4
{
    float x, y, z, w;
};
struct Rect
{
    float x, y, width, height;
};
struct Quaternion
{
    float x, y, z, w;

    // Computed by the engine API assembly: the Hamilton product a·b (b
    // rotates first), and rotations about z, then x, then y (not normalised).
    static Quaternion Multiply(const Quaternion& a, const Quaternion& b);
    static Quaternion FromEulerDegrees(float x, float y, float z);
    static Quaternion FromEulerRadians(Vector3 euler);
};
// Column by column: element (row r, column c) at index r + 4c.
struct Matrix4x4
{
    float m[16];
};
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;
};
struct Color
{
    float r, g, b, a;
};
struct Color32
{
    uint8_t r, g, b, a;
};
struct LayerMask
{
    int32_t m_Mask;
};

// A managed object whose first field points at the native record it owns.
template <class Record> class NativeRecordWrapper : public calvex::MObject
{
public:
    explicit NativeRecordWrapper(calvex::NoInit tag) noexcept : MObject(tag) {}
    ~NativeRecordWrapper() override;

    Record* m_Ptr;
};

class AnimationCurve : public NativeRecordWrapper<AnimationCurveTpl<float>>
{
public:
    using Super = calvex::MObject;
    explicit AnimationCurve(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<AnimationCurve>& r);
    void Ctor();
};

class Gradient : public NativeRecordWrapper<GradientNEW>
{
public:
    using Super = calvex::MObject;
    explicit Gradient(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<Gradient>& r);
    void Ctor();
};

class RectOffset : public NativeRecordWrapper<::RectOffset>
{
public:
    using Super = calvex::MObject;
    explicit RectOffset(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<RectOffset>& r);
    void Ctor();
};

// The immediate-mode GUI style; the GUI module hands its class out through
// IIMGUI::GetGUIStyleClass. "InternalOnAfterDeserialize" counts its calls
// (the GUI module's own form rebuilds cached layout data there).
class GUIStyle : public NativeRecordWrapper<::GUIStyle>
{
public:
    using Super = calvex::MObject;
    explicit GUIStyle(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<GUIStyle>& r);
    void Ctor();
    void InternalOnAfterDeserialize() { ++m_AfterDeserializeCalls; }
    int32_t m_AfterDeserializeCalls;
};

// The record a wrapper owns; null for a null wrapper.
template <class Record> Record* NativeRecordOf(calvex::MObject* wrapper)
{
    return wrapper == nullptr ? nullptr : static_cast<NativeRecordWrapper<Record>*>(wrapper)->m_Ptr;
}
} // namespace OrvelEngine

// Registers the structs, the three wrappers, GUIStyle and the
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
