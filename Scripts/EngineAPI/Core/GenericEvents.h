#pragma once

#include "Scripts/EngineAPI/Core/EventCallList.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Core/ScriptEvent.h"

#include <array>
#include <cstddef>
#include <utility>

// Events, calls and callbacks of one to four arguments. Instances exist for
// System.Single, System.Int32, System.Boolean, Color and Vector2 (one
// argument), and one shared body per arity over reference types
// (calvex::Ref<calvex::MObject>), which keeps the argument classes it was
// made for so that its type checks and method lookups use them (System.Object
// unless set). CachedEventCall<T> exists for the three value types of
// persistent listeners and the shared body (strings and engine objects), and
// is found at run time by its definition and argument (MakeGenericClass).
namespace OrvelEngine
{
template <class... T> using EventCallbackOf = calvex::Delegate<void(T...)>;
using ReferenceArgument = calvex::Ref<calvex::MObject>;

namespace detail
{
template <class T> constexpr bool kIsReferenceArgument = calvex::IsRef<T>::value;

template <class T> const calvex::ClassInfo* DefaultArgumentClass()
{
    if constexpr (kIsReferenceArgument<T>)
        return calvex::ClassOf<calvex::MObject>();
    else
        return calvex::ClassOf<T>();
}

// An element of an invocation array as the parameter type: a reference by a
// type-tested cast (made by the check before), a value by unboxing, which
// wants exactly its class and raises NullReferenceException for null.
template <class T> T ArgumentFrom(calvex::MObject* element)
{
    if constexpr (kIsReferenceArgument<T>)
        return T(element);
    else
    {
        if (element == nullptr)
            calvex::RaiseNullReference("Object reference not set to an instance of an object");
        if (element->GetClass() != calvex::ClassOf<T>())
            calvex::RaiseInvalidCast(element->GetClass(), calvex::ClassOf<T>());
        return *static_cast<const T*>(calvex::Unbox(element));
    }
}

template <class T> calvex::Ref<calvex::MObject> ArgumentTo(const T& value)
{
    if constexpr (kIsReferenceArgument<T>)
        return value;
    else
        return calvex::Ref<calvex::MObject>::FromObject(calvex::Box(calvex::ClassOf<T>(), &value));
}

[[noreturn]] void RaiseWrongArgumentCount(size_t expected);
} // namespace detail

using ArgumentClasses = std::vector<const calvex::ClassInfo*>;

template <class... T> class EventCallOf : public EventCallBase
{
    CALVEX_CLASS(EventCallOf, EventCallBase)
    {
        constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual;
        r.Field("m_Callback", &EventCallOf::m_Callback, calvex::FA::Private);
        r.Native(&EventCallOf::m_Declared);
        r.Native(&EventCallOf::m_CheckTarget);
        r.Method(".ctor", &EventCallOf::Ctor);
        r.Method(".ctor", &EventCallOf::CtorFromCallback);
        r.Method("Invoke", &EventCallOf::Invoke, kOverride);
        r.Method("Matches", &EventCallOf::Matches, kOverride);
    }

public:
    static constexpr size_t kArity = sizeof...(T);
    using Callback = EventCallbackOf<T...>;

    void Ctor(calvex::Ref<calvex::MObject> target, const calvex::MethodInfo* method)
    {
        SetDeclared({});
        CheckTargetAndMethod(target, method);
        m_Callback = Callback::Combine(Callback::FromList(m_Callback),
                                       Callback::FromList(DelegateReflection::CreateDelegate(method, target)))
                         .List();
        m_CheckTarget = TargetsEngineObject(m_Callback.Get());
    }
    void CtorFromCallback(calvex::Ref<calvex::DelegateList> callback)
    {
        SetDeclared({});
        m_Callback =
            Callback::Combine(Callback::FromList(m_Callback), Callback::FromList(std::move(callback))).List();
        m_CheckTarget = TargetsEngineObject(m_Callback.Get());
    }

    void Invoke(const calvex::Ref<ObjectArray>& arguments) override
    {
        if (arguments.IsNull())
            calvex::RaiseNullReference("Object reference not set to an instance of an object");
        if (arguments->Length() != kArity)
            detail::RaiseWrongArgumentCount(kArity);
        for (size_t i = 0; i < kArity; ++i)
            if (calvex::MObject* argument = arguments->Elements()[i].Get();
                argument != nullptr && argument->GetClass() != m_Declared[i])
                CheckArgument(argument, m_Declared[i]);
        if (m_CheckTarget && !CanInvoke(m_Callback.Get()))
            return;
        Call(*arguments, std::index_sequence_for<T...>{});
    }
    bool Matches(calvex::Ref<calvex::MObject> target, const void* method) override
    {
        return BoundTo(m_Callback.Get(), target.Get(), method);
    }
    // Invoke with the arguments as they are, unboxed: for value arguments,
    // whose classes are the declared ones, so that no check can fail.
    void InvokeWith(T... arguments)
    {
        if (m_CheckTarget && !CanInvoke(m_Callback.Get()))
            return;
        Callback::CallList(m_Callback.Get(), arguments...);
    }

    // The argument classes of a shared body's instance (value arguments keep their own).
    void SetDeclared(const ArgumentClasses& classes)
    {
        const std::array<const calvex::ClassInfo*, kArity> defaults = {detail::DefaultArgumentClass<T>()...};
        for (size_t i = 0; i < kArity; ++i)
            m_Declared[i] = i < classes.size() && classes[i] != nullptr ? classes[i] : defaults[i];
    }

    calvex::Ref<calvex::DelegateList> m_Callback;
    const calvex::ClassInfo* m_Declared[kArity];
    bool m_CheckTarget; // TargetsEngineObject of the callback, fixed once it is made

private:
    template <size_t... I> void Call(ObjectArray& arguments, std::index_sequence<I...>)
    {
        // The call holds its callback for as long as it lives.
        Callback::CallList(m_Callback.Get(), detail::ArgumentFrom<T>(arguments.Elements()[I].Get())...);
    }
};

template <class T> class CachedEventCall : public EventCallOf<T>
{
    CALVEX_CLASS(CachedEventCall, EventCallOf<T>)
    {
        r.Field("m_CachedArgs", &CachedEventCall::m_CachedArgs, calvex::FA::Private);
        r.Method(".ctor", &CachedEventCall::CtorWithValue);
        r.Method("Invoke", &CachedEventCall::Invoke, calvex::MA::Public | calvex::MA::Virtual);
    }

public:
    // The value is boxed once, here.
    void CtorWithValue(calvex::Ref<Object> target, const calvex::MethodInfo* method, T value)
    {
        m_CachedArgs = ObjectArray::New(1);
        EventCallOf<T>::Ctor(calvex::Ref<calvex::MObject>(target), method);
        m_CachedArgs->Elements()[0] = detail::ArgumentTo<T>(value);
    }
    // Calls with the stored argument, whatever it is given.
    void Invoke(const calvex::Ref<ObjectArray>&) override { EventCallOf<T>::Invoke(m_CachedArgs); }

    calvex::Ref<ObjectArray> m_CachedArgs;
};

template <class... T> class ScriptEventOf : public ScriptEventBase
{
    CALVEX_CLASS(ScriptEventOf, ScriptEventBase)
    {
        constexpr uint16_t kOverride = calvex::MA::Public | calvex::MA::Virtual;
        r.Field("m_InvocationArgs", &ScriptEventOf::m_InvocationArgs,
                calvex::FA::Private | calvex::FA::NotSerialized);
        r.Native(&ScriptEventOf::m_Declared);
        r.Method(".ctor", &ScriptEventOf::Ctor);
        r.Method("AddListener", &ScriptEventOf::AddListenerList);
        r.Method("RemoveListener", &ScriptEventOf::RemoveListenerList);
        r.Method("FindEventMethod", &ScriptEventOf::FindEventMethod, kOverride);
        r.Method("CreateEventCall", &ScriptEventOf::CreateEventCall, kOverride);
        r.Method("WrapCallback", &ScriptEventOf::WrapCallback);
        r.Method("Invoke", &ScriptEventOf::Invoke);
    }

public:
    static constexpr size_t kArity = sizeof...(T);
    using Callback = EventCallbackOf<T...>;
    using Call = EventCallOf<T...>;

    void Ctor()
    {
        SetDeclared({});
        m_InvocationArgs = ObjectArray::New(static_cast<int64_t>(kArity));
        BaseCtor();
    }
    // For a shared body: the reference classes its listeners take.
    void SetDeclared(const ArgumentClasses& classes)
    {
        const std::array<const calvex::ClassInfo*, kArity> defaults = {detail::DefaultArgumentClass<T>()...};
        for (size_t i = 0; i < kArity; ++i)
            m_Declared[i] = i < classes.size() && classes[i] != nullptr ? classes[i] : defaults[i];
    }

    void AddListener(Callback callback) { AddListenerList(callback.List()); }
    void RemoveListener(Callback callback) { RemoveListenerList(callback.List()); }
    using ScriptEventBase::RemoveListener;
    void AddListenerList(calvex::Ref<calvex::DelegateList> callback)
    {
        calvex::Ref<EventCallBase> call = WrapCallback(std::move(callback));
        static_cast<Call*>(call.Get())->SetDeclared(Declared());
        AddCall(call);
    }
    void RemoveListenerList(calvex::Ref<calvex::DelegateList> callback)
    {
        if (callback.IsNull())
            calvex::RaiseNullReference("Object reference not set to an instance of an object");
        ScriptEventBase::RemoveListener(calvex::Ref<calvex::MObject>(CallbackTarget(callback.Get())),
                                        CallbackMethodIdentity(callback.Get()));
    }

    const calvex::MethodInfo* FindEventMethod(calvex::Ref<calvex::String> name,
                                              calvex::Ref<calvex::MObject> target) override
    {
        return FindCompatibleMethod(target, name, Declared());
    }
    calvex::Ref<EventCallBase> CreateEventCall(calvex::Ref<calvex::MObject> target,
                                               const calvex::MethodInfo* method) override
    {
        calvex::Ref<Call> call = calvex::New<Call>(target, method);
        call->SetDeclared(Declared());
        return call;
    }
    static calvex::Ref<EventCallBase> WrapCallback(calvex::Ref<calvex::DelegateList> callback)
    {
        calvex::Ref<Call> call(static_cast<Call*>(calvex::Heap::NewObject(calvex::ClassOf<Call>())));
        if (call.IsNull())
            calvex::RaiseOutOfMemory();
        call->CtorFromCallback(std::move(callback));
        return call;
    }

    // Allocates nothing but the boxes of value arguments, and those only for
    // a call that takes its arguments boxed.
    void Invoke(T... arguments)
    {
        if constexpr ((detail::kIsReferenceArgument<T> || ...))
        {
            size_t i = 0;
            ((m_InvocationArgs->Elements()[i++] = detail::ArgumentTo<T>(arguments)), ...);
            InvokeCalls(m_InvocationArgs);
        }
        else
        {
            // The plain calls of this event's own type (runtime listeners and
            // persistent ones of the event's arguments) take the values as
            // they are: their argument checks cannot fail for value arguments.
            RefreshPersistentCalls();
            bool boxed = false;
            m_CallList->ForEachCall(
                [&](EventCallBase* call)
                {
                    if (call->GetClass() == calvex::ClassOf<Call>())
                        return static_cast<Call*>(call)->InvokeWith(arguments...);
                    if (!boxed)
                    {
                        size_t i = 0;
                        ((m_InvocationArgs->Elements()[i++] = detail::ArgumentTo<T>(arguments)), ...);
                        boxed = true;
                    }
                    call->Invoke(m_InvocationArgs);
                });
        }
    }

    ArgumentClasses Declared() const { return ArgumentClasses(m_Declared, m_Declared + kArity); }

    calvex::Ref<ObjectArray> m_InvocationArgs;
    const calvex::ClassInfo* m_Declared[kArity];
};

// The classes of this family's generic definitions and instances.
void RegisterGenericEventClasses(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine
