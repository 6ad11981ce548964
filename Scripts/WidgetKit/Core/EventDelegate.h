#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace WidgetKit
{
// One entry of a callback list: a method of a script component, named, with
// stored arguments, or a plain parameterless callback (Handler). Scenes store
// target, methodName, parameters and oneShot; the method is bound by name on
// first use, looked up on the target's type and then its base types, and
// rebound whenever target or methodName is assigned (which also drops the
// stored parameters). Lists run through Execute, which never copies the list:
// an entry a callback appends runs in the same pass, an entry it removes is
// replaced by the one that moved into its place, and one-shot entries leave
// the list after they ran. Every record shares one hash code, so lookups
// always compare with Equals.
class EventDelegate : public calvex::MObject
{
    CALVEX_CLASS(EventDelegate, calvex::MObject);

    template <class T> using Ref = calvex::Ref<T>;
    using Handler = calvex::Delegate<void()>;
    using List = calvex::List<Ref<EventDelegate>>;

    // One argument of the bound method: an explicit value, else the current
    // value of the field or property memberName of source (a field first),
    // else source itself, else null.
    class Parameter : public calvex::MObject
    {
        CALVEX_CLASS(Parameter, calvex::MObject);

        Ref<OrvelEngine::Object> source;
        Ref<calvex::String> memberName;
        Ref<calvex::MObject> explicitValue;
        // The bound method's parameter type; void until the method is bound.
        const calvex::ClassInfo* expectedType;
        bool resolved;
        const calvex::FieldInfo* resolvedField;
        const calvex::PropertyInfo* resolvedProperty;

        void Ctor();
        static Ref<Parameter> New();
        static Ref<Parameter> New(const Ref<OrvelEngine::Object>& source,
                                  const Ref<calvex::String>& memberName);
        static Ref<Parameter> New(const Ref<calvex::MObject>& value);

        Ref<calvex::MObject> get_value();
        void set_value(Ref<calvex::MObject> value);
        // The explicit value's class, else void without a source, else the source's class.
        const calvex::ClassInfo* GetArgumentType();
    };

    // Persistent.
    Ref<OrvelEngine::MonoBehaviour> m_Target;
    Ref<calvex::String> m_MethodName;
    Ref<calvex::Array<Ref<Parameter>>> m_Parameters;
    bool oneShot;
    // Run-time binding.
    Ref<calvex::DelegateList> m_CachedHandler;
    bool m_RawHandler;
    bool m_Cached;
    const calvex::MethodInfo* m_Method;
    Ref<calvex::Array<Ref<calvex::MObject>>> m_Arguments;

    void Ctor();
    static Ref<EventDelegate> New();
    static Ref<EventDelegate> New(const Handler& handler);
    static Ref<EventDelegate> New(const Ref<OrvelEngine::MonoBehaviour>& target,
                                  const Ref<calvex::String>& methodName);

    Ref<OrvelEngine::MonoBehaviour> get_target();
    void set_target(Ref<OrvelEngine::MonoBehaviour> target);
    Ref<calvex::String> get_methodName();
    void set_methodName(Ref<calvex::String> methodName);
    // Binds first; one entry per parameter of the bound method, or null.
    Ref<calvex::Array<Ref<Parameter>>> GetParameters();

    bool IsValid();
    bool IsEnabled();
    static bool IsValidHandler(const Handler& handler);
    static Ref<calvex::String> GetMethodName(const Handler& handler);

    // Against null: whether this record is invalid.
    bool EqualsNull();
    bool Equals(const Handler& handler);
    bool Equals(const Ref<EventDelegate>& other);
    // System.Object.Equals: null, a handler's delegate list or a record.
    bool EqualsObject(Ref<calvex::MObject> other);
    int32_t GetHashCode();
    Ref<calvex::String> ToString();

    void Set(const Handler& handler);
    void Set(const Ref<OrvelEngine::MonoBehaviour>& target, const Ref<calvex::String>& methodName);
    // Binds the method by name; logs, with the target as context, a method not
    // found or one that returns a value.
    void Cache();
    // Calls the callback; false when there is nothing to call. Arguments that
    // do not fit are logged and swallowed; what the method raises propagates.
    bool Execute();
    void Clear();

    // List operations; every list may be null.
    // Runs every entry in order; an entry that raises is logged and the rest run.
    static void Execute(const Ref<List>& list);
    static bool IsValid(const Ref<List>& list);
    static Ref<EventDelegate> Set(const Ref<List>& list, const Handler& handler);
    static void Set(const Ref<List>& list, const Ref<EventDelegate>& record);
    // The entry that represents the callback: an equal entry already there, or
    // a new one appended. A null list is warned about and gives null.
    static Ref<EventDelegate> Add(const Ref<List>& list, const Handler& handler, bool oneShot = false);
    static Ref<EventDelegate> Add(const Ref<List>& list, const Ref<EventDelegate>& record);
    static Ref<EventDelegate> Add(const Ref<List>& list, const Ref<EventDelegate>& record, bool oneShot);
    // Removes the first equal entry; whether one was removed.
    static bool Remove(const Ref<List>& list, const Handler& handler);
    static bool Remove(const Ref<List>& list, const Ref<EventDelegate>& record);

private:
    bool TargetMissing();
    void ForgetBinding();
    Handler CachedHandler() const { return Handler::FromList(m_CachedHandler); }
    void LogArgumentMismatch(const Ref<calvex::String>& error);
};
} // namespace WidgetKit
