#pragma once

#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/EventSystem/EventRecords.h"

// The base of input modules: components beside an EventSystem that turn the engine's input into UI events.
// It keeps the module's event system (found on enable), a scratch list for raycasts, one reused axis record
// and one reused system record, the direction of a move input, and the hover protocol: pointer-exited from
// the old target up to the common ancestor, then pointer-entered from the new target up to it.
namespace OrvelEngine::UI
{
class EventSystem;

class InputModuleBase : public UIComponentBase
{
    CALVEX_CLASS(InputModuleBase, UIComponentBase);

public:
    using Results = calvex::List<RaycastEntry>;

    void Ctor();

    calvex::Ref<EventSystem> get_eventSystem() { return m_EventSystem; }
    virtual void Process() = 0;
    virtual calvex::Ref<AxisEventRecord> AxisRecordFor(float x, float y, float deadZone);
    virtual calvex::Ref<SystemEventRecord> BaseRecord();
    virtual bool IsPointerOverObject(int32_t pointerId);
    virtual bool ShouldActivate();
    virtual void Deactivate() {}
    virtual void Activate() {}
    virtual void Tick() {}
    virtual bool IsSupported() { return true; }
    virtual calvex::Ref<calvex::String> ToString();

    // The first entry that hit an object; an all-zero entry when none did.
    static RaycastEntry FirstValidRaycast(const calvex::Ref<Results>& entries);
    static NavigationDirection DirectionOf(float x, float y, float deadZone);
    static NavigationDirection DirectionOf(float x, float y) { return DirectionOf(x, y, 0.6f); }
    static calvex::Ref<GameObject> CommonAncestor(const calvex::Ref<GameObject>& a,
                                                  const calvex::Ref<GameObject>& b);
    static void UpdateHover(const calvex::Ref<PointerEventRecord>& record, calvex::Ref<GameObject> target);

    void OnEnable() override;
    void OnDisable() override;

    calvex::Ref<Results> m_RaycastCache;
    calvex::Ref<AxisEventRecord> m_CachedAxisRecord;
    calvex::Ref<EventSystem> m_EventSystem;
    calvex::Ref<SystemEventRecord> m_CachedSystemRecord;
};
} // namespace OrvelEngine::UI
