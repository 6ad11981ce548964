#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

#include <climits>
#include <vector>

// What finds the objects under a pointer. An enabled raycaster is listed in RaycasterRegistry; the event
// system asks each listed one to append its hits for a pointer (never clearing the list) and then orders
// them all by the raycasters' cameras and priorities and the hits' own keys.
namespace OrvelEngine::UI
{
struct RaycastEntry;
class PointerEventRecord;

class RaycasterBase : public UIComponentBase
{
    CALVEX_CLASS(RaycasterBase, UIComponentBase);

public:
    using Results = calvex::List<RaycastEntry>;

    virtual void Raycast(calvex::Ref<PointerEventRecord> record, calvex::Ref<Results> results) = 0;
    virtual calvex::Ref<Camera> get_eventCamera() = 0;
    [[deprecated("Please use sortOrderPriority and renderOrderPriority")]] virtual int32_t get_priority()
    {
        return 0;
    }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }
    calvex::Ref<calvex::String> ToString();

    void OnEnable() override;
    void OnDisable() override;
};

// The enabled raycasters, in the order they were enabled. Main thread only.
class RaycasterRegistry
{
public:
    static void Add(const calvex::Ref<RaycasterBase>& raycaster);
    static void Remove(const calvex::Ref<RaycasterBase>& raycaster);
    // Read only.
    static const std::vector<calvex::Ref<RaycasterBase>>& All();

private:
    static std::vector<calvex::Ref<RaycasterBase>>& List();
};
} // namespace OrvelEngine::UI
