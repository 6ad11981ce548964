/*
 * Declares the script component base, whose methods pass timing and coroutine requests to native
 * code. Work is started and stopped by method name, by enumerator or by the returned Coroutine,
 * and the argument type picks the route.
 */
#pragma once

#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Core/Coroutine.h"

namespace OrvelEngine
{
// The base of script components: delayed calls and coroutines.
class MonoBehaviour : public Behaviour
{
    CALVEX_CLASS(MonoBehaviour, Behaviour);
    void Invoke(calvex::Ref<calvex::String> methodName, float time);
    // A repeat rate neither 0 nor above 0.00001 raises OrvelException.
    void InvokeRepeating(calvex::Ref<calvex::String> methodName, float time, float repeatRate);
    // Without a name this covers the component's pending calls as a whole; IsInvoking splits the
    // same way.
    void CancelInvoke();
    void CancelInvoke(calvex::Ref<calvex::String> methodName);
    bool IsInvoking();
    bool IsInvoking(calvex::Ref<calvex::String> methodName);
    // The returned reference can be kept and handed to the StopCoroutine overload that takes a
    // Coroutine.
    calvex::Ref<Coroutine> StartCoroutine(calvex::Enumerator routine);
    calvex::Ref<Coroutine> StartCoroutine(calvex::Ref<calvex::String> methodName,
                                          calvex::Ref<calvex::MObject> value);
    calvex::Ref<Coroutine> StartCoroutine(calvex::Ref<calvex::String> methodName);
    void StopCoroutine(calvex::Ref<calvex::String> methodName);
    void StopCoroutine(const calvex::Enumerator& routine);
    void StopCoroutine(calvex::Ref<Coroutine> routine);
    void StopAllCoroutines();
    bool get_useGUILayout();
    void set_useGUILayout(bool use);
    // Debug.Log of the message.
    static void Print(calvex::Ref<calvex::MObject> message);

private:
    calvex::Ref<Coroutine> StartCoroutine_Auto(calvex::MObject* routine);
};
} // namespace OrvelEngine
