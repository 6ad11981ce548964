#pragma once

#include "Platform/MetalLinux/Device.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

class GpuProgramMetal;

// Metal bakes blending, vertex layout, attachment formats and the shader
// functions into one immutable pipeline state, and depth, stencil and
// sampling into further ones, all costly to make. These caches turn the
// combination in force at a draw into those objects, keyed by the exact
// bytes of the combination (keys are zero-filled before use, so padding
// compares too). States live as long as the caches; a pipeline the device
// refused is cached as null.

// What a pipeline is made from; every byte is significant.
struct PipelineStateKey
{
    static constexpr int kInputs = 28;
    static constexpr int kFirstMetalInput = 12;

    const GpuProgramMetal* vertexProgram = nullptr;
    const GpuProgramMetal* fragmentProgram = nullptr;
    const VertexChannelsLayout* layout = nullptr;
    const DeviceBlendState* blend = nullptr;
    uint32_t inputMask = 0;
    uint32_t unused = 0;
    int8_t inputChannels[kInputs] = {}; // the mesh channel feeding each shader input, -1 none
    uint8_t strides[4] = {};
    uint64_t colorFormats[kMaxSupportedRenderTargets] = {};
    uint64_t depthFormat = 0;
    uint64_t stencilFormat = 0;
    uint32_t sampleCount = 0;
    uint8_t depthWrite = 0;
    uint8_t hasStencil = 0;
    uint8_t needsDefaultChannel = 0;
    uint8_t zero = 0;
};
static_assert(sizeof(PipelineStateKey) == 160);

struct DepthStencilKey
{
    const DeviceDepthState* depth = nullptr;
    const DeviceStencilState* stencil = nullptr;
    uint8_t invertProjection = 0;
    uint8_t hasDepth = 0;
    uint8_t hasStencil = 0;
    uint8_t zero[5] = {};
};
static_assert(sizeof(DepthStencilKey) == 24);

// A texture's sampling settings as its record keeps them.
struct SamplerKey
{
    uint8_t zero[4] = {};
    uint8_t filter = 0; // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap = 0;   // 0 repeat, 1 clamp
    uint8_t anisotropy = 0;
    uint8_t flags = 0; // kSamplerMipmapped, kSamplerCompares
};
static_assert(sizeof(SamplerKey) == 8);
constexpr uint8_t kSamplerMipmapped = 1;
// A shadow map's sampler compares the reference with the texel (less or
// equal passes), as GL ES's compare mode does.
constexpr uint8_t kSamplerCompares = 2;

// Engine values to Metal values.
uint32_t MetalBlendOperation(uint8_t operation);
uint32_t MetalBlendFactor(uint8_t factor);
uint32_t MetalCompareFunction(uint8_t function);
uint32_t MetalStencilOperation(uint8_t operation);
uint32_t MetalCullMode(int32_t cull);
uint32_t MetalPrimitiveType(uint32_t topology);
// Channel format (0 float, 1 half, 2 colour bytes, 3 bytes) and dimension.
uint32_t MetalVertexFormat(uint8_t format, uint8_t dimension);

class StateCachesMetal
{
public:
    explicit StateCachesMetal(mtl::Device& device) : m_Device(device) {}

    // colorCount attachments are described (the set-up's colour count).
    mtl::RenderPipelineState* GetPipelineState(const PipelineStateKey& key, int32_t colorCount);
    // systemAtLeast8_1: front and back stencil faces as given; before, an
    // inverted projection exchanges them.
    mtl::DepthStencilState* GetDepthStencilState(const DepthStencilKey& key, bool systemAtLeast8_1);
    mtl::SamplerState* GetSamplerState(const SamplerKey& key);

    size_t PipelineCount() const { return m_Pipelines.size(); }
    size_t DepthStencilCount() const { return m_DepthStencils.size(); }
    size_t SamplerCount() const { return m_Samplers.size(); }

private:
    template <class Key> struct BytesLess
    {
        bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) < 0; }
    };
    template <class Key, class State> using Cache = std::map<Key, mtl::Ref<State>, BytesLess<Key>>;

    mtl::Device& m_Device;
    Cache<PipelineStateKey, mtl::RenderPipelineState> m_Pipelines;
    Cache<DepthStencilKey, mtl::DepthStencilState> m_DepthStencils;
    Cache<SamplerKey, mtl::SamplerState> m_Samplers;
};
