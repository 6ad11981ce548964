#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include <cstdint>

namespace OrvelEngine
{
// The six hide-flag bits of a native object.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

// The managed base of every engine object: a wrapper that keeps its native
// object's instance ID and address behind the header; calls that need the
// native object raise NullReferenceException once it is gone.
class Object : public calvex::EngineObject
{
public:
    // The managed parent is System.Object.
    using Super = calvex::MObject;
    explicit Object(calvex::NoInit tag) noexcept : EngineObject(tag) {}
    static void Reflect(calvex::ClassBuilder<Object>& r);

    int32_t GetInstanceID() const { return m_NativeInstanceID; }
    void* GetNativePointer() const { return m_NativePointer; }
    calvex::Ref<calvex::String> get_name();
    void set_name(calvex::Ref<calvex::String> name);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags flags);
    // "null" once the native object is gone, else the name and the class.
    calvex::Ref<calvex::String> ToString();

    // Equality as scripts see it: a wrapper whose native object is gone
    // equals null; two wrappers are equal when their instance IDs are.
    static bool CompareObjects(const calvex::Ref<Object>& a, const calvex::Ref<Object>& b);
    // Any argument that is not an engine object counts as null.
    bool Equals(calvex::Ref<calvex::MObject> other);
    int32_t GetHashCode() { return m_NativeInstanceID; }
    // NullReferenceException for a null reference.
    static bool HasNativeObject(const calvex::Ref<Object>& object);
    // The truth value of an engine object: bound and alive.
    static bool Exists(const calvex::Ref<Object>& object);
    static bool AreEqual(const calvex::Ref<Object>& a, const calvex::Ref<Object>& b);
    static bool AreNotEqual(const calvex::Ref<Object>& a, const calvex::Ref<Object>& b);
    // Alive in memory, or held by a loaded file; false for 0.
    static bool DoesObjectWithInstanceIDExist(int32_t instanceID);

    // A copy of the object (a game object with its whole hierarchy), woken,
    // named with "(Clone)"; a null original raises ArgumentException.
    static calvex::Ref<Object> CloneSingle(calvex::Ref<Object> original);
    // The same, cast to the original's class (InvalidCastException otherwise).
    template <class T> static calvex::Ref<T> CloneSingle(const calvex::Ref<T>& original)
    {
        calvex::Ref<Object> clone = CloneSingle(calvex::Ref<Object>(original.Get()));
        return calvex::Ref<T>(CheckedCast<T>(clone.Get()));
    }

    // A clone placed at a world position and rotation; a null original raises ArgumentException.
    static calvex::Ref<Object> InstantiateSingle(calvex::Ref<Object> original, Vector3 position,
                                                 Quaternion rotation);

    // Destruction at the end of the frame (after delay seconds); null does nothing.
    static void Destroy(calvex::Ref<Object> object, float delay);
    static void Destroy(calvex::Ref<Object> object);
    static void DestroyObject(calvex::Ref<Object> object, float delay);
    static void DestroyObject(calvex::Ref<Object> object);
    // Keeps a root game object (or a component on one) across single-scene
    // loads; anything else is logged and left alone.
    static void DontDestroyOnLoad(calvex::Ref<Object> object);
    static void DestroyImmediate(calvex::Ref<Object> object, bool allowDestroyingAssets);
    static void DestroyImmediate(calvex::Ref<Object> object);

    // Loaded objects of a type: active scene objects, or everything but
    // hidden objects, assets included. Null (and logged) for a bad type.
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfType(calvex::Ref<calvex::MObject> type);
    static calvex::Ref<calvex::ArrayBase> FindSceneObjectsOfType(calvex::Ref<calvex::MObject> type);
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfTypeIncludingAssets(calvex::Ref<calvex::MObject> type);
    // The first of FindObjectsOfType, null when there is none; a null array
    // (a bad type) raises NullReferenceException.
    static calvex::Ref<Object> FindFirstObjectOfType(calvex::Ref<calvex::MObject> type);
    template <class T> static calvex::Ref<calvex::Array<calvex::Ref<T>>> FindObjectsOfType();
    template <class T> static calvex::Ref<T> FindObjectOfType()
    {
        calvex::Ref<Object> first =
            FindFirstObjectOfType(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>())));
        return calvex::Ref<T>(CheckedCast<T>(first.Get()));
    }

    // ArgumentException with the message when the reference is null (a destroyed object passes).
    static void RequireNonNullArgument(const calvex::Ref<calvex::MObject>& object, const char* message);

protected:
    template <class T> static T* CheckedCast(calvex::MObject* object)
    {
        if (object != nullptr && !calvex::IsInstanceOf(object, calvex::ClassOf<T>()))
            calvex::RaiseInvalidCast(object->GetClass(), calvex::ClassOf<T>());
        return static_cast<T*>(object);
    }
};

template <class T> calvex::Ref<calvex::Array<calvex::Ref<T>>> Object::FindObjectsOfType()
{
    using Found = calvex::Array<calvex::Ref<calvex::MObject>>;
    calvex::Ref<calvex::ArrayBase> all =
        FindObjectsOfType(calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>())));
    if (all.IsNull())
        return calvex::Ref<calvex::Array<calvex::Ref<T>>>();
    const Found& found = *static_cast<Found*>(all.Get());
    auto typed = calvex::Array<calvex::Ref<T>>::New(found.Length());
    for (uint32_t i = 0; i < found.Length(); ++i)
        (*typed)[i] = calvex::Ref<T>(CheckedCast<T>(found[i].Get()));
    return typed;
}

template <class T> using ArrayOf = calvex::Ref<calvex::Array<calvex::Ref<T>>>;
template <class T> using ListOf = calvex::Ref<calvex::List<calvex::Ref<T>>>;

template <class T> calvex::Ref<calvex::MObject> TypeOf()
{
    return calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>()));
}

// The lookups' arrays as arrays of T; an array of another class raises InvalidCastException.
template <class T> ArrayOf<T> CastArray(const calvex::Ref<calvex::ArrayBase>& array)
{
    const calvex::ClassInfo* wanted = calvex::ClassOf<calvex::Array<calvex::Ref<T>>>();
    if (!array.IsNull() && !calvex::IsInstanceOf(array.Get(), wanted))
        calvex::RaiseInvalidCast(array->GetClass(), wanted);
    return ArrayOf<T>(static_cast<calvex::Array<calvex::Ref<T>>*>(array.Get()));
}
} // namespace OrvelEngine
