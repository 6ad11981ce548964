#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/EventCallList.h"

#include <cstdint>
#include <string>
#include <vector>

// A script-visible event: a serializable field of a component whose
// persistent listeners (stored with the scene) run before the runtime ones
// that scripts add, each group in its order. Persistent listeners are bound
// by reflection on the first invocation after construction or loading; a
// call whose target engine object was destroyed is skipped. Main thread
// only. ScriptEvent takes no arguments; ScriptEventOf<T...> (GenericEvents.h)
// takes one to four.
namespace OrvelEngine
{
class PersistentListener;
class PersistentListenerGroup;

class ScriptEventBase : public calvex::MObject, public ISerializationCallbackReceiver
{
    CALVEX_CLASS(ScriptEventBase, calvex::MObject);

public:
    // The method of a name on target whose parameters are the event's own.
    virtual const calvex::MethodInfo* FindEventMethod(calvex::Ref<calvex::String> name,
                                                      calvex::Ref<calvex::MObject> target) = 0;
    // A call of the event's own arity for an event-defined listener.
    virtual calvex::Ref<EventCallBase> CreateEventCall(calvex::Ref<calvex::MObject> target,
                                                       const calvex::MethodInfo* method) = 0;

    calvex::Ref<calvex::String> ToString();

    void AddCall(calvex::Ref<EventCallBase> call);
    void RemoveListener(calvex::Ref<calvex::MObject> target, const void* method);
    // Builds the persistent calls when they are stale, then calls every call.
    void InvokeCalls(const calvex::Ref<ObjectArray>& arguments);

    // The method a persistent listener names, or null.
    const calvex::MethodInfo* ResolveListenerMethod(calvex::Ref<PersistentListener> listener);
    const calvex::MethodInfo* ResolveMethod(calvex::Ref<calvex::String> name,
                                            calvex::Ref<calvex::MObject> target, int32_t mode,
                                            const calvex::ClassInfo* argumentType);
    // An instance method (any access) of target's class or a base below
    // System.Object, of the name and exactly these parameter classes; null
    // when none. A null target raises NullReferenceException.
    static const calvex::MethodInfo* FindCompatibleMethod(calvex::Ref<calvex::MObject> target,
                                                          calvex::Ref<calvex::String> name,
                                                          const std::vector<const calvex::ClassInfo*>& types);
    static const calvex::MethodInfo* FindCompatibleMethodOfTypes(calvex::Ref<calvex::MObject> target,
                                                                 calvex::Ref<calvex::String> name,
                                                                 calvex::Ref<ObjectArray> types);

    void RefreshPersistentCalls();
    void MarkPersistentDirty();
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    calvex::Ref<EventCallList> m_CallList;
    calvex::Ref<PersistentListenerGroup> m_PersistentListenerGroup;
    calvex::Ref<calvex::String> m_EventTypeName;
    bool m_PersistentDirty;

protected:
    // Runs after a derived event allocated its invocation arguments.
    void BaseCtor();
};

class ScriptEvent : public ScriptEventBase
{
    CALVEX_CLASS(ScriptEvent, ScriptEventBase);

public:
    void Ctor();
    void AddListener(calvex::Ref<calvex::DelegateList> callback);
    void AddListener(EventCallback callback) { AddListener(callback.List()); }
    void RemoveListenerCallback(calvex::Ref<calvex::DelegateList> callback);
    void RemoveListener(EventCallback callback) { RemoveListenerCallback(callback.List()); }
    using ScriptEventBase::RemoveListener;
    void Invoke();

    const calvex::MethodInfo* FindEventMethod(calvex::Ref<calvex::String> name,
                                              calvex::Ref<calvex::MObject> target) override;
    calvex::Ref<EventCallBase> CreateEventCall(calvex::Ref<calvex::MObject> target,
                                               const calvex::MethodInfo* method) override;
    static calvex::Ref<EventCallBase> WrapCallback(calvex::Ref<calvex::DelegateList> callback);

    calvex::Ref<ObjectArray> m_InvocationArgs;
};

// "Namespace.Name, OrvelEngine, Version=..." of a class of the engine API.
std::string AssemblyQualifiedNameOf(const calvex::ClassInfo* klass);

// The class a stored object type name names: the name qualified with the
// engine API assembly when it names none, then the bare name, then
// OrvelEngine.Object. Never null once the engine API is loaded.
const calvex::ClassInfo* FindStoredObjectType(const calvex::String* typeName);

// Registers the events, calls and listener records (all of this family).
void RegisterScriptEventClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine
