/*
 * Builds descriptor objects and turns them into the plain values that states are made from.
 * Bundle::ClassNamed finds a table entry whose maker yields a new object. The constructors give
 * each array slot a descriptor of its own, and Values reads through those slots into a record that
 * later edits do not reach. VertexFormatSize supplies the sizes by which Device rejects vertex
 * formats.
 */
#include "Platform/MetalLinux/Descriptors.h"

#include <cstring>

namespace mtl
{
namespace
{
// Returns the base type so that one function pointer signature serves each class in the table.
template <class T> Object* Make()
{
    return new T;
}

// Makes a separate object per slot, so writing to one slot does not show in another; Adopt takes
// over the retain that new gives.
template <class T, size_t N> void Fill(std::array<Ref<T>, N>& array)
{
    for (Ref<T>& entry : array)
        entry = Ref<T>::Adopt(new T);
}

const DescriptorClass kClasses[] = {
    {"MTLDepthStencilDescriptor", &Make<DepthStencilDescriptor>},
    {"MTLStencilDescriptor", &Make<StencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &Make<RenderPipelineDescriptor>},
    {"MTLRenderPipelineColorAttachmentDescriptor", &Make<RenderPipelineColorAttachmentDescriptor>},
    {"MTLRenderPassDescriptor", &Make<RenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", &Make<RenderPassAttachmentDescriptor>},
    {"MTLRenderPassColorAttachmentDescriptor", &Make<RenderPassColorAttachmentDescriptor>},
    {"MTLRenderPassDepthAttachmentDescriptor", &Make<RenderPassDepthAttachmentDescriptor>},
    {"MTLRenderPassStencilAttachmentDescriptor", &Make<RenderPassStencilAttachmentDescriptor>},
    {"MTLSamplerDescriptor", &Make<SamplerDescriptor>},
    {"MTLVertexDescriptor", &Make<VertexDescriptor>},
    {"MTLVertexAttributeDescriptor", &Make<VertexAttributeDescriptor>},
    {"MTLVertexBufferLayoutDescriptor", &Make<VertexBufferLayoutDescriptor>},
    {"MTLTextureDescriptor", &Make<TextureDescriptor>},
};
} // namespace

// A size is component count times component size, without padding: Half3 is 3 * 2 = 6 and UChar3
// stays 3.
uint32_t VertexFormatSize(uint32_t format)
{
    switch (format)
    {
    case kVertexFormatUChar2:
        return 2;
    case kVertexFormatUChar3:
        return 3;
    case kVertexFormatUChar4:
    case kVertexFormatUChar4Normalized:
    case kVertexFormatShort2:
    case kVertexFormatHalf2:
    case kVertexFormatFloat:
        return 4;
    case kVertexFormatHalf3:
        return 6;
    case kVertexFormatShort4:
    case kVertexFormatHalf4:
    case kVertexFormatFloat2:
        return 8;
    case kVertexFormatFloat3:
        return 12;
    case kVertexFormatFloat4:
        return 16;
    default:
        return 0;
    }
}

VertexDescriptor::VertexDescriptor()
{
    Fill(attributes);
    Fill(layouts);
}

VertexDescriptorValues VertexDescriptor::Values() const
{
    VertexDescriptorValues values;
    // The assignment slices: only the VertexAttributeValues base is copied, not the Object part
    // with its id and count.
    for (size_t i = 0; i < attributes.size(); ++i)
        values.attributes[i] = *attributes[i].Get();
    for (size_t i = 0; i < layouts.size(); ++i)
        values.layouts[i] = *layouts[i].Get();
    return values;
}

RenderPipelineDescriptor::RenderPipelineDescriptor()
{
    Fill(colorAttachments);
}

// The two functions are not part of the record; Device::NewRenderPipelineState passes them to the
// state beside it.
RenderPipelineValues RenderPipelineDescriptor::Values() const
{
    RenderPipelineValues values;
    values.label = Label();
    for (size_t i = 0; i < colorAttachments.size(); ++i)
        values.colorAttachments[i] = *colorAttachments[i].Get();
    values.depthAttachmentPixelFormat = depthAttachmentPixelFormat;
    values.stencilAttachmentPixelFormat = stencilAttachmentPixelFormat;
    values.sampleCount = sampleCount;
    // The flag tells an absent vertex descriptor from one whose values are all defaults.
    values.hasVertexDescriptor = static_cast<bool>(vertexDescriptor);
    if (vertexDescriptor)
        values.vertexDescriptor = vertexDescriptor->Values();
    return values;
}

RenderPassDescriptor::RenderPassDescriptor()
{
    Fill(colorAttachments);
    depthAttachment =
        Ref<RenderPassDepthAttachmentDescriptor>::Adopt(new RenderPassDepthAttachmentDescriptor);
    stencilAttachment =
        Ref<RenderPassStencilAttachmentDescriptor>::Adopt(new RenderPassStencilAttachmentDescriptor);
}

// Compares names exactly, case included; the answer points into the static table, so the caller
// does not own it.
const DescriptorClass* Bundle::ClassNamed(const std::string& name) const
{
    for (const DescriptorClass& entry : kClasses)
        if (name == entry.name)
            return &entry;
    return nullptr;
}
} // namespace mtl
