#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The call objects an event invokes: the abstract EventCallBase, and
// EventCall over an argument-less EventCallback. A call made from a target
// and a method binds them through DelegateReflection; a call whose target
// engine object was destroyed is skipped without a word.
namespace OrvelEngine
{
// An argument-less callback with no result; a combined one calls its earlier
// entries first, in combination order.
using EventCallback = calvex::Delegate<void()>;
using ObjectArray = calvex::Array<calvex::Ref<calvex::MObject>>;

// The two reflection steps events bind methods with.
class DelegateReflection : public calvex::MObject
{
    CALVEX_CLASS(DelegateReflection, calvex::MObject);

public:
    // A delegate over target and method; raises ArgumentException when the
    // method cannot be bound to the target.
    static calvex::Ref<calvex::DelegateList> CreateDelegate(const calvex::MethodInfo* method,
                                                            calvex::Ref<calvex::MObject> target);
    // The method of a delegate's last entry; null for none or a native one.
    static const calvex::MethodInfo* GetMethodInfo(const calvex::DelegateList* callback);
};

class EventCallBase : public calvex::MObject
{
    CALVEX_CLASS(EventCallBase, calvex::MObject);

public:
    virtual void Invoke(const calvex::Ref<ObjectArray>& arguments) = 0;
    // Whether the call's callback is this target's method (method is the
    // identity of the bound function: its method record for a reflected one).
    virtual bool Matches(calvex::Ref<calvex::MObject> target, const void* method) = 0;

    // False only when the callback's target is a destroyed or missing engine object.
    static bool CanInvoke(const calvex::DelegateList* callback);
    // Returns when argument is null or an instance of klass; raises
    // ArgumentException naming both classes otherwise.
    static void CheckArgument(calvex::MObject* argument, const calvex::ClassInfo* klass);

protected:
    // The constructor from a target and a method: ArgumentNullException for a
    // missing one, the target tested first.
    static void CheckTargetAndMethod(const calvex::Ref<calvex::MObject>& target,
                                     const calvex::MethodInfo* method);
    // Whether a delegate's target is an engine object, whose destruction
    // CanInvoke must check at every call (others are always callable).
    static bool TargetsEngineObject(const calvex::DelegateList* callback);
    // Whether a delegate's last entry is target's method of this identity.
    static bool BoundTo(const calvex::DelegateList* callback, const calvex::MObject* target,
                        const void* method);
};

class EventCall : public EventCallBase
{
    CALVEX_CLASS(EventCall, EventCallBase);

public:
    void Ctor(calvex::Ref<calvex::MObject> target, const calvex::MethodInfo* method);
    void CtorFromCallback(calvex::Ref<calvex::DelegateList> callback);

    // The arguments are ignored (no length check).
    void Invoke(const calvex::Ref<ObjectArray>& arguments) override;
    bool Matches(calvex::Ref<calvex::MObject> target, const void* method) override;

    static calvex::Ref<EventCall> FromCallback(EventCallback callback);

    calvex::Ref<calvex::DelegateList> m_Callback;
    bool m_CheckTarget; // TargetsEngineObject of the callback, fixed once it is made
};

// The identity RemoveListener matches a callback's last entry by.
const void* CallbackMethodIdentity(const calvex::DelegateList* callback) noexcept;
calvex::MObject* CallbackTarget(const calvex::DelegateList* callback) noexcept;

void RegisterEventCallClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine
