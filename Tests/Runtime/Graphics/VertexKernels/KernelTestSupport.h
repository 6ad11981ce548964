#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Fixtures for the vertex kernels: bytes of random floats, so that any
// difference in the order of the arithmetic shows in the results, and a
// destination with guard bytes after what a kernel may write.
inline std::vector<uint8_t> RandomFloatBytes(size_t floats, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::vector<uint8_t> bytes(floats * sizeof(float));
    for (size_t i = 0; i < floats; ++i)
    {
        const float f = value(random);
        std::memcpy(bytes.data() + i * sizeof(float), &f, sizeof(f));
    }
    return bytes;
}

// A rotation, a non-uniform scale and a translation with inexact products.
inline Matrix4x4f AwkwardMatrix(float turn)
{
    Matrix4x4f m;
    m.SetTRS({1.25f, -0.3f, 7.1f}, NormalizeSafe(Quaternionf(0.3f * turn, 0.7f, -0.2f, 0.6f)),
             {1.7f, 0.45f, 2.3f});
    return m;
}

constexpr size_t kGuardBytes = 32;
constexpr uint8_t kGuard = 0xA5;

struct GuardedOutput
{
    explicit GuardedOutput(size_t size) : bytes(size + kGuardBytes, kGuard), size(size) {}
    uint8_t* data() { return bytes.data(); }
    bool GuardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kGuard)
                return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t size;
};
