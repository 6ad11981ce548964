#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Pools/HandleAllocator.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/SceneManager/UserList.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cstdint>

struct ColorRGBA32;
struct ColorRGBAf;
class GfxDevice;
class TolerantBinaryReader;
struct Vector3f;
struct Vector4f;

enum MeshTopology : int32_t
{
    kTopologyTriangles = 0,
    kTopologyTriangleStrip = 1,
    kTopologyQuads = 2,
    kTopologyLines = 3,
    kTopologyLineStrip = 4,
    kTopologyPoints = 5,
};

// One index range of a mesh: the draw range the device takes (topology,
// first index byte, index count, base vertex, vertex range, instances), the
// place of its triangle-list form (strips and quads) in the device index
// buffer and the bounds of the vertices it indexes. Read it through
// Mesh::GetSubMesh, which computes bounds a change left pending.
struct SubMesh
{
    DrawBuffersRange range;
    uint32_t triangleFirstIndexByte = 0;
    uint32_t triangleIndexCount = 0;
    AABB localAABB;
    // Not stored: localAABB is to be computed from the indices before it is read.
    bool boundsPending = false;

    static const char* GetTypeString() { return "SubMesh"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Per vertex four weights, then four bone indices.
struct BoneInfluence
{
    float weight[4] = {};
    int32_t boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], kBones[i]);
    }
};
static_assert(sizeof(BoneInfluence) == 32);

// The two strongest influences of a vertex, their weights scaled to sum to 1.
struct BoneInfluence2
{
    float weight[2] = {};
    int32_t boneIndex[2] = {};
};
static_assert(sizeof(BoneInfluence2) == 16);

// What the render thread reads of a mesh, copied on write: the vertices,
// 16-bit indices of every sub-mesh back to back, the sub-meshes, bind poses
// and skin. Reference-counted, freed with the "VertexData" label.
class SharedMeshData : public ThreadSharedObject
{
public:
    static SharedMeshData* Create();
    SharedMeshData* Clone() const;
    void Release();

    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer = dynamic_array<uint8_t>(kMemVertexData);
    dynamic_array<SubMesh> subMeshes{kMemGeometry};
    dynamic_array<Matrix4x4f> bindPose{kMemGeometry};
    dynamic_array<BoneInfluence> skin{kMemVertexData};
    // Derived from the skin on first use by GPU skinning; emptied with every change.
    dynamic_array<BoneInfluence2> skin2{kMemVertexData};
    dynamic_array<int32_t> skin1{kMemVertexData};

protected:
    ~SharedMeshData() override = default;

private:
    SharedMeshData() = default;
};

// A one-frame renderer drawing a mesh: the mesh tells it when it goes away
// (it must forget the mesh) and when its bounds change.
class MeshIntermediateRendererLink
{
public:
    virtual void OnMeshDeleted() = 0;
    virtual void OnMeshBoundsChanged() = 0;

protected:
    ~MeshIntermediateRendererLink() = default;
};

// The triangle-mesh asset: vertex channels, 16-bit indices in sub-meshes
// (always at least one), bounds and skin, with the device buffers it
// uploads them to. Setters check their input, log what is wrong with the
// mesh named and leave the mesh unchanged; every change first makes the
// shared data private, so a holder of the old data (a draw on the render
// thread) keeps a consistent copy. An engine object of class 43; it can
// also live on the stack unregistered. Used from the main thread.
class Mesh : public NamedObject
{
public:
    static constexpr int32_t kClassID = 43;
    static constexpr uint32_t kMaxVertices = 65535;
    enum IndexFlags : uint32_t
    {
        kIndices16Bit = 1,
        kMarkPhysicsOutOfDate = 4,
    };

    explicit Mesh(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal);
    ~Mesh() override;

    int32_t GetClassID() const override { return kClassID; }
    bool SkipReferenceScan() const override { return true; }
    bool IsReadable() const { return m_IsReadable; }
    void SetReadable(bool readable) { m_IsReadable = readable; }

    bool SetVertices(const Vector3f* positions, uint32_t count);
    bool SetNormals(const Vector3f* normals, uint32_t count);
    bool SetTangents(const Vector4f* tangents, uint32_t count);
    bool SetColors32(const ColorRGBA32* colors, uint32_t count);
    bool SetColors(const ColorRGBAf* colors, uint32_t count);
    // Float32 x dimension texture coordinates of set 0-3; null or 0 removes them.
    bool SetUVs(int32_t set, const float* values, int32_t dimension, uint32_t count);

    // Copy a channel into an array of vertex-count elements, converted;
    // false (nothing written) when the channel is absent.
    bool GetVertices(Vector3f* out) const;
    bool GetNormals(Vector3f* out) const;
    bool GetTangents(Vector4f* out) const;
    bool GetUVs(int32_t set, int32_t dimension, float* out) const;
    bool GetColors(ColorRGBAf* out) const;
    bool GetColors32(ColorRGBA32* out) const;

    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t flags);
    bool SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, int32_t topology = 0)
    {
        return SetIndices(indices, count, subMesh, topology, kMarkPhysicsOutOfDate);
    }
    bool GetIndices(uint32_t subMesh, dynamic_array<int32_t>& out) const;
    bool GetTriangles(uint32_t subMesh, dynamic_array<int32_t>& out) const;
    void SetSubMeshCount(uint32_t count, bool recomputeBounds = true);
    size_t GetSubMeshCount() const { return m_Shared->subMeshes.size(); }
    // Its bounds computed first when a change left them pending.
    const SubMesh& GetSubMesh(size_t index) const;
    // The range a draw of the sub-mesh takes: strips (with replaceStrips) and
    // quads (without) become their triangle-list form. Leaves pending bounds pending.
    DrawBuffersRange GetDrawRange(size_t index, bool replaceStrips) const;
    uint32_t GetPrimitiveCount() const;

    // Asks for the bounds of the mesh and of every sub-mesh anew and tells the
    // users. Meshes rebuilt every frame are often never culled or read in
    // between, so the boxes are computed when GetBounds or GetSubMesh first
    // reads them, or before the positions next change; they are those of the
    // positions at this call.
    void RecalculateBounds();
    const AABB& GetBounds() const;
    void Clear(bool keepVertexLayout);
    // Clear(false) and then the setters of every channel of the mask, for a
    // writer that rewrites every vertex (the mesh combiner): count vertices
    // with the channels in stream 0 in channel order, in the formats given,
    // one empty sub-mesh, no indices, skin or blend shapes. A mesh already of
    // that layout keeps its buffer and its bytes; answers the data for the
    // caller to fill every channel of every vertex before it sets the indices
    // and asks for bounds.
    uint8_t* ClearForRewrite(uint32_t count, uint32_t channels,
                             const ChannelFormatPair formats[kVertexChannelCount]);
    void MarkDynamic() { m_Flags |= kFlagDynamic; }
    bool IsDynamic() const { return (m_Flags & kFlagDynamic) != 0; }

    // This mesh becomes the source's vertices with positions, normals and
    // tangents transformed by the matrix (indices, sub-meshes and skin copied
    // when the two do not share their data); the bounds are the source's
    // unchanged, for the caller to set.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& transform);
    // Signed-byte and half-precision channels the device cannot read become Float32.
    void ConvertUnsupportedFormats();
    // Whether every bone index of the skin is below the count; a negative index answers false.
    bool CheckBoneIndices(int32_t boneCount);
    // The skin for GPU skinning with 4 (BoneInfluence), 2 (BoneInfluence2)
    // or 1 (int32_t) bones per vertex; null without a skin or for another count.
    const void* GetSkinInfluences(int32_t bonesPerVertex);
    // A device vertex buffer holding those influences, made on first request;
    // null when there are none or nothing to draw.
    GfxBuffer* GetSkinBuffer(int32_t bonesPerVertex);

    // The mesh a mesh filter (the owner) hands out as its own: current when
    // it already belongs to the owner, else a copy of it named "... Instance",
    // else a fresh mesh named after the owner. Outside play mode it warns
    // that this leaks meshes.
    static Mesh* InstantiateForFilter(Mesh* current, Object& owner);
    uint32_t GetSourceInstanceID() const { return m_SourceInstanceID; }

    // Unique among live awakened meshes (0: none yet); renderers copy it.
    uint32_t GetMeshIndex() const { return HandleAllocator::GetIndex(m_MeshHandle); }
    // The objects told "OnDidModifyMesh", "OnDidModifyMeshBounds" and
    // "OnDidModifyMeshDelete" (with this mesh as the argument).
    UserList& GetObjectUsers() { return m_ObjectUsers; }

    // The kit triangle and convex meshes the mesh's colliders share, cooked
    // unscaled through IPhysics on first use; owned by the mesh (released
    // with it and when its vertices or indices change). Null without physics
    // or when cooking fails.
    void* GetSharedKitTriangleMesh();
    void* GetSharedKitConvexMesh();
    // Set: mesh colliders cook a scaled copy of their own instead of sharing.
    bool GetCookPerCollider() const { return m_CookPerCollider != 0; }
    void SetCookPerCollider(bool perCollider) { m_CookPerCollider = perCollider ? 1 : 0; }
    void ReleaseSharedKitMeshes();
    // Cooked collision bytes written with the mesh (a builder's; loading
    // hands stored ones to the physics module and keeps none).
    void SetBakedCollisionMesh(bool convex, const dynamic_array<uint8_t>& bytes)
    {
        m_BakedCollisionMeshes[convex ? 0 : 1] = bytes;
    }

    // The channel at vertex 0 (Begin) or one past the last vertex (End); a
    // null iterator when its format differs or its dimension is smaller.
    StrideIterator GetChannelBegin(int32_t channel, uint8_t format, uint8_t minimumDimension) const;
    StrideIterator GetChannelEnd(int32_t channel, uint8_t format, uint8_t minimumDimension) const;
    // The first index of a sub-mesh; null when the index buffer is empty or
    // the sub-mesh (or its first byte) lies outside it.
    const uint16_t* GetSubMeshIndices(size_t subMesh) const;

    uint32_t GetVertexCount() const { return m_Shared->vertexData.GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_Shared->vertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_Shared->vertexData; }
    const dynamic_array<uint8_t>& GetIndexBuffer() const { return m_Shared->indexBuffer; }
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_Shared->skin; }
    // Per vertex influences (count = vertex count, or 0 to remove the skin).
    // A skinned mesh (or one with blend shapes) keeps position, normal and
    // tangent in stream 0 and the rest in stream 1, so skinning rewrites one
    // stream only.
    bool SetSkin(const BoneInfluence* influences, uint32_t count);
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_Shared->bindPose; }
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count, uint32_t rootHash);
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    // The view batching reads; valid while this mesh's shared data is unchanged.
    MeshVertexData GetVertexDataView() const { return m_Shared->vertexData.MakeView(); }

    // One more reference for a reader on another thread; it releases it.
    SharedMeshData* AcquireSharedMeshData() const;
    SharedMeshRenderingData* AcquireSharedMeshRenderingData() const;

    // Uploads pending vertex and index changes to the current device.
    void CreateMesh();
    // The vertex input of a draw of the requested channels, uploading pending
    // changes first; additional, when given, adds its streams after this
    // mesh's. False when there is nothing to draw.
    bool GetMeshBuffers(MeshBuffers& out, uint32_t requestedChannels, const Mesh* additional = nullptr) const;
    // Non-readable meshes give up their CPU copy after the upload, keeping
    // the layout and vertex count.
    void AfterLoad(int32_t mode = 0) override;
    // Tells its users and intermediate renderers it goes away, drops its
    // device buffers (the data goes with the object) and gives back its mesh index.
    void PrepareForDestroy() override;

    int32_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int32_t level) { m_MeshCompression = uint8_t(level); }
    const BlendShapeData& GetBlendShapes() const { return m_Shapes; }
    // Replaces the blend shapes; false (logged, nothing changed) when a range
    // or vertex index does not fit this mesh. With channels the vertices move
    // to the skinned stream layout.
    bool SetBlendShapes(const BlendShapeData& shapes);
    // The index of the blend-shape channel of that name, -1 when the mesh has none.
    int32_t GetBlendShapeChannelIndex(const char* name) const;

    // The stored form. Reads check what they read against the vertex layout
    // rule, the index ranges and the skin and blend-shape counts: a damaged
    // mesh logs one error naming it and loads empty.
    static const char* GetTypeString() { return "Mesh"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    // Logs the message as an error with this mesh as context.
    void LogError(const char* message) const;

    void AddIntermediateRenderer(MeshIntermediateRendererLink* renderer);
    void RemoveIntermediateRenderer(MeshIntermediateRendererLink* renderer);

private:
    // The decoder writes channels, indices and skin in place.
    friend struct CompressedMesh;

    enum Flags : uint8_t
    {
        kFlagVerticesChanged = 1,
        kFlagIndicesChanged = 2,
        kFlagDynamic = 4,
    };
    static constexpr int32_t kBoneIndexUnknown = -1;
    static constexpr int32_t kBoneIndexInvalid = -2;

    void UnshareMeshData();
    // Lays the vertices out again in the streams ChooseStreamMasks gives.
    void ChooseStreamMasks(uint32_t masks[kMaxVertexStreams]) const;
    void ResizeVertices(uint32_t count, uint32_t channels, const ChannelFormatPair* formats,
                        uint32_t formatChangeMask);
    // (Re)makes the channel in the format and fills it from the array.
    void SetChannel(int32_t channel, ChannelFormatPair pair, const void* values, uint32_t count);
    // Sets the channel from values, or drops it for none; false, nothing
    // changed, when the count is not the vertex count ("name" in the message).
    bool SetOptionalChannel(int32_t channel, ChannelFormatPair pair, const void* values, uint32_t count,
                            const char* name);
    bool CopyChannelOut(int32_t channel, ChannelFormatPair pair, void* out) const;
    bool CheckSameLength(uint32_t count, const char* what) const;
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    // The box over the positions the sub-mesh's indices reference.
    AABB ComputeSubMeshBounds(const SubMesh& subMesh) const;
    // Computes every box a change left pending; readers of the shared data
    // on other threads and the writer then see final values. Whatever moves
    // positions (or blend shapes) without asking for bounds itself calls it
    // first, so a box always describes the positions of the moment it was
    // asked for.
    void ResolvePendingBounds() const;
    bool HasPendingBounds() const;
    // Whether the position channel already holds exactly these positions.
    bool HoldsPositions(const Vector3f* positions, uint32_t count) const;
    void NotifyBoundsChanged();
    // Widens the box by every blend-shape vertex's displaced position.
    void ExtendByBlendShapes(AABB& box) const;
    void SendMeshMessage(const MessageDescriptor& message);
    // The skin caches, GPU skin buffers and highest-bone cache, derived from the skin.
    void DropDerivedSkin();
    void ReleaseSkinBuffers();
    // Tells the users and intermediate renderers that the mesh goes away and forgets them.
    void ForgetUsers();
    void UploadVertices(GfxDevice& device);
    void UploadIndices(GfxDevice& device);
    template <typename TransferFunction> void TransferMeshData(TransferFunction& transfer);
    // Stored versions 5 and older keep each channel in an array of its own.
    void ReadOldVertexLayout(TolerantBinaryReader& reader);
    // Null when the data read can be used, else what is wrong with it.
    const char* FindLoadedDamage() const;
    void MakeEmptyAfterDamage(const char* damage);

    SharedMeshData* m_Shared;
    SharedMeshRenderingData* m_Rendering;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_Flags = kFlagVerticesChanged | kFlagIndicesChanged;
    mutable AABB m_LocalAABB;
    mutable bool m_BoundsPending = false; // m_LocalAABB is to be computed before it is read
    uint8_t m_MeshCompression = 0;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes = dynamic_array<uint32_t>(kMemGeometry);
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MeshUsageFlags = 0;
    void* m_CollisionMeshes[2] = {}; // convex and triangle meshes from the physics module
    uint8_t m_CookPerCollider = 0;
    dynamic_array<uint8_t> m_BakedCollisionMeshes[2] = {dynamic_array<uint8_t>(kMemGeometry),
                                                        dynamic_array<uint8_t>(kMemGeometry)};
    dynamic_array<MeshIntermediateRendererLink*> m_IntermediateRenderers{kMemGeometry};
    int32_t m_HighestBoneIndex = kBoneIndexUnknown;
    SharedGfxBuffer* m_SkinBuffers[3] = {}; // 4, 2 and 1 bones per vertex
    uint32_t m_MeshHandle = 0;              // from the mesh index allocator
    uint32_t m_SourceInstanceID = 0;        // the mesh filter owning this private copy
    UserList m_ObjectUsers{this};
};

ORVEL_PPTR_TYPE_NAME(Mesh, "Mesh")

// The process-wide mesh index allocator; null before start-up ran its
// initializers (meshes awakened then take no index).
HandleAllocator* GetMeshIndexAllocator();

// Registers class 43 under NamedObject.
void RegisterClass_Mesh();
