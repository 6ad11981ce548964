#pragma once

#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <cstdint>

class Mesh;

// Bit sizes of a compression level (1 low to 3 high).
struct MeshCompressionSettings
{
    int32_t positionBits;
    int32_t normalBits;
    int32_t uvBits;
    int32_t colorBits;
};
// Level 0 or an unknown level gives level 1's sizes.
MeshCompressionSettings GetMeshCompressionSettings(int32_t level);

// A mesh's vertices, skin and indices quantised into packed vectors.
// Decompress refuses stored data whose counts, bit sizes or byte lengths
// disagree (a vector's bytes too short for its items, bit sizes above 32,
// channel, weight or texture-coordinate counts that do not fit the vertex
// count, indices past the vertices or stored in no bits): it logs "Corrupt compressed mesh" and
// leaves the mesh as it was.
struct CompressedMesh
{
    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    uint32_t m_UVInfo = 0;

    void Compress(const Mesh& mesh, const MeshCompressionSettings& settings);
    bool Decompress(Mesh& mesh) const;
    bool IsValid() const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
};
