#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
class RenderNodeQueue;
class Mesh;
class Renderable;
class ShaderPropertySheet;
class SharedMaterialData;

// One draw of a run the render loop hands over at once (all of one material
// pass): where, what (a renderer, or a node of the queue) and which sub-mesh.
struct BatchInstance
{
    Matrix4x4f matrix;
    BaseRenderer* renderer = nullptr;
    uint32_t nodeIndex = 0;
    int32_t subMesh = 0;
    uint32_t transformType = 0; // bit 1 non-uniform scale, bit 2 mirrored
    // With fromRecord, what batching reads of the renderer, taken from its
    // culling record (SetBatchInstanceMesh) so a run reads no renderer.
    bool fromRecord = false;
    uint32_t staticBatchMeshID = 0;
    const Mesh* mesh = nullptr;
    const Mesh* additionalMesh = nullptr;
    const ShaderPropertySheet* properties = nullptr;
};

using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, uint32_t nodeIndex,
                                        const ChannelAssigns& channels, int32_t subMesh);
// allowDynamic: small meshes may be moved to world space and drawn as one.
using RenderNodeBatchDrawCallback = void (*)(const RenderNodeQueue& queue, const BatchInstance* items,
                                             uint32_t count, const ChannelAssigns& channels,
                                             bool allowDynamic);
using RenderNodeReleaseCallback = void (*)(RenderNodeQueue& queue, uint32_t nodeIndex);

enum RenderNodeFlags : uint8_t
{
    kRenderNodeCanBatch = 1,
    kRenderNodeTwoSidedShadows = 2,
    kRenderNodeReceiveShadows = 4,
};

// One visible renderer's record for one use (a camera render, a shadow
// pass): a copy of the renderer's state with its materials resolved. The
// variable parts (material entries, subset indices, a family's own block)
// live in the queue's data buffer at the offsets given.
struct RenderNode
{
    uint32_t listIndex = 0; // which visible list the renderer came from
    uint32_t nodeIndex = 0; // its index in that list
    Matrix4x4f worldMatrix;
    uint32_t transformType = 0;
    int32_t materialCount = 0;
    uint32_t customPropertyHash = 0;
    uint32_t meshBatchKey = 0;
    uint32_t staticBatchMeshID = 0;
    Vector4f lightmapST{1, 1, 0, 0};
    Vector4f dynamicLightmapST{1, 1, 0, 0};
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t dynamicLightmapIndex = 0xFFFF;
    uint32_t reflectionProbeUsage = 0;
    uint64_t probeTexture = ~uint64_t(0); // all bits: no probe
    int32_t probeIndex = -1;
    AABB worldBounds;
    uint32_t materialDataOffset = 0;
    uint32_t subsetDataOffset = 0;
    int32_t rendererDataOffset = -1; // a renderer family's own block; -1 none
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeBatchDrawCallback batchDraw = nullptr;
    RenderNodeReleaseCallback release = nullptr;
    uint8_t flags = 0;
    uint32_t rendererType = 0;
    uint32_t reserved = 0;
    BaseRenderer* renderer = nullptr;
    Renderable* custom = nullptr; // the node of a custom renderable (reserved 1)
    // A counted reference the queue drops in Cleanup.
    const ShaderPropertySheet* customProperties = nullptr;
};

// A material slot of a node: a counted reference to the material's shared
// data and the material's value for the queue's tag key (-1 none).
struct RenderNodeMaterial
{
    SharedMaterialData* shared = nullptr;
    int32_t tagValue = -1;
};

// The nodes of one use and one data buffer their variable parts live in.
// Offsets into the data stay valid as it grows; addresses do not. Nodes
// hold counted references (material data, property sheets) until Cleanup.
// Filled on the main thread; render jobs may read it.
class RenderNodeQueue
{
public:
    RenderNodeQueue() = default;
    ~RenderNodeQueue() { Cleanup(); }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // The renderer's node: its state refreshed first when dirty, its
    // materials resolved (a slot that does not resolve takes the default
    // material and -1), its property sheet referenced. Answers the node's index.
    uint32_t AddRenderNode(BaseRenderer& renderer, uint32_t listIndex, uint32_t nodeIndex, int32_t tagKey);
    // A prepared node as it stands; its references pass to the queue.
    uint32_t AddRenderNode(const RenderNode& node);
    // The new last node, default-initialised; capacity doubles (from 1).
    RenderNode& PushBackNode();
    // Reserves bytes (zeroed, 16-byte aligned) at the end of the data; answers
    // their offset. 0 bytes answers the current size and changes nothing.
    int32_t AllocateData(size_t bytes);
    // Room for that many more nodes of one material each, each with a
    // renderer family's block of rendererBytes, so a queue filled from a
    // known count does not copy itself as it grows.
    void ReserveSingleMaterialNodes(size_t count, size_t rendererBytes);
    uint8_t* GetData(int32_t offset) { return m_Data.data() + offset; }
    const uint8_t* GetData(int32_t offset) const { return m_Data.data() + offset; }
    size_t GetDataSize() const { return m_Data.size(); }

    size_t GetNodeCount() const { return m_Nodes.size(); }
    size_t GetNodeCapacity() const { return m_Nodes.capacity(); }
    const RenderNode& GetNode(uint32_t index) const { return m_Nodes[index]; }
    RenderNode& GetNode(uint32_t index) { return m_Nodes[index]; }
    const RenderNodeMaterial* GetMaterials(uint32_t nodeIndex) const;
    const uint32_t* GetSubsetIndices(uint32_t nodeIndex) const;

    // Per node in order: its clean-up callback, then the release of its
    // property sheet and material data; then the queue is empty.
    void Cleanup();

private:
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<uint8_t> m_Data;
};
