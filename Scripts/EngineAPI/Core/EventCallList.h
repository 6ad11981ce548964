#pragma once

#include "Scripts/EngineAPI/Core/EventCall.h"

#include <cstdint>

// The calls of one event: the persistent ones built from its stored
// listeners, the runtime ones scripts added, and the snapshot an invocation
// walks (persistent first, then runtime, each in order). A change marks the
// snapshot stale; the next invocation takes a new one. Every pass walks its
// own snapshot: a nested invocation after a change gets a new list, so the
// outer pass goes on over the calls it started with. An un-nested pass
// reuses its list and allocates nothing once the snapshot is current.
namespace OrvelEngine
{
class EventCallList : public calvex::MObject
{
    CALVEX_CLASS(EventCallList, calvex::MObject);

public:
    using Calls = calvex::List<calvex::Ref<EventCallBase>>;

    void Ctor();

    void AddPersistentCall(calvex::Ref<EventCallBase> call);
    void AddRuntimeCall(calvex::Ref<EventCallBase> call);
    // Removes every runtime call that Matches target and method (never a persistent one).
    void RemoveRuntimeCalls(calvex::Ref<calvex::MObject> target, const void* method);
    void ClearPersistentCalls();
    // Calls each call of the snapshot in order; a raise leaves at once.
    void Invoke(const calvex::Ref<ObjectArray>& arguments);
    // The same walk, handing each call of the snapshot to visit, for callers
    // that pass the arguments their own way.
    template <class F> void ForEachCall(F&& visit)
    {
        // Nothing changes a snapshot while a pass walks it (a nested pass after
        // a change takes a new one), so its elements stay alive uncounted.
        const calvex::Ref<Calls> snapshot = TakeSnapshot();
        if (snapshot->Count() == 0)
            return; // an empty list may have no backing array yet
        PassDepth pass(m_InvokeDepth);
        calvex::Ref<EventCallBase>* calls = snapshot->Elements();
        for (int32_t i = 0; i < snapshot->Count(); ++i)
            if (EventCallBase* call = calls[i].Get())
                visit(call);
    }

    int32_t PersistentCallCount() const
    {
        return m_PersistentCalls.IsNull() ? 0 : m_PersistentCalls->Count();
    }
    int32_t RuntimeCallCount() const { return m_RuntimeCalls.IsNull() ? 0 : m_RuntimeCalls->Count(); }

    // The list a pass walks, taken anew after a change: a new list when a pass
    // is already walking the old one.
    const calvex::Ref<Calls>& TakeSnapshot();

    calvex::Ref<Calls> m_PersistentCalls;
    calvex::Ref<Calls> m_RuntimeCalls;
    calvex::Ref<Calls> m_ExecutingCalls;
    bool m_NeedsUpdate;
    int32_t m_InvokeDepth; // passes under way, for the nested-invocation snapshot

private:
    // Keeps the pass depth right when a call raises.
    struct PassDepth
    {
        explicit PassDepth(int32_t& depth) : depth(depth) { ++depth; }
        ~PassDepth() { --depth; }
        int32_t& depth;
    };
};
} // namespace OrvelEngine
