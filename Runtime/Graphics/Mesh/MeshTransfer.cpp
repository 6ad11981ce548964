/*
 * Carries a mesh through the reading, writing and describing passes of serialization with one set
 * of templates, so the order of the Transfer calls is the stored layout. Mesh::Transfer sends the
 * small fields itself and leaves indices, skin and vertices to TransferMeshData, which takes them
 * plain or packed according to the compression value transferred before. Reading has steps of its
 * own: byte order is corrected for raw buffers, layouts of older versions are converted, and the
 * finished data is checked by FindLoadedDamage. A mesh that fails the check is emptied.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
// With this option bit set, TransferMeshData uses the plain layout even for a mesh with
// compression.
constexpr uint32_t kInMemoryCopy = 0x4000;

template <typename TransferFunction>
constexpr bool kIsSwappedRead = std::is_same_v<TransferFunction, SwappedBinaryStreamReader>;

// Says whether raw buffers need their bytes swapped after a read. For the swapped reader this is
// known at compile time; the tolerant one tells through its options.
template <typename TransferFunction> bool ReaderSwaps(TransferFunction& transfer)
{
    if constexpr (kIsSwappedRead<TransferFunction>)
        return true;
    else if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        return (transfer.GetOptions() & kSwapEndianess) != 0;
    else
        return false;
}

// The largest 16-bit index, over eight independent lanes so the scan runs
// at memory speed on large meshes.
uint32_t LargestIndex(const dynamic_array<uint8_t>& indices)
{
    // With 19 indices, two blocks of 8 go through the lanes and the last 3 through the tail loop.
    // An empty buffer gives 0, the same as a buffer of zeros, so a caller has to test for empty
    // itself.
    const size_t count = indices.size() / 2;
    uint16_t lanes[8] = {};
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        uint16_t block[8];
        std::memcpy(block, indices.data() + i * 2, 16);
        for (int lane = 0; lane < 8; ++lane)
            lanes[lane] = block[lane] > lanes[lane] ? block[lane] : lanes[lane];
    }
    uint32_t largest = *std::max_element(lanes, lanes + 8);
    for (; i < count; ++i)
    {
        uint16_t value;
        std::memcpy(&value, indices.data() + i * 2, 2);
        largest = std::max<uint32_t>(largest, value);
    }
    return largest;
}

// The index buffer is transferred as single bytes, which leaves a reader no 16-bit values to swap.
// An odd last byte stays where it is, and FindLoadedDamage then rejects the buffer.
void SwapIndexBytes(dynamic_array<uint8_t>& indices)
{
    for (size_t i = 0; i + 1 < indices.size(); i += 2)
        std::swap(indices[i], indices[i + 1]);
}

} // namespace

template <typename TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(range.firstIndexByte, "firstByte");
    transfer.Transfer(range.indexCount, "indexCount");
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // Version 1 stored a strip flag in place of the topology. Only the tolerant reader asks
        // for the stored version; the other passes take the current field alone.
        if (transfer.IsStoredVersion(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            range.topology = isTriStrip != 0 ? kTopologyTriangleStrip : kTopologyTriangles;
        }
        else
            transfer.Transfer(reinterpret_cast<int32_t&>(range.topology), "topology");
    }
    else
        transfer.Transfer(reinterpret_cast<int32_t&>(range.topology), "topology");
    transfer.Transfer(range.firstVertex, "firstVertex");
    transfer.Transfer(range.vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

// Answers a text naming the first damage found, or null when there is none. Sums are made in 64
// bits, as a start near the 32-bit limit plus a count would otherwise wrap to a small number and
// pass.
const char* BlendShapeData::FindDamage(uint32_t vertexCount) const
{
    for (const BlendShapeVertex& vertex : vertices)
        if (vertex.index >= vertexCount)
            return "a blend-shape vertex index is past the vertices";
    for (const MeshBlendShape& shape : shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > vertices.size())
            return "a blend shape's range is past its vertices";
    // Negative values are ruled out before the casts, which would turn them into huge numbers.
    // With 3 shapes, frameIndex 2 and frameCount 2 end at 4 and are refused.
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > shapes.size())
            return "a blend-shape channel's frames are past the shapes";
    if (!channels.empty() && fullWeights.size() != shapes.size())
        return "the blend-shape full weights do not match the shapes";
    return nullptr;
}

// The layout and the vertex count are checked first, because the later checks measure indices,
// ranges and skin against that count.
const char* Mesh::FindLoadedDamage() const
{
    const VertexData& vertices = m_Shared->vertexData;
    if (!vertices.IsLayoutValid())
        return "its vertex layout does not fit its data";
    if (vertices.GetVertexCount() > kMaxVertices)
        return "it has more vertices than a mesh may have";
    const dynamic_array<uint8_t>& indices = m_Shared->indexBuffer;
    if (indices.size() % 2 != 0)
        return "its index buffer has an odd byte count";
    for (const SubMesh& subMesh : m_Shared->subMeshes)
    {
        if (subMesh.range.topology > kTopologyPoints)
            return "a sub-mesh has an unknown topology";
        // The range starts in bytes and counts in indices: a start of 12 with 6 indices ends at
        // byte 24. An odd start would cut indices in half.
        if (subMesh.range.firstIndexByte % 2 != 0 ||
            uint64_t(subMesh.range.firstIndexByte) + uint64_t(subMesh.range.indexCount) * 2 > indices.size())
            return "a sub-mesh lies outside the index buffer";
    }
    const uint32_t vertexCount = vertices.GetVertexCount();
    // The device is given each sub-mesh's vertex range with its draws.
    for (const SubMesh& subMesh : m_Shared->subMeshes)
        if (uint64_t(subMesh.range.firstVertex) + subMesh.range.vertexCount > vertexCount)
            return "a sub-mesh's vertex range is past the vertices";
    // The empty test matters: LargestIndex gives 0 for no indices, and 0 >= 0 would report a mesh
    // with neither vertices nor indices as damaged.
    if (!indices.empty() && LargestIndex(indices) >= vertexCount)
        return "an index is past the vertices";
    if (!m_Shared->skin.empty() && m_Shared->skin.size() != vertexCount)
        return "its skin does not have one entry per vertex";
    return m_Shapes.FindDamage(vertexCount);
}

// Changes m_Shared in place, so the data must already be this mesh's own; Mesh::Transfer calls
// UnshareMeshData before it reads.
void Mesh::MakeEmptyAfterDamage(const char* damage)
{
    char message[512];
    // A long name is cut to fit the buffer.
    std::snprintf(message, sizeof(message), "Mesh '%s' is damaged (%s) and is loaded empty.", GetName(),
                  damage);
    ORVEL_LOG_ERROR(message);
    VertexData empty;
    m_Shared->vertexData.Swap(empty);
    m_Shared->indexBuffer.clear();
    m_Shared->subMeshes.clear();
    // One default sub-mesh is left, so sub-mesh 0 still exists.
    m_Shared->subMeshes.push_back(SubMesh());
    m_Shared->skin.clear();
    m_Shapes.Clear();
    m_LocalAABB = AABB();
    m_BoundsPending = false;
    m_Flags |= kFlagVerticesChanged | kFlagIndicesChanged;
}

// Reads the layout of stored versions up to 5, with a separate array per channel, into the current
// vertex data. The number of positions decides the vertex count.
void Mesh::ReadOldVertexLayout(TolerantBinaryReader& reader)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    reader.Transfer(positions, "m_Vertices");
    reader.Transfer(uv, "m_UV");
    reader.Transfer(uv1, "m_UV1");
    reader.Transfer(tangents, "m_Tangents");
    reader.Transfer(normals, "m_Normals");
    reader.Transfer(colors, "m_Colors");
    const uint32_t n = uint32_t(positions.size());
    struct Source
    {
        int32_t channel;
        const void* data;
        size_t count;
        ChannelFormatPair pair;
    };
    const Source sources[] = {
        {kVertexChannelPosition, positions.data(), positions.size(),
         MakeChannelFormatPair(kChannelFormatFloat32, 3)},
        {kVertexChannelNormal, normals.data(), normals.size(),
         MakeChannelFormatPair(kChannelFormatFloat32, 3)},
        {kVertexChannelColor, colors.data(), colors.size(), MakeChannelFormatPair(kChannelFormatUNorm8, 4)},
        {kVertexChannelTexCoord0, uv.data(), uv.size(), MakeChannelFormatPair(kChannelFormatFloat32, 2)},
        {kVertexChannelTexCoord0 + 1, uv1.data(), uv1.size(),
         MakeChannelFormatPair(kChannelFormatFloat32, 2)},
        {kVertexChannelTangent, tangents.data(), tangents.size(),
         MakeChannelFormatPair(kChannelFormatFloat32, 4)},
    };
    uint32_t mask = 0;
    for (const Source& source : sources)
        if (source.count > 0)
            mask |= 1u << source.channel;
    // Without a resize the mesh keeps the formats it had, which is why the loop below compares
    // them before copying.
    if (GetVertexCount() != n || GetChannelMask() != mask)
        ResizeVertices(n, mask, kDefaultChannelFormats, 0);
    VertexData& vertices = m_Shared->vertexData;
    for (const Source& source : sources)
    {
        const ChannelInfo& info = vertices.GetChannel(source.channel);
        if (source.count == 0 || MakeChannelFormatPair(info.format, info.dimension) != source.pair)
            continue;
        // A longer array is cut to n and a shorter one fills only the leading vertices: 3 normals
        // for 4 positions set those of vertices 0 to 2.
        const uint32_t count = uint32_t(std::min<size_t>(source.count, n));
        VertexData wrapped;
        // Wrapping the array as vertex data of one channel lets CopyChannelsTo place the values.
        // The cast only fits the parameter type; the array is the source of the copy.
        wrapped.WrapSingleChannel(const_cast<void*>(source.data), count, source.channel, source.pair);
        wrapped.CopyChannelsTo(count, 1u << source.channel, vertices);
    }
}

// Both branches name the same four fields in the same order, so the current layout does not depend
// on the compression; the form not in use is written empty. m_MeshCompression has to be
// transferred before this call, as a read picks its branch by it.
template <typename TransferFunction> void Mesh::TransferMeshData(TransferFunction& transfer)
{
    constexpr bool kReads = kIsReadPass<TransferFunction>;
    const bool plain = m_MeshCompression == 0 || (transfer.GetOptions() & kInMemoryCopy) != 0;
    CompressedMesh compressed;
    if (plain)
    {
        transfer.Transfer(m_Shared->indexBuffer, "m_IndexBuffer");
        transfer.Align();
        if constexpr (kReads)
            if (ReaderSwaps(transfer))
                SwapIndexBytes(m_Shared->indexBuffer);
        transfer.Transfer(m_Shared->skin, "m_Skin");
        // Old versions get their vertices from the separate arrays, and the two fields below are
        // not asked for.
        if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
            if (transfer.IsStoredVersionAtMost(5))
                return ReadOldVertexLayout(transfer);
        transfer.Transfer(m_Shared->vertexData, "m_VertexData");
        transfer.Align();
        if constexpr (kReads)
            if (ReaderSwaps(transfer))
                m_Shared->vertexData.ByteSwap();
        transfer.Transfer(compressed, "m_CompressedMesh");
        return;
    }
    // Empty arrays keep the places of the plain fields. Whatever a read puts in them is dropped,
    // as Decompress supplies the mesh's data.
    dynamic_array<uint8_t> noIndices(kMemTempAlloc);
    dynamic_array<BoneInfluence> noSkin(kMemTempAlloc);
    VertexData noVertices;
    transfer.Transfer(noIndices, "m_IndexBuffer");
    transfer.Align();
    transfer.Transfer(noSkin, "m_Skin");
    transfer.Transfer(noVertices, "m_VertexData");
    transfer.Align();
    // Packing happens in the writing pass alone; the type-tree and remapping passes go over the
    // same field without that work.
    if constexpr (std::is_same_v<TransferFunction, BinaryStreamWriter>)
        compressed.Compress(*this, GetMeshCompressionSettings(m_MeshCompression));
    transfer.Transfer(compressed, "m_CompressedMesh");
    if constexpr (kReads)
        compressed.Decompress(*this);
}

template <typename TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    constexpr bool kReads = kIsReadPass<TransferFunction>;
    transfer.SetVersion(8);
    NamedObject::Transfer(transfer);
    // The boxes are transferred further down, so pending ones have to be worked out first. A read
    // replaces them and needs no such step.
    if constexpr (!kReads)
        ResolvePendingBounds();
    // The fields below are transferred in place through m_Shared, and a read into data still
    // shared would change its other users.
    UnshareMeshData();
    transfer.Transfer(m_Shared->subMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_Shapes, "m_Shapes", 1);
    transfer.Transfer(m_Shared->bindPose, "m_BindPose", 1);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", 1);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", 1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", 1);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 1);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", 1);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", 1 | kAlignBytesFlag);
    transfer.Align();
    TransferMeshData(transfer);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);

    // Cooked collision bytes read are handed to the physics module and never
    // kept; the ones written are those a builder set.
    dynamic_array<uint8_t> read[2] = {dynamic_array<uint8_t>(kMemTempAlloc),
                                      dynamic_array<uint8_t>(kMemTempAlloc)};
    dynamic_array<uint8_t>* baked = kReads ? read : m_BakedCollisionMeshes;
    transfer.Transfer(baked[0], "m_BakedConvexCollisionMesh", 1);
    transfer.Align();
    transfer.Transfer(baked[1], "m_BakedTriangleCollisionMesh", 1);
    transfer.Align();
    if constexpr (kReads)
    {
        IPhysics* physics = GetIPhysics();
        // Old meshes are released before the slots are refilled, or their handles would be lost. A
        // slot left null here is filled on demand by the GetSharedKit functions.
        ReleaseSharedKitMeshes();
        for (int32_t kind = 0; kind < 2 && physics != nullptr; ++kind)
            if (!baked[kind].empty())
                m_CollisionMeshes[kind] = physics->CreateCollisionMeshFromData(
                    kind == 0 ? 1 : 0, baked[kind].data(), uint32_t(baked[kind].size()));
        // The boxes read are the mesh's own; nothing asked before the read is still pending.
        m_BoundsPending = false;
        for (SubMesh& subMesh : m_Shared->subMeshes)
            subMesh.boundsPending = false;
        // Runs on data already swapped, converted or decompressed, since the checks need the final
        // values.
        if (const char* damage = FindLoadedDamage())
            MakeEmptyAfterDamage(damage);
        // Set whether or not the mesh was emptied, as its buffers have been replaced either way.
        m_Flags |= kFlagVerticesChanged | kFlagIndicesChanged;
    }
}

// The templates are defined in this source file, so a pass used elsewhere needs its instantiation
// here; one left out fails at link time.
#define ORVEL_MESH_TRANSFER(Pass)                                                                            \
    template void Mesh::Transfer(Pass&);                                                                     \
    template void SubMesh::Transfer(Pass&);
ORVEL_MESH_TRANSFER(BinaryStreamWriter)
ORVEL_MESH_TRANSFER(BinaryStreamReader)
ORVEL_MESH_TRANSFER(SwappedBinaryStreamReader)
ORVEL_MESH_TRANSFER(TolerantBinaryReader)
ORVEL_MESH_TRANSFER(TypeTreeBuilder)
ORVEL_MESH_TRANSFER(PPtrRemapper)
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Mesh)
