/*
 * Implements the base engine object: its name and flags, equality, cloning, destruction and
 * searches by type. Most methods unwrap their references and call a slot, while equality is
 * decided here from two fields of the wrapper, the native pointer and the instance ID. A wrapper
 * can outlive its native object, and comparison treats such a wrapper as equal to null. Cloning
 * rejects a null original before any native call; the destroy and search methods pass their
 * arguments on untested.
 */
#include "Scripts/EngineAPI/Core/Object.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<ObjectPtr(ObjectPtr)> s_CloneSingle{
    "OrvelEngine.Object::Internal_CloneSingle(OrvelEngine.Object)"};
InternalCall<void(ObjectPtr, float)> s_Destroy{
    "OrvelEngine.Object::Destroy(OrvelEngine.Object,System.Single)"};
InternalCall<void(ObjectPtr, bool)> s_DestroyImmediate{
    "OrvelEngine.Object::DestroyImmediate(OrvelEngine.Object,System.Boolean)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindObjectsOfType{"OrvelEngine.Object::FindObjectsOfType(System.Type)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindObjectsOfTypeIncludingAssets{
    "OrvelEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)"};
// Position and rotation travel as pointers, matching the & parameters in the name. The two
// literals join into one string, so no space or comma may be added or lost at the break.
InternalCall<ObjectPtr(ObjectPtr, Vector3*, Quaternion*)> s_InstantiateSingle{
    "OrvelEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvelEngine.Object,OrvelEngine.Vector3&,"
    "OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, float)> s_DestroyObject{
    "OrvelEngine.Object::DestroyObject(OrvelEngine.Object,System.Single)"};
InternalCall<void(ObjectPtr)> s_DontDestroyOnLoad{
    "OrvelEngine.Object::DontDestroyOnLoad(OrvelEngine.Object)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindSceneObjectsOfType{
    "OrvelEngine.Object::FindSceneObjectsOfType(System.Type)"};
// Takes no object pointer, since an ID can be asked about without holding a wrapper.
InternalCall<bool(int32_t)> s_DoesObjectWithInstanceIDExist{
    "OrvelEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)"};
InternalCall<int32_t(ObjectPtr)> s_GetHideFlags{"OrvelEngine.Object::get_hideFlags()"};
// The enum crosses as a 32-bit integer, although the name gives its managed type.
InternalCall<void(ObjectPtr, int32_t)> s_SetHideFlags{
    "OrvelEngine.Object::set_hideFlags(OrvelEngine.HideFlags)"};
InternalCall<StringPtr(ObjectPtr)> s_ObjectToString{"OrvelEngine.Object::ToString()"};
InternalCall<StringPtr(ObjectPtr)> s_GetName{"OrvelEngine.Object::get_name()"};
InternalCall<void(ObjectPtr, StringPtr)> s_SetName{"OrvelEngine.Object::set_name(System.String)"};

constexpr const char* kCloneOfNull = "The object to clone is null.";

} // namespace

void Object::Reflect(calvex::ClassBuilder<Object>& r)
{
    r.Property("name", &Object::get_name, &Object::set_name);
    r.Property("hideFlags", &Object::get_hideFlags, &Object::set_hideFlags);
    r.Method("ToString", &Object::ToString);
    r.Method("Equals", &Object::Equals);
    r.Method("GetHashCode", &Object::GetHashCode);
    // Static without Public keeps this helper out of the public methods that reflection reports,
    // unlike AreEqual, which wraps it.
    r.Method("CompareObjects", &Object::CompareObjects, Static);
    r.Method("HasNativeObject", &Object::HasNativeObject, Static);
    r.Method("Exists", &Object::Exists, Public | Static);
    r.Method("AreEqual", &Object::AreEqual, Public | Static);
    r.Method("AreNotEqual", &Object::AreNotEqual, Public | Static);
    r.Method("DoesObjectWithInstanceIDExist", &Object::DoesObjectWithInstanceIDExist, Static);
    r.Method("InstantiateSingle", &Object::InstantiateSingle, Public | Static);
    r.Method("DestroyObject", static_cast<void (*)(Ref<Object>, float)>(&Object::DestroyObject),
             Public | Static);
    r.Method("DestroyObject", static_cast<void (*)(Ref<Object>)>(&Object::DestroyObject), Public | Static);
    r.Method("DontDestroyOnLoad", &Object::DontDestroyOnLoad, Public | Static);
    r.Method("FindSceneObjectsOfType", &Object::FindSceneObjectsOfType, Public | Static);
    r.Method("FindFirstObjectOfType", &Object::FindFirstObjectOfType, Public | Static);
    r.Method("Internal_CloneSingle", static_cast<Ref<Object> (*)(Ref<Object>)>(&Object::CloneSingle),
             Public | Static);
    r.Method("Destroy", static_cast<void (*)(Ref<Object>, float)>(&Object::Destroy), Public | Static);
    r.Method("Destroy", static_cast<void (*)(Ref<Object>)>(&Object::Destroy), Public | Static);
    r.Method("DestroyImmediate", static_cast<void (*)(Ref<Object>, bool)>(&Object::DestroyImmediate),
             Public | Static);
    r.Method("DestroyImmediate", static_cast<void (*)(Ref<Object>)>(&Object::DestroyImmediate),
             Public | Static);
    r.Method("FindObjectsOfType",
             static_cast<Ref<calvex::ArrayBase> (*)(Ref<MObject>)>(&Object::FindObjectsOfType),
             Public | Static);
    r.Method("FindObjectsOfTypeIncludingAssets", &Object::FindObjectsOfTypeIncludingAssets, Public | Static);
}

Ref<String> Object::get_name()
{
    return Ref<String>(s_GetName(this));
}

void Object::set_name(Ref<String> name)
{
    s_SetName(this, name.Get());
}

HideFlags Object::get_hideFlags()
{
    // The bits are converted as they are, with no masking, so combined flags survive the trip in
    // both directions.
    return static_cast<HideFlags>(s_GetHideFlags(this));
}

void Object::set_hideFlags(HideFlags flags)
{
    s_SetHideFlags(this, static_cast<int32_t>(flags));
}

Ref<String> Object::ToString()
{
    return Ref<String>(s_ObjectToString(this));
}

bool Object::CompareObjects(const Ref<Object>& a, const Ref<Object>& b)
{
    // Two null references are equal. This has to be settled first, because the next step
    // dereferences whichever side is not null.
    if (a.IsNull() && b.IsNull())
        return true;
    // With one null side, the answer is whether the other has lost its native object. A wrapper
    // whose native pointer is null therefore equals null, and a live one does not.
    if (a.IsNull() || b.IsNull())
        return (a.IsNull() ? b : a)->m_NativePointer == nullptr;
    // Two wrappers are compared by ID, not by address or native pointer, so separate wrappers with
    // ID 42 are equal. Equality is not transitive: wrappers 12 and 14 without native objects each
    // equal null but not each other.
    return a->m_NativeInstanceID == b->m_NativeInstanceID;
}

bool Object::Equals(Ref<MObject> other)
{
    // Anything that is not an engine object is compared as null, so for a live object the result
    // is false. The type test also guards the unchecked cast in As.
    const bool engineObject = !other.IsNull() && calvex::IsInstanceOf(other.Get(), calvex::ClassOf<Object>());
    return CompareObjects(Ref<Object>(this), engineObject ? As<Object>(other.Get()) : Ref<Object>());
}

bool Object::HasNativeObject(const Ref<Object>& object)
{
    // The reference must not be null, as it is dereferenced at once; Exists is the form that
    // accepts null.
    return object->m_NativePointer != nullptr;
}

bool Object::Exists(const Ref<Object>& object)
{
    // The order matters: the null test stops the evaluation before HasNativeObject can dereference
    // the reference.
    return !object.IsNull() && HasNativeObject(object);
}

bool Object::AreEqual(const Ref<Object>& a, const Ref<Object>& b)
{
    return CompareObjects(a, b);
}

bool Object::AreNotEqual(const Ref<Object>& a, const Ref<Object>& b)
{
    return !CompareObjects(a, b);
}

bool Object::DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    return s_DoesObjectWithInstanceIDExist(instanceID);
}

Ref<Object> Object::InstantiateSingle(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    // Raises ArgumentException for a null original, so the internal call is not reached.
    RequireNonNullArgument(Ref<MObject>(original.Get()), kCloneOfNull);
    // The addresses are those of this method's own copies. They are valid only during the call,
    // and native writes through them would not reach the caller.
    return As<Object>(s_InstantiateSingle(original.Get(), &position, &rotation));
}

void Object::DestroyObject(Ref<Object> object, float delay)
{
    s_DestroyObject(object.Get(), delay);
}

void Object::DestroyObject(Ref<Object> object)
{
    // Equivalent to the overload above with a delay of 0.
    s_DestroyObject(object.Get(), 0.0f);
}

void Object::DontDestroyOnLoad(Ref<Object> object)
{
    s_DontDestroyOnLoad(object.Get());
}

Ref<calvex::ArrayBase> Object::FindSceneObjectsOfType(Ref<MObject> type)
{
    return Ref<calvex::ArrayBase>(s_FindSceneObjectsOfType(type.Get()));
}

Ref<Object> Object::FindFirstObjectOfType(Ref<MObject> type)
{
    // The search builds the complete array even though only its first element is used, so the cost
    // grows with the number of matches.
    const Ref<calvex::ArrayBase> found = FindObjectsOfType(type);
    // A null array raises an error, whereas an empty one means that nothing matched and gives a
    // null reference.
    if (found.IsNull())
        calvex::RaiseNullReference();
    if (found->Length() == 0)
        return Ref<Object>();
    // The length test above makes index 0 valid. The casts are unchecked and rely on the array
    // holding references to engine objects.
    return As<Object>((*static_cast<calvex::Array<Ref<MObject>>*>(found.Get()))[0].Get());
}

void Object::RequireNonNullArgument(const Ref<MObject>& object, const char* message)
{
    // The message is passed as an argument to a fixed format, so a percent sign in it is printed
    // and not read as a format code.
    if (object.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s", message);
}

Ref<Object> Object::CloneSingle(Ref<Object> original)
{
    // Uses the same check and message as InstantiateSingle, so both ways of cloning report a null
    // original alike.
    RequireNonNullArgument(Ref<MObject>(original.Get()), kCloneOfNull);
    return As<Object>(s_CloneSingle(original.Get()));
}

void Object::Destroy(Ref<Object> object, float delay)
{
    s_Destroy(object.Get(), delay);
}

void Object::Destroy(Ref<Object> object)
{
    // No delay means 0 seconds. Destroy and DestroyObject have separate slots, so a change to one
    // does not affect the other.
    s_Destroy(object.Get(), 0.0f);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    s_DestroyImmediate(object.Get(), allowDestroyingAssets);
}

void Object::DestroyImmediate(Ref<Object> object)
{
    // Destroying assets has to be asked for explicitly through the two-argument overload; this
    // form passes false.
    s_DestroyImmediate(object.Get(), false);
}

Ref<calvex::ArrayBase> Object::FindObjectsOfType(Ref<MObject> type)
{
    // The result is an untyped array reference, so a caller has to know the element type before
    // casting it, as FindFirstObjectOfType does.
    return Ref<calvex::ArrayBase>(s_FindObjectsOfType(type.Get()));
}

Ref<calvex::ArrayBase> Object::FindObjectsOfTypeIncludingAssets(Ref<MObject> type)
{
    return Ref<calvex::ArrayBase>(s_FindObjectsOfTypeIncludingAssets(type.Get()));
}
} // namespace OrvelEngine
