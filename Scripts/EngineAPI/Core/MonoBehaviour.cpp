/*
 * Forwards delayed calls, coroutine control and the GUI layout flag of a script component to
 * native code. Each method unwraps its references to raw pointers, calls a file-level slot with
 * this as the first argument, and wraps a returned object again where there is one. No state about
 * pending calls or running coroutines is kept here. Print is the exception: it is static and goes
 * to Debug::Log instead of a slot.
 */
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include "Scripts/EngineAPI/Core/Debug.h"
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
// The quoted name lists only the managed parameters, while the C++ signature has the component in
// front of them. Here (System.String,System.Single) stands beside (ObjectPtr, StringPtr, float).
// The compiler checks calls against the C++ signature only, so a change to one has to be made in
// the other by hand.
InternalCall<void(ObjectPtr, StringPtr, float)> s_Invoke{
    "OrvelEngine.MonoBehaviour::Invoke(System.String,System.Single)"};
InternalCall<void(ObjectPtr, StringPtr, float, float)> s_InvokeRepeating{
    "OrvelEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)"};
// The forms without a method name have internal calls of their own, distinct from the named ones.
InternalCall<void(ObjectPtr)> s_CancelInvokeAll{"OrvelEngine.MonoBehaviour::Internal_CancelInvokeAll()"};
InternalCall<void(ObjectPtr, StringPtr)> s_CancelInvoke{
    "OrvelEngine.MonoBehaviour::CancelInvoke(System.String)"};
InternalCall<bool(ObjectPtr)> s_IsInvokingAll{"OrvelEngine.MonoBehaviour::Internal_IsInvokingAll()"};
InternalCall<bool(ObjectPtr, StringPtr)> s_IsInvoking{"OrvelEngine.MonoBehaviour::IsInvoking(System.String)"};
InternalCall<ObjectPtr(ObjectPtr, ObjectPtr)> s_StartCoroutineAuto{
    "OrvelEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)"};
// Serves both StartCoroutine overloads that take a method name.
InternalCall<ObjectPtr(ObjectPtr, StringPtr, ObjectPtr)> s_StartCoroutine{
    "OrvelEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)"};
InternalCall<void(ObjectPtr, StringPtr)> s_StopCoroutine{
    "OrvelEngine.MonoBehaviour::StopCoroutine(System.String)"};
InternalCall<void(ObjectPtr, ObjectPtr)> s_StopCoroutineViaEnumerator{
    "OrvelEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"};
InternalCall<void(ObjectPtr, ObjectPtr)> s_StopCoroutineAuto{
    "OrvelEngine.MonoBehaviour::StopCoroutine_Auto(OrvelEngine.Coroutine)"};
InternalCall<void(ObjectPtr)> s_StopAllCoroutines{"OrvelEngine.MonoBehaviour::StopAllCoroutines()"};
InternalCall<bool(ObjectPtr)> s_GetUseGUILayout{"OrvelEngine.MonoBehaviour::get_useGUILayout()"};
InternalCall<void(ObjectPtr, bool)> s_SetUseGUILayout{
    "OrvelEngine.MonoBehaviour::set_useGUILayout(System.Boolean)"};
} // namespace

void MonoBehaviour::Reflect(calvex::ClassBuilder<MonoBehaviour>& r)
{
    using ByName = void (MonoBehaviour::*)(Ref<String>);
    // Names with a single C++ overload need no cast; the overloaded ones below do, since their
    // bare address would be ambiguous.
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
    // Scripts see this method in lower case. The flags are spelled out because it takes no
    // component.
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

void MonoBehaviour::Print(Ref<MObject> message)
{
    Debug::Log(message);
}

void MonoBehaviour::Invoke(Ref<String> methodName, float time)
{
    s_Invoke(this, methodName.Get(), time);
}

void MonoBehaviour::InvokeRepeating(Ref<String> methodName, float time, float repeatRate)
{
    // None of the arguments is tested here: a repeat rate of 0.000005, for instance, reaches the
    // internal call unchanged.
    s_InvokeRepeating(this, methodName.Get(), time, repeatRate);
}

void MonoBehaviour::CancelInvoke()
{
    s_CancelInvokeAll(this);
}

void MonoBehaviour::CancelInvoke(Ref<String> methodName)
{
    // A null name still goes to the named call; it does not turn into the cancel-all form.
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
    // The enumerator is unwrapped in two steps, down to the raw object the internal call takes. As
    // casts without a type check, so the call must return a Coroutine or null; null becomes a null
    // reference.
    return As<Coroutine>(s_StartCoroutineAuto(this, routine.Object().Object()));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<String> methodName, Ref<MObject> value)
{
    return As<Coroutine>(s_StartCoroutine(this, methodName.Get(), value.Get()));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<String> methodName)
{
    // Passes null as the value, so native code cannot tell this from the two-argument overload
    // called with a null value.
    return As<Coroutine>(s_StartCoroutine(this, methodName.Get(), nullptr));
}

void MonoBehaviour::StopCoroutine(Ref<String> methodName)
{
    s_StopCoroutine(this, methodName.Get());
}

void MonoBehaviour::StopCoroutine(const calvex::Enumerator& routine)
{
    // Stops by the enumerator object itself, so the caller has to pass the one it started, not a
    // new one from the same method.
    s_StopCoroutineViaEnumerator(this, routine.Object().Object());
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    // Takes the handle that StartCoroutine returned, through a different internal call from the
    // name and enumerator forms.
    s_StopCoroutineAuto(this, routine.Get());
}

void MonoBehaviour::StopAllCoroutines()
{
    s_StopAllCoroutines(this);
}
} // namespace OrvelEngine
