#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/EventCall.h"

#include <cstdint>

// The stored listeners of an event: a target engine object, a method name, a
// mode saying which parameters the method takes, and one stored argument.
// They are plain serialized records; the transfer reads them under their
// former field names too.
namespace OrvelEngine
{
class Object;
class ScriptEventBase;
class EventCallList;

enum class ListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

enum class ListenerCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

// The stored argument of one listener.
class ListenerArguments : public calvex::MObject, public ISerializationCallbackReceiver
{
    CALVEX_CLASS(ListenerArguments, calvex::MObject);

public:
    void Ctor() {}
    calvex::Ref<Object> get_objectArgument() const { return m_ObjectValue; }
    calvex::Ref<calvex::String> get_objectArgumentAssemblyTypeName() const { return m_ObjectValueTypeName; }
    int32_t get_intArgument() const { return m_IntValue; }
    float get_floatArgument() const { return m_FloatValue; }
    calvex::Ref<calvex::String> get_stringArgument() const { return m_StringValue; }
    bool get_boolArgument() const { return m_BoolValue; }

    // Drops the version, culture and key parts of the stored type name.
    void StripTypeNameQualifiers();
    void OnBeforeSerialize() override { StripTypeNameQualifiers(); }
    void OnAfterDeserialize() override { StripTypeNameQualifiers(); }

    calvex::Ref<Object> m_ObjectValue;
    calvex::Ref<calvex::String> m_ObjectValueTypeName;
    int32_t m_IntValue;
    float m_FloatValue;
    calvex::Ref<calvex::String> m_StringValue;
    bool m_BoolValue;
};

class PersistentListener : public calvex::MObject
{
    CALVEX_CLASS(PersistentListener, calvex::MObject);

public:
    void Ctor();
    calvex::Ref<Object> get_target() const { return m_Receiver; }
    calvex::Ref<calvex::String> get_methodName() const { return m_Method; }
    ListenerMode get_mode() const { return m_ListenerMode; }
    calvex::Ref<ListenerArguments> get_arguments() const { return m_Values; }

    // A live target and a method name.
    bool IsUsable();
    // The call this listener makes for an event; null when it is off or
    // names no fitting method.
    calvex::Ref<EventCallBase> CreateRuntimeCall(calvex::Ref<ScriptEventBase> event);
    static calvex::Ref<EventCallBase> CreateObjectArgumentCall(calvex::Ref<Object> target,
                                                               const calvex::MethodInfo* method,
                                                               calvex::Ref<ListenerArguments> arguments);

    calvex::Ref<Object> m_Receiver;
    calvex::Ref<calvex::String> m_Method;
    ListenerMode m_ListenerMode;
    calvex::Ref<ListenerArguments> m_Values;
    ListenerCallState m_State;
};

class PersistentListenerGroup : public calvex::MObject
{
    CALVEX_CLASS(PersistentListenerGroup, calvex::MObject);

public:
    using Entries = calvex::List<calvex::Ref<PersistentListener>>;

    void Ctor() { m_Entries = Entries::New(); }
    // Appends the call of every usable listener, in order; clears nothing.
    void FillCallList(calvex::Ref<EventCallList> calls, calvex::Ref<ScriptEventBase> event);

    calvex::Ref<Entries> m_Entries;
};

// Registers the listener records' former field names with the transfer's
// rename table (once at start-up; again after something cleared the table).
void RegisterListenerFieldRenames();
} // namespace OrvelEngine
