#pragma once

#include <cstdint>

// What UpdateComputeConstantBuffers' `bindings` argument points at: per
// buffer of the call, where it binds and which bytes of the call's data it
// takes. Arrays hold the call's count of entries and stay the caller's.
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
