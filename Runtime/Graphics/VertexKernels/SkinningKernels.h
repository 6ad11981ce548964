#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// The loops that skin vertices on the CPU: each vertex's blend matrix is its
// bone matrix (one bone) or the weighted sum of its bones' matrices (two or
// four; weights as stored, not renormalised); the position is a point of it,
// the normal and the tangent's xyz go through its upper-left 3x3 (not
// renormalised) and the tangent's w is kept. Bone indices are trusted: the
// caller has checked them against the bone count. Source and destination
// must not overlap.

// Per-vertex influences, passed untyped: one bone is a 32-bit index; two
// bones are two float weights then two 32-bit indices (16 bytes); four
// bones are four weights then four indices (32 bytes, the mesh's
// BoneInfluence).

// The packed layouts the vector kernels take, source and destination alike:
// position (12 bytes), position and normal (24), position, normal and
// tangent (40).
enum class SkinChannels
{
    Position,
    PositionNormal,
    PositionNormalTangent,
};

uint32_t GetSkinVertexSize(SkinChannels channels);

// A vector kernel: skins the vertices from sourceBegin up to sourceEnd into
// destination, exactly their bytes; no read leaves the source range.
using SkinKernel = void (*)(const Matrix4x4f* bones, const uint8_t* sourceBegin, const uint8_t* sourceEnd,
                            const void* influences, uint8_t* destination);

// The kernel for 1, 2 or 4 bones per vertex and a layout; null for any
// other bone count.
SkinKernel GetSkinKernel(uint32_t bonesPerVertex, SkinChannels channels);

// Any interleaved layout for the portable loops: the normal and tangent at
// byte offsets (-1: none) of both source and destination vertices.
struct SkinStreams
{
    const uint8_t* source = nullptr;
    uint32_t sourceStride = 0;
    uint8_t* destination = nullptr;
    uint32_t destinationStride = 0;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    uint32_t vertexCount = 0;
};

// The portable loops, one per bones per vertex (1, 2, 4; others write
// nothing) and channel set, with the same results as the vector kernels.
// Only the channels are written; a tangent without a normal is skinned too.
void SkinVerticesPortable(const Matrix4x4f* bones, uint32_t bonesPerVertex, const void* influences,
                          const SkinStreams& streams);
