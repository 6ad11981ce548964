#pragma once

#include "Scripts/WidgetKit/Core/UIDrawCall.h"

#include <cstdint>
#include <vector>

// A draw-call device that draws nothing and records what the panels asked
// of it: the key of every draw call made, each upload's widget and vertex
// counts, and every render queue set. Installed for its lifetime.
class RecordingDrawCallDevice : public WidgetKit::DrawCallDevice
{
public:
    struct Key
    {
        calvex::Ref<OrvelEngine::Material> material;
        calvex::Ref<OrvelEngine::Texture> texture;
        calvex::Ref<OrvelEngine::Shader> shader;
    };
    struct Fill
    {
        const WidgetKit::UIDrawCall* drawCall;
        int32_t widgets;
        int32_t vertices;
    };
    struct Queue
    {
        const WidgetKit::UIDrawCall* drawCall;
        int32_t queue;
    };

    RecordingDrawCallDevice();
    ~RecordingDrawCallDevice() override;

    calvex::Ref<WidgetKit::UIDrawCall> Acquire(const calvex::Ref<WidgetKit::UIPanel>& panel,
                                               const calvex::Ref<OrvelEngine::Material>& material,
                                               const calvex::Ref<OrvelEngine::Texture>& texture,
                                               const calvex::Ref<OrvelEngine::Shader>& shader) override;
    void Release(WidgetKit::UIDrawCall& drawCall) override;
    void Upload(WidgetKit::UIDrawCall& drawCall) override;
    void SetRenderQueue(WidgetKit::UIDrawCall& drawCall, int32_t renderQueue) override;
    void SetLayer(WidgetKit::UIDrawCall&, int32_t) override {}
    void Place(WidgetKit::UIDrawCall&, const WidgetKit::DrawCallPlacement&) override {}
    void Shutdown() override { ++shutdowns; }

    // Clears every record.
    void Forget();

    std::vector<Key> created;
    std::vector<Fill> uploads;
    std::vector<Queue> queues;
    int32_t released = 0;
    int32_t shutdowns = 0;
};
