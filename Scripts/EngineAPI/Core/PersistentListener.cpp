/*
 * Turns stored listener records into the calls an event runs. The group walks its entries in order
 * and asks each usable one for a call; the listener lets the event resolve the method, then picks
 * a call class by its mode and binds the stored argument into it where the mode has one. For an
 * object argument the call class is made at run time, since its type is known only from a stored
 * name. The argument record trims that name before it is saved and after it is loaded. Older data
 * stays readable through the field renames registered at the end.
 */
#include "Scripts/EngineAPI/Core/PersistentListener.h"

#include "Runtime/Transfer/FieldRenames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Core/Object.h"

namespace OrvelEngine
{
using calvex::ClassInfo;
using calvex::MethodInfo;
using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace
{
// What a stored type name carries beyond namespace, class and assembly.
constexpr const char* kTypeNameQualifiers[] = {", Version=0.0.0.0", ", Culture=neutral",
                                               ", PublicKeyToken=null"};

// Makes a call that carries one stored value. The heap hands out the object without running a
// constructor, so CtorWithValue has to run before the reference is returned. CreateRuntimeCall
// uses it for int32_t, float, bool and, for strings, ReferenceArgument.
template <class T>
Ref<EventCallBase> NewCachedCall(const Ref<Object>& target, const MethodInfo* method, T value)
{
    Ref<CachedEventCall<T>> call(
        static_cast<CachedEventCall<T>*>(calvex::Heap::NewObject(calvex::ClassOf<CachedEventCall<T>>())));
    if (call.IsNull())
        calvex::RaiseOutOfMemory();
    call->CtorWithValue(target, method, value);
    return call;
}
} // namespace

void ListenerArguments::StripTypeNameQualifiers()
{
    // A null or empty name is left as it is; FindStoredObjectType reads both as Object.
    if (m_ObjectValueTypeName.IsNull() || m_ObjectValueTypeName->View().empty())
        return;
    for (const char* fragment : kTypeNameQualifiers)
        m_ObjectValueTypeName = calvex::StringReplace(
            m_ObjectValueTypeName.Get(), calvex::NewString(fragment).Get(), calvex::NewString("").Get());
}

void ListenerArguments::Reflect(calvex::ClassBuilder<ListenerArguments>& r)
{
    using calvex::FA::Private;
    // Final as well as virtual: a derived class cannot override these two interface methods again.
    constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<ISerializationCallbackReceiver>();
    r.Field("m_ObjectValue", &ListenerArguments::m_ObjectValue, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_ObjectValueTypeName", &ListenerArguments::m_ObjectValueTypeName, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_IntValue", &ListenerArguments::m_IntValue, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_FloatValue", &ListenerArguments::m_FloatValue, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_StringValue", &ListenerArguments::m_StringValue, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_BoolValue", &ListenerArguments::m_BoolValue, Private).Attr<SerializeField>();
    r.Method(".ctor", &ListenerArguments::Ctor);
    r.Property("objectArgument", &ListenerArguments::get_objectArgument);
    r.Property("objectArgumentAssemblyTypeName", &ListenerArguments::get_objectArgumentAssemblyTypeName);
    r.Property("intArgument", &ListenerArguments::get_intArgument);
    r.Property("floatArgument", &ListenerArguments::get_floatArgument);
    r.Property("stringArgument", &ListenerArguments::get_stringArgument);
    r.Property("boolArgument", &ListenerArguments::get_boolArgument);
    r.Method("StripTypeNameQualifiers", &ListenerArguments::StripTypeNameQualifiers);
    r.Method("OnBeforeSerialize", &ListenerArguments::OnBeforeSerialize, kOverride);
    r.Method("OnAfterDeserialize", &ListenerArguments::OnAfterDeserialize, kOverride);
}

// Gives a new listener an argument record of its own and switches it on. Receiver, method name and
// mode are not set here.
void PersistentListener::Ctor()
{
    m_Values = calvex::New<ListenerArguments>();
    m_State = ListenerCallState::RuntimeOnly;
}

bool PersistentListener::IsUsable()
{
    // The comparison goes through AreNotEqual and not IsNull, because a wrapper whose native
    // object is gone is still a non-null reference but has to count as no target. The null test on
    // the name must stay ahead of View().
    return Object::AreNotEqual(m_Receiver, Ref<Object>()) && !m_Method.IsNull() && !m_Method->View().empty();
}

Ref<EventCallBase> PersistentListener::CreateRuntimeCall(Ref<ScriptEventBase> event)
{
    // Only Off stops a listener here; EditorAndRuntime and RuntimeOnly are treated alike.
    if (event.IsNull() || m_State == ListenerCallState::Off)
        return nullptr;
    // The event does the lookup because in EventDefined mode it alone knows which parameters the
    // method must take.
    const MethodInfo* method = event->ResolveListenerMethod(Ref<PersistentListener>(this));
    if (method == nullptr)
        return nullptr;
    const Ref<MObject> target(m_Receiver.Get());
    // Checks the argument record only when a mode reads it. EventDefined and Void listeners
    // therefore work with a null record, while Int, Float, String and Bool raise; Object mode
    // makes the same check in CreateObjectArgumentCall.
    const auto values = [this]() -> ListenerArguments&
    {
        if (m_Values.IsNull())
            calvex::RaiseNullReference("Object reference not set to an instance of an object");
        return *m_Values;
    };
    // The mode decides both the signature looked up above and the call class made here, so this
    // switch and the one in ScriptEventBase::ResolveMethod must agree. For example, mode 3 with
    // m_IntValue 7 resolves a method taking one int32_t and yields a CachedEventCall<int32_t>
    // built with 7.
    switch (m_ListenerMode)
    {
    case ListenerMode::EventDefined:
        return event->CreateEventCall(target, method);
    case ListenerMode::Void:
        return calvex::New<EventCall>(target, method);
    case ListenerMode::Object:
        return CreateObjectArgumentCall(m_Receiver, method, m_Values);
    case ListenerMode::Int:
        return NewCachedCall<int32_t>(m_Receiver, method, values().m_IntValue);
    case ListenerMode::Float:
        return NewCachedCall<float>(m_Receiver, method, values().m_FloatValue);
    case ListenerMode::String:
        // A string travels as a ReferenceArgument, so its call has the same class that
        // CreateObjectArgumentCall tests for at its end.
        return NewCachedCall<ReferenceArgument>(m_Receiver, method,
                                                ReferenceArgument(values().m_StringValue.Get()));
    case ListenerMode::Bool:
        return NewCachedCall<bool>(m_Receiver, method, values().m_BoolValue);
    }
    // A mode outside the enum, such as 7, has already returned above, since ResolveMethod finds no
    // method for it; this return closes the path the switch leaves open.
    return nullptr;
}

// Builds a CachedEventCall over the stored argument type and runs its managed constructor by hand,
// as no C++ template instance can be named for a type that is only known at run time. Null comes
// back when the class or its constructor cannot be had; a null argument record raises.
Ref<EventCallBase> PersistentListener::CreateObjectArgumentCall(Ref<Object> target, const MethodInfo* method,
                                                                Ref<ListenerArguments> arguments)
{
    if (arguments.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    // An empty or unknown type name gives Object, so argumentType is not null from here on.
    const ClassInfo* argumentType = FindStoredObjectType(arguments->m_ObjectValueTypeName.Get());
    // The suffix `1 is the metadata name's count of type parameters.
    const ClassInfo* definition =
        calvex::FindClassInImage(calvex::ClassOf<Object>()->image, "OrvelEngine.Events", "CachedEventCall`1");
    const ClassInfo* callClass = calvex::MakeGenericClass(definition, {argumentType});
    if (callClass == nullptr)
        return nullptr;
    // The constructor of (target, method, value); over a reference type the
    // shared body's value parameter is System.Object.
    const MethodInfo* constructor = calvex::FindOwnMethod(callClass, ".ctor", 3);
    if (constructor == nullptr)
        return nullptr;
    // A live object that does not fit the declared type is replaced by null, so the method never
    // receives an object of a wrong class. This can happen when the stored type name and the
    // stored object no longer match. A wrapper whose native object is gone skips the type test and
    // is passed on as it is.
    Ref<Object> value = arguments->m_ObjectValue;
    if (!value.IsNull() && Object::Exists(value) &&
        !calvex::IsAssignableFrom(argumentType, value->GetClass()))
        value = nullptr;
    Ref<MObject> call = Ref<MObject>::FromObject(calvex::Heap::NewObject(callClass));
    if (call.IsNull())
        calvex::RaiseOutOfMemory();
    // The order follows the constructor's parameters. The two references go in as object pointers,
    // but the method pointer is a plain value and goes in by address.
    void* parameters[] = {target.Get(), &method, value.Get()};
    constructor->thunk(constructor, call.Get(), parameters);
    // The cast on return is unchecked, so the class is tested first.
    if (!calvex::IsInstanceOf(call.Get(), calvex::ClassOf<EventCallBase>()))
        return nullptr;
    // When the call has the shared reference class, that class does not tell the declared argument
    // type, so the type is recorded on the call itself.
    if (call->GetClass() == calvex::ClassOf<CachedEventCall<ReferenceArgument>>())
        static_cast<CachedEventCall<ReferenceArgument>*>(call.Get())->SetDeclared({argumentType});
    return Ref<EventCallBase>(static_cast<EventCallBase*>(call.Get()));
}

void PersistentListener::Reflect(calvex::ClassBuilder<PersistentListener>& r)
{
    using calvex::FA::Private;
    r.Field("m_Receiver", &PersistentListener::m_Receiver, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_Method", &PersistentListener::m_Method, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_ListenerMode", &PersistentListener::m_ListenerMode, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Field("m_Values", &PersistentListener::m_Values, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    // Two former-name attributes, because this field has two older names: enabled and m_Enabled,
    // both registered below.
    r.Field("m_State", &PersistentListener::m_State, Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Method(".ctor", &PersistentListener::Ctor);
    r.Property("target", &PersistentListener::get_target);
    r.Property("methodName", &PersistentListener::get_methodName);
    r.Property("mode", &PersistentListener::get_mode);
    r.Property("arguments", &PersistentListener::get_arguments);
    r.Method("IsUsable", &PersistentListener::IsUsable);
    r.Method("CreateRuntimeCall", &PersistentListener::CreateRuntimeCall);
    r.Method("CreateObjectArgumentCall", &PersistentListener::CreateObjectArgumentCall);
}

// Goes through the entries in stored order, so the calls are appended in that order too. Both the
// entry list and, once a call is made, the call list must exist, as neither is checked.
void PersistentListenerGroup::FillCallList(Ref<EventCallList> calls, Ref<ScriptEventBase> event)
{
    // A raise (a method that cannot be bound) leaves at once; the event stays dirty.
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
    {
        const Ref<PersistentListener> listener = m_Entries->At(i);
        if (listener.IsNull() || !listener->IsUsable())
            continue;
        Ref<EventCallBase> call = listener->CreateRuntimeCall(event);
        // A listener that is off or whose method is not found adds nothing. Three usable entries,
        // one of them Off, so add at most two calls.
        if (!call.IsNull())
            calls->AddPersistentCall(std::move(call));
    }
}

void PersistentListenerGroup::Reflect(calvex::ClassBuilder<PersistentListenerGroup>& r)
{
    r.Field("m_Entries", &PersistentListenerGroup::m_Entries, calvex::FA::Private)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>();
    r.Method(".ctor", &PersistentListenerGroup::Ctor);
    r.Method("FillCallList", &PersistentListenerGroup::FillCallList);
}

// Stored data of older layouts names these fields by their former names.
void RegisterListenerFieldRenames()
{
    // The arguments are the class name, the former field name and the present one. The present
    // name must equal the one given to r.Field in Reflect.
    RegisterFieldRename("ListenerArguments", "objectArgument", "m_ObjectValue");
    RegisterFieldRename("ListenerArguments", "objectArgumentAssemblyTypeName", "m_ObjectValueTypeName");
    RegisterFieldRename("ListenerArguments", "intArgument", "m_IntValue");
    RegisterFieldRename("ListenerArguments", "floatArgument", "m_FloatValue");
    RegisterFieldRename("ListenerArguments", "stringArgument", "m_StringValue");
    RegisterFieldRename("PersistentListener", "instance", "m_Receiver");
    RegisterFieldRename("PersistentListener", "methodName", "m_Method");
    RegisterFieldRename("PersistentListener", "mode", "m_ListenerMode");
    RegisterFieldRename("PersistentListener", "arguments", "m_Values");
    RegisterFieldRename("PersistentListener", "enabled", "m_State");
    RegisterFieldRename("PersistentListener", "m_Enabled", "m_State");
    RegisterFieldRename("PersistentListenerGroup", "m_Listeners", "m_Entries");
    // Renames go by class name, so the plain event and each generic arity from 1 to 4 need an
    // entry of their own.
    for (const char* event :
         {"ScriptEvent", "ScriptEvent`1", "ScriptEvent`2", "ScriptEvent`3", "ScriptEvent`4"})
        RegisterFieldRename(event, "m_PersistentListeners", "m_PersistentListenerGroup");
}
} // namespace OrvelEngine
