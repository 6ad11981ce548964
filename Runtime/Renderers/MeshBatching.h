#pragma once

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class Mesh;
class RenderNodeQueue;
struct BatchInstance;
struct RendererDrawState;

// Drawing a run of mesh draws of one material pass with as few device calls
// as it can: renderers of one combined mesh as one draw with a range each
// (a static batch), small meshes moved to world space into one dynamic
// buffer (a dynamic batch, when allowed), the rest one by one. Mirrored
// items, meshes with additional streams and line strips are never
// dynamically batched, nor meshes past the device's vertex-channel limit; a
// dynamic group is cut before the item that would pass 65535 vertices or
// 32000 indices, a static one before 49152 indices.
// Items without a mesh or buffers are skipped. Main thread, or the thread
// that executes the render loop's draws.

// The limits that keep a batch within 16-bit indices and bound the CPU work.
constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
constexpr uint32_t kDynamicBatchMaxVertexChannelProducts = 900;
constexpr uint32_t kDynamicBatchMaxFirstIndices = 31999;
constexpr uint32_t kDynamicBatchMaxIndices = 32000;
constexpr uint32_t kDynamicBatchMaxVertices = 0xFFFF;

// The vertices x channels limit of one batched mesh on a device: the lower
// of kDynamicBatchMaxVertexChannelProducts and the device's own (a device
// whose draws cost less than moving larger meshes batches only small ones).
uint32_t DynamicBatchVertexChannelLimit(const GfxDevice& device);
// The most vertices a batched mesh with these channels may have under that
// limit (at most kDynamicBatchMaxMeshVertices): a run takes it once, so a
// mesh past it is drawn alone at the cost of one comparison.
uint32_t DynamicBatchMaxVertices(uint32_t channels, uint32_t vertexChannelLimit);
// A sub-mesh of vertexCount vertices with these channels may join a dynamic
// batch under that limit.
bool CanDynamicBatch(const Mesh& mesh, uint32_t channels, uint32_t vertexCount, uint32_t vertexChannelLimit);
// The pass channels with every colour and texture-coordinate channel
// between the lowest and the highest the pass reads, so a batch's layout has no holes.
uint32_t DynamicBatchChannels(uint32_t channels);

// What batching reads of a renderer, from its draw state into the item
// (fromRecord set): the mesh of mesh renderers and one-frame renderers, the
// second streams and static batch of mesh renderers, the property sheet.
void SetBatchInstanceMesh(const RendererDrawState& draw, BatchInstance& item);

// Renderer items (mesh renderers): each single draw sets the item's matrix.
// otherProperties chooses SetShaderPropertiesOther for the run's properties.
void DrawMeshRenderersBatched(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                              bool allowDynamic, bool otherProperties);
// Node items of a queue (the batch-draw callback of mesh nodes): single
// draws go through the nodes' own draw callback.
void DrawMeshNodesBatched(const RenderNodeQueue& queue, const BatchInstance* items, uint32_t count,
                          const ChannelAssigns& channels, bool allowDynamic);
