/*
 * Gathers the work of encoders, the drawables to present and the completion handlers, then hands
 * itself to the timeline, whose thread runs them through Execute. The status moves one way, from
 * not enqueued to committed to completed, and m_Mutex guards it. The lists are used without that
 * lock, so they must be filled before Commit passes the buffer to the other thread.
 */
#include "Platform/MetalLinux/CommandBuffer.h"

#include "Platform/MetalLinux/BlitCommandEncoder.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/MetalLayer.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"
#include "Platform/MetalLinux/Validation.h"

#include <string>

namespace mtl
{
CommandBuffer::~CommandBuffer()
{
    if (m_EncoderOpen)
        ReportValidation("command buffer destroyed with an encoder open");
}

bool CommandBuffer::CanEncode(const char* what)
{
    // Takes the mutex, which is not recursive, so callers must not hold it.
    std::lock_guard lock(m_Mutex);
    if (m_Status != kCommandBufferStatusNotEnqueued)
    {
        ReportValidation(std::string(what) + " on a committed command buffer");
        return false;
    }
    return true;
}

RenderCommandEncoder* CommandBuffer::NewRenderCommandEncoder(const RenderPassDescriptor& pass)
{
    if (!CanEncode("render encoder"))
        return nullptr;
    if (m_EncoderOpen)
    {
        ReportValidation("a second encoder opened while one is open on the command buffer");
        return nullptr;
    }
    RenderCommandEncoder* encoder = RenderCommandEncoder::Make(*this, pass);
    // If no encoder was made, the command buffer stays free for another.
    m_EncoderOpen = encoder != nullptr;
    return encoder;
}

BlitCommandEncoder* CommandBuffer::NewBlitCommandEncoder()
{
    if (!CanEncode("blit encoder"))
        return nullptr;
    if (m_EncoderOpen)
    {
        ReportValidation("a second encoder opened while one is open on the command buffer");
        return nullptr;
    }
    m_EncoderOpen = true;
    return new BlitCommandEncoder(*this);
}

void CommandBuffer::EndEncoder(Step step)
{
    // Steps are queued in the order in which encoders end.
    m_EncoderOpen = false;
    m_Steps.push_back(std::move(step));
}

void CommandBuffer::AddCompletedHandler(Handler handler)
{
    if (CanEncode("completion handler added"))
        m_Handlers.push_back(std::move(handler));
}

void CommandBuffer::PresentDrawable(Drawable* drawable)
{
    if (drawable == nullptr)
    {
        ReportValidation("present of a null drawable");
        return;
    }
    if (CanEncode("present"))
        m_Presents.emplace_back(drawable);
}

void CommandBuffer::Commit()
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Status != kCommandBufferStatusNotEnqueued)
        {
            ReportValidation("command buffer committed twice");
            return;
        }
        if (m_EncoderOpen)
            ReportValidation("commit with an encoder still open");
        // Set before Submit, since the thread may finish the buffer at once and a later write
        // would overwrite the completed status. The reference passed along keeps the buffer alive
        // while it is queued.
        m_Status = kCommandBufferStatusCommitted;
    }
    m_Timeline->Submit(Ref<CommandBuffer>(this));
}

void CommandBuffer::WaitUntilCompleted()
{
    std::unique_lock lock(m_Mutex);
    if (m_Status == kCommandBufferStatusNotEnqueued)
    {
        ReportValidation("wait on a command buffer that was not committed");
        return;
    }
    // Returns at once if the work has already completed; the predicate also absorbs spurious
    // wakeups.
    m_Completed.wait(lock, [this] { return m_Status == kCommandBufferStatusCompleted; });
}

uint32_t CommandBuffer::Status() const
{
    std::lock_guard lock(m_Mutex);
    return m_Status;
}

void CommandBuffer::Execute()
{
    for (Step& step : m_Steps)
        step();
    // Clearing the steps releases the textures and buffers they captured, before any handler runs.
    m_Steps.clear();
    for (Ref<Drawable>& drawable : m_Presents)
        drawable->Present();
    m_Presents.clear();
    {
        // Completed is set before the handlers run, so a handler sees the final status and can
        // even wait on this buffer without blocking. The lock is released first because Status
        // takes it too.
        std::lock_guard lock(m_Mutex);
        m_Status = kCommandBufferStatusCompleted;
    }
    for (Handler& handler : m_Handlers)
        handler(this);
    m_Handlers.clear();
    m_Completed.notify_all();
}
} // namespace mtl
