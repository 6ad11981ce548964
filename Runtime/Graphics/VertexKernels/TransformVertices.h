#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// The batch transform: one mesh's vertices baked through a matrix into
// packed vertices for a dynamic batch. The destination vertex holds the
// position (12 bytes), the normal (12) when the source has one, the channels
// the fill flags add, the extra bytes copied unchanged (whole 32-bit words)
// and the tangent (16) when the source has one. Positions are points of the
// matrix; normals and tangents (xyz; w is kept) go through its upper-left
// 3x3 and are not renormalised. A count of 0 writes nothing; exactly count
// times GetTransformedVertexSize bytes are written, and no read leaves the
// source's vertices. Source and destination must not overlap.

// Fill flags: channels written for a source that lacks them.
enum : uint32_t
{
    kTransformFillNormal = 0x01,       // (0, 0, 1), when the source has no normal
    kTransformFillColor = 0x02,        // bytes FF FF FF FF
    kTransformFillTexCoord = 0x04,     // (0, 0)
    kTransformFillTangent = 0x08,      // (1, 0, 0, 1), when the source has no tangent
    kTransformInverseTranspose = 0x10, // normals by the inverse transpose of the 3x3
};

// The source of one mesh's vertices: positions at `vertices`, the normal
// and tangent at byte offsets into each vertex (-1: none), and the extra
// channels (colour and texture coordinates, contiguous in one stream) from
// `extra`, null for none.
struct TransformVertexSource
{
    const uint8_t* vertices = nullptr;
    uint32_t stride = 0;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    const uint8_t* extra = nullptr;
    uint32_t extraBytes = 0;
    uint32_t extraStride = 0;
};

uint32_t GetTransformedVertexSize(const TransformVertexSource& source, uint32_t fillFlags);

// Picks a vector kernel for the packed layouts (up to 5 extra words at the
// vertex stride, no fill flags, the normal right after the position, no
// tangent without a normal) and the portable form for everything else.
// Answers the byte after the last vertex written.
uint8_t* TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                           const TransformVertexSource& source, uint32_t fillFlags);

// The portable form: every layout and fill flag, the same results.
uint8_t* TransformVerticesGeneric(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                  const TransformVertexSource& source, uint32_t fillFlags);

// The vector kernel TransformVertices would pick: 0-17 (w extra words,
// plus 6 with a normal, plus 12 with normal and tangent), -1 for the
// portable form. Exposed so tests can walk every entry.
int32_t SelectTransformKernel(const TransformVertexSource& source, uint32_t fillFlags);
