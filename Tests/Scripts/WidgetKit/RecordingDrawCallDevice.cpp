/*
 * Stands in for a real draw-call device by logging each request, so tests can inspect batching and
 * uploads without drawing.
 */
#include "Tests/Scripts/WidgetKit/RecordingDrawCallDevice.h"

using calvex::Ref;
using WidgetKit::UIDrawCall;

RecordingDrawCallDevice::RecordingDrawCallDevice()
{
    UIDrawCall::InstallDevice(this);
}

RecordingDrawCallDevice::~RecordingDrawCallDevice()
{
    // Leaves no device installed, whatever was there before this one; otherwise UIDrawCall would
    // keep a pointer to a destroyed object.
    UIDrawCall::InstallDevice(nullptr);
}

Ref<UIDrawCall> RecordingDrawCallDevice::Acquire(const Ref<WidgetKit::UIPanel>&,
                                                 const Ref<OrvelEngine::Material>& material,
                                                 const Ref<OrvelEngine::Texture>& texture,
                                                 const Ref<OrvelEngine::Shader>& shader)
{
    created.push_back(Key{material, texture, shader});
    // Each request gets a new draw call; released ones are only counted, not reused.
    return calvex::New<UIDrawCall>();
}

void RecordingDrawCallDevice::Release(UIDrawCall&)
{
    ++released;
}

void RecordingDrawCallDevice::Upload(UIDrawCall& drawCall)
{
    // Counts are copied now, because the draw call's buffers may be refilled later.
    uploads.push_back(Fill{&drawCall, drawCall.widgetCount, drawCall.verts->Size()});
}

void RecordingDrawCallDevice::SetRenderQueue(UIDrawCall& drawCall, int32_t renderQueue)
{
    queues.push_back(Queue{&drawCall, renderQueue});
}

void RecordingDrawCallDevice::Forget()
{
    created.clear();
    uploads.clear();
    queues.clear();
    released = 0;
    shutdowns = 0;
}
