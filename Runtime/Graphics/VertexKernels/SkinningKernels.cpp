/*
 * Skins vertices on the CPU by blending bone matrices per vertex and transforming position, normal
 * and tangent with the result. GetSkinKernel turns a bone count and a channel set into one
 * template instance, whose Run loop blends with VectorBlend and transforms with Vertex.
 * SkinVerticesPortable does the same work with scalar code for arbitrary strides and offsets. Both
 * paths add their terms in the same order, because float sums depend on it. No state is shared
 * between calls.
 */
#include "Runtime/Graphics/VertexKernels/SkinningKernels.h"

#include "Runtime/Graphics/VertexKernels/VectorLanes.h"

namespace
{
// The untyped influence array is cast to this struct, so field order and the 16-byte size are part
// of the data format. FourBones is bound the same way at 32 bytes.
struct TwoBones
{
    float weight[2];
    uint32_t boneIndex[2];
};

struct FourBones
{
    float weight[4];
    uint32_t boneIndex[4];
};

// The blend matrix of one vertex, as four column registers.
template <uint32_t Bones> struct VectorBlend;

template <> struct VectorBlend<1>
{
    using Influence = uint32_t;
    static MatrixLanes Of(const Matrix4x4f* bones, const Influence& bone) { return MatrixLanes(bones[bone]); }
};

template <> struct VectorBlend<2>
{
    using Influence = TwoBones;
    static MatrixLanes Of(const Matrix4x4f* bones, const Influence& in)
    {
        const float* a = bones[in.boneIndex[0]].m_Data;
        const float* b = bones[in.boneIndex[1]].m_Data;
        // Blends one column, four floats starting at 4 * c. With weights 0.75 and 0.25,
        // translations of 4 and 8 in x give 3 + 2 = 5.
        const auto column = [&](int c)
        { return LoadLanes(a + 4 * c) * in.weight[0] + LoadLanes(b + 4 * c) * in.weight[1]; };
        return MatrixLanes(column(0), column(1), column(2), column(3));
    }
};

template <> struct VectorBlend<4>
{
    using Influence = FourBones;
    static MatrixLanes Of(const Matrix4x4f* bones, const Influence& in)
    {
        const float* m[4] = {bones[in.boneIndex[0]].m_Data, bones[in.boneIndex[1]].m_Data,
                             bones[in.boneIndex[2]].m_Data, bones[in.boneIndex[3]].m_Data};
        const auto column = [&](int c)
        {
            // The grouping ((0 + 1) + 2) + 3 matches BlendPortable; regrouping could change the
            // rounding and make the two paths differ.
            return ((LoadLanes(m[0] + 4 * c) * in.weight[0] + LoadLanes(m[1] + 4 * c) * in.weight[1]) +
                    LoadLanes(m[2] + 4 * c) * in.weight[2]) +
                   LoadLanes(m[3] + 4 * c) * in.weight[3];
        };
        return MatrixLanes(column(0), column(1), column(2), column(3));
    }
};

// Every vertex but the last loads and stores 16-byte groups (a store runs
// into the next group, which the next store overwrites); the last one
// reads and writes exactly its bytes.
template <uint32_t Bones, SkinChannels Channels> struct VectorSkin
{
    static constexpr bool kNormal = Channels != SkinChannels::Position;
    static constexpr bool kTangent = Channels == SkinChannels::PositionNormalTangent;
    // Gives 12, 24 or 40 bytes, and must agree with GetSkinVertexSize, by which callers can size
    // their buffers.
    static constexpr uint32_t kStride = 12 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);
    using Influence = typename VectorBlend<Bones>::Influence;

    template <bool Last> static void Vertex(const MatrixLanes& s, const uint8_t* in, uint8_t* out)
    {
        // Channels are handled in ascending offset order because the wide position store spills 4
        // bytes into what follows, and the normal store then overwrites them. Skinning in place
        // would break here: the spill would destroy the source normal's x before it is loaded.
        const Lanes position = s.Point(Last ? LoadLanes3(in) : LoadLanes(in));
        Last ? StoreLanes3(out, position) : StoreLanes(out, position);
        if constexpr (kNormal)
        {
            const Lanes normal = s.Vector(Last ? LoadLanes3(in + 12) : LoadLanes(in + 12));
            Last ? StoreLanes3(out + 12, normal) : StoreLanes(out + 12, normal);
        }
        if constexpr (kTangent)
        {
            // The tangent fills a whole 16-byte group at the end of the vertex, so the full load
            // and store stay inside it even for the last vertex.
            const Lanes source = LoadLanes(in + 24);
            Lanes tangent = s.Vector(source);
            // The transform's fourth lane is not the tangent's w, so the source value is put back
            // before storing.
            tangent[3] = source[3];
            StoreLanes(out + 24, tangent);
        }
    }

    static void Run(const Matrix4x4f* bones, const uint8_t* sourceBegin, const uint8_t* sourceEnd,
                    const void* influences, uint8_t* destination)
    {
        // Division rounds down, so bytes after the last whole vertex are ignored.
        const size_t count = size_t(sourceEnd - sourceBegin) / kStride;
        if (count == 0)
            return;
        const Influence* influence = static_cast<const Influence*>(influences);
        const uint8_t* in = sourceBegin;
        uint8_t* out = destination;
        // Stops one vertex early. With three 24-byte vertices, a wide normal load on the third
        // would cover bytes 60 to 76 of a 72-byte source; the narrow one ends at 72.
        for (size_t i = 0; i + 1 < count; ++i, in += kStride, out += kStride)
            Vertex<false>(VectorBlend<Bones>::Of(bones, influence[i]), in, out);
        Vertex<true>(VectorBlend<Bones>::Of(bones, influence[count - 1]), in, out);
    }
};

// Turns the run-time channel set into a compile-time one, so the loops carry no per-vertex channel
// tests. A value outside the enumeration gives null.
template <uint32_t Bones> SkinKernel KernelFor(SkinChannels channels)
{
    switch (channels)
    {
    case SkinChannels::Position:
        return &VectorSkin<Bones, SkinChannels::Position>::Run;
    case SkinChannels::PositionNormal:
        return &VectorSkin<Bones, SkinChannels::PositionNormal>::Run;
    case SkinChannels::PositionNormalTangent:
        return &VectorSkin<Bones, SkinChannels::PositionNormalTangent>::Run;
    }
    return nullptr;
}

// The portable blend: the same sums, element by element.
void BlendPortable(const Matrix4x4f* bones, uint32_t bonesPerVertex, const void* influences, uint32_t vertex,
                   float* s)
{
    if (bonesPerVertex == 1)
    {
        // 64 bytes are the sixteen floats of one matrix; a single bone has no weight to apply.
        std::memcpy(s, bones[static_cast<const uint32_t*>(influences)[vertex]].m_Data, 64);
        return;
    }
    if (bonesPerVertex == 2)
    {
        const TwoBones& in = static_cast<const TwoBones*>(influences)[vertex];
        const float* a = bones[in.boneIndex[0]].m_Data;
        const float* b = bones[in.boneIndex[1]].m_Data;
        for (int k = 0; k < 16; ++k)
            s[k] = a[k] * in.weight[0] + b[k] * in.weight[1];
        return;
    }
    const FourBones& in = static_cast<const FourBones*>(influences)[vertex];
    const float* m[4] = {bones[in.boneIndex[0]].m_Data, bones[in.boneIndex[1]].m_Data,
                         bones[in.boneIndex[2]].m_Data, bones[in.boneIndex[3]].m_Data};
    for (int k = 0; k < 16; ++k)
        s[k] = ((m[0][k] * in.weight[0] + m[1][k] * in.weight[1]) + m[2][k] * in.weight[2]) +
               m[3][k] * in.weight[3];
}

void SkinVectorPortable(const float* s, const uint8_t* in, uint8_t* out, uint32_t size)
{
    // For a 12-byte normal the fourth element stays 0 and is not copied out. For a 16-byte tangent
    // it holds w, which is carried across after the transform.
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float result[4];
    std::memcpy(value, in, size);
    TransformVectorScalar(s, value, result);
    result[3] = value[3];
    std::memcpy(out, result, size);
}
} // namespace

uint32_t GetSkinVertexSize(SkinChannels channels)
{
    switch (channels)
    {
    case SkinChannels::Position:
        return 12;
    case SkinChannels::PositionNormal:
        return 24;
    case SkinChannels::PositionNormalTangent:
        return 40;
    }
    return 0;
}

SkinKernel GetSkinKernel(uint32_t bonesPerVertex, SkinChannels channels)
{
    switch (bonesPerVertex)
    {
    case 1:
        return KernelFor<1>(channels);
    case 2:
        return KernelFor<2>(channels);
    case 4:
        return KernelFor<4>(channels);
    default:
        return nullptr;
    }
}

void SkinVerticesPortable(const Matrix4x4f* bones, uint32_t bonesPerVertex, const void* influences,
                          const SkinStreams& streams)
{
    // Rejected up front, because BlendPortable treats any count other than 1 or 2 as four bones
    // and would read the influences with the wrong layout.
    if (bonesPerVertex != 1 && bonesPerVertex != 2 && bonesPerVertex != 4)
        return;
    for (uint32_t i = 0; i < streams.vertexCount; ++i)
    {
        const uint8_t* in = streams.source + size_t(i) * streams.sourceStride;
        uint8_t* out = streams.destination + size_t(i) * streams.destinationStride;
        float s[16];
        BlendPortable(bones, bonesPerVertex, influences, i, s);
        float position[3];
        float result[3];
        // memcpy lets positions sit at any byte alignment, since the strides are arbitrary.
        std::memcpy(position, in, 12);
        TransformPointScalar(s, position, result);
        std::memcpy(out, result, 12);
        // One offset serves source and destination alike, even where their strides differ. Bytes
        // outside the channels are left as they were.
        if (streams.normalOffset >= 0)
            SkinVectorPortable(s, in + streams.normalOffset, out + streams.normalOffset, 12);
        if (streams.tangentOffset >= 0)
            SkinVectorPortable(s, in + streams.tangentOffset, out + streams.tangentOffset, 16);
    }
}
