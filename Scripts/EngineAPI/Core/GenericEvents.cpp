/*
 * Registers the event system's classes with the assembly: enums, listener records, call classes,
 * and the generic events and calls of one to four arguments. A generic class goes in as an open
 * definition first, then as instances that are C++ types pointing back at that definition and
 * listing their argument classes. RegisterScriptEventClasses drives the order, with the base event
 * class ahead of the generic family. The file also holds the error that generic calls raise for a
 * wrong argument count.
 */
#include "Scripts/EngineAPI/Core/GenericEvents.h"

#include "Scripts/EngineAPI/Core/PersistentListener.h"

namespace OrvelEngine
{
using calvex::ClassInfo;

// EventCallOf::Invoke passes its arity: a two-argument call given an array of one reports an
// expected size of 2.
void detail::RaiseWrongArgumentCount(size_t expected)
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"),
                           "Passed argument 'args' is of the wrong size. Expected size is %zu", expected);
}

namespace
{
constexpr const char* kEvents = "OrvelEngine.Events";
constexpr uint32_t kSerializable = calvex::TA::Public | calvex::TA::Serializable;

// Declares an open generic class, which has no C++ type of its own. byValue is filled in
// afterwards because it refers to the class's own address.
ClassInfo* Definition(calvex::AssemblyBuilder& a, const char* name)
{
    ClassInfo* definition = calvex::DeclareClass(a.GetImage(), kEvents, name, nullptr, calvex::TA::Public);
    definition->genericDefinition = true;
    definition->byValue = calvex::TypeInfo{calvex::kTypeGenericInst, definition};
    return definition;
}

// Registers T under the same name as its definition, so the instances of one definition share a
// name and only genericArguments tells them apart. Both links must be set for a lookup by
// definition and argument to find the instance.
template <class T>
ClassInfo* Instance(calvex::AssemblyBuilder& a, const char* name, const ClassInfo* definition,
                    std::vector<const ClassInfo*> arguments, uint32_t flags = calvex::TA::Public)
{
    ClassInfo* klass = a.Class<T>(kEvents, name, flags);
    klass->genericDefinitionClass = definition;
    klass->genericArguments = std::move(arguments);
    // Fields of these instances are stored as the class fields they are.
    return klass;
}

// One argument of each kind: the value types of the table and the shared reference body.
template <class T>
void RegisterOneArgument(calvex::AssemblyBuilder& a, const ClassInfo* event, const ClassInfo* call,
                         const ClassInfo* cached)
{
    // For the shared reference body this is the MObject class; for a value type it is the type's
    // own class.
    const ClassInfo* argument = detail::DefaultArgumentClass<T>();
    Instance<ScriptEventOf<T>>(a, "ScriptEvent`1", event, {argument}, kSerializable);
    Instance<EventCallOf<T>>(a, "EventCall`1", call, {argument});
    // A null definition means that no cached call exists for this argument type, as for Color and
    // Vector2 below.
    if (cached != nullptr)
        Instance<CachedEventCall<T>>(a, "CachedEventCall`1", cached, {argument});
}
} // namespace

// Definitions come first because the instances store pointers to them. Nine definitions lead to 22
// instances: six argument types with an event and a call each, four cached calls, and an event and
// a call for each of the arities two to four.
void RegisterGenericEventClasses(calvex::AssemblyBuilder& a)
{
    const ClassInfo* event1 = Definition(a, "ScriptEvent`1");
    const ClassInfo* event2 = Definition(a, "ScriptEvent`2");
    const ClassInfo* event3 = Definition(a, "ScriptEvent`3");
    const ClassInfo* event4 = Definition(a, "ScriptEvent`4");
    const ClassInfo* call1 = Definition(a, "EventCall`1");
    const ClassInfo* call2 = Definition(a, "EventCall`2");
    const ClassInfo* call3 = Definition(a, "EventCall`3");
    const ClassInfo* call4 = Definition(a, "EventCall`4");
    const ClassInfo* cached = Definition(a, "CachedEventCall`1");

    RegisterOneArgument<ReferenceArgument>(a, event1, call1, cached);
    RegisterOneArgument<float>(a, event1, call1, cached);
    RegisterOneArgument<int32_t>(a, event1, call1, cached);
    RegisterOneArgument<bool>(a, event1, call1, cached);
    RegisterOneArgument<Color>(a, event1, call1, nullptr);
    RegisterOneArgument<Vector2>(a, event1, call1, nullptr);

    using R = ReferenceArgument;
    const ClassInfo* object = calvex::ClassOf<calvex::MObject>();
    constexpr uint32_t kEventFlags = kSerializable;
    Instance<ScriptEventOf<R, R>>(a, "ScriptEvent`2", event2, {object, object}, kEventFlags);
    Instance<EventCallOf<R, R>>(a, "EventCall`2", call2, {object, object});
    Instance<ScriptEventOf<R, R, R>>(a, "ScriptEvent`3", event3, {object, object, object}, kEventFlags);
    Instance<EventCallOf<R, R, R>>(a, "EventCall`3", call3, {object, object, object});
    Instance<ScriptEventOf<R, R, R, R>>(a, "ScriptEvent`4", event4, {object, object, object, object},
                                        kEventFlags);
    Instance<EventCallOf<R, R, R, R>>(a, "EventCall`4", call4, {object, object, object, object});
}

// ScriptEventBase is registered before RegisterGenericEventClasses runs, since the ScriptEventOf
// instances derive from it. Events and listener records carry the Serializable flag; EventCallList
// does not.
void RegisterScriptEventClasses(calvex::AssemblyBuilder& a)
{
    a.Enum<ListenerMode>(kEvents, "ListenerMode");
    a.Enum<ListenerCallState>(kEvents, "ListenerCallState");
    a.Class<ListenerArguments>(kEvents, "ListenerArguments", kSerializable);
    a.Class<PersistentListener>(kEvents, "PersistentListener", kSerializable);
    a.Class<PersistentListenerGroup>(kEvents, "PersistentListenerGroup", kSerializable);
    a.Class<EventCallList>(kEvents, "EventCallList");
    RegisterEventCallClasses(a);
    a.Class<ScriptEventBase>(kEvents, "ScriptEventBase", kSerializable | calvex::TA::Abstract);
    a.Class<ScriptEvent>(kEvents, "ScriptEvent", kSerializable);
    RegisterGenericEventClasses(a);
    RegisterListenerFieldRenames();
}
} // namespace OrvelEngine
