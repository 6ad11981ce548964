/*
 * Implements the single calls an event runs, with the checks around them. An EventCall starts from
 * a target and a method, bound by DelegateReflection, or from a ready callback; either way the
 * constructor combines it into m_Callback and records whether its target is an engine object.
 * Invoke uses that flag to leave out the destruction test for other targets, and Matches compares
 * target and method identity. For a combined delegate, the flag, the test and the match all look
 * at the last entry.
 */
#include "Scripts/EngineAPI/Core/EventCall.h"

#include "Scripts/EngineAPI/Core/Object.h"

namespace OrvelEngine
{
using calvex::ClassInfo;
using calvex::DelegateList;
using calvex::MethodInfo;
using calvex::MObject;
using calvex::Ref;

Ref<DelegateList> DelegateReflection::CreateDelegate(const MethodInfo* method, Ref<MObject> target)
{
    return calvex::CreateDelegate(calvex::ClassOf<DelegateList>(), target.Get(), method);
}

const MethodInfo* DelegateReflection::GetMethodInfo(const DelegateList* callback)
{
    return calvex::GetDelegateMethodInfo(callback);
}

void DelegateReflection::Reflect(calvex::ClassBuilder<DelegateReflection>& r)
{
    r.Method("CreateDelegate", &DelegateReflection::CreateDelegate);
    r.Method("GetMethodInfo", &DelegateReflection::GetMethodInfo);
}

// For a callback combined from A and then B this gives B's method, so looking for A does not find
// it. A null or empty callback gives null.
const void* CallbackMethodIdentity(const DelegateList* callback) noexcept
{
    return callback == nullptr || callback->entries.empty() ? nullptr : callback->entries.back().method;
}

// Null can mean no callback, an empty one, or a last entry without a target; callers cannot tell
// these apart.
MObject* CallbackTarget(const DelegateList* callback) noexcept
{
    return callback == nullptr || callback->entries.empty() ? nullptr : callback->entries.back().target.Get();
}

bool EventCallBase::CanInvoke(const DelegateList* callback)
{
    MObject* target = CallbackTarget(callback);
    // Without a target there is nothing that could have been destroyed, so the callback counts as
    // callable.
    if (target == nullptr)
        return true;
    if (calvex::IsInstanceOf(target, calvex::ClassOf<Object>()))
        return Object::AreNotEqual(Ref<Object>(static_cast<Object*>(target)), Ref<Object>());
    return true;
}

void EventCallBase::CheckArgument(MObject* argument, const ClassInfo* klass)
{
    // A null klass accepts any argument. The exact class is compared by pointer first, which
    // spares the fuller IsInstanceOf test in the plain case.
    if (argument == nullptr || klass == nullptr || argument->GetClass() == klass ||
        calvex::IsInstanceOf(argument, klass))
        return;
    const std::string given = calvex::FullNameOf(argument->GetClass());
    const std::string wanted = calvex::FullNameOf(klass);
    calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"),
                           "Passed argument 'args' is of the wrong type. Type:%s Expected:%s", given.c_str(),
                           wanted.c_str());
}

void EventCallBase::CheckTargetAndMethod(const Ref<MObject>& target, const MethodInfo* method)
{
    if (target.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"),
                               "Value cannot be null.\nParameter name: target");
    if (method == nullptr)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"),
                               "Value cannot be null.\nParameter name: method");
}

bool EventCallBase::TargetsEngineObject(const DelegateList* callback)
{
    MObject* target = CallbackTarget(callback);
    return target != nullptr && calvex::IsInstanceOf(target, calvex::ClassOf<Object>());
}

bool EventCallBase::BoundTo(const DelegateList* callback, const MObject* target, const void* method)
{
    // The null test matters: both helpers return null for a null callback, so a search for a null
    // target and null method would otherwise match it.
    return callback != nullptr && CallbackTarget(callback) == target &&
           CallbackMethodIdentity(callback) == method;
}

void EventCallBase::Reflect(calvex::ClassBuilder<EventCallBase>& r)
{
    constexpr uint16_t kAbstract = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    r.Method("Invoke", &EventCallBase::Invoke, kAbstract);
    r.Method("Matches", &EventCallBase::Matches, kAbstract);
    r.Method("CanInvoke", &EventCallBase::CanInvoke);
    r.Method("CheckArgument", &EventCallBase::CheckArgument);
}

void EventCall::Ctor(Ref<MObject> target, const MethodInfo* method)
{
    // This runs before any binding, so a missing target or method raises while m_Callback is still
    // unchanged.
    CheckTargetAndMethod(target, method);
    // Entries already in m_Callback stay in front of the new one, so they would be called first.
    m_Callback =
        EventCallback::Combine(EventCallback::FromList(m_Callback),
                               EventCallback::FromList(DelegateReflection::CreateDelegate(method, target)))
            .List();
    // Taken after combining because it reads the last entry of the finished list. Code that
    // replaces m_Callback later must work the flag out again.
    m_CheckTarget = TargetsEngineObject(m_Callback.Get());
}

void EventCall::CtorFromCallback(Ref<DelegateList> callback)
{
    m_Callback = EventCallback::Combine(EventCallback::FromList(m_Callback),
                                        EventCallback::FromList(std::move(callback)))
                     .List();
    m_CheckTarget = TargetsEngineObject(m_Callback.Get());
}

void EventCall::Invoke(const Ref<ObjectArray>&)
{
    // One test of the last entry decides for the whole list: if that entry's engine target is
    // destroyed, no entry is called.
    if (!m_CheckTarget || CanInvoke(m_Callback.Get()))
        EventCallback::CallList(m_Callback.Get());
}

bool EventCall::Matches(Ref<MObject> target, const void* method)
{
    return BoundTo(m_Callback.Get(), target.Get(), method);
}

Ref<EventCall> EventCall::FromCallback(EventCallback callback)
{
    Ref<EventCall> call(static_cast<EventCall*>(calvex::Heap::NewObject(calvex::ClassOf<EventCall>())));
    if (call.IsNull())
        calvex::RaiseOutOfMemory();
    // The constructor is called by hand on the new object; it sets both the callback and the flag
    // Invoke depends on.
    call->CtorFromCallback(callback.List());
    return call;
}

void EventCall::Reflect(calvex::ClassBuilder<EventCall>& r)
{
    constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("m_Callback", &EventCall::m_Callback, calvex::FA::Private);
    r.Native(&EventCall::m_CheckTarget);
    r.Method(".ctor", &EventCall::Ctor);
    r.Method(".ctor", &EventCall::CtorFromCallback);
    r.Method("Invoke", &EventCall::Invoke, kOverride);
    r.Method("Matches", &EventCall::Matches, kOverride);
}

void RegisterEventCallClasses(calvex::AssemblyBuilder& a)
{
    constexpr const char* kEvents = "OrvelEngine.Events";
    // Abstract and sealed together are how .NET metadata marks a static class.
    a.Class<DelegateReflection>(kEvents, "DelegateReflection",
                                calvex::TA::Public | calvex::TA::Abstract | calvex::TA::Sealed);
    a.Class<EventCallBase>(kEvents, "EventCallBase", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<EventCall>(kEvents, "EventCall");
}
} // namespace OrvelEngine
