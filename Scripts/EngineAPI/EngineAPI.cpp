#include "Scripts/EngineAPI/EngineAPI.h"

#include "Runtime/Mono/ScriptingInvocation.h"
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

InternalCall<ObjectPtr(ObjectPtr)> s_CloneSingle{
    "OrvelEngine.Object::Internal_CloneSingle(OrvelEngine.Object)"};
InternalCall<void(ObjectPtr, float)> s_Destroy{
    "OrvelEngine.Object::Destroy(OrvelEngine.Object,System.Single)"};
InternalCall<void(ObjectPtr, bool)> s_DestroyImmediate{
    "OrvelEngine.Object::DestroyImmediate(OrvelEngine.Object,System.Boolean)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindObjectsOfType{"OrvelEngine.Object::FindObjectsOfType(System.Type)"};
InternalCall<ArrayPtr(ObjectPtr)> s_FindObjectsOfTypeIncludingAssets{
    "OrvelEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)"};
InternalCall<StringPtr(ObjectPtr)> s_GetName{"OrvelEngine.Object::get_name()"};
InternalCall<void(ObjectPtr, StringPtr)> s_SetName{"OrvelEngine.Object::set_name(System.String)"};

InternalCall<ObjectPtr(ObjectPtr)> s_GameObjectGetTransform{"OrvelEngine.GameObject::get_transform()"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_GameObjectGetComponent{
    "OrvelEngine.GameObject::GetComponent(System.Type)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr, void*)> s_GameObjectGetComponentFastPath{
    "OrvelEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)"};
InternalCall<void(ObjectPtr, StringPtr, ObjectPtr, int32_t)> s_GameObjectSendMessage{
    "OrvelEngine.GameObject::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_AddComponentWithType{
    "OrvelEngine.GameObject::Internal_AddComponentWithType(System.Type)"};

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

InternalCall<void(ObjectPtr, Vector3*)> s_GetLocalPosition{
    "OrvelEngine.Transform::INTERNAL_get_localPosition(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Vector3*)> s_SetLocalPosition{
    "OrvelEngine.Transform::INTERNAL_set_localPosition(OrvelEngine.Vector3&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_GetLocalRotation{
    "OrvelEngine.Transform::INTERNAL_get_localRotation(OrvelEngine.Quaternion&)"};
InternalCall<void(ObjectPtr, Quaternion*)> s_SetLocalRotation{
    "OrvelEngine.Transform::INTERNAL_set_localRotation(OrvelEngine.Quaternion&)"};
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
InternalCall<void(ObjectPtr, ObjectPtr)> s_StopCoroutineViaEnumerator{
    "OrvelEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"};
InternalCall<void(ObjectPtr, ObjectPtr)> s_StopCoroutineAuto{
    "OrvelEngine.MonoBehaviour::StopCoroutine_Auto(OrvelEngine.Coroutine)"};
InternalCall<void(ObjectPtr)> s_StopAllCoroutines{"OrvelEngine.MonoBehaviour::StopAllCoroutines()"};

InternalCall<void(ObjectPtr)> s_CreateScriptableObject{
    "OrvelEngine.ScriptableObject::Internal_CreateScriptableObject(OrvelEngine.ScriptableObject)"};
InternalCall<ObjectPtr(StringPtr)> s_CreateInstance{
    "OrvelEngine.ScriptableObject::CreateInstance(System.String)"};
InternalCall<ObjectPtr(ObjectPtr)> s_CreateInstanceFromType{
    "OrvelEngine.ScriptableObject::CreateInstanceFromType(System.Type)"};

// A slot of calvex's own kind, outside the list of registered calls, until
// the native body arrives.
calvex::ICall<void(ObjectPtr, Vector3*, Vector3*)> s_TransformPoint{
    "OrvelEngine.Transform::INTERNAL_CALL_TransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)"};

InternalCall<void(ObjectPtr)> s_ReleaseCoroutine{"OrvelEngine.Coroutine::ReleaseCoroutine()"};

template <class T> Ref<T> As(MObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

constexpr const char* kCloneOfNull = "The object to clone is null.";
constexpr const char* kRectTransformParentWarning =
    "A RectTransform was re-parented through the parent property, which keeps its world pose; "
    "SetParent with worldPositionStays false keeps its layout values instead.";

std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace

void Object::Reflect(calvex::ClassBuilder<Object>& r)
{
    r.Property("name", &Object::get_name, &Object::set_name);
    r.Method("Internal_CloneSingle", static_cast<Ref<Object> (*)(Ref<Object>)>(&Object::CloneSingle),
             Public | Static);
    r.Method("Destroy", static_cast<void (*)(Ref<Object>, float)>(&Object::Destroy), Public | Static);
    r.Method("Destroy", static_cast<void (*)(Ref<Object>)>(&Object::Destroy), Public | Static);
    r.Method("DestroyImmediate", static_cast<void (*)(Ref<Object>, bool)>(&Object::DestroyImmediate),
             Public | Static);
    r.Method("DestroyImmediate", static_cast<void (*)(Ref<Object>)>(&Object::DestroyImmediate),
             Public | Static);
    r.Method("FindObjectsOfType", &Object::FindObjectsOfType, Public | Static);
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

void Object::RequireNonNullArgument(const Ref<MObject>& object, const char* message)
{
    if (object.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s", message);
}

Ref<Object> Object::CloneSingle(Ref<Object> original)
{
    RequireNonNullArgument(Ref<MObject>(original.Get()), kCloneOfNull);
    return As<Object>(s_CloneSingle(original.Get()));
}

void Object::Destroy(Ref<Object> object, float delay)
{
    s_Destroy(object.Get(), delay);
}

void Object::Destroy(Ref<Object> object)
{
    s_Destroy(object.Get(), 0.0f);
}

void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    s_DestroyImmediate(object.Get(), allowDestroyingAssets);
}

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

void GameObject::Reflect(calvex::ClassBuilder<GameObject>& r)
{
    r.Property("transform", &GameObject::get_transform);
    r.Method("GetComponent",
             static_cast<Ref<Component> (GameObject::*)(Ref<MObject>)>(&GameObject::GetComponent));
    r.Method("SendMessage", static_cast<void (GameObject::*)(Ref<String>, Ref<MObject>, SendMessageOptions)>(
                                &GameObject::SendMessage));
    r.Method("SendMessage",
             static_cast<void (GameObject::*)(Ref<String>, Ref<MObject>)>(&GameObject::SendMessage));
    r.Method("SendMessage", static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::SendMessage));
    r.Method("AddComponent",
             static_cast<Ref<Component> (GameObject::*)(Ref<MObject>)>(&GameObject::AddComponent));
}

Ref<Transform> GameObject::get_transform()
{
    return As<Transform>(s_GameObjectGetTransform(this));
}

Ref<Component> GameObject::GetComponent(Ref<MObject> type)
{
    return As<Component>(s_GameObjectGetComponent(this, type.Get()));
}

MObject* GameObject::GetComponentFastPath(MObject* type, void* resultEnd)
{
    return s_GameObjectGetComponentFastPath(this, type, resultEnd);
}

void GameObject::SendMessage(Ref<String> name, Ref<MObject> value, SendMessageOptions options)
{
    s_GameObjectSendMessage(this, name.Get(), value.Get(), static_cast<int32_t>(options));
}

void GameObject::SendMessage(Ref<String> name, Ref<MObject> value)
{
    s_GameObjectSendMessage(this, name.Get(), value.Get(), 0);
}

void GameObject::SendMessage(Ref<String> name)
{
    s_GameObjectSendMessage(this, name.Get(), nullptr, 0);
}

Ref<Component> GameObject::AddComponent(Ref<MObject> type)
{
    return As<Component>(s_AddComponentWithType(this, type.Get()));
}

void Component::Reflect(calvex::ClassBuilder<Component>& r)
{
    r.Property("transform", &Component::get_transform);
    r.Property("gameObject", &Component::get_gameObject);
    r.Method("GetComponent",
             static_cast<Ref<Component> (Component::*)(Ref<MObject>)>(&Component::GetComponent));
    using Full = void (Component::*)(Ref<String>, Ref<MObject>, SendMessageOptions);
    using WithValue = void (Component::*)(Ref<String>, Ref<MObject>);
    using NameOnly = void (Component::*)(Ref<String>);
    r.Method("SendMessage", static_cast<Full>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<WithValue>(&Component::SendMessage));
    r.Method("SendMessage", static_cast<NameOnly>(&Component::SendMessage));
    r.Method("BroadcastMessage", static_cast<Full>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<WithValue>(&Component::BroadcastMessage));
    r.Method("BroadcastMessage", static_cast<NameOnly>(&Component::BroadcastMessage));
    r.Method("SendMessageUpwards", static_cast<Full>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<WithValue>(&Component::SendMessageUpwards));
    r.Method("SendMessageUpwards", static_cast<NameOnly>(&Component::SendMessageUpwards));
}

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

void Transform::Reflect(calvex::ClassBuilder<Transform>& r)
{
    r.Property("localPosition", &Transform::get_localPosition, &Transform::set_localPosition);
    r.Property("localRotation", &Transform::get_localRotation, &Transform::set_localRotation);
    r.Property("parent", &Transform::get_parent, &Transform::set_parent);
    r.Property("childCount", &Transform::get_childCount);
    r.Method("SetParent", static_cast<void (Transform::*)(Ref<Transform>, bool)>(&Transform::SetParent));
    r.Method("SetParent", static_cast<void (Transform::*)(Ref<Transform>)>(&Transform::SetParent));
    r.Method("GetChild", &Transform::GetChild);
}

Vector3 Transform::get_localPosition()
{
    Vector3 value{};
    s_GetLocalPosition(this, &value);
    return value;
}

void Transform::set_localPosition(Vector3 value)
{
    s_SetLocalPosition(this, &value);
}

Quaternion Transform::get_localRotation()
{
    Quaternion value{};
    s_GetLocalRotation(this, &value);
    return value;
}

void Transform::set_localRotation(Quaternion value)
{
    s_SetLocalRotation(this, &value);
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
    s_SetParentInternal(this, parent.Get());
}

void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    s_SetParent(this, parent.Get(), worldPositionStays);
}

void Transform::SetParent(Ref<Transform> parent)
{
    s_SetParent(this, parent.Get(), true);
}

int32_t Transform::get_childCount()
{
    return s_GetChildCount(this);
}

Ref<Transform> Transform::GetChild(int32_t index)
{
    return As<Transform>(s_GetChild(this, index));
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    Vector3 result{};
    s_TransformPoint(this, &position, &result);
    return result;
}

void Behaviour::Reflect(calvex::ClassBuilder<Behaviour>& r)
{
    r.Property("enabled", &Behaviour::get_enabled, &Behaviour::set_enabled);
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
}

void MonoBehaviour::Invoke(Ref<String> methodName, float time)
{
    s_Invoke(this, methodName.Get(), time);
}

void MonoBehaviour::InvokeRepeating(Ref<String> methodName, float time, float repeatRate)
{
    s_InvokeRepeating(this, methodName.Get(), time, repeatRate);
}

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

Ref<Coroutine> MonoBehaviour::StartCoroutine(calvex::Enumerator routine)
{
    return As<Coroutine>(s_StartCoroutineAuto(this, routine.Object().Object()));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<String> methodName, Ref<MObject> value)
{
    return As<Coroutine>(s_StartCoroutine(this, methodName.Get(), value.Get()));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<String> methodName)
{
    return As<Coroutine>(s_StartCoroutine(this, methodName.Get(), nullptr));
}

void MonoBehaviour::StopCoroutine(Ref<String> methodName)
{
    s_StopCoroutine(this, methodName.Get());
}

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
    r.Method("CreateInstance", &ScriptableObject::CreateInstance, Public | Static);
    r.Method("CreateInstanceFromType", &ScriptableObject::CreateInstanceFromType, Public | Static);
}

void ScriptableObject::Ctor()
{
    s_CreateScriptableObject(this);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<String> className)
{
    return As<ScriptableObject>(s_CreateInstance(className.Get()));
}

Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(Ref<MObject> type)
{
    return As<ScriptableObject>(s_CreateInstanceFromType(type.Get()));
}

void Coroutine::Reflect(calvex::ClassBuilder<Coroutine>& r)
{
    r.Native(&Coroutine::m_Record);
    r.Finalizer(&Coroutine::Finalize);
}

void Coroutine::Finalize()
{
    s_ReleaseCoroutine(this);
    m_Record = nullptr;
}

void YieldInstruction::Reflect(calvex::ClassBuilder<YieldInstruction>&)
{
}

void WaitForSeconds::Reflect(calvex::ClassBuilder<WaitForSeconds>& r)
{
    r.Field("m_Seconds", &WaitForSeconds::m_Seconds, calvex::FA::Private);
    r.Method(".ctor", &WaitForSeconds::Ctor);
}

void WaitForFixedUpdate::Reflect(calvex::ClassBuilder<WaitForFixedUpdate>&)
{
}

void WaitForEndOfFrame::Reflect(calvex::ClassBuilder<WaitForEndOfFrame>&)
{
}

void AsyncOperation::Reflect(calvex::ClassBuilder<AsyncOperation>& r)
{
    r.Native(&AsyncOperation::m_Operation);
    ReflectMembers(r);
}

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
    _HResult = kHResult;
}

void OrvelException::Ctor(Ref<calvex::SerializationInfo> info, calvex::StreamingContext)
{
    if (info.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: info");
    _HResult = kHResult;
}

void SetupCoroutine::Reflect(calvex::ClassBuilder<SetupCoroutine>& r)
{
    r.Method("InvokeMember", &SetupCoroutine::InvokeMember, Public | Static);
}

Ref<MObject> SetupCoroutine::InvokeMember(Ref<MObject> behaviour, Ref<calvex::String> name,
                                          Ref<MObject> argument)
{
    ScriptingInvocation invocation(behaviour.Object(), Utf8(name).c_str());
    invocation.logException = false;
    invocation.arguments.AddObject(argument.Object());
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception, 1);
    if (exception != nullptr)
        calvex::Raise(Ref<calvex::Exception>(static_cast<calvex::Exception*>(exception)));
    return Ref<MObject>(result);
}

namespace
{
InternalCall<void()> s_NativeUnhandledExceptionHandler{
    "OrvelEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()"};

// What System.Exception's ToString gives: the class, the message, the stack text.
std::string ExceptionText(const calvex::Exception& exception)
{
    std::string text = calvex::FullNameOf(exception.GetClass());
    if (exception._message && !exception._message->ToUtf8().empty())
        text += ": " + exception._message->ToUtf8();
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
    const auto handler =
        calvex::UnhandledExceptionEventHandler::Bind<&UnhandledExceptionHandler::HandleUnhandledException>();
    calvex::RemoveUnhandledExceptionHandler(handler);
    calvex::AddUnhandledExceptionHandler(handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(Ref<MObject>,
                                                         Ref<calvex::UnhandledExceptionEventArgs> args)
{
    if (args.IsNull())
        calvex::RaiseNullReference();
    const Ref<MObject> exception = args->_exception;
    if (!exception.IsNull() && calvex::IsInstanceOf(exception.Get(), calvex::ClassOf<calvex::Exception>()))
        PrintException(calvex::NewString(std::string_view("Unhandled Exception: ")),
                       Ref<calvex::Exception>(static_cast<calvex::Exception*>(exception.Get())));
    NativeUnhandledExceptionHandler();
}

// One error entry per exception of the chain, outermost first.
void UnhandledExceptionHandler::PrintException(Ref<String> title, Ref<calvex::Exception> exception)
{
    for (Ref<calvex::Exception> current = exception; !current.IsNull(); current = current->_innerException)
    {
        Debug::LogError(
            Ref<MObject>(calvex::NewString(std::string_view(title->ToUtf8() + ExceptionText(*current)))));
        title = calvex::NewString(std::string_view("Inner Exception: "));
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    s_NativeUnhandledExceptionHandler();
}
} // namespace OrvelEngine
