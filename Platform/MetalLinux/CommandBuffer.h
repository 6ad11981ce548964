#pragma once

#include "Platform/MetalLinux/MetalLayer.h"
#include "Platform/MetalLinux/Object.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mtl
{
class BlitCommandEncoder;
class Drawable;
class GpuTimeline;
class RenderCommandEncoder;
class RenderPassDescriptor;

enum CommandBufferStatus : uint32_t
{
    kCommandBufferStatusNotEnqueued = 0,
    kCommandBufferStatusCommitted = 2,
    kCommandBufferStatusCompleted = 4,
};

// Work encoded for the GPU thread. One encoder may be open at a time;
// commit hands the buffer to its queue's thread, which runs the encoded
// passes and blits, presents the drawables and then calls the completion
// handlers, in the order they were added, on that thread.
class CommandBuffer : public Object
{
public:
    using Handler = std::function<void(CommandBuffer*)>;
    using Step = std::function<void()>;

    explicit CommandBuffer(std::shared_ptr<GpuTimeline> timeline) : m_Timeline(std::move(timeline)) {}
    ~CommandBuffer() override;

    // Null (after a report) while another encoder is open or once committed.
    RenderCommandEncoder* NewRenderCommandEncoder(const RenderPassDescriptor& pass);
    BlitCommandEncoder* NewBlitCommandEncoder();
    void AddCompletedHandler(Handler handler);
    void PresentDrawable(Drawable* drawable);
    void Commit();
    void WaitUntilCompleted();
    uint32_t Status() const;

    // For the encoders: whether encoding is allowed now (reports when not).
    bool CanEncode(const char* what);
    // An encoder's work, appended when it ends.
    void EndEncoder(Step step);
    const std::shared_ptr<GpuTimeline>& Timeline() const { return m_Timeline; }
    // Run by the GPU thread.
    void Execute();

private:
    std::shared_ptr<GpuTimeline> m_Timeline;
    std::vector<Step> m_Steps;
    std::vector<Ref<Drawable>> m_Presents;
    std::vector<Handler> m_Handlers;
    bool m_EncoderOpen = false;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Completed;
    uint32_t m_Status = kCommandBufferStatusNotEnqueued;
};
} // namespace mtl
