#pragma once

#include <cstddef>

// The code bytes of one sub-program as the shader layer hands them to the
// device's program creation: GLSL text for the OpenGL ES types, the compiled
// library for Metal. The bytes stay the caller's; a program that needs them
// later copies them.
struct GpuProgramSource
{
    const char* bytes = nullptr;
    size_t length = 0;
};
