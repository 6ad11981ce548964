#pragma once

#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/EventSystem/EventRecords.h"
#include "Scripts/EngineUI/EventSystem/RaycastEntry.h"

// The hub of UI input. The first event system enabled becomes `primary` and alone does the work: every
// frame it ticks its input modules, makes the first supported module that wants to be current the current
// one (or, failing that, the first supported one) and lets it process the frame. It owns the selected
// object and changes it through SetSelection, which refuses a change made while one runs. CollectRaycasts
// asks every registered raycaster and orders the hits front-most first.
namespace OrvelEngine::UI
{
class InputModuleBase;

class EventSystem : public UIComponentBase
{
    CALVEX_CLASS(EventSystem, UIComponentBase);

public:
    using Results = calvex::List<RaycastEntry>;

    void Ctor();

    static calvex::Ref<EventSystem> get_primary();
    calvex::Ref<InputModuleBase> get_currentModule() { return m_CurrentModule; }
    calvex::Ref<GameObject> get_currentSelection() { return m_CurrentSelection; }
    bool get_isSelecting() { return m_SelectionGuard; }
    bool get_navigationEvents() { return m_NavigationEvents; }
    void set_navigationEvents(bool value) { m_NavigationEvents = value; }
    int32_t get_dragThreshold() { return m_DragThreshold; }
    void set_dragThreshold(int32_t value) { m_DragThreshold = value; }
    calvex::Ref<GameObject> get_firstSelected() { return m_FirstSelected; }
    void set_firstSelected(calvex::Ref<GameObject> value) { m_FirstSelected = std::move(value); }
    calvex::Ref<SystemEventRecord> get_cachedBaseRecord();
    [[deprecated("lastSelectedGameObject is no longer supported")]] calvex::Ref<GameObject>
    get_lastSelectedGameObject()
    {
        return nullptr;
    }

    void RefreshModules();
    void SetSelection(calvex::Ref<GameObject> selection, calvex::Ref<SystemEventRecord> record);
    void SetSelection(calvex::Ref<GameObject> selection);
    void CollectRaycasts(calvex::Ref<PointerEventRecord> record, calvex::Ref<Results> results);
    bool IsPointerOverObject(int32_t pointerId);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    // Negative when a comes first. A strict weak order for any raycasters: NaN camera depths order below
    // every number, as the float keys do.
    static int32_t CompareRaycastEntries(const RaycastEntry& a, const RaycastEntry& b);
    calvex::Ref<calvex::String> ToString();

    void OnEnable() override;
    void OnDisable() override;
    void Update();

    calvex::Ref<calvex::List<calvex::Ref<InputModuleBase>>> m_Modules;
    calvex::Ref<InputModuleBase> m_CurrentModule;
    calvex::Ref<GameObject> m_FirstSelected;
    bool m_NavigationEvents;
    int32_t m_DragThreshold;
    calvex::Ref<GameObject> m_CurrentSelection;
    bool m_SelectionGuard;
    calvex::Ref<SystemEventRecord> m_CachedBaseRecord;

private:
    void SwitchTo(const calvex::Ref<InputModuleBase>& module);
};
} // namespace OrvelEngine::UI
