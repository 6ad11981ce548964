/*
 * Delivers the engine's batches of culling changes to a script callback and hands the group back
 * to the engine at its end. SendEvents receives raw event bytes and calls the delegate stored in
 * the group once per event. The delegate is kept as a plain MObject and converted at the property.
 */
#include "Scripts/EngineAPI/Rendering/CullingGroup.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <cstring>
#include <utility>

using calvex::DelegateList;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*)> s_Dispose{"OrvelEngine.CullingGroup::Dispose()"};
InternalCall<void(MObject*)> s_FinalizerFailure{"OrvelEngine.CullingGroup::FinalizerFailure()"};
} // namespace

void ReflectCullingGroupEvent(calvex::ClassBuilder<CullingGroupEvent>& r)
{
    r.Field("m_Index", &CullingGroupEvent::m_Index, calvex::FA::Private);
    r.Field("m_PrevState", &CullingGroupEvent::m_PrevState, calvex::FA::Private);
    r.Field("m_ThisState", &CullingGroupEvent::m_ThisState, calvex::FA::Private);
}

void CullingGroup::Reflect(calvex::ClassBuilder<CullingGroup>& r)
{
    r.Native(&CullingGroup::m_Ptr);
    r.Field("m_OnStateChanged", &CullingGroup::m_OnStateChanged, calvex::FA::Private);
    r.Method("Dispose", &CullingGroup::Dispose, Public);
    r.Finalizer(&CullingGroup::Finalize);
    r.Property("onStateChanged", &CullingGroup::get_onStateChanged, &CullingGroup::set_onStateChanged);
    r.Method("SendEvents", &CullingGroup::SendEvents, Static);
}

void CullingGroup::Dispose()
{
    s_Dispose(this);
}

// Calls the engine only while m_Ptr is set; a group with a null pointer has no native part to hand
// over.
void CullingGroup::Finalize()
{
    if (m_Ptr != nullptr)
        s_FinalizerFailure(this);
}

CullingGroup::StateChanged CullingGroup::get_onStateChanged()
{
    return StateChanged::FromList(Ref<DelegateList>(static_cast<DelegateList*>(m_OnStateChanged.Get())));
}

void CullingGroup::set_onStateChanged(StateChanged callback)
{
    m_OnStateChanged = Ref<MObject>(callback.List().Get());
}

void CullingGroup::SendEvents(Ref<CullingGroup> group, void* events, int32_t count)
{
    // Checked before the count, so a null group raises even for an empty batch.
    if (group.IsNull())
        calvex::RaiseNullReference();
    // Returns before the buffer is touched, so events may be null when count is 0.
    if (group->m_OnStateChanged.IsNull() || count <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(events);
    for (int32_t i = 0; i < count; ++i)
    {
        // Read again for each event, so a callback replaced by a script applies from the next
        // event. If the first of three events clears it, the second raises.
        const StateChanged callback = group->get_onStateChanged();
        if (callback.IsEmpty())
            calvex::RaiseNullReference();
        CullingGroupEvent event;
        // Events lie back to back, event i starting at i * sizeof(event). Copying the bytes puts
        // no alignment demand on the buffer.
        std::memcpy(&event, bytes + size_t(i) * sizeof(event), sizeof(event));
        callback(event);
    }
}

Ref<calvex::AsyncResult> CullingGroup::BeginStateChanged(const StateChanged& callback,
                                                         CullingGroupEvent event, calvex::AsyncCallback done,
                                                         Ref<MObject> state)
{
    return calvex::DelegateBeginInvoke(callback, std::move(done), std::move(state), event);
}

// Pass the same callback that began the call, with the result it returned.
void CullingGroup::EndStateChanged(const StateChanged& callback, const Ref<calvex::AsyncResult>& result)
{
    calvex::DelegateEndInvoke(callback, result);
}
} // namespace OrvelEngine
