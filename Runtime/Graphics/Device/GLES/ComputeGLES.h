#pragma once

#include <cstdint>

class DataBufferGLES;

// The compute records of the OpenGL ES device. A compute buffer owns its
// data buffer (taken from and returned to the pool) and remembers the
// atomic counter a program last bound for it and the barrier-counter value
// of its last GPU write.
struct ComputeBufferGLES
{
    // Marks a buffer of indirect draw arguments: reading it owes the command barrier.
    static constexpr int32_t kIndirectArguments = 0x100;

    DataBufferGLES* buffer = nullptr;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    uint64_t count = 0;
    uint64_t stride = 0;
    int32_t flags = 0;
    uint64_t lastWrite = 0;
};

// What a compute-program handle of this device points to: one GL program.
struct ComputeProgramGLES
{
    uint32_t program = 0;
};

// The parameter SetComputeUniform takes: type 0 float, 1 int, any other
// unsigned int; the GL location; array size, columns and rows of an element.
struct ComputeUniformGLES
{
    int32_t type = 0;
    int32_t location = -1;
    int32_t arraySize = 1;
    int32_t columns = 1;
    int32_t rows = 1;
};
