/*
 * Keeps the one MetalContext and the lifetime of what it holds. Attach has to run before
 * MakeDescriptor can return objects; after that EnsureCommandBuffer creates the command buffer,
 * CurrentCommandBuffer lends it out, and TakeCommandBuffer empties the slot so that the next
 * EnsureCommandBuffer makes a new one.
 */
#include "Runtime/Graphics/Device/Metal/MetalContext.h"

#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include <iterator>

namespace
{
// In the order of MetalDescriptorClass.
const char* const kClassNames[] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};
// Checks the count only; a new enumerator needs its name at the same position in the table.
static_assert(std::size(kClassNames) == static_cast<size_t>(MetalDescriptorClass::kCount));
} // namespace

MetalContext& MetalContext::Get()
{
    static MetalContext context;
    return context;
}

void MetalContext::Attach(mtl::Device* device, const mtl::Bundle* bundle)
{
    m_Device = mtl::Ref<mtl::Device>(device);
    for (size_t i = 0; i < m_Classes.size(); ++i)
        m_Classes[i] = bundle != nullptr ? bundle->ClassNamed(kClassNames[i]) : nullptr;
}

void MetalContext::Detach()
{
    m_CommandBuffer = {};
    m_Device = {};
    m_Classes.fill(nullptr);
}

mtl::CommandBuffer* MetalContext::EnsureCommandBuffer()
{
    mtl::CommandQueue* queue = ShellMainDisplayCommandQueue();
    // A buffer that is already current is returned even when there is no queue.
    if (!m_CommandBuffer && queue != nullptr)
        m_CommandBuffer = mtl::Ref<mtl::CommandBuffer>::Adopt(queue->NewCommandBuffer());
    return m_CommandBuffer.Get();
}

// Never creates one: null until EnsureCommandBuffer has made a buffer, and again after
// TakeCommandBuffer.
mtl::CommandBuffer* GetCurrentMetalCommandBuffer()
{
    return MetalContext::Get().CurrentCommandBuffer();
}
