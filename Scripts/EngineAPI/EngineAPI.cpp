/*
 * Carries script calls into the native engine and hands back what the engine answers. Slots near
 * the top pair a C++ signature with the engine's text name for a call; the class methods pass this
 * and raw pointers through them and wrap returned pointers in Ref again. The Reflect functions
 * publish methods under their script names. Component sends its type searches and tag access
 * through its GameObject, while Transform exchanges vectors, rotations and matrices by address.
 * Two paths run the other way: by-name calls on a behaviour, and uncaught exceptions, which are
 * logged once RegisterUECatcher has put the handler on the event.
 */
#include "Scripts/EngineAPI/EngineAPI.h"

#include "Scripts/EngineAPI/Debug.h"
#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
using calvex::String;
using ObjectPtr = MObject*;
using StringPtr = String*;
using ArrayPtr = calvex::ArrayBase*;

// In these slots the template argument is the C++ shape of the call and the text is the engine's
// name for it. The compiler does not compare the two, so they have to be changed together:
// System.Single goes with float, System.Boolean with bool, System.Int32 with int32_t, and object
// types with a pointer.
InternalCall<ObjectPtr(ObjectPtr)> s_CloneSingle{
    "OrvelEngine.Object::Internal_CloneSingle(OrvelEngine.Object)"};
InternalCall<void(ObjectPtr, float)> s_Destroy{
    "OrvelEngine.Object::Destroy(OrvelEngine.Object,System.Single)"};
InternalCall<void(ObjectPtr, bool)> s_DestroyImmediate{
    "OrvelEngine.Object::DestroyImmediate(OrvelEngine.Object,System.Boolean)"};
// The type to search for travels as a plain object pointer, since System.Type is itself a managed
// object. The result is an array pointer, which the calling method wraps in a Ref of ArrayBase.
InternalCall<ArrayPtr(ObjectPtr)> s_FindObjectsOfType{"OrvelEngine.Object::FindObjectsOfType(System.Type)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindObjectsOfTypeIncludingAssets{
    "OrvelEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)"};
// A trailing & in the text marks a value passed by address, so Vector3& becomes Vector3* here.
// Callers need a live variable to point at for the length of the call.
InternalCall<ObjectPtr(ObjectPtr, Vector3*, Quaternion*)> s_InstantiateSingle{
    "OrvelEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvelEngine.Object,OrvelEngine.Vector3&,"
    "OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, float)> s_DestroyObject{
    "OrvelEngine.Object::DestroyObject(OrvelEngine.Object,System.Single)"};
InternalCall<void(ObjectPtr)> s_DontDestroyOnLoad{
    "OrvelEngine.Object::DontDestroyOnLoad(OrvelEngine.Object)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindSceneObjectsOfType{
    "OrvelEngine.Object::FindSceneObjectsOfType(System.Type)"};
InternalCall<bool(int32_t)> s_DoesObjectWithInstanceIDExist{
    "OrvelEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)"};
// For an instance method the text leaves out the receiver, but the C++ signature has it as the
// first ObjectPtr. So get_hideFlags() lists no parameter and still takes one argument.
// Enumerations cross as int32_t and are cast in the calling method.
InternalCall<int32_t(ObjectPtr)> s_GetHideFlags{"OrvelEngine.Object::get_hideFlags()"};
InternalCall<void(ObjectPtr, int32_t)> s_SetHideFlags{
    "OrvelEngine.Object::set_hideFlags(OrvelEngine.HideFlags)"};
InternalCall<StringPtr(ObjectPtr)> s_ObjectToString{"OrvelEngine.Object::ToString()"};
InternalCall<StringPtr(ObjectPtr)> s_GetName{"OrvelEngine.Object::get_name()"};
InternalCall<void(ObjectPtr, StringPtr)> s_SetName{"OrvelEngine.Object::set_name(System.String)"};

InternalCall<ObjectPtr(ObjectPtr)> s_GameObjectGetTransform{"OrvelEngine.GameObject::get_transform()"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_GameObjectGetComponent{
    "OrvelEngine.GameObject::GetComponent(System.Type)"};
// System.IntPtr is carried as void*, next to the receiver and the type object.
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, void*)> s_GameObjectGetComponentFastPath{
    "OrvelEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_GameObjectSendMessage{
    "OrvelEngine.GameObject::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_AddComponentWithType{
    "OrvelEngine.GameObject::Internal_AddComponentWithType(System.Type)"};

// Returns nothing because the managed object already exists when this is called: the constructor
// passes it in. Compare s_CreateInstance, where the engine returns the object.
InternalCall<void(ObjectPtr, StringPtr)> s_CreateGameObject{
    "OrvelEngine.GameObject::Internal_CreateGameObject(OrvelEngine.GameObject,System.String)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, bool)> s_GetComponentInChildren{
    "OrvelEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_GetComponentInParent{
    "OrvelEngine.GameObject::GetComponentInParent(System.Type)"};
// The text names six parameters and the C++ signature has seven, the first being the receiver. The
// four bools stand side by side, so swapping two of them would still compile; their order is
// spelled out by the parameters of GameObject::GetComponentsInternal.
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, bool, bool, bool, bool, ObjectPtr)> s_GetComponentsInternal{
    "OrvelEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
    "System.Boolean,System.Object)"};
InternalCall<int32_t(ObjectPtr)> s_GetLayer{"OrvelEngine.GameObject::get_layer()"};
InternalCall<void(ObjectPtr, int32_t)> s_SetLayer{"OrvelEngine.GameObject::set_layer(System.Int32)"};
InternalCall<void(ObjectPtr, bool)> s_SetActive{"OrvelEngine.GameObject::SetActive(System.Boolean)"};
InternalCall<bool(ObjectPtr)> s_GetActiveSelf{"OrvelEngine.GameObject::get_activeSelf()"};
InternalCall<bool(ObjectPtr)> s_GetActiveInHierarchy{"OrvelEngine.GameObject::get_activeInHierarchy()"};
InternalCall<StringPtr(ObjectPtr)> s_GetTag{"OrvelEngine.GameObject::get_tag()"};
InternalCall<void(ObjectPtr, StringPtr)> s_SetTag{"OrvelEngine.GameObject::set_tag(System.String)"};
// A static call with no receiver: the one parameter in the text is the one argument passed.
InternalCall<ObjectPtr(StringPtr)> s_FindGameObject{"OrvelEngine.GameObject::Find(System.String)"};

InternalCall<ObjectPtr(ObjectPtr, StringPtr)> s_ComponentGetComponentByName{
    "OrvelEngine.Component::GetComponent(System.String)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, ObjectPtr)> s_GetComponentsForListInternal{
    "OrvelEngine.Component::GetComponentsForListInternal(System.Type,System.Object)"};
InternalCall<bool(ObjectPtr, StringPtr)> s_CompareTag{"OrvelEngine.Component::CompareTag(System.String)"};
InternalCall<ObjectPtr(ObjectPtr)> s_ComponentGetTransform{"OrvelEngine.Component::get_transform()"};
InternalCall<ObjectPtr(ObjectPtr)> s_ComponentGetGameObject{"OrvelEngine.Component::get_gameObject()"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, void*)> s_ComponentGetComponentFastPath{
    "OrvelEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_ComponentSendMessage{
    "OrvelEngine.Component::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_ComponentBroadcastMessage{
    "OrvelEngine.Component::BroadcastMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_ComponentSendMessageUpwards{
    "OrvelEngine.Component::SendMessageUpwards(System.String,System.Object,OrvelEngine.SendMessageOptions)"};

// Getter and setter slots for the same property have the same C++ type, a receiver and a pointer.
// Only the text tells reading from writing, so a mix-up between the two compiles without
// complaint.
InternalCall<void(ObjectPtr, Vector3*)> s_GetLocalPosition{
    "OrvelEngine.Transform::INTERNAL_get_localPosition(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetLocalPosition{
    "OrvelEngine.Transform::INTERNAL_set_localPosition(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_GetLocalRotation{
    "OrvelEngine.Transform::INTERNAL_get_localRotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_SetLocalRotation{
    "OrvelEngine.Transform::INTERNAL_set_localRotation(OrvelEngine.Quaternion&)"};
// The parent property uses the parentInternal pair, while SetParent has a slot of its own that
// also carries the worldPositionStays flag.
InternalCall<ObjectPtr(ObjectPtr)> s_GetParent{"OrvelEngine.Transform::get_parentInternal()"};
InternalCall<void(ObjectPtr, ObjectPtr)> s_SetParentInternal{
    "OrvelEngine.Transform::set_parentInternal(OrvelEngine.Transform)"};
InternalCall<void(ObjectPtr, ObjectPtr, bool)> s_SetParent{
    "OrvelEngine.Transform::SetParent(OrvelEngine.Transform,System.Boolean)"};
InternalCall<int32_t(ObjectPtr)> s_GetChildCount{"OrvelEngine.Transform::get_childCount()"};
InternalCall<ObjectPtr(ObjectPtr, int32_t)> s_GetChild{"OrvelEngine.Transform::GetChild(System.Int32)"};

InternalCall<bool(ObjectPtr)> s_GetEnabled{"OrvelEngine.Behaviour::get_enabled()"};
InternalCall<void(ObjectPtr, bool)> s_SetEnabled{"OrvelEngine.Behaviour::set_enabled(System.Boolean)"};
InternalCall<bool(ObjectPtr)> s_GetIsActiveAndEnabled{"OrvelEngine.Behaviour::get_isActiveAndEnabled()"};

InternalCall<void(ObjectPtr, StringPtr, float)> s_Invoke{
    "OrvelEngine.MonoBehaviour::Invoke(System.String,System.Single)"};
InternalCall<void(ObjectPtr, StringPtr, float, float)> s_InvokeRepeating{
    "OrvelEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)"};
// The overload without a name has its own engine entry rather than CancelInvoke with a null
// string. The IsInvoking pair below is split in the same way.
InternalCall<void(ObjectPtr)> s_CancelInvokeAll{"OrvelEngine.MonoBehaviour::Internal_CancelInvokeAll()"};
InternalCall<void(ObjectPtr, StringPtr)> s_CancelInvoke{
    "OrvelEngine.MonoBehaviour::CancelInvoke(System.String)"};
InternalCall<bool(ObjectPtr)> s_IsInvokingAll{"OrvelEngine.MonoBehaviour::Internal_IsInvokingAll()"};
InternalCall<bool(ObjectPtr, StringPtr)> s_IsInvoking{"OrvelEngine.MonoBehaviour::IsInvoking(System.String)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_StartCoroutineAuto{
    "OrvelEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)"};
InternalCall<ObjectPtr(ObjectPtr, StringPtr, ObjectPtr)> s_StartCoroutine{
    "OrvelEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)"};
InternalCall<void(ObjectPtr, StringPtr)> s_StopCoroutine{
    "OrvelEngine.MonoBehaviour::StopCoroutine(System.String)"};
// Stopping a coroutine has three entries, by method name, by enumerator and by Coroutine object,
// and the StopCoroutine overloads map onto them one to one.
InternalCall<void(ObjectPtr, ObjectPtr)> s_StopCoroutineViaEnumerator{
    "OrvelEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"};
InternalCall<void(ObjectPtr, ObjectPtr)> s_StopCoroutineAuto{
    "OrvelEngine.MonoBehaviour::StopCoroutine_Auto(OrvelEngine.Coroutine)"};
InternalCall<void(ObjectPtr)> s_StopAllCoroutines{"OrvelEngine.MonoBehaviour::StopAllCoroutines()"};

InternalCall<bool(ObjectPtr)> s_GetUseGUILayout{"OrvelEngine.MonoBehaviour::get_useGUILayout()"};
InternalCall<void(ObjectPtr, bool)> s_SetUseGUILayout{
    "OrvelEngine.MonoBehaviour::set_useGUILayout(System.Boolean)"};

// Works like s_CreateGameObject: the object being constructed is the argument, and nothing comes
// back.
InternalCall<void(ObjectPtr)> s_CreateScriptableObject{
    "OrvelEngine.ScriptableObject::Internal_CreateScriptableObject(OrvelEngine.ScriptableObject)"};
InternalCall<ObjectPtr(StringPtr)> s_CreateInstance{
    "OrvelEngine.ScriptableObject::CreateInstance(System.String)"};
InternalCall<ObjectPtr(ObjectPtr)> s_CreateInstanceFromType{
    "OrvelEngine.ScriptableObject::CreateInstanceFromType(System.Type)"};

InternalCall<void(ObjectPtr, Vector3*)> s_GetPosition{
    "OrvelEngine.Transform::INTERNAL_get_position(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetPosition{
    "OrvelEngine.Transform::INTERNAL_set_position(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_GetRotation{
    "OrvelEngine.Transform::INTERNAL_get_rotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_SetRotation{
    "OrvelEngine.Transform::INTERNAL_set_rotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_GetLocalScale{
    "OrvelEngine.Transform::INTERNAL_get_localScale(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetLocalScale{
    "OrvelEngine.Transform::INTERNAL_set_localScale(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_GetLossyScale{
    "OrvelEngine.Transform::INTERNAL_get_lossyScale(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Matrix4x4*)> s_GetWorldToLocalMatrix{
    "OrvelEngine.Transform::INTERNAL_get_worldToLocalMatrix(OrvelEngine.Matrix4x4&)"};
InternalCall<void(ObjectPtr, Matrix4x4*)> s_GetLocalToWorldMatrix{
    "OrvelEngine.Transform::INTERNAL_get_localToWorldMatrix(OrvelEngine.Matrix4x4&)"};
// Here the text names the Transform itself as the first parameter, so three are listed and three
// are passed. The INTERNAL_get_ and INTERNAL_set_ entries leave the receiver out, listing one and
// passing two. The first Vector3 is the input and the second receives the result.
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_TransformPoint{
    "OrvelEngine.Transform::INTERNAL_CALL_TransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_InverseTransformPoint{
    "OrvelEngine.Transform::INTERNAL_CALL_InverseTransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_TransformDirection{
    "OrvelEngine.Transform::INTERNAL_CALL_TransformDirection(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};
// The adjacent literals are joined into one string at compile time, even where the break falls
// inside a type name. The joined text must keep its exact spelling, so no space may slip in at a
// seam.
InternalCall<void(ObjectPtr, Vector3*, Vector3*)> s_InverseTransformDirection{
    "OrvelEngine.Transform::INTERNAL_CALL_InverseTransformDirection(OrvelEngine.Transform,OrvelEngine."
    "Vector3&,"
    "OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr)> s_SetAsFirstSibling{"OrvelEngine.Transform::SetAsFirstSibling()"};
InternalCall<ObjectPtr(ObjectPtr, StringPtr)> s_FindTransform{"OrvelEngine.Transform::Find(System.String)"};
InternalCall<bool(ObjectPtr, ObjectPtr)> s_IsChildOf{
    "OrvelEngine.Transform::IsChildOf(OrvelEngine.Transform)"};
InternalCall<bool(ObjectPtr)> s_GetHasChanged{"OrvelEngine.Transform::get_hasChanged()"};
InternalCall<void(ObjectPtr, bool)> s_SetHasChanged{"OrvelEngine.Transform::set_hasChanged(System.Boolean)"};

InternalCall<void(ObjectPtr)> s_ReleaseCoroutine{"OrvelEngine.Coroutine::ReleaseCoroutine()"};

// Wraps a raw engine result as a typed reference. The cast is static and checks nothing at run
// time, so the caller must already know that the object is a T; Equals tests the class first for
// that reason. A null pointer stays null, which is how "not found" reaches the caller.
template <class T> Ref<T> As(MObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

// Shared by InstantiateSingle and CloneSingle, which refuse a null original with the same text.
constexpr const char* kCloneOfNull = "The object to clone is null.";
constexpr const char* kRectTransformParentWarning =
    "A RectTransform was re-parented through the parent property, which keeps its world pose; "
    "SetParent with worldPositionStays false keeps its layout values instead.";

// Turns a managed string into UTF-8 and a null reference into empty text, so that callers need no
// null test of their own before using the result.
std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace

// Publishes the members under their script names. The access flags are spelled out where a method
// is static; the C++ name and the published name may differ, so renaming a C++ method need not
// change what scripts see, but changing the quoted name does.
void Object::Reflect(calvex::ClassBuilder<Object>& r)
{
    r.Property("name", &Object::get_name, &Object::set_name);
    r.Property("hideFlags", &Object::get_hideFlags, &Object::set_hideFlags);
    r.Method("ToString", &Object::ToString);
    r.Method("Equals", &Object::Equals);
    r.Method("GetHashCode", &Object::GetHashCode);
    r.Method("CompareObjects", &Object::CompareObjects, Static);
    r.Method("HasNativeObject", &Object::HasNativeObject, Static);
    r.Method("Exists", &Object::Exists, Public | Static);
    r.Method("AreEqual", &Object::AreEqual, Public | Static);
    r.Method("AreNotEqual", &Object::AreNotEqual, Public | Static);
    r.Method("DoesObjectWithInstanceIDExist", &Object::DoesObjectWithInstanceIDExist, Static);
    r.Method("InstantiateSingle", &Object::InstantiateSingle, Public | Static);
    // DestroyObject is overloaded, so its bare address is ambiguous; the cast picks one signature.
    // Both overloads are registered under the same name and differ only in their parameters.
    r.Method("DestroyObject", static_cast<void (*)(Ref<Object>, float)>(&Object::DestroyObject),
             Public | Static);
    r.Method("DestroyObject", static_cast<void (*)(Ref<Object>)>(&Object::DestroyObject), Public | Static);
    r.Method("DontDestroyOnLoad", &Object::DontDestroyOnLoad, Public | Static);
    r.Method("FindSceneObjectsOfType", &Object::FindSceneObjectsOfType, Public | Static);
    r.Method("FindFirstObjectOfType", &Object::FindFirstObjectOfType, Public | Static);
    // Published as Internal_CloneSingle although the C++ method is CloneSingle. The quoted name is
    // the one to look up from the script side.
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

// The engine deals in a plain integer, so this casts on the way out and set_hideFlags casts on the
// way in. Neither checks that the value is a named flag.
HideFlags Object::get_hideFlags()
{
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

// Decides equality for Equals, AreEqual and AreNotEqual. It works on the engine object behind the
// wrapper rather than on the wrapper's address, so two wrappers with the same instance ID are
// equal.
bool Object::CompareObjects(const Ref<Object>& a, const Ref<Object>& b)
{
    if (a.IsNull() && b.IsNull())
        return true;
    // The conditional picks the side that is not null. A wrapper whose native pointer is null
    // equals a null reference, so a script's comparison with null holds for it although the
    // wrapper itself still exists.
    if (a.IsNull() || b.IsNull())
        return (a.IsNull() ? b : a)->m_NativePointer == nullptr;
    // With two wrappers present only the IDs count and the native pointers are not looked at. Two
    // wrappers without a native object, with IDs 12 and 15, are therefore unequal to each other
    // though each equals null, so equality here is not transitive.
    return a->m_NativeInstanceID == b->m_NativeInstanceID;
}

bool Object::Equals(Ref<MObject> other)
{
    // The null test has to come first, because the class test works on the object itself. Anything
    // that is not an engine object goes on to the comparison as a null reference, and the
    // unchecked cast in As is reached only once the class is known.
    const bool engineObject = !other.IsNull() && calvex::IsInstanceOf(other.Get(), calvex::ClassOf<Object>());
    return CompareObjects(Ref<Object>(this), engineObject ? As<Object>(other.Get()) : Ref<Object>());
}

// Expects a reference that is not null, as it reads the field directly. Exists does the null test
// before calling it.
bool Object::HasNativeObject(const Ref<Object>& object)
{
    return object->m_NativePointer != nullptr;
}

// True for a wrapper that is present and still has a native object. The order of the two tests
// matters: the short circuit keeps a null reference away from HasNativeObject. For a null
// reference, or a wrapper with a null native pointer, the result is false.
bool Object::Exists(const Ref<Object>& object)
{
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

// Position and rotation are taken by value, so the addresses given to the engine point at this
// call's own copies and the caller's variables cannot change. The null check comes before the
// engine is entered, which turns a null original into an ArgumentException.
Ref<Object> Object::InstantiateSingle(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    RequireNonNullArgument(Ref<MObject>(original.Get()), kCloneOfNull);
    return As<Object>(s_InstantiateSingle(original.Get(), &position, &rotation));
}

void Object::DestroyObject(Ref<Object> object, float delay)
{
    s_DestroyObject(object.Get(), delay);
}

// Same engine entry as the overload above, with a delay of 0. DestroyObject and Destroy use
// separate engine entries, so a change to one does not carry over to the other.
void Object::DestroyObject(Ref<Object> object)
{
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

// Runs the full search through FindObjectsOfType and keeps element 0, so it costs as much as
// asking for the whole array. The result is "first" only in the order the engine returned.
Ref<Object> Object::FindFirstObjectOfType(Ref<MObject> type)
{
    const Ref<calvex::ArrayBase> found = FindObjectsOfType(type);
    // A missing array and an empty one are treated differently: null raises a null reference
    // exception, while length 0 is an ordinary "nothing found" and gives a null reference.
    if (found.IsNull())
        calvex::RaiseNullReference();
    if (found->Length() == 0)
        return Ref<Object>();
    // Reading index 0 relies on the length test above. The array is viewed as one of plain object
    // references, which fits because its elements are references whatever their class; the element
    // is then narrowed to Object.
    return As<Object>((*static_cast<calvex::Array<Ref<MObject>>*>(found.Get()))[0].Get());
}

// Raises ArgumentException for a null reference and otherwise returns with no effect. The message
// goes in as the argument of "%s" and not as the format, so a percent sign in it would be printed
// as it stands.
void Object::RequireNonNullArgument(const Ref<MObject>& object, const char* message)
{
    if (object.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s", message);
}

// Copies without a new position or rotation. The argument check runs first, exactly as in
// InstantiateSingle.
Ref<Object> Object::CloneSingle(Ref<Object> original)
{
    RequireNonNullArgument(Ref<MObject>(original.Get()), kCloneOfNull);
    return As<Object>(s_CloneSingle(original.Get()));
}

void Object::Destroy(Ref<Object> object, float delay)
{
    s_Destroy(object.Get(), delay);
}

// Without a delay argument the engine gets 0. The object reference is passed on unchecked, so a
// null one reaches the engine as a null pointer.
void Object::Destroy(Ref<Object> object)
{
    s_Destroy(object.Get(), 0.0f);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    s_DestroyImmediate(object.Get(), allowDestroyingAssets);
}

// Leaves allowDestroyingAssets off, so a caller who means to destroy an asset has to say so
// through the two-argument overload.
void Object::DestroyImmediate(Ref<Object> object)
{
    s_DestroyImmediate(object.Get(), false);
}

Ref<calvex::ArrayBase> Object::FindObjectsOfType(Ref<MObject> type)
{
    return Ref<calvex::ArrayBase>(s_FindObjectsOfType(type.Get()));
}

Ref<calvex::ArrayBase> Object::FindObjectsOfTypeIncludingAssets(Ref<MObject> type)
{
    return Ref<calvex::ArrayBase>(s_FindObjectsOfTypeIncludingAssets(type.Get()));
}

// The two aliases name member-pointer types that select an overload for registration; a wrong
// alias fails to compile instead of publishing the wrong method.
void GameObject::Reflect(calvex::ClassBuilder<GameObject>& r)
{
    using TypeOnly = Ref<Component> (GameObject::*)(Ref<MObject>);
    using TypeAndFlag = Ref<Component> (GameObject::*)(Ref<MObject>, bool);
    r.Method(".ctor", static_cast<void (GameObject::*)()>(&GameObject::Ctor));
    r.Method(".ctor", static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::Ctor));
    r.Method("Internal_CreateGameObject", &GameObject::Internal_CreateGameObject, Static);
    r.Property("transform", &GameObject::get_transform);
    r.Property("gameObject", &GameObject::get_gameObject);
    r.Property("layer", &GameObject::get_layer, &GameObject::set_layer);
    // Registered with a getter alone, as is activeInHierarchy below. A script changes the state
    // through SetActive and reads the outcome back here.
    r.Property("activeSelf", &GameObject::get_activeSelf);
    r.Property("activeInHierarchy", &GameObject::get_activeInHierarchy);
    r.Property("tag", &GameObject::get_tag, &GameObject::set_tag);
    r.Method("SetActive", &GameObject::SetActive);
    r.Method("Find", &GameObject::Find, Public | Static);
    r.Method("GetComponent", static_cast<TypeOnly>(&GameObject::GetComponent));
    r.Method("GetComponentInChildren", static_cast<TypeAndFlag>(&GameObject::GetComponentInChildren));
    r.Method("GetComponentInChildren", static_cast<TypeOnly>(&GameObject::GetComponentInChildren));
    r.Method("GetComponentInParent", static_cast<TypeOnly>(&GameObject::GetComponentInParent));
    r.Method("GetComponents",
             static_cast<ArrayOf<Component> (GameObject::*)(Ref<MObject>)>(&GameObject::GetComponents));
    r.Method("GetComponentsInChildren", static_cast<ArrayOf<Component> (GameObject::*)(Ref<MObject>, bool)>(
                                            &GameObject::GetComponentsInChildren));
    r.Method("GetComponentsInParent", static_cast<ArrayOf<Component> (GameObject::*)(Ref<MObject>, bool)>(
                                          &GameObject::GetComponentsInParent));
    r.Method("GetComponentsInternal", &GameObject::GetComponentsInternal);
    r.Method("SendMessage", static_cast<void (GameObject::*)(Ref<String>, Ref<MObject>, SendMessageOptions)>(
                                &GameObject::SendMessage));
    r.Method("SendMessage",
             static_cast<void (GameObject::*)(Ref<String>, Ref<MObject>)>(&GameObject::SendMessage));
    r.Method("SendMessage",
             static_cast<void (GameObject::*)(Ref<String>, SendMessageOptions)>(&GameObject::SendMessage));
    r.Method("SendMessage", static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::SendMessage));
    r.Method("AddComponent",
             static_cast<Ref<Component> (GameObject::*)(Ref<MObject>)>(&GameObject::AddComponent));
}

// The unnamed form sends a null string, not an empty one, so the engine can tell that no name was
// given.
void GameObject::Ctor()
{
    Internal_CreateGameObject(Ref<GameObject>(this), Ref<String>());
}

void GameObject::Ctor(Ref<String> name)
{
    Internal_CreateGameObject(Ref<GameObject>(this), name);
}

// Static, with the object under construction as an explicit argument, matching the engine entry,
// which lists the GameObject as a parameter. Both constructors end here.
void GameObject::Internal_CreateGameObject(Ref<GameObject> self, Ref<String> name)
{
    s_CreateGameObject(self.Get(), name.Get());
}

int32_t GameObject::get_layer()
{
    return s_GetLayer(this);
}

void GameObject::set_layer(int32_t layer)
{
    s_SetLayer(this, layer);
}

void GameObject::SetActive(bool active)
{
    s_SetActive(this, active);
}

bool GameObject::get_activeSelf()
{
    return s_GetActiveSelf(this);
}

bool GameObject::get_activeInHierarchy()
{
    return s_GetActiveInHierarchy(this);
}

Ref<String> GameObject::get_tag()
{
    return Ref<String>(s_GetTag(this));
}

void GameObject::set_tag(Ref<String> tag)
{
    s_SetTag(this, tag.Get());
}

// The result may be a null reference when the engine returns a null pointer; no exception is
// raised here for that.
Ref<GameObject> GameObject::Find(Ref<String> path)
{
    return As<GameObject>(s_FindGameObject(path.Get()));
}

Ref<Component> GameObject::GetComponentInChildren(Ref<MObject> type, bool includeInactive)
{
    return As<Component>(s_GetComponentInChildren(this, type.Get(), includeInactive));
}

// The short form passes false for includeInactive, so inactive objects are searched only when the
// caller asks for it.
Ref<Component> GameObject::GetComponentInChildren(Ref<MObject> type)
{
    return GetComponentInChildren(type, false);
}

Ref<Component> GameObject::GetComponentInParent(Ref<MObject> type)
{
    return As<Component>(s_GetComponentInParent(this, type.Get()));
}

// The one route to the engine for the array searches of this class. The flags select the search:
// recursive leaves the object itself, and parents turns the direction from children to ancestors.
// The engine entry is declared as returning a plain object, hence the cast to an array before
// wrapping.
Ref<calvex::ArrayBase> GameObject::GetComponentsInternal(Ref<MObject> type, bool typeAsElementClass,
                                                         bool recursive, bool includeInactive, bool parents,
                                                         Ref<MObject> list)
{
    return Ref<calvex::ArrayBase>(static_cast<ArrayPtr>(s_GetComponentsInternal(
        this, type.Get(), typeAsElementClass, recursive, includeInactive, parents, list.Get())));
}

// Flags in order: typeAsElementClass false, recursive false, includeInactive true, parents false,
// then no list. The search stays on this object, and inactivity does not filter the result, unlike
// the child and parent searches, where the caller decides.
ArrayOf<Component> GameObject::GetComponents(Ref<MObject> type)
{
    return CastArray<Component>(GetComponentsInternal(type, false, false, true, false, {}));
}

// Recursive with parents off, so the search goes downwards. It differs from GetComponentsInParent
// in that last flag alone.
ArrayOf<Component> GameObject::GetComponentsInChildren(Ref<MObject> type, bool includeInactive)
{
    return CastArray<Component>(GetComponentsInternal(type, false, true, includeInactive, false, {}));
}

// Recursive stays on and parents is also true, so the same engine search climbs instead of
// descending.
ArrayOf<Component> GameObject::GetComponentsInParent(Ref<MObject> type, bool includeInactive)
{
    return CastArray<Component>(GetComponentsInternal(type, false, true, includeInactive, true, {}));
}

// Sends options without a value: the engine receives a null value pointer. Since this overload and
// the one taking a value both have two parameters, the type of the second argument decides which
// is chosen.
void GameObject::SendMessage(Ref<String> name, SendMessageOptions options)
{
    s_GameObjectSendMessage(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

Ref<Transform> GameObject::get_transform()
{
    return As<Transform>(s_GameObjectGetTransform(this));
}

Ref<Component> GameObject::GetComponent(Ref<MObject> type)
{
    return As<Component>(s_GameObjectGetComponent(this, type.Get()));
}

// Works on raw pointers and passes resultEnd through untouched. Nothing is wrapped in a Ref here,
// so the caller deals with the bare pointer that comes back.
MObject* GameObject::GetComponentFastPath(MObject* type, void* resultEnd)
{
    return s_GameObjectGetComponentFastPath(this, type, resultEnd);
}

void GameObject::SendMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_GameObjectSendMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

// The forms without options send 0 for them, the same number a caller would get by casting an
// option whose value is 0.
void GameObject::SendMessage(Ref<String> name, Ref<MObject> value)
{
    s_GameObjectSendMessage(this, name.Get(), value.Get(), 0);
}

void GameObject::SendMessage(Ref<String> name)
{
    s_GameObjectSendMessage(this, name.Get(), nullptr, 0);
}

// Returns whatever component the engine created, or a null reference if it gave a null pointer, so
// callers should not assume a result.
Ref<Component> GameObject::AddComponent(Ref<MObject> type)
{
    return As<Component>(s_AddComponentWithType(this, type.Get()));
}

// Publishes the search, tag and message families. Overloads share a name and are picked by the
// aliases; SendMessage, BroadcastMessage and SendMessageUpwards have the same four shapes, so one
// set of aliases serves all three.
void Component::Reflect(calvex::ClassBuilder<Component>& r)
{
    using TypeOnly = Ref<Component> (Component::*)(Ref<MObject>);
    using ArrayForType = ArrayOf<Component> (Component::*)(Ref<MObject>);
    using ArrayForTypeAndFlag = ArrayOf<Component> (Component::*)(Ref<MObject>, bool);
    r.Property("transform", &Component::get_transform);
    r.Property("gameObject", &Component::get_gameObject);
    r.Property("tag", &Component::get_tag, &Component::set_tag);
    r.Method("CompareTag", &Component::CompareTag);
    r.Method("GetComponent", static_cast<TypeOnly>(&Component::GetComponent));
    r.Method("GetComponent",
             static_cast<Ref<Component> (Component::*)(Ref<String>)>(&Component::GetComponent));
    r.Method("GetComponentInChildren", static_cast<Ref<Component> (Component::*)(Ref<MObject>, bool)>(
                                           &Component::GetComponentInChildren));
    r.Method("GetComponentInChildren", static_cast<TypeOnly>(&Component::GetComponentInChildren));
    r.Method("GetComponentInParent", static_cast<TypeOnly>(&Component::GetComponentInParent));
    r.Method("GetComponents", static_cast<ArrayForType>(&Component::GetComponents));
    // This overload takes a list to fill and returns nothing, while the one above it returns a new
    // array reference. The cast is written out because the array aliases do not fit its signature.
    r.Method("GetComponents",
             static_cast<void (Component::*)(Ref<MObject>, Ref<MObject>)>(&Component::GetComponents));
    r.Method("GetComponentsInChildren",
             static_cast<ArrayForTypeAndFlag>(&Component::GetComponentsInChildren));
    r.Method("GetComponentsInChildren", static_cast<ArrayForType>(&Component::GetComponentsInChildren));
    r.Method("GetComponentsInParent", static_cast<ArrayForTypeAndFlag>(&Component::GetComponentsInParent));
    r.Method("GetComponentsInParent", static_cast<ArrayForType>(&Component::GetComponentsInParent));
    r.Method("GetComponentsForListInternal", &Component::GetComponentsForListInternal);
    using Full = void (Component::*)(Ref<String>, Ref<MObject>, SendMessageOptions);
    using WithValue = void (Component::*)(Ref<String>, Ref<MObject>);
    using WithOptions = void (Component::*)(Ref<String>, SendMessageOptions);
    using NameOnly = void (Component::*)(Ref<String>);
    r.Method("SendMessage", static_cast<Full>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<WithValue>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<WithOptions>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<NameOnly>(&Component::SendMessage));
    r.Method("BroadcastMessage", static_cast<Full>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<WithValue>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<WithOptions>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<NameOnly>(&Component::BroadcastMessage));
    r.Method("SendMessageUpwards", static_cast<Full>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<WithValue>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<WithOptions>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<NameOnly>(&Component::SendMessageUpwards));
}

// Looks a component up by class name through Component's own engine entry. The overload taking a
// type object goes through the GameObject instead.
Ref<Component> Component::GetComponent(Ref<String> typeName)
{
    return As<Component>(s_ComponentGetComponentByName(this, typeName.Get()));
}

// Fetches the owning GameObject from the engine on each call and lets it do the search; nothing is
// cached. The other type searches follow this pattern, so a change in GameObject's flags shows
// here too.
Ref<Component> Component::GetComponentInChildren(Ref<MObject> type, bool includeInactive)
{
    return get_gameObject()->GetComponentInChildren(type, includeInactive);
}

Ref<Component> Component::GetComponentInChildren(Ref<MObject> type)
{
    return get_gameObject()->GetComponentInChildren(type, false);
}

Ref<Component> Component::GetComponentInParent(Ref<MObject> type)
{
    return get_gameObject()->GetComponentInParent(type);
}

ArrayOf<Component> Component::GetComponents(Ref<MObject> type)
{
    return get_gameObject()->GetComponents(type);
}

// Drops the return value of GetComponentsForListInternal, so the caller sees the outcome through
// the results object alone and has to supply one.
void Component::GetComponents(Ref<MObject> type, Ref<MObject> results)
{
    GetComponentsForListInternal(type, results);
}

ArrayOf<Component> Component::GetComponentsInChildren(Ref<MObject> type, bool includeInactive)
{
    return get_gameObject()->GetComponentsInChildren(type, includeInactive);
}

ArrayOf<Component> Component::GetComponentsInChildren(Ref<MObject> type)
{
    // Passes false for includeInactive, whereas GetComponents above goes to a search with that
    // flag true. An inactive component can therefore appear in the plain search and be missing
    // from this one.
    return get_gameObject()->GetComponentsInChildren(type, false);
}

ArrayOf<Component> Component::GetComponentsInParent(Ref<MObject> type, bool includeInactive)
{
    return get_gameObject()->GetComponentsInParent(type, includeInactive);
}

ArrayOf<Component> Component::GetComponentsInParent(Ref<MObject> type)
{
    return get_gameObject()->GetComponentsInParent(type, false);
}

// Type and list are both handed over as untyped objects. The engine's answer is wrapped as it is,
// without narrowing it to an array or list.
Ref<MObject> Component::GetComponentsForListInternal(Ref<MObject> type, Ref<MObject> results)
{
    return Ref<MObject>(s_GetComponentsForListInternal(this, type.Get(), results.Get()));
}

// The tag belongs to the GameObject, so reading and writing go through it. Components on the same
// object thus share one tag, and setting it through one changes it for the others.
Ref<String> Component::get_tag()
{
    return get_gameObject()->get_tag();
}

void Component::set_tag(Ref<String> tag)
{
    get_gameObject()->set_tag(tag);
}

// Asks the engine directly with this component as receiver, instead of fetching the tag as a
// string and comparing it here.
bool Component::CompareTag(Ref<String> tag)
{
    return s_CompareTag(this, tag.Get());
}

// Component has its own message entries in the engine and does not go through
// GameObject::SendMessage. The three families below differ in the slot they use: plain, broadcast
// and upwards. Their short forms fill in a null value, options of 0, or both.
void Component::SendMessage(Ref<String> name, SendMessageOptions options)
{
    s_ComponentSendMessage(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

void Component::BroadcastMessage(Ref<String> name, SendMessageOptions options)
{
    s_ComponentBroadcastMessage(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(Ref<String> name, SendMessageOptions options)
{
    s_ComponentSendMessageUpwards(this, name.Get(), nullptr, static_cast<int32_t>(options));
}

// Goes straight to the engine with the component as receiver, so it needs no detour through
// get_gameObject.
Ref<Transform> Component::get_transform()
{
    return As<Transform>(s_ComponentGetTransform(this));
}

Ref<GameObject> Component::get_gameObject()
{
    return As<GameObject>(s_ComponentGetGameObject(this));
}

Ref<Component> Component::GetComponent(Ref<MObject> type)
{
    return get_gameObject()->GetComponent(type);
}

MObject* Component::GetComponentFastPath(MObject* type, void* resultEnd)
{
    return s_ComponentGetComponentFastPath(this, type, resultEnd);
}

void Component::SendMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_ComponentSendMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void Component::SendMessage(Ref<String> name, Ref<MObject> value)
{
    s_ComponentSendMessage(this, name.Get(), value.Get(), 0);
}

void Component::SendMessage(Ref<String> name)
{
    s_ComponentSendMessage(this, name.Get(), nullptr, 0);
}

void Component::BroadcastMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_ComponentBroadcastMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void Component::BroadcastMessage(Ref<String> name, Ref<MObject> value)
{
    s_ComponentBroadcastMessage(this, name.Get(), value.Get(), 0);
}

void Component::BroadcastMessage(Ref<String> name)
{
    s_ComponentBroadcastMessage(this, name.Get(), nullptr, 0);
}

void Component::SendMessageUpwards(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_ComponentSendMessageUpwards(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(Ref<String> name, Ref<MObject> value)
{
    s_ComponentSendMessageUpwards(this, name.Get(), value.Get(), 0);
}

void Component::SendMessageUpwards(Ref<String> name)
{
    s_ComponentSendMessageUpwards(this, name.Get(), nullptr, 0);
}

// Registers the properties first and then the methods. A property given a single accessor, such as
// lossyScale, childCount or either matrix, can be read by scripts but not assigned.
void Transform::Reflect(calvex::ClassBuilder<Transform>& r)
{
    using PointFromVector = Vector3 (Transform::*)(Vector3);
    r.Property("position", &Transform::get_position, &Transform::set_position);
    r.Property("localPosition", &Transform::get_localPosition, &Transform::set_localPosition);
    r.Property("rotation", &Transform::get_rotation, &Transform::set_rotation);
    r.Property("localRotation", &Transform::get_localRotation, &Transform::set_localRotation);
    r.Property("localScale", &Transform::get_localScale, &Transform::set_localScale);
    r.Property("lossyScale", &Transform::get_lossyScale);
    r.Property("worldToLocalMatrix", &Transform::get_worldToLocalMatrix);
    r.Property("localToWorldMatrix", &Transform::get_localToWorldMatrix);
    // Published as forward, though it is computed on the C++ side from the rotation and has no
    // engine entry of its own.
    r.Property("forward", &Transform::GetWorldAxisZ);
    r.Property("parent", &Transform::get_parent, &Transform::set_parent);
    r.Property("childCount", &Transform::get_childCount);
    r.Property("hasChanged", &Transform::get_hasChanged, &Transform::set_hasChanged);
    r.Method("SetParent", static_cast<void (Transform::*)(Ref<Transform>, bool)>(&Transform::SetParent));
    r.Method("SetParent", static_cast<void (Transform::*)(Ref<Transform>)>(&Transform::SetParent));
    r.Method("GetChild", &Transform::GetChild);
    r.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
    r.Method("Find", &Transform::Find);
    r.Method("FindChildByName", &Transform::FindChildByName);
    r.Method("IsChildOf", &Transform::IsChildOf);
    r.Method("TransformPoint", static_cast<PointFromVector>(&Transform::TransformPoint));
    r.Method("TransformPoint",
             static_cast<Vector3 (Transform::*)(float, float, float)>(&Transform::TransformPoint));
    r.Method("InverseTransformPoint", &Transform::InverseTransformPoint);
    r.Method("TransformDirection", &Transform::TransformDirection);
    r.Method("InverseTransformDirection", &Transform::InverseTransformDirection);
    r.Method("GetEnumerator", &Transform::GetEnumerator);
}

namespace
{
// Does the reading for the getters that return a struct. V is deduced from the slot's signature,
// so passing s_GetPosition gives a Vector3 and s_GetRotation a Quaternion without naming the type.
// A slot of another shape does not compile.
template <class V> V Read(InternalCall<void(ObjectPtr, V*)>& call, MObject* self)
{
    // Value-initialised, so the result is defined even if the call were to write nothing to it.
    V value{};
    call(self, &value);
    return value;
}

// Serves the point and direction conversions, which send one vector in and get another back. Input
// and result are separate variables, so the engine may write the result before it has finished
// reading the input. The caller's vector is a copy and stays unchanged.
Vector3 Converted(InternalCall<void(ObjectPtr, Vector3*, Vector3*)>& call, MObject* self, Vector3 value)
{
    Vector3 result{};
    call(self, &value, &result);
    return result;
}
} // namespace

Vector3 Transform::get_position()
{
    return Read(s_GetPosition, this);
}

// The parameter is this call's own copy; its address is valid for exactly as long as the engine
// call needs it. The other struct setters work the same way.
void Transform::set_position(Vector3 value)
{
    s_SetPosition(this, &value);
}

Vector3 Transform::get_localPosition()
{
    return Read(s_GetLocalPosition, this);
}

void Transform::set_localPosition(Vector3 value)
{
    s_SetLocalPosition(this, &value);
}

Quaternion Transform::get_rotation()
{
    return Read(s_GetRotation, this);
}

void Transform::set_rotation(Quaternion value)
{
    s_SetRotation(this, &value);
}

Quaternion Transform::get_localRotation()
{
    return Read(s_GetLocalRotation, this);
}

void Transform::set_localRotation(Quaternion value)
{
    s_SetLocalRotation(this, &value);
}

Vector3 Transform::get_localScale()
{
    return Read(s_GetLocalScale, this);
}

void Transform::set_localScale(Vector3 value)
{
    s_SetLocalScale(this, &value);
}

Vector3 Transform::get_lossyScale()
{
    return Read(s_GetLossyScale, this);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return Read(s_GetWorldToLocalMatrix, this);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    return Read(s_GetLocalToWorldMatrix, this);
}

// Turns the unit Z vector by the world rotation, so it costs one engine call plus the arithmetic.
// With an identity rotation the result is (0, 0, 1). Scale plays no part, because only the
// rotation is read.
Vector3 Transform::GetWorldAxisZ()
{
    return Quaternion::RotateVector(get_rotation(), Vector3{0.0f, 0.0f, 1.0f});
}

Ref<Transform> Transform::get_parent()
{
    return As<Transform>(s_GetParent(this));
}

void Transform::set_parent(Ref<Transform> parent)
{
    // A rect transform's layout is relative to its parent's rectangle; moving it
    // by world pose is allowed but rarely what was meant.
    if (calvex::FullNameOf(GetClass()) == "OrvelEngine.RectTransform")
        Debug::LogWarning(Ref<MObject>(calvex::NewString(std::string_view(kRectTransformParentWarning))),
                          Ref<Object>(this));
    // Runs whether or not the warning was logged; the warning informs and does not block. A null
    // parent is passed on as a null pointer.
    s_SetParentInternal(this, parent.Get());
}

// Takes the flag from the caller and logs no warning, which is why the message logged by
// set_parent points here.
void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    s_SetParent(this, parent.Get(), worldPositionStays);
}

// Leaves worldPositionStays true. To keep the local values instead, the two-argument overload has
// to be called with false.
void Transform::SetParent(Ref<Transform> parent)
{
    s_SetParent(this, parent.Get(), true);
}

int32_t Transform::get_childCount()
{
    return s_GetChildCount(this);
}

// The index is handed on without a range check here. ChildEnumerator stays in range by comparing
// with get_childCount first.
Ref<Transform> Transform::GetChild(int32_t index)
{
    return As<Transform>(s_GetChild(this, index));
}

void Transform::SetAsFirstSibling()
{
    s_SetAsFirstSibling(this);
}

Ref<Transform> Transform::Find(Ref<String> path)
{
    return As<Transform>(s_FindTransform(this, path.Get()));
}

// Another name for Find with the same argument and result, so both accept the same paths.
Ref<Transform> Transform::FindChildByName(Ref<String> path)
{
    return Find(path);
}

bool Transform::IsChildOf(Ref<Transform> parent)
{
    return s_IsChildOf(this, parent.Get());
}

// Reads the flag and does not reset it here. A script that wants to notice the next change has to
// write false through set_hasChanged after handling this one.
bool Transform::get_hasChanged()
{
    return s_GetHasChanged(this);
}

void Transform::set_hasChanged(bool changed)
{
    s_SetHasChanged(this, changed);
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    return Converted(s_TransformPoint, this, position);
}

// Packs the three numbers into a vector and uses the overload above, so both give the same result
// for the same point.
Vector3 Transform::TransformPoint(float x, float y, float z)
{
    return TransformPoint(Vector3{x, y, z});
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return Converted(s_InverseTransformPoint, this, position);
}

// Uses a different engine entry from TransformPoint. The two must not be swapped: their C++ types
// are identical, so the compiler would accept the mistake.
Vector3 Transform::TransformDirection(Vector3 direction)
{
    return Converted(s_TransformDirection, this, direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return Converted(s_InverseTransformDirection, this, direction);
}

// Makes a new enumerator on each call with its own index, so nested loops over the same transform
// do not disturb each other.
Ref<Transform::ChildEnumerator> Transform::GetEnumerator()
{
    return calvex::New<ChildEnumerator>(Ref<Transform>(this));
}

// Declares the enumerator interface and its members so that script code can loop over a
// transform's children. Both fields are private to scripts.
void Transform::ChildEnumerator::Reflect(calvex::ClassBuilder<ChildEnumerator>& r)
{
    r.Implements<calvex::IEnumerator>();
    r.Field("outer", &ChildEnumerator::m_Outer, calvex::FA::Private);
    r.Field("currentIndex", &ChildEnumerator::m_CurrentIndex, calvex::FA::Private);
    r.Method("MoveNext", &ChildEnumerator::MoveNext);
    r.Property("Current", &ChildEnumerator::get_Current);
    r.Method("Reset", &ChildEnumerator::Reset);
}

bool Transform::ChildEnumerator::MoveNext()
{
    // The count is read again on each step, so children added or removed during a loop change
    // where it ends.
    const int32_t count = m_Outer->get_childCount();
    // The index moves before the comparison, and it moves even when the result is false. With
    // three children and the index at 2, it becomes 3, 3 < 3 fails and the loop stops. Further
    // calls keep raising it, so the enumerator stays past the end as long as the child count does
    // not grow.
    return ++m_CurrentIndex < count;
}

// Asks for the child at the current index each time instead of storing it, so it is meant to be
// read after MoveNext has returned true. If the children are reordered between two reads, the same
// index can give another child.
Ref<MObject> Transform::ChildEnumerator::get_Current()
{
    return Ref<MObject>(m_Outer->GetChild(m_CurrentIndex).Get());
}

void Behaviour::Reflect(calvex::ClassBuilder<Behaviour>& r)
{
    r.Property("enabled", &Behaviour::get_enabled, &Behaviour::set_enabled);
    // Has no setter. It is a separate engine query from enabled, which holds the behaviour's own
    // switch, so the two can differ.
    r.Property("isActiveAndEnabled", &Behaviour::get_isActiveAndEnabled);
}

bool Behaviour::get_enabled()
{
    return s_GetEnabled(this);
}

void Behaviour::set_enabled(bool enabled)
{
    s_SetEnabled(this, enabled);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return s_GetIsActiveAndEnabled(this);
}

// Publishes timed calls and coroutine control. The overloads that take only a method name share
// the ByName alias; the rest are cast one by one.
void MonoBehaviour::Reflect(calvex::ClassBuilder<MonoBehaviour>& r)
{
    using ByName = void (MonoBehaviour::*)(Ref<String>);
    r.Method("Invoke", &MonoBehaviour::Invoke);
    r.Method("InvokeRepeating", &MonoBehaviour::InvokeRepeating);
    r.Method("CancelInvoke", static_cast<void (MonoBehaviour::*)()>(&MonoBehaviour::CancelInvoke));
    r.Method("CancelInvoke", static_cast<ByName>(&MonoBehaviour::CancelInvoke));
    r.Method("IsInvoking", static_cast<bool (MonoBehaviour::*)()>(&MonoBehaviour::IsInvoking));
    r.Method("IsInvoking", static_cast<bool (MonoBehaviour::*)(Ref<String>)>(&MonoBehaviour::IsInvoking));
    r.Method("StartCoroutine", static_cast<Ref<Coroutine> (MonoBehaviour::*)(calvex::Enumerator)>(
                                   &MonoBehaviour::StartCoroutine));
    r.Method("StartCoroutine", static_cast<Ref<Coroutine> (MonoBehaviour::*)(Ref<String>, Ref<MObject>)>(
                                   &MonoBehaviour::StartCoroutine));
    r.Method("StopCoroutine", static_cast<ByName>(&MonoBehaviour::StopCoroutine));
    r.Method("StopCoroutine",
             static_cast<void (MonoBehaviour::*)(Ref<Coroutine>)>(&MonoBehaviour::StopCoroutine));
    r.Method("StopAllCoroutines", &MonoBehaviour::StopAllCoroutines);
    r.Property("useGUILayout", &MonoBehaviour::get_useGUILayout, &MonoBehaviour::set_useGUILayout);
    r.Method("print", &MonoBehaviour::Print, Public | Static);
}

bool MonoBehaviour::get_useGUILayout()
{
    return s_GetUseGUILayout(this);
}

void MonoBehaviour::set_useGUILayout(bool use)
{
    s_SetUseGUILayout(this, use);
}

// Forwards to Debug::Log, so null and non-string objects are turned into text by the rules there,
// and the entry has no context object.
void MonoBehaviour::Print(Ref<MObject> message)
{
    Debug::Log(message);
}

// The method is given by name, so the compiler cannot check that it exists, and renaming a script
// method does not update the strings that refer to it.
void MonoBehaviour::Invoke(Ref<String> methodName, float time)
{
    s_Invoke(this, methodName.Get(), time);
}

void MonoBehaviour::InvokeRepeating(Ref<String> methodName, float time, float repeatRate)
{
    s_InvokeRepeating(this, methodName.Get(), time, repeatRate);
}

// Without a name it cancels through the engine's cancel-all entry; the overload below is limited
// to one method name.
void MonoBehaviour::CancelInvoke()
{
    s_CancelInvokeAll(this);
}

void MonoBehaviour::CancelInvoke(Ref<String> methodName)
{
    s_CancelInvoke(this, methodName.Get());
}

bool MonoBehaviour::IsInvoking()
{
    return s_IsInvokingAll(this);
}

bool MonoBehaviour::IsInvoking(Ref<String> methodName)
{
    return s_IsInvoking(this, methodName.Get());
}

// Unwraps the enumerator down to its raw object, which is what the engine entry takes. The
// returned Coroutine can be given to StopCoroutine later; it is a null reference if the engine
// returned a null pointer.
Ref<Coroutine> MonoBehaviour::StartCoroutine(calvex::Enumerator routine)
{
    return As<Coroutine>(s_StartCoroutineAuto(this, routine.Object().Object()));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<String> methodName, Ref<MObject> value)
{
    return As<Coroutine>(s_StartCoroutine(this, methodName.Get(), value.Get()));
}

// Same as the overload above with a null value, so the engine cannot tell a call without a value
// from one that passes null.
Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<String> methodName)
{
    return As<Coroutine>(s_StartCoroutine(this, methodName.Get(), nullptr));
}

void MonoBehaviour::StopCoroutine(Ref<String> methodName)
{
    s_StopCoroutine(this, methodName.Get());
}

// Unwraps the enumerator in the same way as StartCoroutine, so the same enumerator leads to the
// same object pointer. A second enumerator made from the same routine is another object.
void MonoBehaviour::StopCoroutine(const calvex::Enumerator& routine)
{
    s_StopCoroutineViaEnumerator(this, routine.Object().Object());
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    s_StopCoroutineAuto(this, routine.Get());
}

void MonoBehaviour::StopAllCoroutines()
{
    s_StopAllCoroutines(this);
}

void ScriptableObject::Reflect(calvex::ClassBuilder<ScriptableObject>& r)
{
    r.Method(".ctor", &ScriptableObject::Ctor);
    r.Method("CreateInstance",
             static_cast<Ref<ScriptableObject> (*)(Ref<String>)>(&ScriptableObject::CreateInstance),
             Public | Static);
    r.Method("CreateInstanceFromType", &ScriptableObject::CreateInstanceFromType, Public | Static);
}

// Reports the object under construction to the engine, as GameObject's constructors do. A
// construction path that skips this never makes that call.
void ScriptableObject::Ctor()
{
    s_CreateScriptableObject(this);
}

// The engine finds the class by name and returns the finished object. The result is cast without a
// check, so the name has to be that of a ScriptableObject class.
Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<String> className)
{
    return As<ScriptableObject>(s_CreateInstance(className.Get()));
}

Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(Ref<MObject> type)
{
    return As<ScriptableObject>(s_CreateInstanceFromType(type.Get()));
}

// Registers the native record separately from ordinary fields and names the method to run on
// finalization, which gives the record back to the engine.
void Coroutine::Reflect(calvex::ClassBuilder<Coroutine>& r)
{
    r.Native(&Coroutine::m_Record);
    r.Finalizer(&Coroutine::Finalize);
}

void Coroutine::Finalize()
{
    // Has to come before the pointer is cleared. The engine is given nothing but this object, so
    // m_Record must still be set while the call runs; clearing it afterwards leaves no stale
    // pointer behind.
    s_ReleaseCoroutine(this);
    m_Record = nullptr;
}

// Registers no members of its own, as with WaitForFixedUpdate and WaitForEndOfFrame below: for
// these the class itself is the whole information.
void YieldInstruction::Reflect(calvex::ClassBuilder<YieldInstruction>&)
{
}

void WaitForSeconds::Reflect(calvex::ClassBuilder<WaitForSeconds>& r)
{
    // The waiting time is kept in a private field set up by the constructor. Its name is part of
    // what is registered, so it should be changed with care.
    r.Field("m_Seconds", &WaitForSeconds::m_Seconds, calvex::FA::Private);
    r.Method(".ctor", &WaitForSeconds::Ctor);
}

void WaitForFixedUpdate::Reflect(calvex::ClassBuilder<WaitForFixedUpdate>&)
{
}

void WaitForEndOfFrame::Reflect(calvex::ClassBuilder<WaitForEndOfFrame>&)
{
}

// Registers the native operation pointer here and leaves the remaining members to ReflectMembers.
void AsyncOperation::Reflect(calvex::ClassBuilder<AsyncOperation>& r)
{
    r.Native(&AsyncOperation::m_Operation);
    ReflectMembers(r);
}

// Four constructors share one script name and are told apart by their parameters. The one for
// serialization is registered with family access, which .NET uses for members meant for derived
// classes.
void OrvelException::Reflect(calvex::ClassBuilder<OrvelException>& r)
{
    using Plain = void (OrvelException::*)();
    using WithMessage = void (OrvelException::*)(Ref<calvex::String>);
    using WithInner = void (OrvelException::*)(Ref<calvex::String>, Ref<calvex::Exception>);
    using Serialized = void (OrvelException::*)(Ref<calvex::SerializationInfo>, calvex::StreamingContext);
    r.Method(".ctor", static_cast<Plain>(&OrvelException::Ctor));
    r.Method(".ctor", static_cast<WithMessage>(&OrvelException::Ctor));
    r.Method(".ctor", static_cast<WithInner>(&OrvelException::Ctor));
    r.Method(".ctor", static_cast<Serialized>(&OrvelException::Ctor), calvex::FA::Family);
}

// Constructors delegate from the shortest form to the longest: this one supplies a default
// message, the next a null inner exception, and the last one sets the fields. A new field
// therefore needs setting in the longest form, and in the serialization form, which stands apart
// from the chain.
void OrvelException::Ctor()
{
    Ctor(calvex::NewString(std::string_view("An engine error occurred.")));
}

void OrvelException::Ctor(Ref<calvex::String> message)
{
    Ctor(std::move(message), nullptr);
}

void OrvelException::Ctor(Ref<calvex::String> message, Ref<calvex::Exception> inner)
{
    _message = std::move(message);
    _innerException = std::move(inner);
    // Written in both end points of construction, so exceptions of this class carry the same
    // result code whichever constructor ran.
    _HResult = kHResult;
}

void OrvelException::Ctor(Ref<calvex::SerializationInfo> info, calvex::StreamingContext)
{
    // A null info is refused before the object is touched. The message follows the usual .NET
    // form, with the parameter's name on a second line.
    if (info.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: info");
    _HResult = kHResult;
}

void SetupCoroutine::Reflect(calvex::ClassBuilder<SetupCoroutine>& r)
{
    r.Method("InvokeMember", &SetupCoroutine::InvokeMember, Public | Static);
}

// Reflection's rule for a by-name call: a null value means no argument.
Ref<MObject> SetupCoroutine::InvokeMember(Ref<MObject> behaviour, Ref<calvex::String> name,
                                          Ref<MObject> argument)
{
    // Checked up front because the class is read from the behaviour further down, and so that the
    // failure appears as a managed null reference exception.
    if (behaviour.IsNull())
        calvex::RaiseNullReference();
    // Starts out as a null reference and stays so when there is no argument, which passes a null
    // argument list to the call below.
    Ref<calvex::Array<Ref<MObject>>> arguments;
    if (!argument.IsNull())
    {
        // An argument that is present gets an array of exactly one element. Passing a string
        // therefore looks for a method taking one parameter, while passing null looks for one
        // taking none; a null value cannot be delivered as an argument this way.
        arguments = calvex::Array<Ref<MObject>>::New(1);
        (*arguments)[0] = argument;
    }
    // The search starts at the behaviour's actual class, not at a base class, so methods declared
    // on the script itself are found. A null name becomes empty text through Utf8.
    return calvex::InvokeMember(behaviour->GetClass(), Utf8(name), calvex::BindingFlags::InvokeAnyInstance,
                                behaviour.Get(), arguments.Get());
}

namespace
{
// Takes no arguments: the engine is told that something went unhandled, and the details reach it
// beforehand as log entries.
InternalCall<void()> s_NativeUnhandledExceptionHandler{
    "OrvelEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()"};

// What System.Exception's ToString gives: the class, the message, the stack text.
std::string ExceptionText(const calvex::Exception& exception)
{
    // The class name is always present, while the other parts depend on the exception. Message
    // "bad index" with the stack text "at Foo" gives "System.Exception: bad index", a line break
    // and "at Foo". Without a message the colon is left out too. Inner exceptions are not
    // included; PrintException walks those.
    std::string text = calvex::FullNameOf(exception.GetClass());
    // The null test comes before the text is read, and empty text counts as none, so no dangling
    // colon is printed.
    if (exception._message && !exception._message->ToUtf8().empty())
        text += ": " + exception._message->ToUtf8();
    // The stack text goes on a line of its own and is skipped when null or empty, so an exception
    // without one leaves no trailing line break.
    if (exception._stackTrace && !exception._stackTrace->ToUtf8().empty())
        text += "\n" + exception._stackTrace->ToUtf8();
    return text;
}
} // namespace

void UnhandledExceptionHandler::Reflect(calvex::ClassBuilder<UnhandledExceptionHandler>& r)
{
    r.Method("RegisterUECatcher", &UnhandledExceptionHandler::RegisterUECatcher, Public | Static);
    r.Method("HandleUnhandledException", &UnhandledExceptionHandler::HandleUnhandledException, Static);
    r.Method("PrintException", &UnhandledExceptionHandler::PrintException, Static);
    r.Method("NativeUnhandledExceptionHandler", &UnhandledExceptionHandler::NativeUnhandledExceptionHandler,
             Static);
}

// Each engine start asks again; the handler is on the event once all the same.
void UnhandledExceptionHandler::RegisterUECatcher()
{
    // Binding the same function each time is what lets the removal below match a handler added by
    // an earlier call.
    const auto handler =
        calvex::UnhandledExceptionEventHandler::Bind<&UnhandledExceptionHandler::HandleUnhandledException>();
    // Removal has to come first. On the first start the count goes 0, 0, 1, and on a later one 1,
    // 0, 1. In the opposite order the first start would go 0, 1, 0 and leave no handler on the
    // event.
    calvex::RemoveUnhandledExceptionHandler(handler);
    calvex::AddUnhandledExceptionHandler(handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(Ref<MObject>,
                                                         Ref<calvex::UnhandledExceptionEventArgs> args)
{
    // The sender is ignored, but the event arguments are needed, so null ones raise a null
    // reference exception before anything is logged.
    if (args.IsNull())
        calvex::RaiseNullReference();
    // Held as a plain object, because the event argument is not typed as an exception; the class
    // test that follows decides whether it can be printed.
    const Ref<MObject> exception = args->_exception;
    // The null test protects the class test, and the class test justifies the static cast. An
    // object of another class is not logged but still leads to the native handler below.
    if (!exception.IsNull() && calvex::IsInstanceOf(exception.Get(), calvex::ClassOf<calvex::Exception>()))
        PrintException(calvex::NewString(std::string_view("Unhandled Exception: ")),
                       Ref<calvex::Exception>(static_cast<calvex::Exception*>(exception.Get())));
    // Called last, after the log entries are written, and whether or not there was an exception to
    // print.
    NativeUnhandledExceptionHandler();
}

// One error entry per exception of the chain, outermost first.
void UnhandledExceptionHandler::PrintException(Ref<String> title, Ref<calvex::Exception> exception)
{
    // Follows the inner exception links until one is null. A chain of A, B and C gives "Unhandled
    // Exception: A", "Inner Exception: B" and "Inner Exception: C" as three entries. A null
    // exception logs nothing at all.
    for (Ref<calvex::Exception> current = exception; !current.IsNull(); current = current->_innerException)
    {
        // The joined text is a temporary that lives until the end of this statement, long enough
        // for NewString to read it through the view. The title is read directly, so it must not be
        // null when there is an exception to print.
        Debug::LogError(
            Ref<MObject>(calvex::NewString(std::string_view(title->ToUtf8() + ExceptionText(*current)))));
        // Replaces the heading for the remaining rounds. The title was passed by value, so the
        // caller's reference still points to the original string.
        title = calvex::NewString(std::string_view("Inner Exception: "));
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    s_NativeUnhandledExceptionHandler();
}
} // namespace OrvelEngine
