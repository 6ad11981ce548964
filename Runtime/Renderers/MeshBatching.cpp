/*
 * Walks a run of mesh draws front to back and merges neighbours into shared device calls. Both
 * entry points pack their arguments into a Run for DrawRun, which applies the first item's
 * property sheet and then, at each position, tries a static group, then a dynamic one, then a
 * single draw. The Extend functions decide where a group ends without drawing; the Draw functions
 * rely on those checks and do not repeat them. Groups hold adjacent items, so the caller's order
 * decides how much is merged.
 */
#include "Runtime/Renderers/MeshBatching.h"

#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Renderers/MeshRenderer.h"

#include <algorithm>
#include <bit>

namespace
{
// Bits 2 to 6 of a channel mask, the stretch in which DynamicBatchChannels fills holes.
constexpr uint32_t kColorAndTexCoordChannels = 0x7C;
constexpr uint32_t kMirroredTransform = 4;

// What batching reads of one item.
struct ItemMesh
{
    const Mesh* mesh = nullptr;
    const Mesh* additional = nullptr;
    // 0 for a mesh outside a static batch; any other value sends the item down DrawRun's static
    // path.
    uint32_t staticBatchID = 0;
    const ShaderPropertySheet* properties = nullptr;
};

// The arguments of one DrawRun call, passed down to the helpers. It owns nothing: the queue, items
// and channels must outlive the call.
struct Run
{
    const RenderNodeQueue* queue; // null: the items name renderers
    const BatchInstance* items;
    const ChannelAssigns& channels;
    bool otherProperties;
    uint32_t vertexChannelLimit = 0; // DynamicBatchVertexChannelLimit of the drawing device
};

// Reads an item from whichever source it has: the queue's node, the fields copied into the item,
// or the live renderer. An item of another renderer type, or without a renderer, gives a null
// mesh, which HasDrawableMesh then turns away.
ItemMesh GetItemMesh(const Run& run, const BatchInstance& item)
{
    ItemMesh out;
    if (run.queue != nullptr)
    {
        const RenderNode& node = run.queue->GetNode(item.nodeIndex);
        if (node.rendererType != kRendererMesh)
            return out;
        const MeshRenderNodeData data = GetMeshRenderNodeData(*run.queue, item.nodeIndex);
        out.mesh = data.mesh;
        out.additional = data.additionalMesh;
        out.staticBatchID = node.staticBatchMeshID;
        out.properties = node.customProperties;
        return out;
    }
    // Tested before the renderer pointer, so an item filled by SetBatchInstanceMesh is answered
    // from its own fields and its renderer is not touched.
    if (item.fromRecord)
        return ItemMesh{item.mesh, item.additionalMesh, item.staticBatchMeshID, item.properties};
    if (item.renderer == nullptr)
        return out;
    // One-frame renderers fill in the mesh and sheet; the second streams stay null and the static
    // batch 0, so they can only be batched dynamically.
    if (item.renderer->GetRendererType() == kRendererIntermediate)
    {
        const auto* renderer = static_cast<const IntermediateRenderer*>(item.renderer);
        out.mesh = renderer->GetMesh();
        out.properties = renderer->GetCustomProperties();
        return out;
    }
    if (item.renderer->GetRendererType() != kRendererMesh)
        return out;
    const auto* renderer = static_cast<const MeshRenderer*>(item.renderer);
    out.mesh = renderer->GetCachedMesh();
    out.additional = renderer->GetAdditionalVertexStreamsMesh();
    out.staticBatchID = renderer->GetStaticBatchMeshID();
    out.properties = renderer->GetCustomProperties();
    return out;
}

// A request out of range, negative ones included, gets the last sub-mesh: with 3 sub-meshes both 5
// and -1 give 2. The mesh must have at least one, since count - 1 would wrap around at 0; callers
// check HasDrawableMesh first.
size_t ClampSubMesh(const Mesh& mesh, int32_t subMesh)
{
    const size_t count = mesh.GetSubMeshCount();
    return subMesh < 0 || size_t(subMesh) >= count ? count - 1 : size_t(subMesh);
}

const SubMesh& ItemSubMesh(const ItemMesh& mesh, const BatchInstance& item)
{
    return mesh.mesh->GetSubMesh(ClampSubMesh(*mesh.mesh, item.subMesh));
}

bool HasDrawableMesh(const ItemMesh& mesh)
{
    return mesh.mesh != nullptr && mesh.mesh->GetSubMeshCount() > 0;
}

// Node items always bind the additional streams; renderer items only when drawn one by one.
bool BuildItemBuffers(const Run& run, const ItemMesh& mesh, bool withAdditional, MeshBuffers& out)
{
    const Mesh* additional = run.queue != nullptr || withAdditional ? mesh.additional : nullptr;
    return mesh.mesh->GetMeshBuffers(out, run.channels.GetTargetMask(), additional);
}

// A null sheet leaves the device's properties as they are; nothing is cleared.
void ApplyProperties(const ShaderPropertySheet* properties, bool other)
{
    if (properties == nullptr)
        return;
    if (other)
        GetGfxDevice().SetShaderPropertiesOther(*properties);
    else
        GetGfxDevice().SetShaderProperties(*properties);
}

// The indices a range is charged with in a group. A triangle strip costs one extra at the head and
// three extra later, so strips of 10 and 20 count as 11 + 23 = 34; other topologies cost their
// plain count.
uint32_t RangeIndexCount(uint32_t topology, uint32_t indexCount, bool first)
{
    if (topology != kTopologyTriangleStrip)
        return indexCount;
    return indexCount + (first ? 1 : 3);
}

// The channels of both meshes within the batch's set match in presence,
// format and dimension, so their vertices pack the same way.
bool SameBatchLayout(const Mesh& a, const Mesh& b, uint32_t channels)
{
    // Equal presence comes first: with it settled, the loop over the channels of a covers those of
    // b as well.
    if ((a.GetChannelMask() & channels) != (b.GetChannelMask() & channels))
        return false;
    const MeshVertexData viewA = a.GetVertexDataView(), viewB = b.GetVertexDataView();
    // Each round takes the lowest set bit as the channel, and bits & (bits - 1) clears it: 0x0B
    // visits channels 0, 1 and 3.
    for (uint32_t bits = channels & a.GetChannelMask() & 0xFF; bits != 0; bits &= bits - 1)
    {
        const int32_t channel = std::countr_zero(bits);
        const VertexChannelsLayout::Channel& x = viewA.layout.channels[channel];
        const VertexChannelsLayout::Channel& y = viewB.layout.channels[channel];
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

// Draws the items of [begin, end) singly, skipping those without a mesh or buffers. Node items go
// through a node callback that sets up its own matrix and buffers; renderer items are set up and
// drawn here.
void DrawOneByOne(const Run& run, uint32_t begin, uint32_t end)
{
    const ItemMesh groupFirst = GetItemMesh(run, run.items[begin]);
    // Node items take the sheet of the group's first item, renderer items that of the whole run's
    // first, the one DrawRun applied at its start.
    const ShaderPropertySheet* properties =
        run.queue != nullptr ? groupFirst.properties : GetItemMesh(run, run.items[0]).properties;
    for (uint32_t k = begin; k < end; ++k)
    {
        const BatchInstance& item = run.items[k];
        const ItemMesh mesh = GetItemMesh(run, item);
        MeshBuffers buffers;
        if (!HasDrawableMesh(mesh) || !BuildItemBuffers(run, mesh, true, buffers))
            continue;
        if (run.queue != nullptr)
        {
            ApplyProperties(properties, run.otherProperties);
            // The callback comes from the group's first node but is given the index of the item
            // being drawn. A null callback draws nothing.
            const RenderNode& first = run.queue->GetNode(run.items[begin].nodeIndex);
            if (first.draw != nullptr)
                first.draw(*run.queue, item.nodeIndex, run.channels, item.subMesh);
            continue;
        }
        ApplyProperties(properties, false);
        SetupObjectMatrix(item.matrix, item.transformType);
        DrawMeshBuffersSubMesh(buffers, *mesh.mesh, run.channels, item.subMesh);
    }
}

// Draws a group found by ExtendStaticGroup with one DrawBuffers call and a range per item. The
// first item's buffers serve the whole group, which works because the group admits only meshes
// with the same index buffer. The meshes are not checked for null again.
void DrawStaticBatch(const Run& run, uint32_t begin, uint32_t end, const MeshBuffers& buffers)
{
    GfxDevice& device = GetGfxDevice();
    // The vertices were combined in world (or root) space.
    device.SetWorldMatrixAndType(run.items[begin].matrix, 0);
    const bool tessellating = device.IsShaderStageActive(4) || device.IsShaderStageActive(5);
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(end - begin);
    int32_t primitives = 0, vertices = 0;
    for (uint32_t k = begin; k < end; ++k)
    {
        const ItemMesh mesh = GetItemMesh(run, run.items[k]);
        const size_t subMesh = ClampSubMesh(*mesh.mesh, run.items[k].subMesh);
        const DrawBuffersRange range = mesh.mesh->GetDrawRange(subMesh, tessellating);
        ranges.push_back(range);
        primitives += DrawPrimitiveCount(range.topology, range.indexCount);
        vertices += int32_t(range.vertexCount);
    }
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges.data(),
                       int32_t(ranges.size()), buffers.declaration, &run.channels);
    // Node items add no batch statistics here.
    if (run.queue == nullptr)
        device.AddBatchStats(primitives, vertices, int32_t(ranges.size()));
}

// The packed layout TransformBatchVertices writes for the channels.
VertexChannelsLayout PackedBatchLayout(const MeshVertexData& view, uint32_t channels)
{
    // Packs the channels back to back in ascending order: sizes of 12, 12 and 8 bytes land at
    // offsets 0, 12 and 24. A channel the mesh lacks has size 0 and takes no room. The offset is
    // stored in 8 bits.
    VertexChannelsLayout layout;
    uint32_t offset = 0;
    for (uint32_t bits = channels & 0xFF; bits != 0; bits &= bits - 1)
    {
        const int32_t channel = std::countr_zero(bits);
        const uint32_t size = view.GetChannelSize(channel);
        if (size == 0)
            continue;
        const VertexChannelsLayout::Channel& source = view.layout.channels[channel];
        layout.channels[channel] = {0, uint8_t(offset), source.format, source.dimension};
        offset += size;
    }
    return layout;
}

// Draws a group of at least two items found by ExtendDynamicGroup. The totals given to
// BeginDynamicBatching must cover what the loop adds, so they come from the same count that formed
// the group.
void DrawDynamicBatch(const Run& run, uint32_t begin, uint32_t end, uint32_t vertexTotal, uint32_t indexTotal,
                      uint32_t topology, uint32_t batchChannels)
{
    GfxDevice& device = GetGfxDevice();
    const ItemMesh first = GetItemMesh(run, run.items[begin]);
    const MeshVertexData firstView = first.mesh->GetVertexDataView();
    // The first mesh speaks for the group: SameBatchLayout has made sure that the others have the
    // same channels in the same formats. Stride and declaration are both derived from this one
    // mask, so that they agree.
    const uint32_t channelMask = batchChannels & first.mesh->GetChannelMask();
    const uint32_t stride = GetBatchVertexStride(firstView, channelMask);
    MeshVertexFormat* format =
        GetMeshVertexFormatManager().GetFormat(PackedBatchLayout(firstView, channelMask));
    VertexDeclaration* declaration = format->GetVertexDeclaration(device, run.channels.GetTargetMask());
    device.BeginDynamicBatching(run.channels, channelMask, stride, declaration, vertexTotal, indexTotal,
                                int32_t(topology));
    bool added = false;
    for (uint32_t k = begin; k < end; ++k)
    {
        const BatchInstance& item = run.items[k];
        const ItemMesh mesh = GetItemMesh(run, item);
        const DrawBuffersRange& range = ItemSubMesh(mesh, item).range;
        // A range without vertices or indices may sit inside a group; it has nothing to add.
        if (range.vertexCount == 0 || range.indexCount == 0)
            continue;
        // The range's start is a byte offset, so it is added before the cast to 16-bit indices.
        const auto* indices =
            reinterpret_cast<const uint16_t*>(mesh.mesh->GetIndexBuffer().data() + range.firstIndexByte);
        // Mirrored items never get here: only the scale bits reach the vertex transform.
        device.DynamicBatchMesh(item.matrix, mesh.mesh->GetVertexDataView(), range.firstVertex,
                                range.vertexCount, indices, range.indexCount,
                                item.transformType & kTransformScaled);
        added = true;
    }
    if (added)
        device.EndDynamicBatching(0);
}

// Extends a static group from begin; answers its end.
uint32_t ExtendStaticGroup(const Run& run, uint32_t begin, uint32_t count, const ItemMesh& first,
                           const MeshBuffers& buffers)
{
    const BatchInstance& head = run.items[begin];
    const SubMesh& subMesh = ItemSubMesh(first, head);
    const uint32_t topology = subMesh.range.topology;
    const uint32_t channels = run.channels.GetTargetMask();
    // Meshes of a group must offer the same subset of the pass's channels, because one vertex
    // declaration serves them all.
    const uint32_t available = first.mesh->GetChannelMask() & channels;
    const uint32_t limit = GetGfxDevice().GetMaxStaticBatchIndices();
    // The head is charged without being held against the limit, so an item that exceeds it alone
    // still forms a group of one.
    uint32_t indices = RangeIndexCount(topology, subMesh.range.indexCount, true);
    uint32_t end = begin + 1;
    for (; end < count; ++end)
    {
        // An item that does not fit ends the group but is not lost: DrawRun starts again from it,
        // and skips it there if it has no mesh.
        const ItemMesh mesh = GetItemMesh(run, run.items[end]);
        if (mesh.staticBatchID != first.staticBatchID || !HasDrawableMesh(mesh))
            break;
        const SubMesh& next = ItemSubMesh(mesh, run.items[end]);
        MeshBuffers nextBuffers;
        if (next.range.topology != topology || !BuildItemBuffers(run, mesh, false, nextBuffers) ||
            nextBuffers.indexBuffer != buffers.indexBuffer ||
            (mesh.mesh->GetChannelMask() & channels) != available)
            break;
        const uint32_t added = RangeIndexCount(topology, next.range.indexCount, false);
        if (indices + added > limit)
            break;
        indices += added;
    }
    return end;
}

// The result of ExtendDynamicGroup: end is one past the last item, and the totals size the dynamic
// buffers.
struct DynamicGroup
{
    uint32_t end;
    uint32_t vertices;
    uint32_t indices;
};

// Grows a group from a head that StartsDynamicGroup has accepted and stops at the first item that
// does not fit. The head's own checks are not repeated. Line strips need no test here, since a
// follower must have the head's topology.
DynamicGroup ExtendDynamicGroup(const Run& run, uint32_t begin, uint32_t count, const ItemMesh& first,
                                uint32_t batchChannels)
{
    const SubMesh& subMesh = ItemSubMesh(first, run.items[begin]);
    const uint32_t topology = subMesh.range.topology;
    DynamicGroup group{begin + 1, subMesh.range.vertexCount,
                       RangeIndexCount(topology, subMesh.range.indexCount, true)};
    for (; group.end < count; ++group.end)
    {
        const BatchInstance& item = run.items[group.end];
        // A batch is drawn under a single state, while a mirroring matrix reverses the winding of
        // its triangles.
        if ((item.transformType & kMirroredTransform) != 0)
            break;
        const ItemMesh mesh = GetItemMesh(run, item);
        if (mesh.staticBatchID != 0 || !HasDrawableMesh(mesh) || mesh.additional != nullptr)
            break;
        const SubMesh& next = ItemSubMesh(mesh, item);
        if (next.range.topology != topology ||
            !CanDynamicBatch(*mesh.mesh, batchChannels, next.range.vertexCount, run.vertexChannelLimit))
            break;
        const uint32_t addedIndices = RangeIndexCount(topology, next.range.indexCount, false);
        // Landing exactly on a limit is allowed. With 31800 list indices gathered, 198 more make
        // 31998 and join; 201 more make 32001 and start the next group.
        if (group.vertices + next.range.vertexCount > kDynamicBatchMaxVertices ||
            group.indices + addedIndices > kDynamicBatchMaxIndices)
            break;
        // The group's own mesh (without second streams, as here) has passed these checks already.
        MeshBuffers buffers;
        if (mesh.mesh != first.mesh &&
            (!BuildItemBuffers(run, mesh, false, buffers) || buffers.indexBuffer == nullptr ||
             !SameBatchLayout(*first.mesh, *mesh.mesh, batchChannels)))
            break;
        group.vertices += next.range.vertexCount;
        group.indices += addedIndices;
    }
    return group;
}

// Whether an item may head a dynamic group; DrawRun has already taken out items of static batches.
// Line strips are refused because joining two would draw a line between them. The cheap tests
// stand before CanDynamicBatch, which may have to build the mesh's vertex view.
bool StartsDynamicGroup(const Run& run, const BatchInstance& item, const ItemMesh& mesh,
                        const MeshBuffers& buffers, uint32_t batchChannels)
{
    const SubMesh& subMesh = ItemSubMesh(mesh, item);
    const uint32_t topology = subMesh.range.topology;
    return buffers.indexBuffer != nullptr && mesh.additional == nullptr && topology != kTopologyLineStrip &&
           (item.transformType & kMirroredTransform) == 0 &&
           RangeIndexCount(topology, subMesh.range.indexCount, true) <= kDynamicBatchMaxFirstIndices &&
           CanDynamicBatch(*mesh.mesh, batchChannels, subMesh.range.vertexCount, run.vertexChannelLimit);
}

// Each round handles one group and moves i to its end, which is at least i + 1, so the loop always
// advances. Two neighbours of one static batch, two small compatible meshes and one large mesh
// become three draws.
void DrawRun(const Run& run, uint32_t count, bool allowDynamic)
{
    if (count == 0)
        return;
    // One sheet stands for the whole run, so the caller must not mix items with different
    // properties. Reading items[0] is why an empty run returns first.
    ApplyProperties(GetItemMesh(run, run.items[0]).properties, run.otherProperties);
    const uint32_t batchChannels = DynamicBatchChannels(run.channels.GetTargetMask());
    // Where draws are cheap (the recording device) most meshes are past the bound: they are turned away
    // here without the checks of a group's start, so a run with batching on costs what it does with it off.
    const uint32_t maxVertices = DynamicBatchMaxVertices(batchChannels, run.vertexChannelLimit);
    uint32_t i = 0;
    while (i < count)
    {
        const BatchInstance& item = run.items[i];
        const ItemMesh mesh = GetItemMesh(run, item);
        MeshBuffers buffers;
        if (!HasDrawableMesh(mesh) || !BuildItemBuffers(run, mesh, false, buffers))
        {
            ++i;
            continue;
        }
        // Static batches go first and do not depend on allowDynamic.
        if (mesh.staticBatchID != 0)
        {
            const uint32_t end = ExtendStaticGroup(run, i, count, mesh, buffers);
            // Meshes without an index buffer can still group, as their null buffers compare equal;
            // they are then drawn singly.
            if (buffers.indexBuffer != nullptr)
                DrawStaticBatch(run, i, end, buffers);
            else
                DrawOneByOne(run, i, end);
            i = end;
            continue;
        }
        if (allowDynamic && ItemSubMesh(mesh, item).range.vertexCount <= maxVertices &&
            StartsDynamicGroup(run, item, mesh, buffers, batchChannels))
        {
            const DynamicGroup group = ExtendDynamicGroup(run, i, count, mesh, batchChannels);
            const uint32_t topology = ItemSubMesh(mesh, item).range.topology;
            // A group whose vertex or index total is zero has nothing to show and is passed over
            // without a draw.
            if (group.vertices != 0 && group.indices != 0)
            {
                // A group of one gains nothing from being copied into the dynamic buffer, so it is
                // drawn from its own buffers.
                if (group.end - i >= 2)
                    DrawDynamicBatch(run, i, group.end, group.vertices, group.indices, topology,
                                     batchChannels);
                else
                    DrawOneByOne(run, i, group.end);
            }
            i = group.end;
            continue;
        }
        DrawOneByOne(run, i, i + 1);
        ++i;
    }
}
} // namespace

uint32_t DynamicBatchVertexChannelLimit(const GfxDevice& device)
{
    return std::min(kDynamicBatchMaxVertexChannelProducts, device.GetDynamicBatchVertexChannelLimit());
}

uint32_t DynamicBatchMaxVertices(uint32_t channels, uint32_t vertexChannelLimit)
{
    // Divides the limit by the number of channels: 900 with 4 channels allows 225 vertices, while
    // with 2 the quotient 450 is cut to 300. An empty mask is answered separately to avoid
    // dividing by zero.
    const uint32_t perVertex = uint32_t(std::popcount(channels));
    return perVertex == 0 ? kDynamicBatchMaxMeshVertices
                          : std::min(kDynamicBatchMaxMeshVertices, vertexChannelLimit / perVertex);
}

// Besides the count, the mesh needs index and vertex data readable by the CPU, because
// DrawDynamicBatch hands pointers to both to the device.
bool CanDynamicBatch(const Mesh& mesh, uint32_t channels, uint32_t vertexCount, uint32_t vertexChannelLimit)
{
    // The counts first: a mesh over the limit is turned away without building its vertex view.
    return vertexCount <= DynamicBatchMaxVertices(channels, vertexChannelLimit) &&
           !mesh.GetIndexBuffer().empty() && mesh.GetVertexDataView().data != nullptr;
}

uint32_t DynamicBatchChannels(uint32_t channels)
{
    const uint32_t filling = channels & kColorAndTexCoordChannels;
    if (filling == 0)
        return channels;
    const uint32_t lowest = uint32_t(std::countr_zero(filling));
    const uint32_t highest = 31u - uint32_t(std::countl_zero(filling));
    // For the mask 0x29, filling is 0x28, lowest 3 and highest 5; the span is 0x3F without 0x07,
    // or 0x38, and the result 0x39. Bits outside the colour and texture-coordinate range pass
    // through unchanged.
    const uint32_t span = ((2u << highest) - 1u) & ~((1u << lowest) - 1u);
    return channels | span;
}

void SetBatchInstanceMesh(const RendererDrawState& draw, BatchInstance& item)
{
    // Set before the type test, so that an unsupported type also counts as filled in and
    // GetItemMesh does not turn to its renderer. The fields not assigned below keep the values the
    // item came with.
    item.fromRecord = true;
    if (draw.rendererType != kRendererIntermediate && draw.rendererType != kRendererMesh)
        return;
    item.mesh = draw.mesh;
    item.properties = draw.customProperties;
    if (draw.rendererType != kRendererMesh)
        return;
    item.additionalMesh = draw.additionalMesh;
    item.staticBatchMeshID = draw.staticBatchMeshID;
}

void DrawMeshRenderersBatched(const BatchInstance* items, uint32_t count, const ChannelAssigns& channels,
                              bool allowDynamic, bool otherProperties)
{
    // The null queue is what makes the helpers treat the items as renderers. The device's limit is
    // read once here for the whole run.
    DrawRun(Run{nullptr, items, channels, otherProperties, DynamicBatchVertexChannelLimit(GetGfxDevice())},
            count, allowDynamic);
}

void DrawMeshNodesBatched(const RenderNodeQueue& queue, const BatchInstance* items, uint32_t count,
                          const ChannelAssigns& channels, bool allowDynamic)
{
    // Nodes use the "other" property call, the same one DrawMeshNodeCallback makes for a node's
    // own sheet.
    DrawRun(Run{&queue, items, channels, true, DynamicBatchVertexChannelLimit(GetGfxDevice())}, count,
            allowDynamic);
}
