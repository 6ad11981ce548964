/*
 * Bakes a mesh's vertices through a matrix into tightly packed output, using either a vector
 * kernel chosen from a compile-time table or a portable scalar loop. TransformVertices asks
 * SelectTransformKernel for a table index and falls back to TransformVerticesGeneric when it gets
 * -1. Both paths must write the same channel order, and GetTransformedVertexSize must add up the
 * same pieces, because callers size the destination by it. The kernels hold no state and check
 * nothing themselves, so the vector ones rely on the conditions tested during selection.
 */
#include "Runtime/Graphics/VertexKernels/TransformVertices.h"

#include "Runtime/Graphics/VertexKernels/VectorLanes.h"
#include "Runtime/Math/Matrix3x3f.h"

#include <utility>

namespace
{
// The largest byte count that still rounds down to 5 words (23 / 4 = 5); 24 bytes would need a W =
// 6 kernel, which the table does not hold. Change it together with kKernelsPerChannelSet, which
// counts W = 0 to 5.
constexpr uint32_t kMaxVectorExtraBytes = 23;
constexpr int32_t kKernelsPerChannelSet = 6;

uint32_t ExtraWords(const TransformVertexSource& source)
{
    // Rounds down to whole words, so 22 extra bytes give 5 words and the last 2 bytes are not
    // copied. A null stream counts as 0 words whatever extraBytes says.
    return source.extra != nullptr ? source.extraBytes / 4 : 0;
}

// One vector kernel: W extra words; Normal and Tangent as the table entry
// says. Every vertex but the last reads and writes 16-byte groups, each
// store overlapping the start of the next group, which the next store
// overwrites; the last vertex reads and writes exactly its bytes.
template <uint32_t W, bool Normal, bool Tangent> struct VectorKernel
{
    // The step between output vertices, smaller than what the wide stores touch. With W = 2, a
    // normal and a tangent it is 12 + 12 + 8 + 16 = 48.
    static constexpr uint32_t kOutputSize = 12 + (Normal ? 12 : 0) + 4 * W + (Tangent ? 16 : 0);

    // Last is a template parameter so that the loop body carries no branch for the final vertex.
    // Channels must be written in ascending address order, since each wide store spills 4 bytes
    // into the channel after it.
    template <bool Last>
    static void Vertex(const MatrixLanes& m, const uint8_t* in, const uint8_t* extra, int32_t tangentOffset,
                       uint8_t* out)
    {
        // The wide load also picks up the 4 bytes after the position. They do no harm because
        // Point reads lanes 0 to 2 only.
        const Lanes position = m.Point(Last ? LoadLanes3(in) : LoadLanes(in));
        Last ? StoreLanes3(out, position) : StoreLanes(out, position);
        uint8_t* next = out + 12;
        if constexpr (Normal)
        {
            const Lanes normal = m.Vector(Last ? LoadLanes3(in + 12) : LoadLanes(in + 12));
            Last ? StoreLanes3(next, normal) : StoreLanes(next, normal);
            next += 12;
        }
        if constexpr (W > 0)
        {
            // An exact copy even for inner vertices; it also replaces the 4 bytes spilled by the
            // store before it.
            std::memcpy(next, extra, 4 * W);
            next += 4 * W;
        }
        if constexpr (Tangent)
        {
            // A tangent is 16 bytes wide, so the wide load and store are already exact and the
            // last vertex needs no special form.
            const Lanes source = LoadLanes(in + tangentOffset);
            Lanes tangent = m.Vector(source);
            // Vector leaves the matrix's row 3 product in lane 3, so the source w is put back
            // before the store.
            tangent[3] = source[3];
            StoreLanes(next, tangent);
        }
    }

    static uint8_t* Run(uint8_t* destination, const Matrix4x4f& matrix, uint32_t count,
                        const TransformVertexSource& source)
    {
        // The last vertex is handled after the loop without a test, so a count of 0 has to leave
        // here or one vertex would still be read and written.
        if (count == 0)
            return destination;
        const MatrixLanes m(matrix);
        const uint8_t* in = source.vertices;
        const uint8_t* extra = source.extra;
        uint8_t* out = destination;
        for (uint32_t i = 0; i + 1 < count; ++i)
        {
            Vertex<false>(m, in, extra, source.tangentOffset, out);
            in += source.stride;
            // Steps by the vertex stride, not extraStride; selection admits a non-null extra
            // stream only when the two are equal. With W = 0 the pointer may be null and is left
            // alone.
            extra += W > 0 ? source.stride : 0;
            out += kOutputSize;
        }
        Vertex<true>(m, in, extra, source.tangentOffset, out);
        return out + kOutputSize;
    }
};

using KernelFunction = uint8_t* (*)(uint8_t*, const Matrix4x4f&, uint32_t, const TransformVertexSource&);

// Expands over the sequence 0 to 5, so row[W] holds the kernel that copies W words and the word
// count can serve directly as the column index.
template <bool Normal, bool Tangent, uint32_t... W>
constexpr void FillKernelRow(KernelFunction* row, std::integer_sequence<uint32_t, W...>)
{
    ((row[W] = &VectorKernel<W, Normal, Tangent>::Run), ...);
}

// Three rows of six: position only, with normal, with normal and tangent. The row order must match
// the arithmetic in SelectTransformKernel.
struct KernelTable
{
    KernelFunction entries[3 * kKernelsPerChannelSet] = {};
    constexpr KernelTable()
    {
        const auto words = std::make_integer_sequence<uint32_t, kKernelsPerChannelSet>();
        FillKernelRow<false, false>(entries, words);
        FillKernelRow<true, false>(entries + kKernelsPerChannelSet, words);
        FillKernelRow<true, true>(entries + 2 * kKernelsPerChannelSet, words);
    }
};
constexpr KernelTable kKernels;

// The portable form, one instance per (normal, tangent, fill flags or not).
template <bool Normal, bool Tangent, bool Fill> struct GenericKernel
{
    static uint8_t* Run(uint8_t* destination, const Matrix4x4f& matrix, uint32_t count,
                        const TransformVertexSource& source, uint32_t fillFlags)
    {
        const float* m = matrix.m_Data;
        Matrix4x4f normalMatrix = matrix;
        // Without the flag normals use the same matrix as positions. The inverse transpose keeps
        // them perpendicular under uneven scale: scaling x by 2 turns the normal (1, 1, 0) into
        // (0.5, 1, 0), still at right angles to the surface direction (1, -1, 0), which becomes
        // (2, -1, 0). Tangents keep using the plain matrix.
        if (Fill && Normal && (fillFlags & kTransformInverseTranspose) != 0)
        {
            Matrix3x3f n(matrix);
            n.InvertTranspose();
            normalMatrix = Matrix4x4f(n);
        }
        const uint32_t words = ExtraWords(source);
        const uint8_t* in = source.vertices;
        const uint8_t* extra = source.extra;
        uint8_t* out = destination;
        for (uint32_t i = 0; i < count; ++i)
        {
            float value[4];
            float result[4];
            // Copied through memcpy because the source need not be aligned for floats. value[3]
            // stays unset here, and the scalar transforms do not read it.
            std::memcpy(value, in, 12);
            TransformPointScalar(m, value, result);
            out = Put(out, result, 12);
            if constexpr (Normal)
            {
                std::memcpy(value, in + source.normalOffset, 12);
                TransformVectorScalar(normalMatrix.m_Data, value, result);
                out = Put(out, result, 12);
            }
            if constexpr (Fill)
                out = PutFilledChannels(out, fillFlags);
            // The guard also keeps a null extra pointer from being read or advanced.
            if (words > 0)
            {
                out = Put(out, extra, 4 * words);
                extra += source.extraStride;
            }
            if constexpr (Tangent)
            {
                std::memcpy(value, in + source.tangentOffset, 16);
                TransformVectorScalar(m, value, result);
                result[3] = value[3];
                out = Put(out, result, 16);
            }
            else if (Fill && (fillFlags & kTransformFillTangent) != 0)
            {
                const float tangent[4] = {1.0f, 0.0f, 0.0f, 1.0f};
                out = Put(out, tangent, 16);
            }
            in += source.stride;
        }
        return out;
    }

    static uint8_t* Put(uint8_t* out, const void* bytes, uint32_t size)
    {
        std::memcpy(out, bytes, size);
        return out + size;
    }

    static uint8_t* PutFilledChannels(uint8_t* out, uint32_t fillFlags)
    {
        // Runs right after the position, so a filled normal lands where a real one would. With a
        // source normal the flag has no effect, matching the single 12 bytes in
        // GetTransformedVertexSize.
        if (!Normal && (fillFlags & kTransformFillNormal) != 0)
        {
            const float normal[3] = {0.0f, 0.0f, 1.0f};
            out = Put(out, normal, 12);
        }
        if ((fillFlags & kTransformFillColor) != 0)
        {
            const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            out = Put(out, white, 4);
        }
        if ((fillFlags & kTransformFillTexCoord) != 0)
        {
            const float uv[2] = {0.0f, 0.0f};
            out = Put(out, uv, 8);
        }
        return out;
    }
};

template <bool Normal, bool Tangent>
uint8_t* RunGeneric(uint8_t* destination, const Matrix4x4f& matrix, uint32_t count,
                    const TransformVertexSource& source, uint32_t fillFlags)
{
    // kTransformInverseTranspose alone also selects the Fill instance, although it adds no bytes
    // to the vertex.
    if (fillFlags != 0)
        return GenericKernel<Normal, Tangent, true>::Run(destination, matrix, count, source, fillFlags);
    return GenericKernel<Normal, Tangent, false>::Run(destination, matrix, count, source, fillFlags);
}
} // namespace

uint32_t GetTransformedVertexSize(const TransformVertexSource& source, uint32_t fillFlags)
{
    const bool normal = source.normalOffset >= 0;
    const bool tangent = source.tangentOffset >= 0;
    // A source with normal, tangent and 12 extra bytes, without flags, gives 12 + 12 + 12 + 16 =
    // 52.
    uint32_t size = 12 + 4 * ExtraWords(source);
    if (normal || (fillFlags & kTransformFillNormal) != 0)
        size += 12;
    if ((fillFlags & kTransformFillColor) != 0)
        size += 4;
    if ((fillFlags & kTransformFillTexCoord) != 0)
        size += 8;
    if (tangent || (fillFlags & kTransformFillTangent) != 0)
        size += 16;
    return size;
}

int32_t SelectTransformKernel(const TransformVertexSource& source, uint32_t fillFlags)
{
    const bool normal = source.normalOffset >= 0;
    const bool tangent = source.tangentOffset >= 0;
    const bool extraAtStride = source.extra == nullptr || source.extraStride == source.stride;
    // The vector kernels read the normal from the 12 bytes after the
    // position; a normal elsewhere takes the portable form, which reads it
    // at its offset.
    if (source.extraBytes > kMaxVectorExtraBytes || !extraAtStride || fillFlags != 0 ||
        (tangent && !normal) || (normal && source.normalOffset != 12))
        return -1;
    // Tangent implies normal by now, so adding six twice reaches the third row: 2 words with
    // normal and tangent give 2 + 6 + 6 = 14.
    const int32_t words = int32_t(ExtraWords(source));
    return words + (normal ? kKernelsPerChannelSet : 0) + (tangent ? kKernelsPerChannelSet : 0);
}

uint8_t* TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                           const TransformVertexSource& source, uint32_t fillFlags)
{
    const int32_t kernel = SelectTransformKernel(source, fillFlags);
    if (kernel < 0)
        return TransformVerticesGeneric(destination, matrix, vertexCount, source, fillFlags);
    return kKernels.entries[kernel](destination, matrix, vertexCount, source);
}

uint8_t* TransformVerticesGeneric(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                  const TransformVertexSource& source, uint32_t fillFlags)
{
    // Turns the runtime offsets into template arguments once per batch, so the vertex loop does
    // not test them again.
    const bool normal = source.normalOffset >= 0;
    const bool tangent = source.tangentOffset >= 0;
    if (normal)
        return tangent ? RunGeneric<true, true>(destination, matrix, vertexCount, source, fillFlags)
                       : RunGeneric<true, false>(destination, matrix, vertexCount, source, fillFlags);
    return tangent ? RunGeneric<false, true>(destination, matrix, vertexCount, source, fillFlags)
                   : RunGeneric<false, false>(destination, matrix, vertexCount, source, fillFlags);
}
