#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kUVPresentBit = 4;
// Items of bit size 0 need no stored bytes, so nothing in the data bounds
// their count. Indices at bit size 0 would all be vertex 0, which no mesh
// stores: any count there is refused, and above this one too.
constexpr uint32_t kMaxIndexCount = 1u << 24;

uint32_t Bit(int32_t channel)
{
    return 1u << channel;
}

int32_t UVSetDimension(uint32_t uvInfo, int32_t set)
{
    const uint32_t bits = (uvInfo >> (4 * set)) & 0xF;
    return (bits & kUVPresentBit) ? int32_t(bits & 3) + 1 : 0;
}

// The texture sets decoded and their dimensions; the older form without
// set information holds set 0, or sets 0 and 1, of two components.
void DecodedUVSets(uint32_t uvInfo, uint32_t uvItems, uint32_t vertexCount, int32_t dimensions[4])
{
    for (int32_t set = 0; set < 4; ++set)
        dimensions[set] = uvInfo != 0 ? UVSetDimension(uvInfo, set) : 0;
    if (uvInfo == 0 && uvItems != 0)
    {
        dimensions[0] = 2;
        if (uint64_t(uvItems) == uint64_t(vertexCount) * 4)
            dimensions[1] = 2;
    }
}

// Walks the stored weights as the decoder does; false when a vertex past the
// last or a bone index past the stored ones would be needed.
bool SkinFits(const std::vector<uint32_t>& weights, uint32_t boneIndexCount, uint32_t vertexCount)
{
    uint32_t vertex = 0, slot = 0, total = 0, bones = 0;
    for (uint32_t weight : weights)
    {
        if (vertex >= vertexCount || bones >= boneIndexCount)
            return false;
        ++bones;
        total += weight;
        if (total < 31 && slot == 2)
        {
            if (bones >= boneIndexCount)
                return false;
            ++bones;
        }
        if (total >= 31 || slot == 2)
        {
            ++vertex;
            slot = total = 0;
        }
        else
            ++slot;
    }
    return true;
}

// A unit direction from stored x, y and the sign of z.
void RebuildUnit(float& x, float& y, float& z, bool positive)
{
    const float squared = 1.0f - x * x - y * y;
    if (squared >= 0.0f)
        z = std::sqrt(squared);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    if (!positive)
        z = -z;
}
} // namespace

MeshCompressionSettings GetMeshCompressionSettings(int32_t level)
{
    switch (level)
    {
    case 2:
        return {16, 8, 10, 6};
    case 3:
        return {10, 6, 8, 4};
    default:
        return {20, 8, 16, 8};
    }
}

bool CompressedMesh::IsValid() const
{
    const PackedBitVectorFloat* floats[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    const PackedBitVectorInt* ints[] = {&m_NormalSigns, &m_TangentSigns, &m_Weights, &m_BoneIndices,
                                        &m_Triangles};
    for (const PackedBitVectorFloat* vector : floats)
        if (!vector->IsConsistent())
            return false;
    for (const PackedBitVectorInt* vector : ints)
        if (!vector->IsConsistent())
            return false;
    if (m_Vertices.m_NumItems % 3 != 0)
        return false;
    const uint64_t n = m_Vertices.m_NumItems / 3;
    if (n > Mesh::kMaxVertices)
        return false;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * n)
        return false;
    // At most four influences per vertex, the last of them implied.
    if (m_Weights.m_NumItems > 3 * n || m_BoneIndices.m_NumItems > 4 * n ||
        m_Triangles.m_NumItems > kMaxIndexCount ||
        (m_Triangles.m_NumItems != 0 && m_Triangles.m_BitSize == 0))
        return false;
    int32_t dimensions[4];
    DecodedUVSets(m_UVInfo, m_UV.m_NumItems, uint32_t(n), dimensions);
    uint64_t uvItems = 0;
    for (int32_t d : dimensions)
        uvItems += uint64_t(d) * n;
    return m_UVInfo != 0 ? uvItems == m_UV.m_NumItems : (m_UV.m_NumItems == 0 || uvItems == m_UV.m_NumItems);
}

void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionSettings& settings)
{
    const uint32_t n = mesh.GetVertexCount();
    std::vector<float> values(size_t(n) * 4);
    *this = CompressedMesh();
    if (mesh.GetVertices(reinterpret_cast<Vector3f*>(values.data())))
        m_Vertices.PackFloats(values.data(), 3, 12, n, settings.positionBits, false);

    const dynamic_array<uint8_t>& indices = mesh.GetIndexBuffer();
    m_Triangles.PackInts(reinterpret_cast<const uint16_t*>(indices.data()), uint32_t(indices.size() / 2));

    std::vector<float> uvs;
    for (int32_t set = 0; set < 4; ++set)
    {
        const int32_t channel = kVertexChannelTexCoord0 + set;
        if (!mesh.GetVertexData().HasChannel(channel))
            continue;
        const int32_t dimension = mesh.GetVertexData().GetChannel(channel).dimension;
        m_UVInfo |= uint32_t((dimension - 1) | kUVPresentBit) << (4 * set);
        const size_t at = uvs.size();
        uvs.resize(at + size_t(n) * dimension);
        mesh.GetUVs(set, dimension, uvs.data() + at);
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), uint32_t(uvs.size()), 0, 1, settings.uvBits, true);

    std::vector<float> pairs(size_t(n) * 2);
    std::vector<uint32_t> signs;
    if (mesh.GetNormals(reinterpret_cast<Vector3f*>(values.data())))
    {
        for (uint32_t v = 0; v < n; ++v)
        {
            pairs[v * 2] = values[v * 3];
            pairs[v * 2 + 1] = values[v * 3 + 1];
            signs.push_back(values[v * 3 + 2] > 0 ? 1 : 0);
        }
        m_Normals.PackFloats(pairs.data(), 2, 8, n, settings.normalBits, false);
        m_NormalSigns.PackInts(signs.data(), n);
    }
    if (mesh.GetTangents(reinterpret_cast<Vector4f*>(values.data())))
    {
        signs.clear();
        for (uint32_t v = 0; v < n; ++v)
        {
            pairs[v * 2] = values[v * 4];
            pairs[v * 2 + 1] = values[v * 4 + 1];
            signs.push_back(values[v * 4 + 2] > 0 ? 1 : 0);
            signs.push_back(values[v * 4 + 3] > 0 ? 1 : 0);
        }
        m_Tangents.PackFloats(pairs.data(), 2, 8, n, settings.normalBits, false);
        m_TangentSigns.PackInts(signs.data(), 2 * n);
    }
    if (mesh.GetColors(reinterpret_cast<ColorRGBAf*>(values.data())))
        m_FloatColors.PackFloats(values.data(), 4, 16, n, settings.colorBits, false);

    std::vector<uint32_t> weights, bones;
    for (const BoneInfluence& influence : mesh.GetSkin())
    {
        int32_t last = 0;
        for (int32_t i = 0; i < 4; ++i)
            if (influence.weight[i] != 0.0f)
                last = i;
        uint32_t total = 0;
        for (int32_t i = 0; i <= last && total <= 30 && i < 3; ++i)
        {
            const uint32_t stored = uint32_t(influence.weight[i] * 31.0f);
            weights.push_back(stored);
            bones.push_back(uint32_t(influence.boneIndex[i]));
            total += stored;
        }
        if (last == 3 && total <= 30)
            bones.push_back(uint32_t(influence.boneIndex[3]));
        else if (last <= 2 && total <= 30)
            weights.back() += 31 - total;
    }
    m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
    m_BoneIndices.PackInts(bones.data(), uint32_t(bones.size()));
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    const uint32_t n = m_Vertices.m_NumItems / 3;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> weights, bones;
    bool valid = IsValid();
    if (valid)
    {
        indices.resize(m_Triangles.m_NumItems);
        weights.resize(m_Weights.m_NumItems);
        bones.resize(m_BoneIndices.m_NumItems);
        std::vector<uint32_t> wide(m_Triangles.m_NumItems);
        m_Triangles.UnpackInts(wide.data());
        valid = std::all_of(wide.begin(), wide.end(), [n](uint32_t index) { return index < n; });
        std::copy(wide.begin(), wide.end(), indices.begin());
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        valid = valid && SkinFits(weights, uint32_t(bones.size()), n);
    }
    if (!valid)
    {
        ORVEL_LOG_ERROR("Corrupt compressed mesh");
        return false;
    }

    int32_t dimensions[4];
    DecodedUVSets(m_UVInfo, m_UV.m_NumItems, n, dimensions);
    ChannelFormatPair formats[kVertexChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kVertexChannelCount, formats);
    uint32_t channels = 0;
    if (m_Vertices.m_NumItems != 0)
        channels |= Bit(kVertexChannelPosition);
    if (m_Normals.m_NumItems != 0)
        channels |= Bit(kVertexChannelNormal);
    for (int32_t set = 0; set < 4; ++set)
        if (dimensions[set] != 0)
        {
            channels |= Bit(kVertexChannelTexCoord0 + set);
            formats[kVertexChannelTexCoord0 + set] =
                MakeChannelFormatPair(kChannelFormatFloat32, uint8_t(dimensions[set]));
        }
    if (m_Tangents.m_NumItems != 0)
        channels |= Bit(kVertexChannelTangent);
    const bool byteColors = m_FloatColors.m_Start >= 0 && m_FloatColors.m_Start + m_FloatColors.m_Range <= 1;
    if (m_FloatColors.m_NumItems != 0)
    {
        channels |= Bit(kVertexChannelColor);
        if (!byteColors)
            formats[kVertexChannelColor] = MakeChannelFormatPair(kChannelFormatFloat32, 4);
    }

    mesh.UnshareMeshData();
    mesh.ResizeVertices(n, channels, formats, channels);
    VertexData& vertices = mesh.m_Shared->vertexData;
    auto strided = [&](int32_t channel) { return vertices.MakeStrided(channel, 0); };
    if (StrideIterator it = strided(kVertexChannelPosition); it.pointer != nullptr)
        m_Vertices.UnpackFloats(reinterpret_cast<float*>(it.pointer), 3, it.stride, 0, int32_t(n));
    uint32_t uvItem = 0;
    for (int32_t set = 0; set < 4; ++set)
        if (StrideIterator it = strided(kVertexChannelTexCoord0 + set); dimensions[set] != 0 && it.pointer)
        {
            m_UV.UnpackFloats(reinterpret_cast<float*>(it.pointer), uint32_t(dimensions[set]), it.stride,
                              uvItem, int32_t(n));
            uvItem += n * uint32_t(dimensions[set]);
        }

    std::vector<float> pairs(size_t(n) * 2);
    std::vector<uint32_t> signs(size_t(n) * 2);
    if (StrideIterator it = strided(kVertexChannelNormal); it.pointer != nullptr)
    {
        m_Normals.UnpackFloats(pairs.data(), 2, 8, 0, int32_t(n));
        m_NormalSigns.UnpackInts(signs.data());
        for (uint32_t v = 0; v < n; ++v, it.pointer += it.stride)
        {
            float normal[3] = {pairs[v * 2], pairs[v * 2 + 1], 0};
            RebuildUnit(normal[0], normal[1], normal[2], signs[v] != 0);
            std::memcpy(it.pointer, normal, 12);
        }
    }
    if (StrideIterator it = strided(kVertexChannelTangent); it.pointer != nullptr)
    {
        m_Tangents.UnpackFloats(pairs.data(), 2, 8, 0, int32_t(n));
        m_TangentSigns.UnpackInts(signs.data());
        for (uint32_t v = 0; v < n; ++v, it.pointer += it.stride)
        {
            float tangent[4] = {pairs[v * 2], pairs[v * 2 + 1], 0, signs[v * 2 + 1] != 0 ? 1.0f : -1.0f};
            RebuildUnit(tangent[0], tangent[1], tangent[2], signs[v * 2] != 0);
            std::memcpy(it.pointer, tangent, 16);
        }
    }
    if (StrideIterator it = strided(kVertexChannelColor); it.pointer != nullptr)
    {
        std::vector<float> colors(size_t(n) * 4);
        m_FloatColors.UnpackFloats(colors.data(), 4, 16, 0, int32_t(n));
        for (uint32_t v = 0; v < n; ++v, it.pointer += it.stride)
        {
            if (!byteColors)
            {
                std::memcpy(it.pointer, &colors[v * 4], 16);
                continue;
            }
            for (int32_t c = 0; c < 4; ++c)
                it.pointer[c] = uint8_t(std::clamp(colors[v * 4 + c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }

    dynamic_array<uint8_t>& indexBuffer = mesh.m_Shared->indexBuffer;
    indexBuffer.resize_uninitialized(indices.size() * 2);
    if (!indices.empty())
        std::memcpy(indexBuffer.data(), indices.data(), indices.size() * 2);

    dynamic_array<BoneInfluence>& skin = mesh.m_Shared->skin;
    skin.clear();
    if (!weights.empty())
    {
        skin.resize(n, BoneInfluence());
        uint32_t vertex = 0, slot = 0, total = 0, bone = 0;
        for (uint32_t weight : weights)
        {
            BoneInfluence& influence = skin[vertex];
            influence.weight[slot] = float(weight) / 31.0f;
            influence.boneIndex[slot] = int32_t(bones[bone++]);
            total += weight;
            if (total < 31 && slot == 2)
            {
                influence.weight[3] = float(31 - total) / 31.0f;
                influence.boneIndex[3] = int32_t(bones[bone++]);
            }
            if (total >= 31 || slot == 2)
            {
                ++vertex;
                slot = total = 0;
            }
            else
                ++slot;
        }
    }
    mesh.SetChannelsDirty(channels, true);
    return true;
}
