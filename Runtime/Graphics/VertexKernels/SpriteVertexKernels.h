#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>

// A sprite mesh vertex: its local position relative to the pivot, in world
// units, and its texture coordinate. Stored as "SpriteVertex" (the sprite
// asset's transfer routine).
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20);

// Bytes of one written sprite vertex for a channel mask (bit 1 normal, bit 7
// tangent): 24 (position, colour, uv), 36 (with normal) or 52 (with normal
// and tangent). A tangent without the normal gives the 24-byte form.
uint32_t GetSpriteVertexSize(uint32_t channelMask);

// Writes count vertices: the position by the matrix, the normal (minus the
// matrix's third column) when wanted, the packed colour, the texture
// coordinate, and the tangent (the first column, w -1) when both are
// wanted. Exactly count times the vertex size is written.
void TransformSpriteVertices(const SpriteVertex* source, uint32_t count, const Matrix4x4f& matrix,
                             uint8_t* destination, uint32_t packedColor, bool normal, bool tangent);

// Appends a sprite's vertices at the vertex cursor and its indices, each
// increased by indexBase (16-bit arithmetic), at the index cursor; both
// cursors advance past what was written.
void WriteSpriteVertices(uint8_t*& vertexCursor, uint16_t*& indexCursor, uint32_t channelMask,
                         const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                         const uint16_t* indices, uint32_t indexCount, uint32_t packedColor,
                         uint16_t indexBase);
