/*
 * Defines the descriptors a caller fills in before asking Device for a state or describing a
 * render pass. Simple descriptors inherit both Object and a plain values struct, so they can be
 * read as that struct. Composite ones hold references to child descriptors instead, and the vertex
 * and pipeline ones flatten these with Values(). Enumerated settings are stored as uint32_t, so
 * numbers without an enumerator can reach them; Device checks some of them when it makes a
 * pipeline.
 */
#pragma once

#include "Platform/MetalLinux/Library.h"
#include "Platform/MetalLinux/Object.h"
#include "Platform/MetalLinux/PixelFormat.h"
#include "Platform/MetalLinux/Texture.h"

#include <array>
#include <cstdint>

namespace mtl
{
// The descriptors states and passes are made from. Each is an object of
// its own (the bundle makes them by class name); its values sit in a plain
// record the made state copies, so changing a descriptor afterwards changes
// no state already made.

constexpr uint32_t kMaxColorAttachments = 8;
constexpr uint32_t kMaxVertexAttributes = 31;
// Device refuses a used attribute whose bufferIndex reaches this limit: 30 is accepted, 31 is not.
constexpr uint32_t kMaxBufferBindings = 31;

// Constant is the one step function for which Device accepts a stride of 0 in a layout that an
// attribute uses.
enum VertexStepFunction : uint32_t
{
    kVertexStepConstant = 0,
    kVertexStepPerVertex = 1,
    kVertexStepPerInstance = 2,
};

// A number missing from this list gets size 0 from VertexFormatSize, so a new enumerator needs a
// case there too, or pipelines using it are refused.
enum VertexFormat : uint32_t
{
    kVertexFormatInvalid = 0,
    kVertexFormatUChar2 = 1,
    kVertexFormatUChar3 = 2,
    kVertexFormatUChar4 = 3,
    kVertexFormatUChar4Normalized = 9,
    kVertexFormatShort2 = 16,
    kVertexFormatShort4 = 18,
    kVertexFormatHalf2 = 25,
    kVertexFormatHalf3 = 26,
    kVertexFormatHalf4 = 27,
    kVertexFormatFloat = 28,
    kVertexFormatFloat2 = 29,
    kVertexFormatFloat3 = 30,
    kVertexFormatFloat4 = 31,
};
// Bytes one element of a vertex format takes; 0 for Invalid and unknown.
uint32_t VertexFormatSize(uint32_t format);

// The values states are described with, numbered as the platform numbers them.
enum BlendFactor : uint32_t
{
    kBlendFactorZero = 0,
    kBlendFactorOne = 1,
    kBlendFactorSourceColor = 2,
    kBlendFactorOneMinusSourceColor = 3,
    kBlendFactorSourceAlpha = 4,
    kBlendFactorOneMinusSourceAlpha = 5,
    kBlendFactorDestinationColor = 6,
    kBlendFactorOneMinusDestinationColor = 7,
    kBlendFactorDestinationAlpha = 8,
    kBlendFactorOneMinusDestinationAlpha = 9,
    kBlendFactorSourceAlphaSaturated = 10,
};
enum BlendOperation : uint32_t
{
    kBlendOperationAdd = 0,
    kBlendOperationSubtract = 1,
    kBlendOperationReverseSubtract = 2,
    kBlendOperationMin = 3,
    kBlendOperationMax = 4,
};
enum ColorWriteMask : uint32_t
{
    kColorWriteMaskNone = 0,
    kColorWriteMaskAll = 15,
};
enum CompareFunction : uint32_t
{
    kCompareFunctionNever = 0,
    kCompareFunctionLess = 1,
    kCompareFunctionEqual = 2,
    kCompareFunctionLessEqual = 3,
    kCompareFunctionGreater = 4,
    kCompareFunctionNotEqual = 5,
    kCompareFunctionGreaterEqual = 6,
    kCompareFunctionAlways = 7,
};
// Clamp and wrap differ at the ends of the range: in 8 bits, incrementing 255 stays at 255 with
// clamp and becomes 0 with wrap.
enum StencilOperation : uint32_t
{
    kStencilOperationKeep = 0,
    kStencilOperationZero = 1,
    kStencilOperationReplace = 2,
    kStencilOperationIncrementClamp = 3,
    kStencilOperationDecrementClamp = 4,
    kStencilOperationInvert = 5,
    kStencilOperationIncrementWrap = 6,
    kStencilOperationDecrementWrap = 7,
};
enum CullMode : uint32_t
{
    kCullModeNone = 0,
    kCullModeFront = 1,
    kCullModeBack = 2,
};
enum Winding : uint32_t
{
    kWindingClockwise = 0,
    kWindingCounterClockwise = 1,
};
enum TriangleFillMode : uint32_t
{
    kTriangleFillModeFill = 0,
    kTriangleFillModeLines = 1,
};
enum SamplerMinMagFilter : uint32_t
{
    kSamplerMinMagFilterNearest = 0,
    kSamplerMinMagFilterLinear = 1,
};
// Numbered one off from SamplerMinMagFilter: 1 means nearest here but linear there, and the
// uint32_t fields do not catch a mix-up.
enum SamplerMipFilter : uint32_t
{
    kSamplerMipFilterNotMipmapped = 0,
    kSamplerMipFilterNearest = 1,
    kSamplerMipFilterLinear = 2,
};
enum SamplerAddressMode : uint32_t
{
    kSamplerAddressModeClampToEdge = 0,
    kSamplerAddressModeMirrorClampToEdge = 1,
    kSamplerAddressModeRepeat = 2,
    kSamplerAddressModeMirrorRepeat = 3,
    kSamplerAddressModeClampToZero = 4,
};

// With these defaults the test passes and each operation is Keep, so the stencil buffer stays as
// it is; the 0xFF masks let all eight bits through.
struct StencilValues
{
    uint32_t stencilCompareFunction = kCompareFunctionAlways;
    uint32_t stencilFailureOperation = 0;
    uint32_t depthFailureOperation = 0;
    uint32_t depthStencilPassOperation = 0;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};
class StencilDescriptor : public Object, public StencilValues
{
};

// By default the depth test passes and no depth is written. The face values are held by value, so
// a StencilDescriptor changed after being assigned here has no effect on them.
struct DepthStencilValues
{
    uint32_t depthCompareFunction = kCompareFunctionAlways;
    bool depthWriteEnabled = false;
    StencilValues frontFaceStencil;
    StencilValues backFaceStencil;
};
class DepthStencilDescriptor : public Object, public DepthStencilValues
{
};

struct SamplerValues
{
    uint32_t minFilter = 0, magFilter = 0, mipFilter = 0;
    uint32_t sAddressMode = 0, tAddressMode = 0, rAddressMode = 0;
    uint32_t maxAnisotropy = 1;
    float lodMinClamp = 0.0f;
    // The largest finite float, so the level of detail has no practical upper limit.
    float lodMaxClamp = 3.402823466e+38f;
    uint32_t compareFunction = 0;
};
class SamplerDescriptor : public Object, public SamplerValues
{
};

// Left at these defaults, an attribute counts as unused and Device skips it.
struct VertexAttributeValues
{
    uint32_t format = kVertexFormatInvalid;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};
class VertexAttributeDescriptor : public Object, public VertexAttributeValues
{
};

// The stride must be set for a layout in use, as 0 with the per-vertex default is refused. A
// Float3 at offset 0 followed by a Float2 at offset 12 packs into a stride of 12 + 8 = 20.
struct VertexBufferLayoutValues
{
    uint32_t stride = 0;
    uint32_t stepFunction = kVertexStepPerVertex;
    uint32_t stepRate = 1;
};
class VertexBufferLayoutDescriptor : public Object, public VertexBufferLayoutValues
{
};

struct VertexDescriptorValues
{
    std::array<VertexAttributeValues, kMaxVertexAttributes> attributes{};
    std::array<VertexBufferLayoutValues, kMaxBufferBindings> layouts{};
};
// Entries are references: edits made through them count until Values() takes its copy, which reads
// each entry and so needs none to be null.
class VertexDescriptor : public Object
{
public:
    VertexDescriptor();
    std::array<Ref<VertexAttributeDescriptor>, kMaxVertexAttributes> attributes;
    std::array<Ref<VertexBufferLayoutDescriptor>, kMaxBufferBindings> layouts;
    VertexDescriptorValues Values() const;
};

struct ColorAttachmentValues
{
    uint32_t pixelFormat = kPixelFormatInvalid;
    bool blendingEnabled = false;
    // One, Zero and Add make the blend return the source: 0.3 over 0.8 gives 0.3 * 1 + 0.8 * 0 =
    // 0.3.
    uint32_t sourceRGBBlendFactor = kBlendFactorOne, destinationRGBBlendFactor = kBlendFactorZero;
    uint32_t rgbBlendOperation = kBlendOperationAdd;
    uint32_t sourceAlphaBlendFactor = kBlendFactorOne, destinationAlphaBlendFactor = kBlendFactorZero;
    uint32_t alphaBlendOperation = kBlendOperationAdd;
    uint32_t writeMask = kColorWriteMaskAll;
};
class RenderPipelineColorAttachmentDescriptor : public Object, public ColorAttachmentValues
{
};

struct RenderPipelineValues
{
    std::string label;
    std::array<ColorAttachmentValues, kMaxColorAttachments> colorAttachments{};
    uint32_t depthAttachmentPixelFormat = kPixelFormatInvalid;
    uint32_t stencilAttachmentPixelFormat = kPixelFormatInvalid;
    uint32_t sampleCount = 1;
    VertexDescriptorValues vertexDescriptor{};
    // While this is false, vertexDescriptor holds only defaults and Device does not check it.
    bool hasVertexDescriptor = false;
};
class RenderPipelineDescriptor : public Object
{
public:
    RenderPipelineDescriptor();
    // Required: Device refuses a descriptor without it, whereas a null fragmentFunction is passed
    // on to the state.
    Ref<Function> vertexFunction;
    Ref<Function> fragmentFunction;
    // Null until the caller sets one, unlike the colour attachments, which the constructor
    // creates.
    Ref<VertexDescriptor> vertexDescriptor;
    std::array<Ref<RenderPipelineColorAttachmentDescriptor>, kMaxColorAttachments> colorAttachments;
    uint32_t depthAttachmentPixelFormat = kPixelFormatInvalid;
    uint32_t stencilAttachmentPixelFormat = kPixelFormatInvalid;
    uint32_t sampleCount = 1;
    RenderPipelineValues Values() const;
};

enum LoadAction : uint32_t
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};
enum StoreAction : uint32_t
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
    kStoreActionStoreAndMultisampleResolve = 3,
};

// Holds what the colour, depth and stencil kinds share; the clear value sits in the subclasses
// because its type differs.
class RenderPassAttachmentDescriptor : public Object
{
public:
    Ref<Texture> texture;
    uint32_t level = 0, slice = 0, depthPlane = 0;
    uint32_t loadAction = kLoadActionDontCare;
    uint32_t storeAction = kStoreActionDontCare;
    Ref<Texture> resolveTexture;
    uint32_t resolveLevel = 0, resolveSlice = 0;
};
class RenderPassColorAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    ClearColor clearColor{0.0, 0.0, 0.0, 1.0};
};
class RenderPassDepthAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    // The far end of the 0 to 1 depth range, so a Less test passes for anything nearer, such as
    // 0.4.
    double clearDepth = 1.0;
};
class RenderPassStencilAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    uint32_t clearStencil = 0;
};
class RenderPassDescriptor : public Object
{
public:
    RenderPassDescriptor();
    std::array<Ref<RenderPassColorAttachmentDescriptor>, kMaxColorAttachments> colorAttachments;
    Ref<RenderPassDepthAttachmentDescriptor> depthAttachment;
    Ref<RenderPassStencilAttachmentDescriptor> stencilAttachment;
};

// A descriptor class as the bundle hands it out: its name and a maker of
// new instances (one retain, the caller's).
struct DescriptorClass
{
    const char* name;
    Object* (*make)();
};

// The framework bundle: looks descriptor classes up by name. Unknown names
// answer null.
class Bundle : public Object
{
public:
    const DescriptorClass* ClassNamed(const std::string& name) const;
};
} // namespace mtl
