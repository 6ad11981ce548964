/*
 * Runs the listeners of an event, both those stored with it and those added at run time. All of
 * them end up as calls in one call list: callbacks are wrapped and added directly, stored
 * listeners are turned into calls on the first invocation after the dirty flag is set. To bind a
 * stored listener, its method is searched by name and parameter types on the target's class chain.
 * Derived events supply the lookup and the call for their own parameters; ScriptEvent is the case
 * without parameters. BaseCtor has to run first, since the other methods use the call list and the
 * listener group unchecked.
 */
#include "Scripts/EngineAPI/Core/ScriptEvent.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Core/PersistentListener.h"

namespace OrvelEngine
{
using calvex::ClassInfo;
using calvex::DelegateList;
using calvex::MethodInfo;
using calvex::MObject;
using calvex::Ref;
using calvex::String;

std::string AssemblyQualifiedNameOf(const ClassInfo* klass)
{
    return calvex::FullNameOf(klass) + ", " + std::string(calvex::kEngineAssemblyQualifier);
}

// Finds the class a stored type name stands for and falls back to Object, so callers need no null
// check.
const ClassInfo* FindStoredObjectType(const String* typeName)
{
    const ClassInfo* object = calvex::ClassOf<Object>();
    if (typeName == nullptr || typeName->View().empty())
        return object;
    const std::string name = typeName->ToUtf8();
    // A name without an assembly part is looked for in the engine API first.
    const std::string qualified = name.find(',') == std::string::npos
                                      ? name + ", " + std::string(calvex::kEngineAssemblyQualifier)
                                      : name;
    // A bare name such as Game.Door is first tried with the engine assembly appended and then as
    // written; a name that has its own assembly part is looked up unchanged.
    if (const ClassInfo* found = calvex::FindClassByQualifiedName(qualified))
        return found;
    if (const ClassInfo* found = calvex::FindClassByQualifiedName(name))
        return found;
    // An unknown type is not an error: the listener is then matched against a method that takes an
    // Object.
    return object;
}

void ScriptEventBase::BaseCtor()
{
    // Starts dirty so that the first invocation builds the calls of the stored listeners.
    m_PersistentDirty = true;
    m_CallList = calvex::New<EventCallList>();
    m_PersistentListenerGroup = calvex::New<PersistentListenerGroup>();
    // GetClass gives the object's actual class, so a derived event records its own name and not
    // that of the base.
    m_EventTypeName = calvex::NewString(AssemblyQualifiedNameOf(GetClass()));
}

Ref<String> ScriptEventBase::ToString()
{
    const std::string name = calvex::FullNameOf(GetClass());
    return calvex::NewString(name + " of event type " + name);
}

void ScriptEventBase::AddCall(Ref<EventCallBase> call)
{
    m_CallList->AddRuntimeCall(std::move(call));
}

void ScriptEventBase::RemoveListener(Ref<MObject> target, const void* method)
{
    m_CallList->RemoveRuntimeCalls(std::move(target), method);
}

void ScriptEventBase::InvokeCalls(const Ref<ObjectArray>& arguments)
{
    // Has to come before the list runs, or stored listeners that are not yet turned into calls
    // would be left out of this invocation.
    RefreshPersistentCalls();
    m_CallList->Invoke(arguments);
}

// Reads the lookup's inputs from the record. The argument type is worked out for every mode but
// used only by Object mode; without an argument record it stays Object.
const MethodInfo* ScriptEventBase::ResolveListenerMethod(Ref<PersistentListener> listener)
{
    const ClassInfo* argumentType = calvex::ClassOf<Object>();
    const Ref<ListenerArguments>& values = listener->m_Values;
    if (!values.IsNull())
        argumentType = FindStoredObjectType(values->m_ObjectValueTypeName.Get());
    return ResolveMethod(listener->m_Method, Ref<MObject>(listener->m_Receiver.Get()),
                         static_cast<int32_t>(listener->m_ListenerMode), argumentType);
}

// Maps a listener mode to the parameter list the method must have. Mode 4 with the name SetVolume,
// for instance, finds only a SetVolume that takes a single float. A number outside the enum gives
// null.
const MethodInfo* ScriptEventBase::ResolveMethod(Ref<String> name, Ref<MObject> target, int32_t mode,
                                                 const ClassInfo* argumentType)
{
    switch (static_cast<ListenerMode>(mode))
    {
    case ListenerMode::EventDefined:
        return FindEventMethod(name, target);
    case ListenerMode::Void:
        return FindCompatibleMethod(target, name, {});
    case ListenerMode::Object:
        return FindCompatibleMethod(target, name,
                                    {argumentType != nullptr ? argumentType : calvex::ClassOf<Object>()});
    case ListenerMode::Int:
        return FindCompatibleMethod(target, name, {calvex::ClassOf<int32_t>()});
    case ListenerMode::Float:
        return FindCompatibleMethod(target, name, {calvex::ClassOf<float>()});
    case ListenerMode::String:
        return FindCompatibleMethod(target, name, {calvex::ClassOf<String>()});
    case ListenerMode::Bool:
        return FindCompatibleMethod(target, name, {calvex::ClassOf<bool>()});
    }
    return nullptr;
}

// Searches for an instance method with exactly this name and these parameter types. A null target
// raises, while a null name or a failed search returns null, which the listener code takes as no
// call to make.
const MethodInfo* ScriptEventBase::FindCompatibleMethod(Ref<MObject> target, Ref<String> name,
                                                        const std::vector<const ClassInfo*>& types)
{
    if (target.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    if (name.IsNull())
        return nullptr;
    const std::string wanted = name->ToUtf8();
    const ClassInfo* root = calvex::ClassOf<MObject>();
    // Each class below System.Object in turn, most derived first: a private
    // method of a base is found, the root's members never are.
    for (const ClassInfo* klass = target->GetClass(); klass != nullptr && klass != root;
         klass = klass->parent)
        for (const auto& method : klass->methods)
        {
            // The name is compared with case, and the equal count checked here is what lets the
            // loop below index both lists with i.
            if (method->name != wanted || method->IsStatic() || method->parameters.size() != types.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < types.size() && same; ++i)
            {
                const calvex::TypeInfo* parameter = method->parameters[i];
                // Types must be identical, not merely assignable: a search for Object does not
                // find a method whose parameter is a class derived from it. By-reference
                // parameters never match. With an empty type list the loop does not run, so a
                // parameterless method of the right name matches at once.
                same = parameter != nullptr && parameter->kind != calvex::kTypeByRef &&
                       parameter->klass == types[i] &&
                       calvex::IsPrimitiveClass(types[i]) == calvex::IsPrimitiveClass(parameter->klass);
            }
            // The first match wins, so a method of a derived class comes before one with the same
            // signature in its base. The class keeps the method; the caller only borrows the
            // pointer.
            if (same)
                return method.get();
        }
    return nullptr;
}

// The lookup for callers that hold an array of managed type objects. A null array means no
// parameters.
const MethodInfo* ScriptEventBase::FindCompatibleMethodOfTypes(Ref<MObject> target, Ref<String> name,
                                                               Ref<ObjectArray> types)
{
    std::vector<const ClassInfo*> classes;
    if (!types.IsNull())
        for (uint32_t i = 0; i < types->Length(); ++i)
            classes.push_back(calvex::ClassOfTypeObject(types->Elements()[i].Get()));
    return FindCompatibleMethod(std::move(target), std::move(name), classes);
}

void ScriptEventBase::RefreshPersistentCalls()
{
    if (!m_PersistentDirty)
        return;
    m_PersistentListenerGroup->FillCallList(m_CallList, Ref<ScriptEventBase>(this));
    // Cleared only after the fill has returned, so a raise on the way leaves the flag set.
    m_PersistentDirty = false;
}

// The two steps belong together. FillCallList only appends, so setting the flag without emptying
// the stored calls would make an event with two stored listeners run four calls next time.
void ScriptEventBase::MarkPersistentDirty()
{
    m_CallList->ClearPersistentCalls();
    m_PersistentDirty = true;
}

// Loading may have changed the listener group, so calls built from its earlier content are dropped
// and made anew at the next invocation. The type name that was read is replaced by that of the
// object's actual class.
void ScriptEventBase::OnAfterDeserialize()
{
    MarkPersistentDirty();
    m_EventTypeName = calvex::NewString(AssemblyQualifiedNameOf(GetClass()));
}

void ScriptEventBase::Reflect(calvex::ClassBuilder<ScriptEventBase>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kAbstract = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<ISerializationCallbackReceiver>();
    // The call list and the dirty flag are run-time state and are not saved; the stored calls are
    // rebuilt from m_PersistentListenerGroup, which is.
    r.Field("m_CallList", &ScriptEventBase::m_CallList, Private | calvex::FA::NotSerialized);
    r.Field("m_PersistentListenerGroup", &ScriptEventBase::m_PersistentListenerGroup, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_EventTypeName", &ScriptEventBase::m_EventTypeName, Private).Attr<SerializeField>();
    r.Field("m_PersistentDirty", &ScriptEventBase::m_PersistentDirty, Private | calvex::FA::NotSerialized);
    r.Method("FindEventMethod", &ScriptEventBase::FindEventMethod, kAbstract);
    r.Method("CreateEventCall", &ScriptEventBase::CreateEventCall, kAbstract);
    r.Method("ToString", &ScriptEventBase::ToString, calvex::MA::Public | calvex::MA::Virtual);
    r.Method("AddCall", &ScriptEventBase::AddCall);
    r.Method("RemoveListener", &ScriptEventBase::RemoveListener);
    // Some managed names differ from the C++ ones: InvokeCalls is registered as Invoke, and
    // further down FindCompatibleMethodOfTypes as FindCompatibleMethod.
    r.Method("Invoke", &ScriptEventBase::InvokeCalls);
    r.Method("ResolveListenerMethod", &ScriptEventBase::ResolveListenerMethod);
    r.Method("ResolveMethod", &ScriptEventBase::ResolveMethod);
    r.Method("FindCompatibleMethod", &ScriptEventBase::FindCompatibleMethodOfTypes);
    r.Method("RefreshPersistentCalls", &ScriptEventBase::RefreshPersistentCalls);
    r.Method("MarkPersistentDirty", &ScriptEventBase::MarkPersistentDirty);
    r.Method("OnBeforeSerialize", &ScriptEventBase::OnBeforeSerialize, kOverride);
    r.Method("OnAfterDeserialize", &ScriptEventBase::OnAfterDeserialize, kOverride);
}

void ScriptEvent::Ctor()
{
    // One array serves every invocation; with length 0 it holds nothing that could carry over from
    // one to the next.
    m_InvocationArgs = ObjectArray::New(0);
    BaseCtor();
}

void ScriptEvent::AddListener(Ref<DelegateList> callback)
{
    AddCall(WrapCallback(std::move(callback)));
}

void ScriptEvent::RemoveListenerCallback(Ref<DelegateList> callback)
{
    if (callback.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    // A listener is identified by target and method and not by the delegate object, so a new
    // delegate over the same pair can be passed to remove it.
    ScriptEventBase::RemoveListener(Ref<MObject>(CallbackTarget(callback.Get())),
                                    CallbackMethodIdentity(callback.Get()));
}

void ScriptEvent::Invoke()
{
    InvokeCalls(m_InvocationArgs);
}

// The event passes no arguments, so EventDefined mode looks for the same parameterless method as
// Void mode.
const MethodInfo* ScriptEvent::FindEventMethod(Ref<String> name, Ref<MObject> target)
{
    return FindCompatibleMethod(std::move(target), std::move(name), {});
}

Ref<EventCallBase> ScriptEvent::CreateEventCall(Ref<MObject> target, const MethodInfo* method)
{
    return calvex::New<EventCall>(std::move(target), method);
}

Ref<EventCallBase> ScriptEvent::WrapCallback(Ref<DelegateList> callback)
{
    return EventCall::FromCallback(EventCallback::FromList(std::move(callback)));
}

void ScriptEvent::Reflect(calvex::ClassBuilder<ScriptEvent>& r)
{
    // Without Final, unlike the base's kOverride, so classes derived from ScriptEvent may override
    // both methods again.
    constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual;
    using AddList = void (ScriptEvent::*)(Ref<DelegateList>);
    r.Field("m_InvocationArgs", &ScriptEvent::m_InvocationArgs,
            calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &ScriptEvent::Ctor);
    // The cast names the overload that takes a DelegateList.
    r.Method("AddListener", static_cast<AddList>(&ScriptEvent::AddListener));
    r.Method("RemoveListener", &ScriptEvent::RemoveListenerCallback);
    r.Method("Invoke", &ScriptEvent::Invoke);
    r.Method("FindEventMethod", &ScriptEvent::FindEventMethod, kOverride);
    r.Method("CreateEventCall", &ScriptEvent::CreateEventCall, kOverride);
    r.Method("WrapCallback", &ScriptEvent::WrapCallback);
}
} // namespace OrvelEngine
