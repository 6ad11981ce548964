/*
 * Supplies what concrete input modules share: joining and leaving the event system, preparing
 * reusable event records, and working out move directions and hover changes. Enabling finds the
 * EventSystem on the same object and asks it to refresh its modules; disabling asks again. The two
 * record getters build their record on first use with that event system and hand out the same
 * object afterwards, so a caller must not keep one across events. UpdateHover depends on
 * CommonAncestor and keeps its state in the pointer record, not in the module.
 */
#include "Scripts/EngineUI/EventSystem/InputModuleBase.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"

#include <cmath>

using calvex::Ref;

namespace OrvelEngine::UI
{
void InputModuleBase::Reflect(calvex::ClassBuilder<InputModuleBase>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    RequireComponent<EventSystem>(r);
    // These four fields are runtime caches and links, rebuilt by the constructor, OnEnable or
    // first use, so none is stored.
    r.Field("m_RaycastCache", &InputModuleBase::m_RaycastCache, Private | NotSerialized);
    r.Field("m_CachedAxisRecord", &InputModuleBase::m_CachedAxisRecord, Private | NotSerialized);
    r.Field("m_EventSystem", &InputModuleBase::m_EventSystem, Private | NotSerialized);
    r.Field("m_CachedSystemRecord", &InputModuleBase::m_CachedSystemRecord, Private | NotSerialized);
    r.Method(".ctor", &InputModuleBase::Ctor);
    r.Property("eventSystem", &InputModuleBase::get_eventSystem);
    r.Method("Process", &InputModuleBase::Process, kVirtual | calvex::MA::Abstract);
    r.Method("AxisRecordFor", &InputModuleBase::AxisRecordFor, kVirtual);
    r.Method("BaseRecord", &InputModuleBase::BaseRecord, kVirtual);
    r.Method("IsPointerOverObject", &InputModuleBase::IsPointerOverObject, kVirtual);
    r.Method("ShouldActivate", &InputModuleBase::ShouldActivate, kVirtual);
    r.Method("Deactivate", &InputModuleBase::Deactivate, kVirtual);
    r.Method("Activate", &InputModuleBase::Activate, kVirtual);
    r.Method("Tick", &InputModuleBase::Tick, kVirtual);
    r.Method("IsSupported", &InputModuleBase::IsSupported, kVirtual);
    r.Method("ToString", &InputModuleBase::ToString, kVirtual);
}

void InputModuleBase::Ctor()
{
    m_RaycastCache = Results::New();
    UIComponentBase::Ctor();
}

void InputModuleBase::OnEnable()
{
    UIComponentBase::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    if (m_EventSystem != nullptr)
        m_EventSystem->RefreshModules();
}

void InputModuleBase::OnDisable()
{
    // The event system is told before the base class handles the disable. The reference is kept,
    // and the next OnEnable looks it up afresh.
    if (m_EventSystem != nullptr)
        m_EventSystem->RefreshModules();
    UIComponentBase::OnDisable();
}

Ref<calvex::String> InputModuleBase::ToString()
{
    return Object::ToString();
}

Ref<AxisEventRecord> InputModuleBase::AxisRecordFor(float x, float y, float deadZone)
{
    if (m_CachedAxisRecord.IsNull())
        m_CachedAxisRecord = calvex::New<AxisEventRecord>(m_EventSystem);
    // The record is reused, so a consumed mark left by the last event has to be removed before it
    // is sent again.
    m_CachedAxisRecord->ClearConsumed();
    m_CachedAxisRecord->moveAxes = Vector2{x, y};
    m_CachedAxisRecord->moveDirection = DirectionOf(x, y, deadZone);
    return m_CachedAxisRecord;
}

Ref<SystemEventRecord> InputModuleBase::BaseRecord()
{
    if (m_CachedSystemRecord.IsNull())
        m_CachedSystemRecord = calvex::New<SystemEventRecord>(m_EventSystem);
    m_CachedSystemRecord->ClearConsumed();
    return m_CachedSystemRecord;
}

bool InputModuleBase::IsPointerOverObject(int32_t)
{
    // The base tracks no pointers, so the answer is no for every id; a module that does track them
    // overrides this.
    return false;
}

bool InputModuleBase::ShouldActivate()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

RaycastEntry InputModuleBase::FirstValidRaycast(const Ref<Results>& entries)
{
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (entries->At(i).m_HitObject != nullptr)
            return entries->At(i);
    // An empty list ends here too. Callers can tell the result from a real hit by its null
    // m_HitObject.
    return RaycastEntry{};
}

NavigationDirection InputModuleBase::DirectionOf(float x, float y, float deadZone)
{
    // Squares are compared, which saves a root. With a dead zone of 0.6 the limit is 0.36: (0.5,
    // 0.3) gives 0.34 and no direction, while (0.5, 0.4) gives 0.41 and Right.
    if (x * x + y * y < deadZone * deadZone)
        return NavigationDirection::None;
    // The longer axis wins and a tie goes to the vertical one, so (0.7, 0.7) is Up.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? NavigationDirection::Right : NavigationDirection::Left;
    return y > 0.0f ? NavigationDirection::Up : NavigationDirection::Down;
}

Ref<GameObject> InputModuleBase::CommonAncestor(const Ref<GameObject>& a, const Ref<GameObject>& b)
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    // For each ancestor of a, starting with a itself, the whole parent chain of b is searched, so
    // the first match is the nearest. If a is the parent of b, the result is a; objects under
    // separate roots give null.
    for (Ref<Transform> outer = a->get_transform(); outer != nullptr; outer = outer->get_parent())
        for (Ref<Transform> inner = b->get_transform(); inner != nullptr; inner = inner->get_parent())
            if (outer == inner)
                return outer->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHover(const Ref<PointerEventRecord>& record, Ref<GameObject> target)
{
    const Ref<GameObject> old = record->hoverTarget;
    const Ref<calvex::List<Ref<GameObject>>>& chain = record->hoverChain;
    // With no old or no new target there is no shared part to spare, so everything still in the
    // chain gets an exit. A new target then goes on below and is entered up to its root.
    if (target == nullptr || old == nullptr)
    {
        // Handlers may change the chain (a nested hover update): walk a count read on every pass.
        for (int32_t i = 0; i < chain->Count(); ++i)
            EventDispatch::Send<IPointerExitedHandler>(chain->At(i), record, &EventDispatch::pointerExited);
        chain->Clear();
        if (target == nullptr)
        {
            record->hoverTarget = nullptr;
            return;
        }
    }
    if (old == target && target != nullptr)
        return;
    // Example: A and B are children of R, and the pointer goes from A to B. The common ancestor is
    // R, so A is exited and B entered, R hears nothing, and the chain goes from A, R to R, B.
    const Ref<GameObject> common = CommonAncestor(old, target);
    if (old != nullptr)
    {
        for (Ref<Transform> t = old->get_transform(); t != nullptr; t = t->get_parent())
        {
            const Ref<GameObject> member = t->get_gameObject();
            // The common ancestor and everything above it stay hovered. When the new target is a
            // child of the old one, the loop stops at once and no exit is sent.
            if (common != nullptr && member == common)
                break;
            EventDispatch::Send<IPointerExitedHandler>(member, record, &EventDispatch::pointerExited);
            for (int32_t i = 0; i < chain->Count(); ++i)
                if (chain->At(i) == member)
                {
                    chain->RemoveAt(i);
                    break;
                }
        }
    }
    // Set between the two walks: exit handlers still see the old target in the record, enter
    // handlers already see the new one.
    record->hoverTarget = target;
    for (Ref<Transform> t = target->get_transform(); t != nullptr; t = t->get_parent())
    {
        const Ref<GameObject> member = t->get_gameObject();
        // Without a common ancestor this never matches, and the walk enters every object up to the
        // root.
        if (member == common)
            break;
        EventDispatch::Send<IPointerEnteredHandler>(member, record, &EventDispatch::pointerEntered);
        chain->Add(member);
    }
}
} // namespace OrvelEngine::UI
