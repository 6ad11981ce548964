#pragma once

#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>
#include <vector>

// The records behind the untyped arguments of the compute operations
// ResolveComputeProgramResources, UpdateComputeConstantBuffers and
// UpdateComputeResources. Arrays stay the
// caller's and hold the stated number of entries.

// UpdateComputeConstantBuffers' `bindings`: per buffer of the call, where it
// binds and which bytes of the call's data it takes.
struct ComputeConstantBufferUpdate
{
    // Bit i: buffer i's bytes changed since the last update (buffers past 31 are never written).
    uint32_t dirtyMask = 0;
    // Uniform-buffer binding per buffer; negative: the buffer is not used.
    const int32_t* bindings = nullptr;
    const uint32_t* sizes = nullptr;
    // Where each buffer's bytes start in the data.
    const uint32_t* offsets = nullptr;
};

// A texture a kernel samples: unit, dimension (2, 3, 4 cube) and sampler kind.
struct ComputeTextureBinding
{
    TextureID texture;
    int32_t unit = 0;
    int32_t dimension = 2;
    int32_t samplerKind = 4;
};

// A compute buffer a kernel reads or writes, with its atomic counter (negative: none).
struct ComputeBufferBinding
{
    uint32_t buffer = 0;
    uint32_t binding = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = -1;
};

// A binding with this bit set names an image: `texture` at the binding without it.
constexpr uint32_t kComputeImageBinding = 0x80000000u;

// What a kernel writes: a compute buffer, or an image when the binding says so.
struct ComputeWrittenResource
{
    ComputeBufferBinding target;
    TextureID texture;
};

template <typename T> struct ComputeResourceList
{
    const T* entries = nullptr;
    int32_t count = 0;
};

// What a kernel binds, by property name, as ResolveComputeProgramResources
// fills it from the program: constant buffers {name, binding}, textures
// {name, unit word (unit in the low 16 bits)} each with a sampler entry,
// buffers, and random-write images {name, unit}.
struct ComputeNameBinding
{
    int32_t nameID = -1;
    int32_t binding = 0;
};

struct ComputeSamplerEntry
{
    int32_t kind = 4;
    int32_t unit = 0;
};

struct ComputeKernelBuffer
{
    int32_t nameID = -1;
    int32_t binding = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
};

struct ComputeKernelResources
{
    std::vector<ComputeNameBinding> constantBufferBindings;
    std::vector<ComputeNameBinding> textures;
    std::vector<ComputeSamplerEntry> samplers;
    std::vector<ComputeKernelBuffer> buffers;
    std::vector<ComputeNameBinding> images;
};

// One constant buffer the kernels of a shader share: its layout, kept from the first program that has it.
struct ComputeKernelConstantBuffer
{
    int32_t nameID = -1;
    int32_t size = 0;
    std::vector<ValueParam> params;
};

// A uniform outside the constant buffers, as SetComputeUniform takes it by location.
struct ComputeKernelUniform
{
    int32_t nameID = -1;
    int32_t location = -1;
    int32_t arraySize = 1;
    int32_t rows = 1;
    int32_t columns = 1;
};
