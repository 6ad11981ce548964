/*
 * Turns keys into Metal state objects through three look-up-or-create caches. On a miss, a Get
 * method fills a descriptor with the help of the Describe functions and the engine-to-Metal
 * mappings, has the device build the state and stores it under the key. The caches own the states,
 * so returned pointers are borrowed. Nothing here locks, so calls must not overlap. Programs,
 * layouts and blend, depth and stencil states are keyed by address and read only on a miss, so
 * their contents must stay fixed while entries refer to them.
 */
#include "Runtime/Graphics/Device/Metal/StateCachesMetal.h"

#include "Platform/MetalLinux/RenderCommandEncoder.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Inputs a mesh lacks read four floats 1.0 from this buffer index.
constexpr uint32_t kDefaultChannelBuffer = 5;
// Four floats of 4 bytes each.
constexpr uint32_t kDefaultChannelStride = 16;

// True when the blend result equals the shader's output: source times one plus destination times
// zero, for colour and alpha, with all four channels written. Such a state needs no blending at
// all.
bool IsPlainBlend(const GfxBlendState& blend)
{
    return blend.srcBlend == 1 && blend.srcBlendAlpha == 1 && blend.dstBlend == 0 &&
           blend.dstBlendAlpha == 0 && blend.blendOp == 0 && blend.blendOpAlpha == 0 &&
           blend.renderTargetWriteMask == 15;
}

void DescribeColor(mtl::RenderPipelineColorAttachmentDescriptor& color, uint32_t format,
                   const DeviceBlendState* blend)
{
    // Set before the early return, because the pipeline's format has to match the attachment even
    // without blending. Format 0 marks an attachment that is not there, which keeps the remaining
    // defaults.
    color.pixelFormat = format;
    if (blend == nullptr || format == 0 || IsPlainBlend(blend->sourceState))
        return;
    // Enabled even for the no-op factors when only the write mask differs, so that the mask applies.
    const GfxBlendState& state = blend->sourceState;
    color.blendingEnabled = true;
    color.rgbBlendOperation = MetalBlendOperation(state.blendOp);
    color.alphaBlendOperation = MetalBlendOperation(state.blendOpAlpha);
    color.sourceRGBBlendFactor = MetalBlendFactor(state.srcBlend);
    color.sourceAlphaBlendFactor = MetalBlendFactor(state.srcBlendAlpha);
    color.destinationRGBBlendFactor = MetalBlendFactor(state.dstBlend);
    color.destinationAlphaBlendFactor = MetalBlendFactor(state.dstBlendAlpha);
    // Copied without conversion, so the engine's bits must already be in Metal's order (alpha 1,
    // blue 2, green 4, red 8).
    color.writeMask = state.renderTargetWriteMask;
}

// Works in two steps: the first loop points each shader input at a mesh channel or at the default
// channel and notes the stream it reads, then only the streams noted get a buffer layout. For
// example, input 13 fed from stream 0 becomes attribute 1 reading buffer 1.
void DescribeVertices(mtl::VertexDescriptor& vertex, const PipelineStateKey& key)
{
    // Stream 4 lies past the four mesh streams; with the +1 below it lands on
    // kDefaultChannelBuffer, read as Float4.
    static const VertexChannelsLayout::Channel kDefaultChannel{4, 0, 0, 4};
    bool streamUsed[5] = {};
    for (int input = PipelineStateKey::kFirstMetalInput; input < PipelineStateKey::kInputs; ++input)
    {
        // Bit n of the mask stands for input n; bits below kFirstMetalInput are not looked at.
        if ((key.inputMask & (1u << input)) == 0)
            continue;
        const int8_t channel = key.inputChannels[input];
        const VertexChannelsLayout::Channel* source = &kDefaultChannel;
        // An input falls back to the default channel when it has no channel (-1), when the index
        // lies outside the eight channels, when there is no layout, or when the mesh's channel has
        // dimension 0.
        if (channel >= 0 && channel < 8 && key.layout != nullptr &&
            key.layout->channels[channel].dimension != 0)
            source = &key.layout->channels[channel];
        // The clamp keeps the index inside streamUsed; 4 is the default channel's stream.
        const uint32_t stream = std::min<uint32_t>(source->stream, 4);
        // The 12 is kFirstMetalInput, so inputs 12 to 27 become attributes 0 to 15.
        mtl::VertexAttributeDescriptor& attribute = *vertex.attributes[size_t(input - 12)];
        attribute.format = MetalVertexFormat(source->format, source->dimension);
        attribute.offset = source->offset;
        attribute.bufferIndex = stream + 1;
        streamUsed[stream] = true;
    }
    for (uint32_t stream = 0; stream < 4; ++stream)
    {
        if (!streamUsed[stream] || key.strides[stream] == 0)
            continue;
        mtl::VertexBufferLayoutDescriptor& layout = *vertex.layouts[stream + 1];
        layout.stride = key.strides[stream];
        layout.stepFunction = mtl::kVertexStepPerVertex;
        layout.stepRate = 1;
    }
    if (streamUsed[4])
    {
        mtl::VertexBufferLayoutDescriptor& layout = *vertex.layouts[kDefaultChannelBuffer];
        layout.stride = kDefaultChannelStride;
        // With the constant step function every vertex reads the same 16 bytes, so the buffer need
        // not grow with the mesh. Metal requires a step rate of 0 for it.
        layout.stepFunction = mtl::kVertexStepConstant;
        layout.stepRate = 0;
    }
}

// Called once per face. Functions and operations differ between the faces, but the read and write
// masks come from the one pair the engine state has.
void DescribeStencil(mtl::StencilValues& face, uint8_t function, uint8_t fail, uint8_t depthFail,
                     uint8_t pass, const GfxStencilState& state)
{
    face.stencilCompareFunction = MetalCompareFunction(function);
    face.stencilFailureOperation = MetalStencilOperation(fail);
    face.depthFailureOperation = MetalStencilOperation(depthFail);
    face.depthStencilPassOperation = MetalStencilOperation(pass);
    face.readMask = state.readMask;
    face.writeMask = state.writeMask;
}
} // namespace

// Operations 0 to 4 have the same numbers on both sides; anything higher falls back to add.
uint32_t MetalBlendOperation(uint8_t operation)
{
    return operation <= 4 ? uint32_t(operation) : uint32_t(mtl::kBlendOperationAdd);
}

// The engine's factor is the index into the table, so the order of the entries must not change.
// Ordinary alpha blending, source 5 and destination 10, gives SourceAlpha and OneMinusSourceAlpha.
// Values from 11 up give One.
uint32_t MetalBlendFactor(uint8_t factor)
{
    static constexpr uint32_t kFactors[] = {
        mtl::kBlendFactorZero,
        mtl::kBlendFactorOne,
        mtl::kBlendFactorDestinationColor,
        mtl::kBlendFactorSourceColor,
        mtl::kBlendFactorOneMinusDestinationColor,
        mtl::kBlendFactorSourceAlpha,
        mtl::kBlendFactorOneMinusSourceColor,
        mtl::kBlendFactorDestinationAlpha,
        mtl::kBlendFactorOneMinusDestinationAlpha,
        mtl::kBlendFactorSourceAlphaSaturated,
        mtl::kBlendFactorOneMinusSourceAlpha,
    };
    return factor < std::size(kFactors) ? kFactors[factor] : mtl::kBlendFactorOne;
}

// Indexed by the engine's value, for example 4 for LessEqual. Both 0 and 8 give Always, as do
// values past the table; GetDepthStencilState treats a stencil function of 0 as an unused face
// before it gets here.
uint32_t MetalCompareFunction(uint8_t function)
{
    static constexpr uint32_t kFunctions[] = {
        mtl::kCompareFunctionAlways,   mtl::kCompareFunctionNever,        mtl::kCompareFunctionLess,
        mtl::kCompareFunctionEqual,    mtl::kCompareFunctionLessEqual,    mtl::kCompareFunctionGreater,
        mtl::kCompareFunctionNotEqual, mtl::kCompareFunctionGreaterEqual, mtl::kCompareFunctionAlways,
    };
    return function < std::size(kFunctions) ? kFunctions[function] : mtl::kCompareFunctionAlways;
}

uint32_t MetalStencilOperation(uint8_t operation)
{
    // 0 to 7 have the platform's numbers; 8 keeps.
    return operation <= 7 ? uint32_t(operation) : uint32_t(mtl::kStencilOperationKeep);
}

// Values other than 1 and 2, negative ones included, cull nothing.
uint32_t MetalCullMode(int32_t cull)
{
    return cull == 1 ? mtl::kCullModeFront : cull == 2 ? mtl::kCullModeBack : mtl::kCullModeNone;
}

// Values without a case of their own, 0 among them, draw as triangle lists.
uint32_t MetalPrimitiveType(uint32_t topology)
{
    switch (topology)
    {
    case 1:
        return mtl::kPrimitiveTriangleStrip;
    case 3:
        return mtl::kPrimitiveLine;
    case 4:
        return mtl::kPrimitiveLineStrip;
    case 5:
        return mtl::kPrimitivePoint;
    default:
        // Quads are drawn from triangle index lists.
        return mtl::kPrimitiveTriangle;
    }
}

// The float table starts at one component, but the half and byte tables start at two, hence the
// different index offsets: format 1 with dimension 3 reads kHalves[1], which is Half3.
// One-component halves and bytes therefore give Invalid.
uint32_t MetalVertexFormat(uint8_t format, uint8_t dimension)
{
    static constexpr uint32_t kFloats[] = {mtl::kVertexFormatFloat, mtl::kVertexFormatFloat2,
                                           mtl::kVertexFormatFloat3, mtl::kVertexFormatFloat4};
    static constexpr uint32_t kHalves[] = {mtl::kVertexFormatHalf2, mtl::kVertexFormatHalf3,
                                           mtl::kVertexFormatHalf4};
    static constexpr uint32_t kBytes[] = {mtl::kVertexFormatUChar2, mtl::kVertexFormatUChar3,
                                          mtl::kVertexFormatUChar4};
    if (format == 0 && dimension >= 1 && dimension <= 4)
        return kFloats[dimension - 1];
    if (format == 1 && dimension >= 2 && dimension <= 4)
        return kHalves[dimension - 2];
    // Colours are always four bytes whatever the dimension says, and normalized, so 255 reaches
    // the shader as 1.0; format 3 passes its bytes on as integers.
    if (format == 2)
        return mtl::kVertexFormatUChar4Normalized;
    if (format == 3 && dimension >= 2 && dimension <= 4)
        return kBytes[dimension - 2];
    return mtl::kVertexFormatInvalid;
}

// colorCount is not part of the key, so equal keys must come with equal counts: on a hit the count
// is ignored and the state made for the first one is returned.
mtl::RenderPipelineState* StateCachesMetal::GetPipelineState(const PipelineStateKey& key, int32_t colorCount)
{
    const auto cached = m_Pipelines.find(key);
    if (cached != m_Pipelines.end())
        return cached->second.Get();
    auto descriptor = mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor);
    descriptor->depthAttachmentPixelFormat = uint32_t(key.depthFormat);
    descriptor->stencilAttachmentPixelFormat = uint32_t(key.stencilFormat);
    descriptor->sampleCount = key.sampleCount;
    // The bound keeps i inside key.colorFormats when the count is larger than the array.
    for (int32_t i = 0; i < std::min(colorCount, kMaxSupportedRenderTargets); ++i)
        DescribeColor(*descriptor->colorAttachments[size_t(i)], uint32_t(key.colorFormats[i]), key.blend);
    if (key.vertexProgram != nullptr)
        descriptor->vertexFunction = mtl::Ref<mtl::Function>(key.vertexProgram->GetFunction());
    // Without a fragment program the descriptor gets neither a fragment function nor a label.
    if (key.fragmentProgram != nullptr)
    {
        descriptor->fragmentFunction = mtl::Ref<mtl::Function>(key.fragmentProgram->GetFunction());
        descriptor->SetLabel(key.fragmentProgram->GetName());
    }
    if (MetalContext::Get().pipelineLogging)
        ConsolePrintf("pipeline vertex: %p '%s', fragment: %p '%s'\n",
                      static_cast<const void*>(key.vertexProgram),
                      key.vertexProgram != nullptr ? key.vertexProgram->GetName().c_str() : "",
                      static_cast<const void*>(key.fragmentProgram),
                      key.fragmentProgram != nullptr ? key.fragmentProgram->GetName().c_str() : "");
    descriptor->vertexDescriptor = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor);
    DescribeVertices(*descriptor->vertexDescriptor, key);
    mtl::Error error;
    auto state =
        mtl::Ref<mtl::RenderPipelineState>::Adopt(m_Device.NewRenderPipelineState(*descriptor, &error));
    // The failure is only printed here. The null state is then stored like any other, so the same
    // combination is neither compiled nor reported again at later draws, and callers must be ready
    // for null.
    if (!state)
        ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.description.c_str(),
                      error.failureReason.c_str());
    return m_Pipelines.emplace(key, std::move(state)).first->second.Get();
}

// systemAtLeast8_1 is left out of the key, so it must not change during the life of the caches.
mtl::DepthStencilState* StateCachesMetal::GetDepthStencilState(const DepthStencilKey& key,
                                                               bool systemAtLeast8_1)
{
    const auto cached = m_DepthStencils.find(key);
    if (cached != m_DepthStencils.end())
        return cached->second.Get();
    auto descriptor = mtl::Ref<mtl::DepthStencilDescriptor>::Adopt(new mtl::DepthStencilDescriptor);
    // Both faces start from the defaults of StencilValues and keep them when there is no stencil
    // state or no stencil attachment.
    mtl::StencilValues front;
    mtl::StencilValues back;
    if (key.stencil != nullptr && key.hasStencil != 0)
    {
        const GfxStencilState& stencil = key.stencil->sourceState;
        // Function 0 switches one face off; the other face can still be described.
        if (stencil.stencilFuncFront != 0)
            DescribeStencil(front, stencil.stencilFuncFront, stencil.stencilFailOpFront,
                            stencil.stencilZFailOpFront, stencil.stencilPassOpFront, stencil);
        if (stencil.stencilFuncBack != 0)
            DescribeStencil(back, stencil.stencilFuncBack, stencil.stencilFailOpBack,
                            stencil.stencilZFailOpBack, stencil.stencilPassOpBack, stencil);
    }
    if (key.depth != nullptr)
    {
        descriptor->depthCompareFunction = MetalCompareFunction(key.depth->sourceState.depthFunc);
        // Depth is written only if the state asks for it and the key reports a depth attachment.
        descriptor->depthWriteEnabled = key.depth->sourceState.depthWrite != 0 && key.hasDepth != 0;
    }
    // Older systems saw the faces of an inverted projection the other way round.
    if (!systemAtLeast8_1 && key.invertProjection != 0)
        std::swap(front, back);
    descriptor->frontFaceStencil = front;
    descriptor->backFaceStencil = back;
    char label[32];
    // Numbered by the states cached so far, so the first is DepthState_#0.
    std::snprintf(label, sizeof(label), "DepthState_#%i", int(m_DepthStencils.size()));
    descriptor->SetLabel(label);
    auto state = mtl::Ref<mtl::DepthStencilState>::Adopt(m_Device.NewDepthStencilState(*descriptor));
    return m_DepthStencils.emplace(key, std::move(state)).first->second.Get();
}

mtl::SamplerState* StateCachesMetal::GetSamplerState(const SamplerKey& key)
{
    const auto cached = m_Samplers.find(key);
    if (cached != m_Samplers.end())
        return cached->second.Get();
    auto descriptor = mtl::Ref<mtl::SamplerDescriptor>::Adopt(new mtl::SamplerDescriptor);
    // Filter 0 is nearest throughout, 1 is linear within a mip level but picks the nearest level,
    // and 2 also blends between levels.
    const uint32_t minMag =
        key.filter == 0 ? mtl::kSamplerMinMagFilterNearest : mtl::kSamplerMinMagFilterLinear;
    descriptor->minFilter = minMag;
    descriptor->magFilter = minMag;
    descriptor->mipFilter = key.filter == 2 ? mtl::kSamplerMipFilterLinear : mtl::kSamplerMipFilterNearest;
    // Metal accepts 1 to 16; a key with 0 keeps the descriptor's default.
    if (key.anisotropy != 0)
        descriptor->maxAnisotropy = std::min<uint32_t>(key.anisotropy, 16);
    const uint32_t address =
        key.wrap == 1 ? mtl::kSamplerAddressModeClampToEdge : mtl::kSamplerAddressModeRepeat;
    descriptor->sAddressMode = address;
    descriptor->tAddressMode = address;
    descriptor->rAddressMode = address;
    const bool compares = (key.flags & kSamplerCompares) != 0;
    if (compares)
        descriptor->compareFunction = mtl::kCompareFunctionLessEqual;
    char label[48];
    // Filter 1 with wrap 1 and comparison gives Sampler_flt1_wrap1_compare.
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%s", int(key.filter), int(key.wrap),
                  compares ? "_compare" : "");
    descriptor->SetLabel(label);
    auto state = mtl::Ref<mtl::SamplerState>::Adopt(m_Device.NewSamplerState(*descriptor));
    return m_Samplers.emplace(key, std::move(state)).first->second.Get();
}
