#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

// The records behind the untyped arguments of the compute operations
// UpdateComputeConstantBuffers and UpdateComputeResources. Arrays stay the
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
