/*
 * Keeps an event's persistent and runtime calls in two lists and runs them from a third, a
 * combined copy. Adding, removing or clearing only marks that copy as out of date, and
 * TakeSnapshot rebuilds it when it is next asked for. Listeners can therefore change the lists
 * during a pass without altering the copy being walked. Ctor must run first, because the other
 * methods use the lists it creates.
 */
#include "Scripts/EngineAPI/Core/EventCallList.h"

namespace OrvelEngine
{
using calvex::MObject;
using calvex::Ref;

namespace
{
void Append(EventCallList::Calls& to, EventCallList::Calls& from)
{
    // The count is read again on each turn, so the two lists must be different ones or the loop
    // would not end.
    for (int32_t i = 0; i < from.Count(); ++i)
        to.Add(from.At(i));
}

// Removes the element at index, keeping the order of the rest.
void RemoveAt(EventCallList::Calls& calls, int32_t index)
{
    // The index must lie within the list. Removing index 1 from A, B, C, D shifts to A, C, D, D;
    // the last slot is then emptied so it keeps no reference, and the size becomes 3.
    Ref<EventCallBase>* elements = calls.Elements();
    for (int32_t i = index; i + 1 < calls.Count(); ++i)
        elements[i] = elements[i + 1];
    elements[calls.Count() - 1] = Ref<EventCallBase>();
    --calls._size;
    ++calls._version;
}
} // namespace

void EventCallList::Ctor()
{
    m_PersistentCalls = Calls::New();
    m_RuntimeCalls = Calls::New();
    m_ExecutingCalls = Calls::New();
    m_NeedsUpdate = true;
}

void EventCallList::AddPersistentCall(Ref<EventCallBase> call)
{
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void EventCallList::AddRuntimeCall(Ref<EventCallBase> call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

void EventCallList::RemoveRuntimeCalls(Ref<MObject> target, const void* method)
{
    // Matches may run script code; collect first, then remove by reference.
    Ref<Calls> matching = Calls::New();
    for (int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
    {
        Ref<EventCallBase> call = m_RuntimeCalls->At(i);
        // Empty entries are passed over and stay in the list.
        if (!call.IsNull() && call->Matches(target, method))
            matching->Add(call);
    }
    // Each match removes one occurrence. A call added twice is collected twice and so removed
    // twice, and one that has meanwhile left the list is simply not found.
    for (int32_t m = 0; m < matching->Count(); ++m)
        for (int32_t i = 0; i < m_RuntimeCalls->Count(); ++i)
            if (m_RuntimeCalls->At(i).Get() == matching->At(m).Get())
            {
                RemoveAt(*m_RuntimeCalls, i);
                break;
            }
    // Set even when nothing matched, which costs one extra rebuild at most.
    m_NeedsUpdate = true;
}

void EventCallList::ClearPersistentCalls()
{
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

const Ref<EventCallList::Calls>& EventCallList::TakeSnapshot()
{
    // While nothing has changed, the same list is handed out again without copying.
    if (m_NeedsUpdate)
    {
        // A pass under way walks the current list: a nested pass must not
        // rebuild it under the outer one.
        if (m_InvokeDepth > 0)
            m_ExecutingCalls = Calls::New();
        else
            m_ExecutingCalls->Clear();
        // Persistent calls are copied first, so they come before the runtime ones.
        Append(*m_ExecutingCalls, *m_PersistentCalls);
        Append(*m_ExecutingCalls, *m_RuntimeCalls);
        m_NeedsUpdate = false;
    }
    // This refers to the member itself, so it names the new list once a nested pass has replaced
    // it. Code that must stay on the old list needs a Ref of its own.
    return m_ExecutingCalls;
}

void EventCallList::Invoke(const Ref<ObjectArray>& arguments)
{
    ForEachCall([&arguments](EventCallBase* call) { call->Invoke(arguments); });
}

void EventCallList::Reflect(calvex::ClassBuilder<EventCallList>& r)
{
    using calvex::FA::Private;
    r.Field("m_PersistentCalls", &EventCallList::m_PersistentCalls, Private);
    r.Field("m_RuntimeCalls", &EventCallList::m_RuntimeCalls, Private);
    r.Field("m_ExecutingCalls", &EventCallList::m_ExecutingCalls, Private);
    r.Field("m_NeedsUpdate", &EventCallList::m_NeedsUpdate, Private);
    r.Native(&EventCallList::m_InvokeDepth);
    r.Method(".ctor", &EventCallList::Ctor);
    r.Method("AddPersistentCall", &EventCallList::AddPersistentCall);
    r.Method("AddRuntimeCall", &EventCallList::AddRuntimeCall);
    r.Method("RemoveRuntimeCalls", &EventCallList::RemoveRuntimeCalls);
    r.Method("ClearPersistentCalls", &EventCallList::ClearPersistentCalls);
    r.Method("Invoke", &EventCallList::Invoke);
}
} // namespace OrvelEngine
