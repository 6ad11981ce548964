#include "Scripts/EngineAPI/EngineAPI.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
template <class T> T& NativeOf(MObject* wrapper)
{
    ::Object* native = GetCachedPtrFromScriptingObject(wrapper);
    if (native == nullptr)
        calvex::RaiseNullReference("");
    return *static_cast<T*>(native);
}

std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace

void Object::Reflect(calvex::ClassBuilder<Object>& r)
{
    r.Method("Destroy", &Object::Destroy, Public | Static);
    r.Method("DestroyImmediate", &Object::DestroyImmediate, Public | Static);
}

void Object::Destroy(Ref<Object> object, float delay)
{
    DestroyObjectFromScript(object.IsNull() ? 0 : object->GetInstanceID(), delay);
}

void Object::DestroyImmediate(Ref<Object> object)
{
    DestroyObjectImmediateFromScript(GetCachedPtrFromScriptingObject(object.Object()), false);
}

void GameObject::Reflect(calvex::ClassBuilder<GameObject>& r)
{
    r.Method("SendMessage", &GameObject::SendMessage);
    r.Method("BroadcastMessage", &GameObject::BroadcastMessage);
}

void GameObject::SendMessage(Ref<calvex::String> name, Ref<MObject> value)
{
    SendScriptMessageToGameObject(NativeOf<Orvel::GameObject>(this), Utf8(name).c_str(), value.Object());
}

void GameObject::BroadcastMessage(Ref<calvex::String> name, Ref<MObject> value)
{
    BroadcastScriptMessageToGameObject(NativeOf<Orvel::GameObject>(this), Utf8(name).c_str(), value.Object());
}

void Component::Reflect(calvex::ClassBuilder<Component>& r)
{
    r.Property("gameObject", &Component::get_gameObject);
    r.Method("GetComponent", &Component::GetComponentByType);
    r.Method("SendMessage", &Component::SendMessage);
    r.Method("BroadcastMessage", &Component::BroadcastMessage);
    r.Method("SendMessageUpwards", &Component::SendMessageUpwards);
}

Ref<GameObject> Component::get_gameObject()
{
    Orvel::GameObject* owner = NativeOf<Orvel::Component>(this).GetGameObject();
    return Ref<GameObject>(static_cast<GameObject*>(GetOrCreateScriptingObject(owner)));
}

Ref<Component> Component::GetComponentByType(Ref<MObject> type)
{
    Orvel::GameObject* owner = NativeOf<Orvel::Component>(this).GetGameObject();
    if (owner == nullptr)
        calvex::RaiseNullReference("");
    return Ref<Component>(static_cast<Component*>(GetComponentForScriptType(*owner, type.Object())));
}

void Component::SendMessage(Ref<calvex::String> name, Ref<MObject> value)
{
    if (Orvel::GameObject* owner = NativeOf<Orvel::Component>(this).GetGameObject())
        SendScriptMessageToGameObject(*owner, Utf8(name).c_str(), value.Object());
}

void Component::BroadcastMessage(Ref<calvex::String> name, Ref<MObject> value)
{
    if (Orvel::GameObject* owner = NativeOf<Orvel::Component>(this).GetGameObject())
        BroadcastScriptMessageToGameObject(*owner, Utf8(name).c_str(), value.Object());
}

void Component::SendMessageUpwards(Ref<calvex::String> name, Ref<MObject> value)
{
    if (Orvel::GameObject* owner = NativeOf<Orvel::Component>(this).GetGameObject())
        SendScriptMessageUpwards(*owner, Utf8(name).c_str(), value.Object());
}

void Transform::Reflect(calvex::ClassBuilder<Transform>&)
{
}

void Behaviour::Reflect(calvex::ClassBuilder<Behaviour>& r)
{
    r.Property("enabled", &Behaviour::get_enabled, &Behaviour::set_enabled);
}

bool Behaviour::get_enabled()
{
    return NativeOf<::Behaviour>(this).GetEnabled();
}

void Behaviour::set_enabled(bool enabled)
{
    NativeOf<::Behaviour>(this).SetEnabled(enabled);
}

void MonoBehaviour::Reflect(calvex::ClassBuilder<MonoBehaviour>& r)
{
    r.Method("Invoke", &MonoBehaviour::Invoke);
    r.Method("InvokeRepeating", &MonoBehaviour::InvokeRepeating);
    r.Method("CancelInvoke", &MonoBehaviour::CancelInvoke);
    r.Method("IsInvoking", &MonoBehaviour::IsInvoking);
    r.Method("StartCoroutine", &MonoBehaviour::StartCoroutine);
    r.Method("StopCoroutine", &MonoBehaviour::StopCoroutine);
    r.Method("StopAllCoroutines", &MonoBehaviour::StopAllCoroutines);
}

::MonoBehaviour& MonoBehaviour::Native()
{
    return NativeOf<::MonoBehaviour>(this);
}

void MonoBehaviour::Invoke(Ref<calvex::String> name, float time)
{
    Native().InvokeDelayed(Utf8(name).c_str(), time, 0.0f);
}

void MonoBehaviour::InvokeRepeating(Ref<calvex::String> name, float time, float repeatRate)
{
    if (!Native().InvokeDelayed(Utf8(name).c_str(), time, repeatRate))
        RaiseOrvelException("Invoke repeat rate has to be larger than 0.00001F)");
}

void MonoBehaviour::CancelInvoke()
{
    Native().CancelAllInvokes();
}

void MonoBehaviour::CancelInvokeByName(Ref<calvex::String> name)
{
    Native().CancelInvokeByName(Utf8(name).c_str());
}

bool MonoBehaviour::IsInvoking()
{
    return Native().IsInvokingAny();
}

bool MonoBehaviour::IsInvokingByName(Ref<calvex::String> name)
{
    return Native().IsInvokingByName(Utf8(name).c_str());
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(calvex::Enumerator routine)
{
    return Ref<Coroutine>(static_cast<Coroutine*>(Native().StartCoroutineChecked(routine.Object().Object())));
}

Ref<Coroutine> MonoBehaviour::StartCoroutineByName(Ref<calvex::String> name, Ref<MObject> value)
{
    return Ref<Coroutine>(
        static_cast<Coroutine*>(Native().StartCoroutineByNameForScript(Utf8(name).c_str(), value.Object())));
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    Native().StopCoroutineByHandle(routine.IsNull() ? nullptr : routine->m_Record);
}

void MonoBehaviour::StopCoroutineByName(Ref<calvex::String> name)
{
    Native().StopCoroutineByName(Utf8(name).c_str());
}

void MonoBehaviour::StopAllCoroutines()
{
    Native().StopAllCoroutines();
}

void ScriptableObject::Reflect(calvex::ClassBuilder<ScriptableObject>& r)
{
    r.Method(".ctor", &ScriptableObject::Ctor);
    r.Method("CreateInstance", &ScriptableObject::CreateInstance, Public | Static);
    r.Method("CreateInstanceFromType", &ScriptableObject::CreateInstanceFromType, Public | Static);
}

void ScriptableObject::Ctor()
{
    CreateScriptableObjectForNewObject(this);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<calvex::String> className)
{
    return Ref<ScriptableObject>(
        static_cast<ScriptableObject*>(CreateScriptableObjectInstanceFromName(Utf8(className).c_str())));
}

Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(Ref<MObject> type)
{
    return Ref<ScriptableObject>(
        static_cast<ScriptableObject*>(CreateScriptableObjectInstanceFromType(type.Object())));
}

void Coroutine::Reflect(calvex::ClassBuilder<Coroutine>& r)
{
    r.Native(&Coroutine::m_Record);
    r.Finalizer(&Coroutine::Finalize);
}

void Coroutine::Finalize()
{
    ::Coroutine::ReleaseFromScripting(m_Record);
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
}

void OrvelException::Reflect(calvex::ClassBuilder<OrvelException>&)
{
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

void StackTraceUtility::Reflect(calvex::ClassBuilder<StackTraceUtility>& r)
{
    r.Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace, Public | Static);
    r.Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace, Public | Static);
    r.Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal,
             Public | Static);
    r.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder, Public | Static);
}

Ref<calvex::String> StackTraceUtility::ExtractStackTrace()
{
    return calvex::NewString(std::string_view(calvex::CurrentStackTrace()));
}

Ref<calvex::String> StackTraceUtility::PostprocessStacktrace(Ref<calvex::String> trace, bool)
{
    return trace;
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<MObject> exception,
                                                           Ref<calvex::String>& message,
                                                           Ref<calvex::String>& stackTrace)
{
    if (exception.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"),
                               "ExtractStringFromExceptionInternal called with null exception");
    if (!calvex::IsInstanceOf(exception.Get(), calvex::ClassOf<calvex::Exception>()))
        calvex::RaiseFormatted(
            calvex::SystemExceptionClass("ArgumentException"),
            "ExtractStringFromExceptionInternal called with an exception that was not of type "
            "System.Exception");
    std::string trace;
    std::string text;
    for (auto* current = static_cast<calvex::Exception*>(exception.Get()); current != nullptr;
         current = current->_innerException.Get())
    {
        const std::string own = Utf8(current->_stackTrace);
        trace = trace.empty() ? own : own + "\n" + trace;
        text = current->GetClass()->name;
        const std::string said = Utf8(current->_message);
        if (said.find_first_not_of(" \t\r\n") != std::string::npos)
            text += ": " + said;
        if (!current->_innerException.IsNull())
            trace = "Rethrow as " + text + "\n" + trace;
    }
    message = calvex::NewString(std::string_view(text));
    stackTrace = calvex::NewString(std::string_view(trace + "\n" + calvex::CurrentStackTrace()));
}

void StackTraceUtility::SetProjectFolder(Ref<calvex::String>)
{
}

void UnhandledExceptionHandler::Reflect(calvex::ClassBuilder<UnhandledExceptionHandler>& r)
{
    r.Method("RegisterUECatcher", &UnhandledExceptionHandler::RegisterUECatcher, Public | Static);
}

// The scripting layer has no unhandled-exception event: every exception ends at an invocation.
void UnhandledExceptionHandler::RegisterUECatcher()
{
}

void AttributeHelperEngine::Reflect(calvex::ClassBuilder<AttributeHelperEngine>& r)
{
    r.Method("GetRequiredComponents", &AttributeHelperEngine::GetRequiredComponents, Public | Static);
    r.Method("CheckIsEditorScript", &AttributeHelperEngine::CheckIsEditorScript, Public | Static);
    r.Method("GetParentTypeDisallowingMultipleInclusion",
             &AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion, Public | Static);
}

Ref<MObject> AttributeHelperEngine::GetRequiredComponents(Ref<MObject>)
{
    return nullptr;
}

bool AttributeHelperEngine::CheckIsEditorScript(Ref<MObject>)
{
    return false;
}

Ref<MObject> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Ref<MObject>)
{
    return nullptr;
}
} // namespace OrvelEngine
