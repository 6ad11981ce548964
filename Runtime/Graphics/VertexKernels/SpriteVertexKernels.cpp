/*
 * Writes sprite vertices in world-matrix form into a packed stream, with optional normal and
 * tangent, and copies indices alongside. WriteForMask picks one of three template instances,
 * WriteAll derives the shared normal and tangent from the matrix, and WriteVertex emits one vertex
 * and returns the advanced pointer. WriteSpriteVertices chains these results through the caller's
 * cursors, so successive sprites land back to back.
 */
#include "Runtime/Graphics/VertexKernels/SpriteVertexKernels.h"

#include "Runtime/Graphics/VertexKernels/VectorLanes.h"

namespace
{
constexpr uint32_t kNormalBit = 1u << 1;
constexpr uint32_t kTangentBit = 1u << 7;

// One vertex: the 16-byte position store runs into the next group, which
// its own store overwrites; the last vertex stores exactly 12 bytes. The
// position load reads pos and the first uv float, inside the record.
template <bool Normal, bool Tangent, bool Last>
uint8_t* WriteVertex(const MatrixLanes& m, const SpriteVertex& vertex, Lanes normal, Lanes tangent,
                     uint32_t packedColor, uint8_t* out)
{
    const Lanes position = m.Point(LoadLanes(&vertex));
    if constexpr (Last)
        StoreLanes3(out, position);
    else
        StoreLanes(out, position);
    out += 12;
    if constexpr (Normal)
    {
        if constexpr (Last)
            StoreLanes3(out, normal);
        else
            StoreLanes(out, normal);
        out += 12;
    }
    // Written after the position and normal because their wide stores spill 4 bytes into this
    // slot.
    std::memcpy(out, &packedColor, 4);
    std::memcpy(out + 4, &vertex.uv, 8);
    out += 12;
    if constexpr (Tangent)
    {
        // A tangent is a full 16 bytes, so this store needs no narrow variant for the last vertex.
        StoreLanes(out, tangent);
        out += 16;
    }
    return out;
}

template <bool Normal, bool Tangent>
uint8_t* WriteAll(const SpriteVertex* source, uint32_t count, const Matrix4x4f& matrix, uint8_t* out,
                  uint32_t packedColor)
{
    if (count == 0)
        return out;
    const MatrixLanes m(matrix);
    // Both directions depend on the matrix alone, so they are computed once for the whole sprite.
    // They are not normalised, and any scale in the matrix shows in their length.
    const Lanes normal = -m.c2;
    Lanes tangent = m.c0;
    tangent[3] = -1.0f;
    for (uint32_t i = 0; i + 1 < count; ++i)
        out = WriteVertex<Normal, Tangent, false>(m, source[i], normal, tangent, packedColor, out);
    // The final vertex uses the narrow stores, so nothing past the sprite's own bytes is touched
    // in a buffer that may hold other data.
    return WriteVertex<Normal, Tangent, true>(m, source[count - 1], normal, tangent, packedColor, out);
}

uint8_t* WriteForMask(const SpriteVertex* source, uint32_t count, const Matrix4x4f& matrix, uint8_t* out,
                      uint32_t packedColor, bool normal, bool tangent)
{
    // Tested first, so a tangent request without a normal falls into the 24-byte form, matching
    // GetSpriteVertexSize.
    if (!normal)
        return WriteAll<false, false>(source, count, matrix, out, packedColor);
    if (!tangent)
        return WriteAll<true, false>(source, count, matrix, out, packedColor);
    return WriteAll<true, true>(source, count, matrix, out, packedColor);
}
} // namespace

uint32_t GetSpriteVertexSize(uint32_t channelMask)
{
    if ((channelMask & kNormalBit) == 0)
        return 24;
    // Mask 0x82 has both bits set and gives 12 + 12 + 4 + 8 + 16 = 52; mask 0x02 drops the
    // tangent's 16 and gives 36.
    return (channelMask & kTangentBit) != 0 ? 52 : 36;
}

void TransformSpriteVertices(const SpriteVertex* source, uint32_t count, const Matrix4x4f& matrix,
                             uint8_t* destination, uint32_t packedColor, bool normal, bool tangent)
{
    WriteForMask(source, count, matrix, destination, packedColor, normal, tangent);
}

void WriteSpriteVertices(uint8_t*& vertexCursor, uint16_t*& indexCursor, uint32_t channelMask,
                         const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                         const uint16_t* indices, uint32_t indexCount, uint32_t packedColor,
                         uint16_t indexBase)
{
    const bool normal = (channelMask & kNormalBit) != 0;
    vertexCursor = WriteForMask(vertices, vertexCount, matrix, vertexCursor, packedColor, normal,
                                (channelMask & kTangentBit) != 0);
    // A zero base leaves the indices unchanged, so they are copied in bulk. Otherwise they are
    // rebased: 0, 1, 2 with base 4 become 4, 5, 6. The sum is cut to 16 bits, so the base plus the
    // largest index must stay within 65535 to address the intended vertex.
    if (indexBase == 0 && indexCount > 0)
        std::memcpy(indexCursor, indices, size_t(indexCount) * sizeof(uint16_t));
    else if (indexBase != 0)
        for (uint32_t i = 0; i < indexCount; ++i)
            indexCursor[i] = uint16_t(indices[i] + indexBase);
    indexCursor += indexCount;
}
