/*
 * Serves the script calls on behaviours: the enabled flag, delayed invokes, coroutines, and the
 * creation of scriptable objects. Enabled-state calls accept any Behaviour, while invokes go
 * through Self to a MonoBehaviour. Calls that start a coroutine, or stop one by enumerator or
 * handle, go through ScriptComponent, which verifies the native class before casting. A started
 * coroutine is represented in script by a handle object, which can be passed back to stop it and
 * which releases its native record when finalised.
 */
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
MonoBehaviour& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<MonoBehaviour>(self);
}

// Coroutines belong to script components; a wrapper of another class bound
// to this call (or one never registered) must not reach the coroutine list.
MonoBehaviour& ScriptComponent(ScriptingObjectPtr self, const char* refusal)
{
    // Fetched as a plain Object on purpose, so that the class can be tested before the pointer is
    // treated as a MonoBehaviour.
    Object* native = GetNativeObjectOrThrow<Object>(self);
    // The refusal text is passed as an argument to a fixed format, so a percent sign in it would
    // be printed as it is.
    if (native->GetInstanceID() == 0 || !native->IsDerivedFrom(MonoBehaviour::kClassID))
        RaiseArgumentException("%s", refusal);
    return *static_cast<MonoBehaviour*>(native);
}

// The wording tells the script author which operation was refused; ScriptComponent itself does not
// know whether it serves a start or a stop.
constexpr const char* kStartRefusal = "Coroutines can only be started from a MonoBehaviour";
constexpr const char* kStopRefusal = "Coroutines can only be stopped on a MonoBehaviour";

bool GetEnabled(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Behaviour>(self)->GetEnabled();
}

void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    GetNativeObjectOrThrow<Behaviour>(self)->SetEnabled(enabled);
}

bool GetIsActiveAndEnabled(ScriptingObjectPtr self)
{
    // Answers from the manager registration, not from the enabled flag, so a behaviour can be
    // enabled and still give false here.
    return GetNativeObjectOrThrow<Behaviour>(self)->IsAddedToManager();
}

void Invoke(ScriptingObjectPtr self, ScriptingStringPtr name, float delay)
{
    MonoBehaviour& behaviour = Self(self);
    // A repeat rate of 0 is passed for the single call and the result is ignored; only
    // InvokeRepeating turns a false result into an exception.
    behaviour.InvokeDelayed(ScriptingStringArg(name).ToUtf8().c_str(), delay, 0.0f);
}

void InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr name, float delay, float repeatRate)
{
    MonoBehaviour& behaviour = Self(self);
    // False means the behaviour refused the repeat rate, which the script sees as an exception.
    // The limit itself is enforced by InvokeDelayed, so the number in this text has to be kept in
    // step with it.
    if (!behaviour.InvokeDelayed(ScriptingStringArg(name).ToUtf8().c_str(), delay, repeatRate))
        RaiseOrvelException("Invoke repeat rate has to be larger than 0.00001F)");
}

void CancelInvokeAll(ScriptingObjectPtr self)
{
    Self(self).CancelAllInvokes();
}

void CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour& behaviour = Self(self);
    // The name is converted as in Invoke, so both calls hand the behaviour the same text to match
    // on.
    behaviour.CancelInvokeByName(ScriptingStringArg(name).ToUtf8().c_str());
}

bool IsInvokingAll(ScriptingObjectPtr self)
{
    return Self(self).IsInvokingAny();
}

bool IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour& behaviour = Self(self);
    return behaviour.IsInvokingByName(ScriptingStringArg(name).ToUtf8().c_str());
}

ScriptingObjectPtr StartCoroutineAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // The routine is checked before the component, so a null routine raises the null exception
    // even when the component would be refused too.
    ScriptingNullCheck(routine);
    return ScriptComponent(self, kStartRefusal).StartCoroutineChecked(routine);
}

ScriptingObjectPtr StartCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr name,
                                        ScriptingObjectPtr value)
{
    // A null name has to be caught here, since the conversion below would quietly read it as an
    // empty one.
    ScriptingNullCheck(name);
    MonoBehaviour& behaviour = ScriptComponent(self, kStartRefusal);
    // The value is the optional argument for the coroutine method and may be null, so it is passed
    // on without a check.
    return behaviour.StartCoroutineByNameForScript(ScriptingStringArg(name).ToUtf8().c_str(), value);
}

void StopCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour& behaviour = Self(self);
    // No null check here, in contrast to starting by name: a null name is looked up as the empty
    // one.
    behaviour.StopCoroutineByName(ScriptingStringArg(name).ToUtf8().c_str());
}

void StopCoroutineViaEnumerator(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingNullCheck(routine);
    // The enumerator object itself identifies the coroutine, so the script has to pass the same
    // one it started, not a new one from the same method.
    ScriptComponent(self, kStopRefusal).StopCoroutineByEnumerator(routine);
}

void StopCoroutineByHandle(ScriptingObjectPtr self, ScriptingObjectPtr handle)
{
    // The native record is read from the handle first. A handle whose record is gone raises here,
    // before the component is looked at.
    auto* record = ScriptingNullCheckPtr(GetHandleAddress<Coroutine>(handle));
    ScriptComponent(self, kStopRefusal).StopCoroutineByHandle(record);
}

void StopAllCoroutines(ScriptingObjectPtr self)
{
    Self(self).StopAllCoroutines();
}

// Run by the handle's finalizer: never raises, a handle without a record does nothing.
void ReleaseCoroutine(ScriptingObjectPtr handle)
{
    Coroutine::ReleaseFromScripting(GetHandleAddress<Coroutine>(handle));
}

bool GetUseGUILayout(ScriptingObjectPtr self)
{
    return Self(self).GetUseGUILayout();
}

void SetUseGUILayout(ScriptingObjectPtr self, bool use)
{
    Self(self).SetUseGUILayout(use);
}

void CreateScriptableObject(ScriptingObjectPtr self)
{
    // The managed object already exists and is given its native side here, while the two functions
    // below create and return a new object.
    CreateScriptableObjectForNewObject(self);
}

ScriptingObjectPtr CreateInstance(ScriptingStringPtr className)
{
    // The class is found by name, and a null name is searched for as an empty one;
    // CreateInstanceFromType takes the type object directly.
    return CreateScriptableObjectInstanceFromName(ScriptingStringArg(className).ToUtf8().c_str());
}

ScriptingObjectPtr CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectInstanceFromType(type);
}
} // namespace

void RegisterBehaviourBindings()
{
    RegisterBinding("OrvelEngine.Behaviour::get_enabled", &GetEnabled);
    RegisterBinding("OrvelEngine.Behaviour::set_enabled", &SetEnabled);
    RegisterBinding("OrvelEngine.Behaviour::get_isActiveAndEnabled", &GetIsActiveAndEnabled);
    RegisterBinding("OrvelEngine.MonoBehaviour::Invoke", &Invoke);
    RegisterBinding("OrvelEngine.MonoBehaviour::InvokeRepeating", &InvokeRepeating);
    RegisterBinding("OrvelEngine.MonoBehaviour::Internal_CancelInvokeAll", &CancelInvokeAll);
    RegisterBinding("OrvelEngine.MonoBehaviour::CancelInvoke", &CancelInvoke);
    RegisterBinding("OrvelEngine.MonoBehaviour::Internal_IsInvokingAll", &IsInvokingAll);
    RegisterBinding("OrvelEngine.MonoBehaviour::IsInvoking", &IsInvoking);
    // Both ways of starting are registered under separate names, one taking an enumerator and the
    // other a method name with a value.
    RegisterBinding("OrvelEngine.MonoBehaviour::StartCoroutine_Auto", &StartCoroutineAuto);
    RegisterBinding("OrvelEngine.MonoBehaviour::StartCoroutine", &StartCoroutineByName);
    RegisterBinding("OrvelEngine.MonoBehaviour::StopCoroutine", &StopCoroutineByName);
    // The enumerator and handle forms take the same native parameter types, so swapping these two
    // functions would still compile and fail only at run time.
    RegisterBinding("OrvelEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
                    &StopCoroutineViaEnumerator);
    RegisterBinding("OrvelEngine.MonoBehaviour::StopCoroutine_Auto", &StopCoroutineByHandle);
    RegisterBinding("OrvelEngine.MonoBehaviour::StopAllCoroutines", &StopAllCoroutines);
    RegisterBinding("OrvelEngine.MonoBehaviour::get_useGUILayout", &GetUseGUILayout);
    RegisterBinding("OrvelEngine.MonoBehaviour::set_useGUILayout", &SetUseGUILayout);
    // Registered on the coroutine handle's own class, because its argument is the handle and not
    // the component that started it.
    RegisterBinding("OrvelEngine.Coroutine::ReleaseCoroutine", &ReleaseCoroutine);
    RegisterBinding("OrvelEngine.ScriptableObject::Internal_CreateScriptableObject", &CreateScriptableObject);
    RegisterBinding("OrvelEngine.ScriptableObject::CreateInstance", &CreateInstance);
    RegisterBinding("OrvelEngine.ScriptableObject::CreateInstanceFromType", &CreateInstanceFromType);
}
