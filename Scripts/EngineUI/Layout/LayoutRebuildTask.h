#pragma once

#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"

#include <cstdint>

// One queued layout rebuild of a root rect transform. A request climbs from the changed rect to the
// outermost active layout group above it and queues one task per root with the canvas update pass, so
// any number of requests for one root in a frame cost one rebuild; a rect that nothing lays out queues
// nothing. In the layout stage a task runs four passes over its subtree: widths bottom-up, horizontal
// placement top-down, then heights and vertical placement, so heights may depend on widths. Tasks come
// from a pool and go back to it when the pass is done or the request is refused. Main thread only.
namespace OrvelEngine::UI
{
class LayoutRebuildTask : public calvex::MObject, public ICanvasElement
{
    CALVEX_CLASS(LayoutRebuildTask, calvex::MObject);

public:
    static calvex::Ref<LayoutRebuildTask> New() { return calvex::New<LayoutRebuildTask>(); }
    static void RequestLayoutRebuild(const calvex::Ref<RectTransform>& rect);
    // The four passes at once with the rect as the root (no climb), outside the canvas update.
    static void RebuildLayoutNow(const calvex::Ref<RectTransform>& rect);
    static void OnDrivenPropertiesReapplied(calvex::Ref<RectTransform> rect);
    // The pass of a rebuild running now, numbered anew for every pass (0 outside the passes): the
    // placement of an axis is the number after its size pass unless another rebuild ran in between.
    static uint32_t currentPass();
    // Tasks made so far and tasks waiting in the pool.
    static int32_t createdTaskCount();
    static int32_t idleTaskCount();

    void Bind(const calvex::Ref<RectTransform>& rect);
    void Reset();
    calvex::Ref<RectTransform> get_target() { return m_Target; }
    int32_t get_targetHash() const { return m_TargetHash; }
    int32_t GetHashCode() { return m_TargetHash; }
    calvex::Ref<calvex::String> ToString();

    void Rebuild(CanvasUpdateStage stage) override;
    calvex::Ref<Transform> get_transform() override;
    void LayoutComplete() override;
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override;

private:
    calvex::Ref<RectTransform> m_Target;
    int32_t m_TargetHash = 0;
};
} // namespace OrvelEngine::UI
