#pragma once

#include "Platform/Calvex/AsyncCall.h"
#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/EngineAPI.h"

// A culling group as scripts see it: the engine's native group, which scripts must Dispose on the main
// thread, and the callback the engine's culling calls with visibility events (SendEvents, by name).
namespace OrvelEngine
{
// One visibility change, as the culling code lays it out: 8 bytes, events of a delivery contiguous.
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
    uint8_t m_Padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8);
void ReflectCullingGroupEvent(calvex::ClassBuilder<CullingGroupEvent>& r);

class CullingGroup : public calvex::MObject
{
    CALVEX_CLASS(CullingGroup, calvex::MObject);

public:
    using StateChanged = calvex::Delegate<void(CullingGroupEvent)>;

    // Frees the native group once; later calls do nothing.
    void Dispose();
    // A group finalised undisposed logs the error and releases its native group.
    void Finalize();
    StateChanged get_onStateChanged();
    void set_onStateChanged(StateChanged callback);
    // Calls the callback per event; nothing with no callback or a count <= 0. The callback is read again
    // before each later event: one set to null meanwhile raises NullReferenceException, as does a null
    // group.
    static void SendEvents(calvex::Ref<CullingGroup> group, void* events, int32_t count);
    // The callback's asynchronous forms: Begin runs it with the event (kept by value until then) on the
    // runtime's asynchronous-call thread and a null callback raises NullReferenceException; End waits for
    // that call and raises what it raised.
    static calvex::Ref<calvex::AsyncResult> BeginStateChanged(const StateChanged& callback,
                                                              CullingGroupEvent event,
                                                              calvex::AsyncCallback done,
                                                              calvex::Ref<calvex::MObject> state);
    static void EndStateChanged(const StateChanged& callback, const calvex::Ref<calvex::AsyncResult>& result);

    void* m_Ptr;
    calvex::Ref<calvex::MObject> m_OnStateChanged;
};
} // namespace OrvelEngine
