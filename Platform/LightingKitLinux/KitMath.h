#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/LightingKitLinux/KitTypes.h"

// Small vector helpers and the real L2 spherical-harmonic basis the
// precompute and the solver share, so transfer and environment terms agree.
namespace lkit
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a)
{
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(Vec3 a)
{
    const float length = Length(a);
    return length > 0 ? a * (1.0f / length) : Vec3{};
}
inline Vec3 ToVec3(const Float4& f)
{
    return {f.x, f.y, f.z};
}

// The nine terms in the usual order: (0,0), (1,-1) y, (1,0) z, (1,1) x, then band 2.
inline void EvaluateL2Basis(Vec3 d, float out[9])
{
    out[0] = 0.2820948f;
    out[1] = 0.48860252f * d.y;
    out[2] = 0.48860252f * d.z;
    out[3] = 0.48860252f * d.x;
    out[4] = 1.0925485f * d.x * d.y;
    out[5] = 1.0925485f * d.y * d.z;
    out[6] = 0.31539157f * (3.0f * d.z * d.z - 1.0f);
    out[7] = 1.0925485f * d.x * d.z;
    out[8] = 0.54627424f * (d.x * d.x - d.y * d.y);
}

// The sRGB-to-linear rule the host uses for colours (above 1: the power 2.2).
inline float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return c == 1.0f ? 1.0f : std::pow(c, 2.2f);
}

// 32 lower-case hex digits of the GUID's sixteen bytes in memory order, as
// the host prints its hashes (the same bytes, so one hash reads the same in
// both logs).
inline std::string ToHex(const GeoGuid& guid)
{
    uint8_t bytes[16];
    std::memcpy(bytes, &guid.m_A, 8);
    std::memcpy(bytes + 8, &guid.m_B, 8);
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", unsigned(bytes[i]));
    return text;
}
} // namespace lkit
