/*
 * Creates the device's objects and decides which requests to refuse. For a render pipeline, the
 * descriptor is first copied into plain values, which VertexRefusal and AttachmentRefusal then
 * check, answering a fixed reason text or null. The first reason found ends the attempt and goes
 * into the caller's error. Library creation takes its result from the pending compile outcome
 * instead of a compiler.
 */
#include "Platform/MetalLinux/Device.h"

#include <cstring>

namespace mtl
{
namespace
{
// Layouts are checked only through the attributes that use them, so a stride of 0 in an unused
// layout is accepted.
const char* VertexRefusal(const VertexDescriptorValues& vertex)
{
    for (const VertexAttributeValues& attribute : vertex.attributes)
    {
        // A single non-default field marks the attribute as used: Invalid with offset 4 is
        // refused, while Invalid with offset 0 and buffer 0 is skipped.
        const bool used =
            attribute.format != kVertexFormatInvalid || attribute.offset != 0 || attribute.bufferIndex != 0;
        if (!used)
            continue;
        if (VertexFormatSize(attribute.format) == 0)
            return "Invalid vertex format in the vertex descriptor";
        // Must come before the lookup below, which would otherwise read past the 31 layouts.
        if (attribute.bufferIndex >= kMaxBufferBindings)
            return "vertex attribute buffer index out of range";
        const VertexBufferLayoutValues& layout = vertex.layouts[attribute.bufferIndex];
        if (layout.stepFunction != kVertexStepConstant && layout.stride == 0)
            return "vertex buffer layout stride of 0";
    }
    return nullptr;
}

const char* AttachmentRefusal(const RenderPipelineValues& values)
{
    const uint32_t samples = values.sampleCount;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        return "sample count not 1, 2, 4 or 8";
    for (const ColorAttachmentValues& color : values.colorAttachments)
    {
        if (color.pixelFormat == kPixelFormatInvalid)
            continue;
        const PixelFormatInfo info = GetPixelFormatInfo(color.pixelFormat);
        if (!IsRenderable(color.pixelFormat) || info.depth || info.stencil)
            return "colour attachment pixel format cannot be rendered to";
        // Formats of 16 bytes per pixel, such as RGBA32Float, are accepted with one sample only.
        if (samples > 1 && info.bytesPerBlock == 16)
            return "colour attachment pixel format does not support that sample count";
    }
    const uint32_t depth = values.depthAttachmentPixelFormat;
    if (depth != kPixelFormatInvalid && !GetPixelFormatInfo(depth).depth)
        return "depth attachment pixel format is not a depth format";
    const uint32_t stencil = values.stencilAttachmentPixelFormat;
    if (stencil != kPixelFormatInvalid && !GetPixelFormatInfo(stencil).stencil)
        return "stencil attachment pixel format is not a stencil format";
    return nullptr;
}
} // namespace

CommandQueue* Device::NewCommandQueue()
{
    return new CommandQueue;
}

Buffer* Device::NewBuffer(size_t length)
{
    return length == 0 ? nullptr : new Buffer(length);
}

Buffer* Device::NewBuffer(const void* bytes, size_t length)
{
    Buffer* buffer = NewBuffer(length);
    if (buffer != nullptr)
        std::memcpy(buffer->Contents(), bytes, length);
    return buffer;
}

Texture* Device::NewTexture(const TextureDescriptor& descriptor)
{
    return Texture::Make(descriptor);
}

Library* Device::NewLibraryWithSource(const std::string& source, Error* error)
{
    CompileOutcome outcome;
    std::string message;
    // Takes the pending outcome even when error is null, so it affects one compile only. A warning
    // fills the error and still falls through to the library below.
    if (TakeNextCompileOutcome(outcome, message))
    {
        if (error != nullptr)
            *error = {message,
                      outcome == CompileOutcome::kError ? "Compilation failed" : "Compilation warning"};
        if (outcome == CompileOutcome::kError)
            return nullptr;
    }
    return new Library(source);
}

RenderPipelineState* Device::NewRenderPipelineState(const RenderPipelineDescriptor& descriptor, Error* error)
{
    RenderPipelineValues values = descriptor.Values();
    // A missing vertex function is reported ahead of other reasons; vertex values are checked only
    // when a vertex descriptor was set.
    const char* reason = !descriptor.vertexFunction   ? "no vertex function"
                         : values.hasVertexDescriptor ? VertexRefusal(values.vertexDescriptor)
                                                      : nullptr;
    if (reason == nullptr)
        reason = AttachmentRefusal(values);
    if (reason != nullptr)
    {
        if (error != nullptr)
            *error = {"Render pipeline state creation failed", reason};
        return nullptr;
    }
    return new RenderPipelineState(std::move(values), descriptor.vertexFunction, descriptor.fragmentFunction);
}

DepthStencilState* Device::NewDepthStencilState(const DepthStencilDescriptor& descriptor)
{
    auto* state = new DepthStencilState(descriptor);
    // DepthStencilValues has no label, unlike RenderPipelineValues, so the label is copied
    // separately.
    state->SetLabel(descriptor.Label());
    return state;
}

SamplerState* Device::NewSamplerState(const SamplerDescriptor& descriptor)
{
    auto* state = new SamplerState(descriptor);
    state->SetLabel(descriptor.Label());
    return state;
}

// Each call makes a new device, so two callers do not share one.
Device* CreateSystemDefaultDevice()
{
    return new Device("Orvel Software GPU");
}
} // namespace mtl
