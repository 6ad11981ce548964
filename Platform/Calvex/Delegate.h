#pragma once

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Types.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace calvex
{
// The invocation list of a delegate: an immutable array of {target, method}.
// Untraced by the collector (its targets are counted only).
class DelegateList : public MObject
{
public:
    explicit DelegateList(NoInit tag) noexcept : MObject(tag) {}

    struct Entry
    {
        Ref<MObject> target;
        const void* method; // identity of the bound function
        void* invoke;       // adapter calling it with the delegate's signature
        // A delegate made from a method record calls its thunk (invoke unused).
        const MethodInfo* methodInfo = nullptr;
    };
    std::vector<Entry> entries;

    static Ref<DelegateList> Make(std::vector<Entry> entries);
};

template <class Signature> class Delegate;

// Delegate.CreateDelegate(type, target, method): a delegate of a class
// deriving from System.MulticastDelegate over a method record, with the
// target an instance method is called on (null for a static one). A target
// that the method cannot take, or a null class or method, raises
// System.ArgumentException. Two such delegates of the same target and method
// are equal, as binds are.
Ref<DelegateList> CreateDelegate(const ClassInfo* delegateClass, MObject* target, const MethodInfo* method);
// The method record of a delegate's last entry (Delegate.GetMethodInfo); null
// for an empty delegate or one bound to a native function.
const MethodInfo* GetDelegateMethodInfo(const DelegateList* delegate) noexcept;

namespace detail
{
template <class T> void* ArgumentAddress(T& argument)
{
    if constexpr (IsRef<T>::value)
        return argument.Object();
    else
        return &argument;
}
} // namespace detail

// An immutable multicast delegate. Bind<&T::f>(obj) makes one entry; two
// binds of the same function and target compare equal, so an event handler
// added with Combine is removed by an equal Bind. Invoking an empty delegate
// does nothing and gives a default result; the last entry's result is returned.
template <class R, class... A> class Delegate<R(A...)>
{
public:
    using Invoke = R (*)(MObject* target, A... args);

    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <auto Method, class T> static Delegate Bind(T* target)
    {
        return Delegate(DelegateList::Entry{Ref<MObject>(target), Identity<Method>(),
                                            reinterpret_cast<void*>(&CallMember<Method, T>)});
    }
    // A delegate made by CreateDelegate, called through this signature.
    static Delegate FromList(Ref<DelegateList> list)
    {
        return list.IsNull() ? Delegate() : Delegate(std::move(list));
    }
    template <auto Function> static Delegate Bind()
    {
        return Delegate(DelegateList::Entry{nullptr, Identity<Function>(),
                                            reinterpret_cast<void*>(&CallStatic<Function>)});
    }

    static Delegate Combine(const Delegate& a, const Delegate& b)
    {
        if (a.IsEmpty())
            return b;
        if (b.IsEmpty())
            return a;
        std::vector<DelegateList::Entry> entries = a.m_List->entries;
        entries.insert(entries.end(), b.m_List->entries.begin(), b.m_List->entries.end());
        return Delegate(DelegateList::Make(std::move(entries)));
    }
    // Removes the last occurrence of b's entry sequence from a.
    static Delegate Remove(const Delegate& a, const Delegate& b)
    {
        if (a.IsEmpty() || b.IsEmpty())
            return a;
        const auto& all = a.m_List->entries;
        const auto& part = b.m_List->entries;
        if (part.size() > all.size())
            return a;
        for (size_t start = all.size() - part.size() + 1; start-- > 0;)
        {
            if (!SameRun(all, start, part))
                continue;
            std::vector<DelegateList::Entry> left(all.begin(), all.begin() + static_cast<ptrdiff_t>(start));
            left.insert(left.end(), all.begin() + static_cast<ptrdiff_t>(start + part.size()), all.end());
            return left.empty() ? Delegate() : Delegate(DelegateList::Make(std::move(left)));
        }
        return a;
    }

    R operator()(A... args) const
    {
        if (IsEmpty())
            return R();
        Ref<DelegateList> list = m_List; // a handler may replace the delegate it runs from
        const size_t count = list->entries.size();
        for (size_t i = 0; i + 1 < count; ++i)
            Call(list->entries[i], args...);
        return Call(list->entries[count - 1], args...);
    }

    // Calls a list's entries as operator() does, without counting the list:
    // for callers that hold it for the whole call. Null does nothing.
    static R CallList(const DelegateList* list, A... args)
    {
        if (list == nullptr || list->entries.empty())
            return R();
        const size_t count = list->entries.size();
        for (size_t i = 0; i + 1 < count; ++i)
            Call(list->entries[i], args...);
        return Call(list->entries[count - 1], args...);
    }

    bool IsEmpty() const { return m_List.IsNull(); }
    size_t Count() const { return IsEmpty() ? 0 : m_List->entries.size(); }
    bool operator==(const Delegate& other) const
    {
        if (IsEmpty() || other.IsEmpty())
            return IsEmpty() == other.IsEmpty();
        return m_List->entries.size() == other.m_List->entries.size() &&
               SameRun(m_List->entries, 0, other.m_List->entries);
    }
    const Ref<DelegateList>& List() const { return m_List; }

private:
    explicit Delegate(DelegateList::Entry entry) : m_List(DelegateList::Make({std::move(entry)})) {}
    explicit Delegate(Ref<DelegateList> list) : m_List(std::move(list)) {}

    template <auto F> static const void* Identity()
    {
        static const char s_Identity = 0;
        return &s_Identity;
    }
    template <auto Method, class T> static R CallMember(MObject* target, A... args)
    {
        return (static_cast<T*>(target)->*Method)(args...);
    }
    template <auto Function> static R CallStatic(MObject*, A... args) { return Function(args...); }
    static R Call(const DelegateList::Entry& e, A... args)
    {
        if (e.methodInfo != nullptr)
            return CallMethodInfo(e, args...);
        return reinterpret_cast<Invoke>(e.invoke)(e.target.Object(), args...);
    }
    // Arguments by the thunk's convention: references as object addresses, values by address.
    static R CallMethodInfo(const DelegateList::Entry& e, A... args)
    {
        void* arguments[sizeof...(A) + 1] = {detail::ArgumentAddress(args)..., nullptr};
        MObject* target = e.methodInfo->IsStatic() ? nullptr : e.target.Object();
        const MethodInfo* method = GetVirtualMethod(target, e.methodInfo);
        MObject* result = method->thunk(method, target, arguments);
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (IsRef<R>::value)
            return R::FromObject(result);
        else
            return result == nullptr ? R() : *static_cast<R*>(Unbox(result));
    }
    static bool SameRun(const std::vector<DelegateList::Entry>& all, size_t start,
                        const std::vector<DelegateList::Entry>& part)
    {
        for (size_t i = 0; i < part.size(); ++i)
        {
            const auto& x = all[start + i];
            if (x.method != part[i].method || x.target.Object() != part[i].target.Object())
                return false;
        }
        return true;
    }

    Ref<DelegateList> m_List;
};
} // namespace calvex
