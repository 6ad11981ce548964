/*
 * Stores a callback either as a script component plus a method name or as a raw delegate, and runs
 * it. Setting a record only notes what to call; the first use that needs the binding goes through
 * Cache, which turns the name into a delegate when the method takes no parameters, or into a
 * method record with a parameter array when it does. Changing the target or name drops that
 * binding, so the next use resolves it again. The static functions work on lists of records: they
 * add without duplicates, remove by equality, and run entries while callbacks may edit the list.
 */
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include "Platform/Calvex/Reflection.h"
#include "Platform/Calvex/Runtime.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <functional>
#include <string>
#include <string_view>

using calvex::Ref;
using calvex::String;

namespace WidgetKit
{
namespace
{
using Parameter = EventDelegate::Parameter;
using Handler = EventDelegate::Handler;

// Serves two purposes: it is the return type a callback is checked against, and the type that
// stands for a parameter with nothing to pass.
const calvex::ClassInfo* VoidClass()
{
    return calvex::CorlibClass(calvex::kTypeVoid);
}

bool IsNullOrEmpty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

Ref<calvex::MObject> Message(const std::string& text)
{
    return Ref<calvex::MObject>(String::FromUtf8(text).Get());
}

// The handler's (last) target when it is a script component, else null.
Ref<OrvelEngine::MonoBehaviour> HandlerTarget(const Handler& handler)
{
    if (handler.IsEmpty())
        return Ref<OrvelEngine::MonoBehaviour>();
    calvex::MObject* target = handler.List()->entries.back().target.Object();
    // The type test has to come before the static_cast below, which checks nothing itself.
    if (target == nullptr || !calvex::IsInstanceOf(target, calvex::ClassOf<OrvelEngine::MonoBehaviour>()))
        return Ref<OrvelEngine::MonoBehaviour>();
    return Ref<OrvelEngine::MonoBehaviour>(static_cast<OrvelEngine::MonoBehaviour*>(target));
}

bool SameObject(const Ref<OrvelEngine::MonoBehaviour>& a, const Ref<OrvelEngine::MonoBehaviour>& b)
{
    return OrvelEngine::Object::AreEqual(Ref<OrvelEngine::Object>(a.Get()),
                                         Ref<OrvelEngine::Object>(b.Get()));
}

// The instance method of the name that the class itself declares, when it
// declares exactly one; more than one counts as none, as an ambiguous look-up.
const calvex::MethodInfo* OwnInstanceMethod(const calvex::ClassInfo* klass, std::string_view name)
{
    const calvex::MethodInfo* found = nullptr;
    for (const auto& method : klass->methods)
    {
        if (method->IsStatic() || method->name != name)
            continue;
        // A second match ends the search: a class declaring both Notify() and Notify(int) yields
        // null for "Notify".
        if (found != nullptr)
            return nullptr;
        found = method.get();
    }
    return found;
}

// Searches from the object's own class upwards, so a derived method hides a base one of the same
// name. A class where the name is ambiguous is passed over and the search goes on in its parent.
const calvex::MethodInfo* FindCallbackMethod(const calvex::ClassInfo* klass, std::string_view name)
{
    for (const calvex::ClassInfo* c = klass; c != nullptr; c = c->parent)
        if (const calvex::MethodInfo* method = OwnInstanceMethod(c, name))
            return method;
    return nullptr;
}

std::string JoinTypes(const std::vector<const calvex::ClassInfo*>& types)
{
    if (types.empty())
        return kDelegateNoArguments;
    std::string text;
    for (size_t i = 0; i < types.size(); ++i)
        text += (i == 0 ? "" : kListSeparator) +
                (types[i] == nullptr ? kNoObjectName : calvex::FullNameOf(types[i]));
    return text;
}

int32_t SharedHashCode()
{
    // Computed once per run; std::hash need not give the same number in another run, so the value
    // is not fit for storing.
    static const int32_t s_Hash = static_cast<int32_t>(std::hash<std::string_view>{}(kDelegateHashSeed));
    return s_Hash;
}

void LogRaised(const Ref<calvex::Exception>& raised)
{
    // Unwraps one level: when the exception carries an inner one, the inner message is logged
    // instead of the wrapper's.
    const Ref<calvex::Exception> shown = raised->_innerException.IsNull() ? raised : raised->_innerException;
    OrvelEngine::Debug::LogError(Ref<calvex::MObject>(shown->_message.Get()));
}

// Where the first live record of a list equal to what (a handler or a record) stands, or -1.
template <class What> int32_t IndexOfEqual(const Ref<EventDelegate::List>& list, const What& what)
{
    // The type of what picks the Equals overload: a handler is also compared with the bound
    // delegate, while a record is compared by target and name alone.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i).IsNull() && list->At(i)->Equals(what))
            return i;
    return -1;
}

// Removes the first live record equal to what; false when there is none or no list.
template <class What> bool RemoveEqual(const Ref<EventDelegate::List>& list, const What& what)
{
    if (list.IsNull())
        return false;
    const int32_t index = IndexOfEqual(list, what);
    if (index < 0)
        return false;
    list->RemoveAt(index);
    return true;
}
} // namespace

void EventDelegate::Parameter::Reflect(calvex::ClassBuilder<Parameter>& r)
{
    using calvex::FA::Public;
    r.Field("source", &Parameter::source, Public);
    r.Field("memberName", &Parameter::memberName, Public);
    // The explicit value and the resolved flag are not serialized, so a loaded parameter starts
    // from its source and member name and looks the member up afresh.
    r.Field("explicitValue", &Parameter::explicitValue, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Native(&Parameter::expectedType);
    r.Field("resolved", &Parameter::resolved, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Native(&Parameter::resolvedField);
    r.Native(&Parameter::resolvedProperty);
    r.Method(".ctor", &Parameter::Ctor);
    r.Property("value", &Parameter::get_value, &Parameter::set_value);
}

void EventDelegate::Parameter::Ctor()
{
    // Void stands here until Cache writes in the type of the method's parameter.
    expectedType = VoidClass();
}

Ref<Parameter> EventDelegate::Parameter::New()
{
    return calvex::New<Parameter>();
}

Ref<Parameter> EventDelegate::Parameter::New(const Ref<OrvelEngine::Object>& source,
                                             const Ref<String>& memberName)
{
    Ref<Parameter> parameter = New();
    parameter->source = source;
    parameter->memberName = memberName;
    return parameter;
}

// A null value leaves the parameter as if made empty, since get_value treats a null explicit value
// as not set.
Ref<Parameter> EventDelegate::Parameter::New(const Ref<calvex::MObject>& value)
{
    Ref<Parameter> parameter = New();
    parameter->explicitValue = value;
    return parameter;
}

// Tries in turn the explicit value, the named field, the named property, the source object itself,
// and finally null. The member is looked up once, on the first read without an explicit value, so
// source and memberName must be in place by then.
Ref<calvex::MObject> EventDelegate::Parameter::get_value()
{
    if (!explicitValue.IsNull())
        return explicitValue;
    const bool hasSource = OrvelEngine::Object::Exists(source);
    if (!resolved)
    {
        // Set before the search, so that a name matching nothing is not searched for again on each
        // read.
        resolved = true;
        resolvedField = nullptr;
        resolvedProperty = nullptr;
        if (hasSource && !IsNullOrEmpty(memberName))
        {
            const std::string name = memberName->ToUtf8();
            // A field wins over a property of the same name; the property is looked for only when
            // there is no such field.
            resolvedField = calvex::FindField(source->GetClass(), name);
            if (resolvedField == nullptr)
                resolvedProperty = calvex::FindProperty(source->GetClass(), name);
        }
    }
    if (resolvedField != nullptr)
        return calvex::GetFieldValue(resolvedField, source.Get());
    if (resolvedProperty != nullptr)
        return calvex::GetPropertyValue(resolvedProperty, source.Get());
    // Without a member to read, the source object is itself the argument, which is how a component
    // is passed whole.
    if (hasSource)
        return Ref<calvex::MObject>(source.Get());
    return Ref<calvex::MObject>();
}

void EventDelegate::Parameter::set_value(Ref<calvex::MObject> value)
{
    // Setting null takes the override away, and reads fall back to the source and its member.
    explicitValue = std::move(value);
}

const calvex::ClassInfo* EventDelegate::Parameter::GetArgumentType()
{
    if (!explicitValue.IsNull())
        return explicitValue->GetClass();
    if (!OrvelEngine::Object::Exists(source))
        return VoidClass();
    return source->GetClass();
}

void EventDelegate::Reflect(calvex::ClassBuilder<EventDelegate>& r)
{
    // The stored fields are public so that scenes store them; code assigns
    // target and methodName through their setters, which drop the binding.
    using calvex::FA::Public;
    // The binding is run-time state: a loaded record starts with cached false and binds itself on
    // first use.
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &EventDelegate::m_Target, Public);
    r.Field("methodName", &EventDelegate::m_MethodName, Public);
    r.Field("parameters", &EventDelegate::m_Parameters, Public);
    r.Field("oneShot", &EventDelegate::oneShot, Public);
    r.Field("cachedHandler", &EventDelegate::m_CachedHandler, runTime);
    r.Field("rawHandler", &EventDelegate::m_RawHandler, runTime);
    r.Field("cached", &EventDelegate::m_Cached, runTime);
    r.Native(&EventDelegate::m_Method);
    r.Field("arguments", &EventDelegate::m_Arguments, runTime);
    r.Method(".ctor", &EventDelegate::Ctor);
    r.Method("GetParameters", &EventDelegate::GetParameters);
    // Execute and IsValid are each registered twice, once for a single record and once for a list;
    // the casts select the overload meant.
    r.Method("IsValid", static_cast<bool (EventDelegate::*)()>(&EventDelegate::IsValid));
    r.Method("IsEnabled", &EventDelegate::IsEnabled);
    r.Method("Equals", &EventDelegate::EqualsObject);
    r.Method("GetHashCode", &EventDelegate::GetHashCode);
    r.Method("ToString", &EventDelegate::ToString);
    r.Method("Execute", static_cast<bool (EventDelegate::*)()>(&EventDelegate::Execute));
    r.Method("Clear", &EventDelegate::Clear);
    r.Method("Execute", static_cast<void (*)(const Ref<List>&)>(&EventDelegate::Execute));
    r.Method("IsValid", static_cast<bool (*)(const Ref<List>&)>(&EventDelegate::IsValid));
    r.Method("Set", static_cast<void (*)(const Ref<List>&, const Ref<EventDelegate>&)>(&EventDelegate::Set));
    r.Method("Add", static_cast<Ref<EventDelegate> (*)(const Ref<List>&, const Ref<EventDelegate>&, bool)>(
                        &EventDelegate::Add));
    r.Method("Remove",
             static_cast<bool (*)(const Ref<List>&, const Ref<EventDelegate>&)>(&EventDelegate::Remove));
}

void EventDelegate::Ctor()
{
}

Ref<EventDelegate> EventDelegate::New()
{
    return calvex::New<EventDelegate>();
}

Ref<EventDelegate> EventDelegate::New(const Handler& handler)
{
    Ref<EventDelegate> record = New();
    record->Set(handler);
    return record;
}

Ref<EventDelegate> EventDelegate::New(const Ref<OrvelEngine::MonoBehaviour>& target,
                                      const Ref<String>& methodName)
{
    Ref<EventDelegate> record = New();
    record->Set(target, methodName);
    return record;
}

Ref<OrvelEngine::MonoBehaviour> EventDelegate::get_target()
{
    return m_Target;
}

void EventDelegate::set_target(Ref<OrvelEngine::MonoBehaviour> target)
{
    m_Target = std::move(target);
    ForgetBinding();
}

Ref<String> EventDelegate::get_methodName()
{
    return m_MethodName;
}

void EventDelegate::set_methodName(Ref<String> methodName)
{
    m_MethodName = std::move(methodName);
    ForgetBinding();
}

// Drops what was derived from the target and name but keeps those two. The parameters go as well,
// because they belong to the method bound before. The argument array may stay, since Execute
// remakes it when its length does not fit.
void EventDelegate::ForgetBinding()
{
    m_CachedHandler = Ref<calvex::DelegateList>();
    m_RawHandler = false;
    m_Cached = false;
    m_Parameters = Ref<calvex::Array<Ref<Parameter>>>();
    m_Method = nullptr;
}

// Binds first, because the array gets its length from the method's parameter list. The result is
// null for a method that takes none.
Ref<calvex::Array<Ref<Parameter>>> EventDelegate::GetParameters()
{
    if (!m_Cached)
        Cache();
    return m_Parameters;
}

bool EventDelegate::TargetMissing()
{
    return !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(m_Target.Get()));
}

// True means there is something to call, not that the method was found: a record with a live
// target and an unknown name passes here, while Execute returns false for it.
bool EventDelegate::IsValid()
{
    if (!m_Cached)
        Cache();
    if (m_RawHandler && !m_CachedHandler.IsNull())
        return true;
    if (TargetMissing())
        return false;
    return !IsNullOrEmpty(m_MethodName);
}

// A raw delegate has no component whose switch could be asked, so it counts as enabled; otherwise
// the target's own enabled state decides.
bool EventDelegate::IsEnabled()
{
    if (!m_Cached)
        Cache();
    if (m_RawHandler && !m_CachedHandler.IsNull())
        return true;
    if (TargetMissing())
        return false;
    return m_Target->get_enabled();
}

bool EventDelegate::IsValidHandler(const Handler& handler)
{
    return !handler.IsEmpty();
}

Ref<String> EventDelegate::GetMethodName(const Handler& handler)
{
    const calvex::MethodInfo* method =
        handler.IsEmpty() ? nullptr : calvex::GetDelegateMethodInfo(handler.List().Get());
    return method == nullptr ? Ref<String>() : String::FromUtf8(method->name);
}

// A record with nothing to call counts as equal to null. The test may bind the record, and so may
// log a binding error.
bool EventDelegate::EqualsNull()
{
    return !IsValid();
}

bool EventDelegate::Equals(const Handler& handler)
{
    // The only test that can match a raw record, which has no method name. The comparison by
    // target and name below also matches a record that has not been bound yet.
    if (!m_CachedHandler.IsNull() && handler == CachedHandler())
        return true;
    const Ref<String> name = GetMethodName(handler);
    return !name.IsNull() && SameObject(HandlerTarget(handler), m_Target) && name == m_MethodName;
}

// Parameters and oneShot take no part, so two records for the same method with different arguments
// count as equal. The other record must not be null.
bool EventDelegate::Equals(const Ref<EventDelegate>& other)
{
    return SameObject(m_Target, other->m_Target) && m_MethodName == other->m_MethodName;
}

// Takes the three kinds of argument managed code may pass: null, a delegate, or another record.
// Anything else is unequal.
bool EventDelegate::EqualsObject(Ref<calvex::MObject> other)
{
    if (other.IsNull())
        return EqualsNull();
    if (calvex::IsInstanceOf(other.Get(), calvex::ClassOf<calvex::DelegateList>()))
        return Equals(
            Handler::FromList(Ref<calvex::DelegateList>(static_cast<calvex::DelegateList*>(other.Get()))));
    if (calvex::IsInstanceOf(other.Get(), calvex::ClassOf<EventDelegate>()))
        return Equals(Ref<EventDelegate>(static_cast<EventDelegate*>(other.Get())));
    return false;
}

// Equal objects must share a hash, and the target and name can change while a record sits in a
// hashed collection. One constant for all records satisfies both, at the price of placing them all
// in the same bucket.
int32_t EventDelegate::GetHashCode()
{
    return SharedHashCode();
}

Ref<String> EventDelegate::ToString()
{
    // Without a live target there is no type to name, so the result is a fixed text for a raw
    // delegate and null otherwise.
    if (TargetMissing())
        return m_RawHandler ? String::FromUtf8(kDelegateRawText) : Ref<String>();
    std::string type = calvex::FullNameOf(m_Target->GetClass());
    // Cuts the namespace: in "Game.UI.Menu" the last dot is at 7, so "Menu" remains. A name whose
    // only dot is the first character is left whole.
    const size_t dot = type.rfind('.');
    if (dot != std::string::npos && dot > 0)
        type = type.substr(dot + 1);
    if (IsNullOrEmpty(m_MethodName))
        return String::FromUtf8(type + kDelegateNoMethodSuffix);
    return String::FromUtf8(type + kPathSeparator + m_MethodName->ToUtf8());
}

void EventDelegate::Set(const Handler& handler)
{
    Clear();
    const Ref<String> name = GetMethodName(handler);
    // An empty handler leaves the record cleared, with nothing to call.
    if (!IsValidHandler(handler))
        return;
    const Ref<OrvelEngine::MonoBehaviour> target = HandlerTarget(handler);
    // A callback without a script component, or one bound to a native
    // function that has no method record to look up by name, is kept as it is.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())) || name.IsNull())
    {
        m_RawHandler = true;
        m_CachedHandler = handler.List();
        m_MethodName = Ref<String>();
        return;
    }
    // Only the target and name are kept, not the handler; Cache makes a new delegate from them on
    // first use, just as it does for a record loaded from a scene.
    m_Target = target;
    m_MethodName = name;
    m_RawHandler = false;
}

void EventDelegate::Set(const Ref<OrvelEngine::MonoBehaviour>& target, const Ref<String>& methodName)
{
    // Must come first, as it wipes the two fields assigned next along with the old binding.
    Clear();
    m_Target = target;
    m_MethodName = methodName;
}

void EventDelegate::Cache()
{
    // Set before any of the early returns, so a failed look-up logs its error once and not on
    // every run. ForgetBinding and Clear allow another attempt.
    m_Cached = true;
    if (m_RawHandler)
        return;
    // A delegate that still matches the target and name is reused without a new look-up.
    if (!m_CachedHandler.IsNull())
    {
        const Handler handler = CachedHandler();
        if (SameObject(HandlerTarget(handler), m_Target) && GetMethodName(handler) == m_MethodName)
            return;
    }
    if (TargetMissing() || IsNullOrEmpty(m_MethodName))
        return;
    const std::string name = m_MethodName->ToUtf8();
    const calvex::ClassInfo* type = m_Target->GetClass();
    m_Method = FindCallbackMethod(type, name);
    const Ref<OrvelEngine::Object> context(m_Target.Get());
    if (m_Method == nullptr)
    {
        OrvelEngine::Debug::LogError(
            Message(kDelegateNotFoundBefore + name + kDelegateNotFoundAfter + calvex::FullNameOf(type)),
            context);
        return;
    }
    if (m_Method->returnType == nullptr || m_Method->returnType->klass != VoidClass())
    {
        OrvelEngine::Debug::LogError(
            Message(calvex::FullNameOf(type) + kPathSeparator + name + kDelegateMustReturnNothing), context);
        return;
    }
    const size_t count = m_Method->parameters.size();
    // With no arguments to gather, a delegate is enough, and Execute can call it directly without
    // an argument array.
    if (count == 0)
    {
        m_CachedHandler =
            calvex::CreateDelegate(calvex::ClassOf<calvex::DelegateList>(), m_Target.Get(), m_Method);
        m_Arguments = Ref<calvex::Array<Ref<calvex::MObject>>>();
        m_Parameters = Ref<calvex::Array<Ref<Parameter>>>();
        return;
    }
    m_CachedHandler = Ref<calvex::DelegateList>();
    // An array of the right length is kept, so values stored by a scene or copied in by Add
    // survive the binding. Otherwise it is replaced: three stored parameters for a method that
    // takes two give way to two blank ones.
    if (m_Parameters.IsNull() || m_Parameters->Length() != count)
    {
        m_Parameters = calvex::Array<Ref<Parameter>>::New(static_cast<int64_t>(count));
        for (uint32_t i = 0; i < count; ++i)
            (*m_Parameters)[i] = Parameter::New();
    }
    // Written for kept parameters too, because the expected type comes from the method and not
    // from whoever filled the array.
    for (uint32_t i = 0; i < count; ++i)
        if (!(*m_Parameters)[i].IsNull())
            (*m_Parameters)[i]->expectedType = m_Method->parameters[i]->klass;
}

// Returns true once a call has been attempted, including one whose arguments did not fit and were
// logged, and false when nothing is bound.
bool EventDelegate::Execute()
{
    if (!m_Cached)
        Cache();
    if (!m_CachedHandler.IsNull())
    {
        // Uncounted for the call: a list the callback replaces is freed only at the frame's safe point.
        Handler::CallList(m_CachedHandler.Get());
        return true;
    }
    if (m_Method == nullptr)
        return false;
    const uint32_t count = m_Parameters.IsNull() ? 0 : m_Parameters->Length();
    if (count == 0)
    {
        calvex::InvokeWithArguments(m_Method, m_Target.Get(), nullptr);
        return true;
    }
    // The argument array is reused between runs and remade only when the parameter count changes.
    if (m_Arguments.IsNull() || m_Arguments->Length() != count)
        m_Arguments = calvex::Array<Ref<calvex::MObject>>::New(count);
    // Values are read again for each run, so a parameter tied to a field passes what the field
    // holds now. An empty slot passes null.
    for (uint32_t i = 0; i < count; ++i)
    {
        const Ref<Parameter>& parameter = (*m_Parameters)[i];
        (*m_Arguments)[i] = parameter.IsNull() ? Ref<calvex::MObject>() : parameter->get_value();
    }
    try
    {
        calvex::InvokeWithArguments(m_Method, m_Target.Get(), m_Arguments.Get());
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // Only an argument error is reported here; whatever else the callback raises goes on to
        // the caller, and the list version of Execute logs it there.
        if (!calvex::IsInstanceOf(thrown.exception.Get(), calvex::SystemExceptionClass("ArgumentException")))
            throw;
        LogArgumentMismatch(thrown.exception->_message);
    }
    // Values of parameters flagged In or Out are copied back from the argument array as explicit
    // values, which the next run then passes in. Each slot is emptied afterwards so that the
    // reused array does not keep the arguments alive.
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool passedBack = i < m_Method->parameterFlags.size() &&
                                (m_Method->parameterFlags[i] & (calvex::PA::In | calvex::PA::Out)) != 0;
        if (passedBack && !(*m_Parameters)[i].IsNull())
            (*m_Parameters)[i]->explicitValue = (*m_Arguments)[i];
        (*m_Arguments)[i] = Ref<calvex::MObject>();
    }
    return true;
}

// Lists the types the method expects beside those it received. It relies on m_Method and
// m_Parameters being set, as they are where Execute calls it.
void EventDelegate::LogArgumentMismatch(const Ref<String>& error)
{
    std::string text = kDelegateCallFailed;
    if (!TargetMissing())
        text += calvex::FullNameOf(m_Target->GetClass()) + kPathSeparator;
    text += Utf8(m_MethodName) + kDelegateMessageSeparator + Utf8(error);
    std::vector<const calvex::ClassInfo*> expected;
    for (const calvex::TypeInfo* type : m_Method->parameters)
        expected.push_back(type == nullptr ? nullptr : type->klass);
    std::vector<const calvex::ClassInfo*> received;
    // A missing parameter is listed as void.
    for (uint32_t i = 0; i < m_Parameters->Length(); ++i)
        received.push_back((*m_Parameters)[i].IsNull() ? VoidClass() : (*m_Parameters)[i]->GetArgumentType());
    text += kDelegateExpected + JoinTypes(expected) + kDelegateReceived + JoinTypes(received) + "\n";
    OrvelEngine::Debug::LogError(Message(text));
}

// Returns the record to its unset state except for oneShot, which keeps its value, so a record
// given a new callback stays one-shot if it was.
void EventDelegate::Clear()
{
    m_Target = Ref<OrvelEngine::MonoBehaviour>();
    m_MethodName = Ref<String>();
    m_CachedHandler = Ref<calvex::DelegateList>();
    m_Parameters = Ref<calvex::Array<Ref<Parameter>>>();
    m_RawHandler = false;
    m_Cached = false;
    m_Method = nullptr;
    m_Arguments = Ref<calvex::Array<Ref<calvex::MObject>>>();
}

void EventDelegate::Execute(const Ref<List>& list)
{
    if (list.IsNull())
        return;
    calvex::InvocationScope invocation;
    // Entries are read uncounted: one a callback removes is freed only at the
    // frame's safe point, after the run.
    for (int32_t i = 0; i < list->Count();)
    {
        EventDelegate* entry = list->Elements()[i].Get();
        if (entry == nullptr)
        {
            ++i;
            continue;
        }
        // An exception is caught per entry, so one failing callback does not stop those after it.
        try
        {
            entry->Execute();
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            LogRaised(thrown.exception);
        }
        // The callback may have shortened the list. With i at 2, a callback that clears the list
        // leaves a count of 0, and the run must end before the slot is read.
        if (i >= list->Count())
            return;
        // The entry at i changed: a callback edited the list, and the entry now there runs next.
        if (list->Elements()[i].Get() != entry)
            continue;
        // After a removal i stays put, because the next entry slides into the slot: removing B at
        // 1 from A, B, C brings C to 1. A one-shot entry is still in the list while its callback
        // runs.
        if (entry->oneShot)
            list->RemoveAt(i);
        else
            ++i;
    }
}

// Stops at the first valid record. Records asked on the way are bound if they were not yet, which
// may log binding errors.
bool EventDelegate::IsValid(const Ref<List>& list)
{
    if (list.IsNull())
        return false;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (!list->At(i).IsNull() && list->At(i)->IsValid())
            return true;
    return false;
}

Ref<EventDelegate> EventDelegate::Set(const Ref<List>& list, const Handler& handler)
{
    if (list.IsNull())
        return Ref<EventDelegate>();
    Ref<EventDelegate> record = New(handler);
    list->Clear();
    list->Add(record);
    return record;
}

// Stores the very record given, unlike Add, which puts a copy in the list; later changes to the
// record therefore affect the list.
void EventDelegate::Set(const Ref<List>& list, const Ref<EventDelegate>& record)
{
    if (list.IsNull())
        return;
    list->Clear();
    list->Add(record);
}

Ref<EventDelegate> EventDelegate::Add(const Ref<List>& list, const Handler& handler, bool oneShot)
{
    if (list.IsNull())
    {
        OrvelEngine::Debug::LogWarning(Message(kDelegateNullList));
        return Ref<EventDelegate>();
    }
    // An equal record already present is returned unchanged: its own oneShot stays, even when this
    // call asks for another value.
    if (const int32_t index = IndexOfEqual(list, handler); index >= 0)
        return list->At(index);
    Ref<EventDelegate> record = New(handler);
    record->oneShot = oneShot;
    list->Add(record);
    return record;
}

Ref<EventDelegate> EventDelegate::Add(const Ref<List>& list, const Ref<EventDelegate>& record)
{
    return Add(list, record, record->oneShot);
}

Ref<EventDelegate> EventDelegate::Add(const Ref<List>& list, const Ref<EventDelegate>& record, bool oneShot)
{
    // Such a record lacks a usable target and name to compare or copy, so it is added through its
    // delegate instead.
    if (record->m_RawHandler || record->TargetMissing() || IsNullOrEmpty(record->m_MethodName))
        return Add(list, record->CachedHandler(), oneShot);
    if (list.IsNull())
    {
        OrvelEngine::Debug::LogWarning(Message(kDelegateNullList));
        return Ref<EventDelegate>();
    }
    if (const int32_t index = IndexOfEqual(list, record); index >= 0)
        return list->At(index);
    // The copy starts unbound and makes its own binding on first use.
    Ref<EventDelegate> copy = New(record->m_Target, record->m_MethodName);
    copy->oneShot = oneShot;
    // Done after the copy is made, since setting its target and name clears the parameters. The
    // array is new but the Parameter objects are shared, so a value set on one later shows in both
    // records.
    if (!record->m_Parameters.IsNull() && record->m_Parameters->Length() > 0)
    {
        const uint32_t count = record->m_Parameters->Length();
        copy->m_Parameters = calvex::Array<Ref<Parameter>>::New(count);
        for (uint32_t i = 0; i < count; ++i)
            (*copy->m_Parameters)[i] = (*record->m_Parameters)[i];
    }
    list->Add(copy);
    return copy;
}

bool EventDelegate::Remove(const Ref<List>& list, const Handler& handler)
{
    return RemoveEqual(list, handler);
}

// Matches by equality, so the caller can pass the record it gave to Add although the list holds a
// copy.
bool EventDelegate::Remove(const Ref<List>& list, const Ref<EventDelegate>& record)
{
    return RemoveEqual(list, record);
}
} // namespace WidgetKit
