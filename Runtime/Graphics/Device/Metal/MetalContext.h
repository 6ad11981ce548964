#pragma once

#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Platform/MetalLinux/Device.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

// The Metal objects every part of the Metal back end shares, one per
// process: the shell's device (retained while attached), the descriptor
// classes found in the shell's bundle, the frame's command buffer, the frame
// counter and the last frame the GPU completed. Driven from the thread that
// runs the device; the last completed frame is also written from completion
// handlers (the GPU thread).
enum class MetalDescriptorClass
{
    kDepthStencil,
    kStencil,
    kRenderPipeline,
    kRenderPipelineColorAttachment,
    kRenderPass,
    kRenderPassAttachment,
    kRenderPassColorAttachment,
    kRenderPassDepthAttachment,
    kRenderPassStencilAttachment,
    kSampler,
    kVertex,
    kVertexAttribute,
    kVertexBufferLayout,
    kTexture,
    kCount,
};

class MetalContext
{
public:
    static MetalContext& Get();

    // Stores the device and looks every descriptor class up in the bundle;
    // a class the bundle lacks stays null.
    void Attach(mtl::Device* device, const mtl::Bundle* bundle);
    // Releases the command buffer and the device (device destruction).
    void Detach();
    mtl::Device* Device() const { return m_Device.Get(); }
    const mtl::DescriptorClass* Class(MetalDescriptorClass which) const
    {
        return m_Classes[static_cast<size_t>(which)];
    }
    // A new instance of a descriptor class (one retain, the caller's); null
    // when the bundle lacked the class.
    template <class T> mtl::Ref<T> MakeDescriptor(MetalDescriptorClass which) const
    {
        const mtl::DescriptorClass* descriptorClass = Class(which);
        return mtl::Ref<T>::Adopt(descriptorClass != nullptr ? static_cast<T*>(descriptorClass->make())
                                                             : nullptr);
    }

    // Makes a command buffer from the shell's main display queue when none
    // is current; the current one (null without a queue).
    mtl::CommandBuffer* EnsureCommandBuffer();
    mtl::CommandBuffer* CurrentCommandBuffer() const { return m_CommandBuffer.Get(); }
    // Hands the current command buffer over and clears it.
    mtl::Ref<mtl::CommandBuffer> TakeCommandBuffer() { return std::exchange(m_CommandBuffer, {}); }

    // Incremented at every frame start; answers the new value.
    uint32_t NextFrame() { return m_FrameCounter.fetch_add(1, std::memory_order_acq_rel) + 1; }
    uint32_t FrameCounter() const { return m_FrameCounter.load(std::memory_order_acquire); }
    void SetLastCompletedFrame(uint32_t frame) { m_LastCompleted.store(frame, std::memory_order_release); }
    uint32_t LastCompletedFrame() const { return m_LastCompleted.load(std::memory_order_acquire); }

    // When set, new pipeline states are logged and program sources printed.
    bool pipelineLogging = false;

private:
    mtl::Ref<mtl::Device> m_Device;
    std::array<const mtl::DescriptorClass*, static_cast<size_t>(MetalDescriptorClass::kCount)> m_Classes{};
    mtl::Ref<mtl::CommandBuffer> m_CommandBuffer;
    std::atomic<uint32_t> m_FrameCounter{0};
    std::atomic<uint32_t> m_LastCompleted{0};
};

// The frame's command buffer; the shell presents the drawable on it.
mtl::CommandBuffer* GetCurrentMetalCommandBuffer();
