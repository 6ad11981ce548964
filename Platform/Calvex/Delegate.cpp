#include "Platform/Calvex/Delegate.h"

#include "Platform/Calvex/Heap.h"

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
} // namespace calvex
