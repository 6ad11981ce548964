#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Four float lanes in the compiler's vector extension: SSE2 registers on
// x86-64, NEON on ARM. The vertex kernels are written once against these.
// Loads and stores go through memcpy, so no pointer needs any alignment; a
// wide load reads 16 bytes and a wide store writes 16, the exact forms only
// the bytes named. Files using these are built without floating-point
// contraction, so every lane rounds as the scalar loops do.
typedef float Lanes __attribute__((vector_size(16)));
// The same register as two 64-bit lanes, for the 8-byte halves of the exact forms.
typedef double WideLanes __attribute__((vector_size(16)));

inline Lanes LoadLanes(const void* source)
{
    Lanes lanes;
    std::memcpy(&lanes, source, sizeof(lanes));
    return lanes;
}

// The first three floats; lane 3 is 0. An 8-byte and a 4-byte load straight
// into the register: a copy through memory would store two pieces and read
// them back as one, which the processor cannot forward and stalls on.
inline Lanes LoadLanes3(const void* source)
{
    double xy;
    float z;
    std::memcpy(&xy, source, sizeof(xy));
    std::memcpy(&z, static_cast<const uint8_t*>(source) + sizeof(xy), sizeof(z));
    const WideLanes wide = {xy, 0.0};
    Lanes lanes = std::bit_cast<Lanes>(wide);
    lanes[2] = z;
    return lanes;
}

inline void StoreLanes(void* destination, Lanes lanes)
{
    std::memcpy(destination, &lanes, sizeof(lanes));
}

// Lanes 0 and 1 as one 8-byte store, lane 2 as a 4-byte one, from the register.
inline void StoreLanes3(void* destination, Lanes lanes)
{
    const double xy = std::bit_cast<WideLanes>(lanes)[0];
    const float z = lanes[2];
    std::memcpy(destination, &xy, sizeof(xy));
    std::memcpy(static_cast<uint8_t*>(destination) + sizeof(xy), &z, sizeof(z));
}

// A matrix as four column registers.
struct MatrixLanes
{
    Lanes c0, c1, c2, c3;

    explicit MatrixLanes(const Matrix4x4f& m)
        : c0(LoadLanes(m.m_Data)), c1(LoadLanes(m.m_Data + 4)), c2(LoadLanes(m.m_Data + 8)),
          c3(LoadLanes(m.m_Data + 12))
    {
    }
    MatrixLanes(Lanes a, Lanes b, Lanes c, Lanes d) : c0(a), c1(b), c2(c), c3(d) {}

    // M x (p.x, p.y, p.z, 1), summed left to right as the scalar loops do.
    Lanes Point(Lanes p) const { return ((c0 * p[0] + c1 * p[1]) + c2 * p[2]) + c3; }
    // The upper-left 3x3 times v.xyz; lane 3 is M's row 3 times v (0 for affine M).
    Lanes Vector(Lanes v) const { return (c0 * v[0] + c1 * v[1]) + c2 * v[2]; }
    void Store(Matrix4x4f& m) const
    {
        StoreLanes(m.m_Data, c0);
        StoreLanes(m.m_Data + 4, c1);
        StoreLanes(m.m_Data + 8, c2);
        StoreLanes(m.m_Data + 12, c3);
    }
};

// The three transforms of the common rules on plain floats, in the order the
// lanes sum them: the reference every portable loop uses.
inline void TransformPointScalar(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = ((m[r] * p[0] + m[4 + r] * p[1]) + m[8 + r] * p[2]) + m[12 + r];
}

inline void TransformVectorScalar(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = (m[r] * v[0] + m[4 + r] * v[1]) + m[8 + r] * v[2];
}
