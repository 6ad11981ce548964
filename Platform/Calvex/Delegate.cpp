/*
 * Builds invocation lists, and delegates that rest on a method record instead of a bound native
 * function. CreateDelegate checks the class, then whether target and method fit, and wraps them
 * through Make in a list of one entry.
 */
#include "Platform/Calvex/Delegate.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

namespace calvex
{
Ref<DelegateList> DelegateList::Make(std::vector<Entry> entries)
{
    Ref<DelegateList> list(static_cast<DelegateList*>(Heap::NewObject(ClassOf<DelegateList>())));
    if (list.IsNull())
        RaiseOutOfMemory();
    list->entries = std::move(entries);
    return list;
}

Ref<DelegateList> CreateDelegate(const ClassInfo* delegateClass, MObject* target, const MethodInfo* method)
{
    if (delegateClass == nullptr || method == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s", "Value cannot be null.");
    if (!IsSubclassOf(delegateClass, ClassOf<DelegateList>()))
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "Type must derive from Delegate.");
    const bool fits =
        method->IsStatic() ? target == nullptr : target != nullptr && IsInstanceOf(target, method->klass);
    if (!fits || method->thunk == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s", "method arguments are incompatible");
    // The record doubles as the identity that delegate comparison reads. The adapter stays null
    // because an entry with methodInfo set is called through that method's thunk.
    return DelegateList::Make(
        {DelegateList::Entry{Ref<MObject>::FromObject(target), method, nullptr, method}});
}

const MethodInfo* GetDelegateMethodInfo(const DelegateList* delegate) noexcept
{
    if (delegate == nullptr || delegate->entries.empty())
        return nullptr;
    return delegate->entries.back().methodInfo;
}
} // namespace calvex
