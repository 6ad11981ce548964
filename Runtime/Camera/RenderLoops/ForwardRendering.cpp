/*
 * Draws a list of render items with forward or vertex-lit passes. A call gives every drawable item
 * a block of the lights that reach it and one entry per usable shader pass, sorts the entries,
 * then walks them, setting lights, shadows, probes and passes only where they differ from the draw
 * before. The order is fixed: build, prepare shadow casters, start the sort, draw, release the
 * casters. ForwardRenderState carries the data between these steps, its arrays borrowed from the
 * render loop. Entries name items by index and items name light blocks by byte offset, so the item
 * list must not be reordered during a call.
 */
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/Renderable.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Camera/RenderLoops/KeyRadixSort.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Camera/RenderLoops/SortableFloat.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/GrowableBuffer.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ObjectProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lightmapping/LightmapBindings.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Light blocks reserved per item up front (a block with a few lights).
constexpr size_t kLightBlockBytesPerItem = 160;
// Lightmap indices at or above this name no lightmap.
constexpr uint32_t kNoLightmap = 0xFFFE;
// The pass context's keyword flags of the LOD fade's sign.
constexpr uint32_t kLODFadeNegative = 1u << 29;
constexpr uint32_t kLODFadePositive = 1u << 30;
// Vertex-lit passes take at most this many lights.
constexpr int32_t kMaxVertexLights = 8;

// A null object counts as ID 0, which the sort keys place between the negative and the positive
// IDs.
int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Keeps the sign and the upper seven exponent bits, so one bucket spans a factor of four: -2 up to
// but not including -8 gives 0xC0, and -8 starts 0xC1. Among negative distances the smaller bucket
// therefore holds the greater values, in line with the greater-first distance compare further down
// the key.
uint32_t DistanceBucket(float distance)
{
    return std::bit_cast<uint32_t>(distance) >> 24;
}

// Sorting key, queue (signed, so its sign bit flipped), first passes first
// and, with the distance sort, the distance bucket, in one ordered number.
uint64_t OpaqueLead(const RenderItem& item, const ForwardPassEntry& entry, bool distanceSort)
{
    // Queue -1 becomes 0x7FFF, 0 becomes 0x8000 and 2000 becomes 0x87D0, so an unsigned compare
    // gives the signed order.
    const uint64_t queue = uint16_t(item.queue) ^ 0x8000u;
    const uint64_t later = entry.IsFirstPass() ? 0 : 1;
    const uint64_t bucket = distanceSort ? DistanceBucket(SortableFloat(item.sortDistance)) : 0;
    // Sorting key in bits 32 to 63, queue in 16 to 31, the pass flag in 8 to 15 and the bucket in
    // 0 to 7. Sorting key 0, queue 2000, a first pass and distance -2 give 0x87D000C0.
    return (uint64_t(item.sortingKey) << 32) | (queue << 16) | (later << 8) | bucket;
}

// The reference points into the buffer's own memory and must not be held while blocks are still
// being added; that is why items store offsets.
const ForwardLightsBlock& BlockAt(const GrowableBuffer& buffer, uint32_t offset)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(buffer.GetData() + offset);
}

// Two blocks light a draw the same way: same main light, counts, lights and fades.
bool SameLights(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
{
    if (a.mainLight != b.mainLight || a.additionalLightCount != b.additionalLightCount ||
        a.vertexLightCount != b.vertexLightCount)
        return false;
    // Fades within a millionth of each other count as equal here. The probe is not compared at
    // all, because the drawing loop checks the harmonics separately.
    if (std::fabs(a.lastAddLightBlend - b.lastAddLightBlend) > 1e-6f ||
        std::fabs(a.lastVertexLightBlend - b.lastVertexLightBlend) > 1e-6f)
        return false;
    const size_t count = size_t(a.additionalLightCount + a.vertexLightCount);
    // Lists are compared by address and position, so the same lights in another order count as
    // different.
    return std::memcmp(a.GetLights(), b.GetLights(), count * sizeof(const ActiveLight*)) == 0;
}

// The block's bytes that lighting reads: its probe, main light, counts,
// fades (by bit pattern) and light list; padding is left out.
bool SameBlockBytes(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
{
    if (a.mainLight != b.mainLight || a.additionalLightCount != b.additionalLightCount ||
        a.vertexLightCount != b.vertexLightCount ||
        std::bit_cast<uint32_t>(a.lastAddLightBlend) != std::bit_cast<uint32_t>(b.lastAddLightBlend) ||
        std::bit_cast<uint32_t>(a.lastVertexLightBlend) != std::bit_cast<uint32_t>(b.lastVertexLightBlend))
        return false;
    const size_t count = size_t(a.additionalLightCount + a.vertexLightCount);
    // Comparing bits may tell apart values that are numerically equal, such as 0 and -0. That
    // costs only a block that could have been shared.
    return std::memcmp(a.probe.sh, b.probe.sh, sizeof(a.probe.sh)) == 0 &&
           std::memcmp(a.GetLights(), b.GetLights(), count * sizeof(const ActiveLight*)) == 0;
}

// An opaque entry's sort fields, read from its item once: sorting key, queue,
// first pass and distance bucket; lightmaps, static batch (descending);
// shader and material IDs; pass; distance (greater first); renderer order
// (descending) and item index.
struct OpaqueSortKey
{
    uint64_t lead = 0;
    uint64_t lightmapsAndBatch = 0;
    uint64_t shaderAndMaterial = 0;
    uint32_t passIndex = 0;
    float sortDistance = 0.0f;
    uint64_t orderAndItem = 0;

    bool operator<(const OpaqueSortKey& o) const
    {
        if (lead != o.lead)
            return lead < o.lead;
        if (lightmapsAndBatch != o.lightmapsAndBatch)
            return lightmapsAndBatch < o.lightmapsAndBatch;
        if (shaderAndMaterial != o.shaderAndMaterial)
            return shaderAndMaterial < o.shaderAndMaterial;
        if (passIndex != o.passIndex)
            return passIndex < o.passIndex;
        // Greater first, against the ascending order of the other fields.
        if (sortDistance != o.sortDistance)
            return sortDistance > o.sortDistance;
        return orderAndItem < o.orderAndItem;
    }
};

// A transparent entry's: sorting key and queue; distance; renderer order,
// material slot and first pass; lightmaps, static batch (descending); shader
// and material IDs; pass and item index.
struct TransparentSortKey
{
    uint64_t keyAndQueue = 0;
    float sortDistance = 0.0f;
    uint64_t orderSlotAndFirstPass = 0;
    uint64_t lightmapsAndBatch = 0;
    uint64_t shaderAndMaterial = 0;
    uint64_t passAndItem = 0;

    bool operator<(const TransparentSortKey& o) const
    {
        if (keyAndQueue != o.keyAndQueue)
            return keyAndQueue < o.keyAndQueue;
        // Ascending, the reverse of the opaque compare: where nearer items have the greater
        // distance, the farther ones draw first, as blending needs.
        if (sortDistance != o.sortDistance)
            return sortDistance < o.sortDistance;
        // Decides between entries of equal distance, such as the passes of one item, and keeps a
        // material's first pass ahead of its later ones.
        if (orderSlotAndFirstPass != o.orderSlotAndFirstPass)
            return orderSlotAndFirstPass < o.orderSlotAndFirstPass;
        if (lightmapsAndBatch != o.lightmapsAndBatch)
            return lightmapsAndBatch < o.lightmapsAndBatch;
        if (shaderAndMaterial != o.shaderAndMaterial)
            return shaderAndMaterial < o.shaderAndMaterial;
        return passAndItem < o.passAndItem;
    }
};

// Signed numbers as unsigned ones of the same order.
uint32_t Ordered(int32_t value)
{
    // -1 becomes 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001.
    return uint32_t(value) ^ 0x80000000u;
}

uint64_t LightmapsAndBatch(const RenderItem& item)
{
    // The complement makes greater batch keys sort first: 5 gives 0x7FFFFFFA and 0 gives
    // 0x7FFFFFFF. It is taken on 32 bits, so it can't spill into the lightmap half.
    return (uint64_t(item.lightmapIndices) << 32) | ~Ordered(item.staticBatchKey);
}

uint64_t ShaderAndMaterial(const RenderItem& item)
{
    // The IDs carry no meaning as an order; they serve to bring equal shaders, and within them
    // equal materials, next to each other so that fewer passes have to be set.
    return (uint64_t(Ordered(InstanceIDOf(item.shader))) << 32) | Ordered(InstanceIDOf(item.material));
}

OpaqueSortKey MakeOpaqueKey(const RenderItem& item, const ForwardPassEntry& entry, bool distanceSort)
{
    OpaqueSortKey key;
    key.lead = OpaqueLead(item, entry, distanceSort);
    key.lightmapsAndBatch = LightmapsAndBatch(item);
    key.shaderAndMaterial = ShaderAndMaterial(item);
    key.passIndex = uint32_t(entry.GetPassIndex());
    key.sortDistance = SortableFloat(item.sortDistance);
    // Subtracting from 0xFFFF turns the descending renderer order into an ascending number: 3
    // gives 0xFFFC and 0 gives 0xFFFF. The item index below it settles the remaining ties, and two
    // entries of one item already differ in their pass index, so no two entries compare equal.
    key.orderAndItem = (uint64_t(0xFFFFu - item.rendererOrder) << 32) | uint32_t(entry.itemIndex);
    return key;
}

TransparentSortKey MakeTransparentKey(const RenderItem& item, const ForwardPassEntry& entry)
{
    TransparentSortKey key;
    key.keyAndQueue = (uint64_t(item.sortingKey) << 32) | (uint64_t(uint16_t(item.queue) ^ 0x8000u) << 16);
    key.sortDistance = SortableFloat(item.sortDistance);
    // The renderer order ascends here, unlike in the opaque key. Order 2, material slot 1 and a
    // later pass give 0x0000000200010001.
    key.orderSlotAndFirstPass = (uint64_t(item.rendererOrder) << 32) | (uint64_t(item.materialIndex) << 16) |
                                (entry.IsFirstPass() ? 0u : 1u);
    key.lightmapsAndBatch = LightmapsAndBatch(item);
    key.shaderAndMaterial = ShaderAndMaterial(item);
    // The pass stands above the item, so among entries equal up to here all items' lower passes
    // come before any higher one.
    key.passAndItem = (uint64_t(entry.GetPassIndex()) << 32) | uint32_t(entry.itemIndex);
    return key;
}

// What the sort moves: the key beside its entry, so comparing reads no item.
template <typename Key> struct SortRecord
{
    Key key;
    ForwardPassEntry entry;

    bool operator<(const SortRecord& o) const { return key < o.key; }
};
using OpaqueSortRecord = SortRecord<OpaqueSortKey>;
using TransparentSortRecord = SortRecord<TransparentSortKey>;

// Every field of an opaque key that orders before its distance: entries
// sharing all of these differ only in distance, renderer order and item
// index. Member order is the key's order.
struct OpaqueGroup
{
    uint64_t lead = 0;
    uint64_t lightmapsAndBatch = 0;
    uint64_t shaderAndMaterial = 0;
    uint32_t passIndex = 0;

    auto operator<=>(const OpaqueGroup&) const = default;
};

OpaqueGroup GroupOf(const OpaqueSortKey& key)
{
    return {key.lead, key.lightmapsAndBatch, key.shaderAndMaterial, key.passIndex};
}

// Each field is mixed into the running product, and the upper half is returned because the high
// bits of a product depend on more of the input than the low ones. A collision costs extra probes
// but no wrong match, as FindOrAdd compares the whole group.
uint32_t HashGroup(const OpaqueGroup& group)
{
    uint64_t h = group.lead * 0x9E3779B97F4A7C15ull;
    h = (h ^ group.lightmapsAndBatch) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ group.shaderAndMaterial) * 0x165667B19E3779F9ull;
    h = (h ^ group.passIndex) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
}

// Distances greater first as ascending unsigned numbers; -0 is +0, as the
// comparison has them equal.
uint32_t DescendingDistanceBits(float distance)
{
    // Adding +0 turns -0 into +0 and leaves other numbers as they are.
    const uint32_t bits = std::bit_cast<uint32_t>(distance + 0.0f);
    // Negative numbers have all their bits flipped and the rest only the sign bit, which gives
    // ascending order; the final complement reverses it. Thus 2.0 ends as 0x3FFFFFFF, 1.0 as
    // 0x407FFFFF and -2.0 as 0xC0000000.
    const uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
    return ~ascending;
}

// An entry beside its whole order in one number: its group's rank (16 bits),
// its distance (32), its renderer order (16). The item index is left to the
// stable sort, the entries coming in item order.
constexpr uint32_t kMaxOpaqueGroups = 1u << 16;
struct KeyedEntry
{
    uint64_t key = 0;
    ForwardPassEntry entry;
};

// The opaque order through one key per entry, with its kept memory: the keyed
// entries, the distinct groups and an open-addressed table of them (indices
// + 1, 0 empty). Sort fails, leaving the entries as they were, where the
// entries are not in item order, hold more groups than the key has room
// for, or memory runs out.
struct ForwardOpaqueKeySort
{
    dynamic_array<KeyedEntry> keyed{kMemDynamicArray};
    dynamic_array<KeyedEntry> scratch{kMemDynamicArray};
    dynamic_array<OpaqueGroup> groups{kMemDynamicArray};
    dynamic_array<uint32_t> table{kMemDynamicArray};
    dynamic_array<uint32_t> ranks{kMemDynamicArray};

    bool Sort(const RenderItem* items, dynamic_array<ForwardPassEntry>& entries, bool distanceSort);

private:
    bool FindOrAdd(const OpaqueGroup& group, uint32_t& index);
    bool Grow();
};

bool ForwardOpaqueKeySort::Grow()
{
    // Sizes run 64, 128, 256 and so on. They must stay powers of two, because the probes wrap with
    // size - 1 as a mask.
    const size_t size = std::max<size_t>(64, table.size() * 2);
    if (!table.resize(size, 0u))
        return false;
    // The old slots have to be emptied too: their positions were found with the smaller mask and
    // would hide groups from the new probes.
    std::fill(table.begin(), table.end(), 0u);
    const uint32_t mask = uint32_t(size - 1);
    for (uint32_t g = 0; g < groups.size(); ++g)
    {
        uint32_t slot = HashGroup(groups[g]) & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = g + 1;
    }
    return true;
}

// Finds the group by linear probing or appends it under the next number, in order of first
// appearance. After a false answer the table may lack the new group, so the caller has to give up
// the whole sort.
bool ForwardOpaqueKeySort::FindOrAdd(const OpaqueGroup& group, uint32_t& index)
{
    const uint32_t mask = uint32_t(table.size() - 1);
    uint32_t slot = HashGroup(group) & mask;
    for (; table[slot] != 0; slot = (slot + 1) & mask)
    {
        if (groups[table[slot] - 1] == group)
        {
            index = table[slot] - 1;
            return true;
        }
    }
    index = uint32_t(groups.size());
    // The number has to fit the key's top 16 bits, so 65535 is the last one that can be given out.
    if (index >= kMaxOpaqueGroups || groups.push_back(group) == nullptr)
        return false;
    // The slot is the empty one that ended the probe, so a later search for the same group passes
    // through it.
    table[slot] = index + 1;
    // Kept at most half full, so probes stay short and always end.
    return groups.size() * 2 <= table.size() || Grow();
}

// Works in three steps: number each entry's group as it appears, replace the numbers by the
// groups' sorted ranks, then radix sort on the single key. The entries are written only in the
// last loop, after everything that can fail.
bool ForwardOpaqueKeySort::Sort(const RenderItem* items, dynamic_array<ForwardPassEntry>& entries,
                                bool distanceSort)
{
    const size_t count = entries.size();
    if (count < 2)
        return true;
    if (count > UINT32_MAX || !keyed.resize_uninitialized(count) || !scratch.resize_uninitialized(count))
        return false;
    // Groups and table may still hold the call before; both start empty, and Grow then makes the
    // first 64 slots.
    groups.resize_uninitialized(0);
    table.resize_uninitialized(0);
    if (!Grow())
        return false;
    OpaqueGroup last;
    // Remembers the group of the entry before, since runs of equal groups then need no table
    // lookup. UINT32_MAX stands for no group yet and can't be a real number, as those end at
    // 65535.
    uint32_t lastIndex = UINT32_MAX;
    for (size_t i = 0; i < count; ++i)
    {
        const ForwardPassEntry& entry = entries[i];
        // The item index only breaks ties by list order, which needs entries in item order.
        if (i != 0 && entry.itemIndex < entries[i - 1].itemIndex)
            return false;
        const OpaqueSortKey key = MakeOpaqueKey(items[entry.itemIndex], entry, distanceSort);
        const OpaqueGroup group = GroupOf(key);
        if (lastIndex == UINT32_MAX || !(group == last))
        {
            if (!FindOrAdd(group, lastIndex))
                return false;
            last = group;
        }
        // Takes the renderer-order half of the field and drops the item index, for which the key
        // has no room.
        const uint64_t order = (key.orderAndItem >> 32) & 0xFFFFu;
        // Bits 48 to 63 hold the group number, 16 to 47 the distance and 0 to 15 the renderer
        // order. The number shows only when the group first appeared, so the key is not yet fit
        // for sorting.
        keyed[i] = {(uint64_t(lastIndex) << 48) | (uint64_t(DescendingDistanceBits(key.sortDistance)) << 16) |
                        order,
                    entry};
    }
    // Groups by rank: few in a scene, sorted once.
    const uint32_t groupCount = uint32_t(groups.size());
    // One array in two halves: the first takes the rank of each group number, the second the group
    // numbers in sorted order.
    if (!ranks.resize_uninitialized(groupCount * 2))
        return false;
    uint32_t* order = ranks.data() + groupCount;
    for (uint32_t g = 0; g < groupCount; ++g)
        order[g] = g;
    std::sort(order, order + groupCount, [this](uint32_t a, uint32_t b) { return groups[a] < groups[b]; });
    // Inverts the sorted list: with order {2, 0, 1}, group 2 gets rank 0, group 0 rank 1 and group
    // 1 rank 2.
    for (uint32_t r = 0; r < groupCount; ++r)
        ranks[order[r]] = r;
    // Swaps the top 16 bits from group number to rank and keeps the lower 48, so comparing keys
    // now compares groups first.
    for (KeyedEntry& record : keyed)
        record.key = (uint64_t(ranks[uint32_t(record.key >> 48)]) << 48) | (record.key & 0xFFFFFFFFFFFFull);
    RadixSortByKey(keyed.data(), scratch.data(), count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = keyed[i].entry;
    return true;
}

} // namespace

// Sorts with memory of its own, made for this call and freed on return. On false the caller has to
// sort another way, for example with ForwardOpaqueEntryLess, which gives the same order.
bool SortForwardOpaqueEntries(const RenderItem* items, dynamic_array<ForwardPassEntry>& entries,
                              bool distanceSort)
{
    ForwardOpaqueKeySort sort;
    return sort.Sort(items, entries, distanceSort);
}

// The working arrays of a call. They belong to the render loop, and a new call empties them
// instead of making new ones.
struct ForwardRenderStorage
{
    dynamic_array<uint32_t> blockOffsets{kMemDynamicArray}; // per item, into lightBlocks
    GrowableBuffer lightBlocks;
    dynamic_array<ForwardPassEntry> entries{kMemDynamicArray};
    dynamic_array<OpaqueSortRecord> opaqueRecords{kMemDynamicArray};
    dynamic_array<TransparentSortRecord> transparentRecords{kMemDynamicArray};
    ForwardOpaqueKeySort opaqueKeySort;
    dynamic_array<BatchInstance> batch{kMemDynamicArray};
    bool inUse = false; // a call drawing through another call of the same loop makes its own
};

// Defined here, where the type is complete, so that code knowing only its declaration can still
// own the loop's pointer.
void ForwardRenderStorageDeleter::operator()(ForwardRenderStorage* storage) const
{
    delete storage;
}

namespace
{
// One call's state: the entries to draw and each item's light block, in the
// loop's kept storage (or a call's own while another call holds it).
struct ForwardRenderState
{
    ForwardRenderState(RenderLoopState& loop, RenderItemList& list)
        : loopState(loop), items(list), storage(AcquireStorage(loop, ownStorage)),
          blockOffsets(storage.blockOffsets), lightBlocks(storage.lightBlocks), entries(storage.entries)
    {
        // Set before any drawing, so that a nested call on the same loop finds the storage taken
        // and can't empty these arrays. The destructor clears it again.
        storage.inUse = true;
        blockOffsets.resize_uninitialized(0);
        lightBlocks.Clear();
        entries.resize_uninitialized(0);
    }
    ~ForwardRenderState() { storage.inUse = false; }
    ForwardRenderState(const ForwardRenderState&) = delete;
    ForwardRenderState& operator=(const ForwardRenderState&) = delete;

    static ForwardRenderStorage& AcquireStorage(RenderLoopState& loop,
                                                std::unique_ptr<ForwardRenderStorage>& own)
    {
        if (loop.forwardStorage == nullptr)
            loop.forwardStorage.reset(new ForwardRenderStorage);
        if (!loop.forwardStorage->inUse)
            return *loop.forwardStorage;
        // This storage lives as long as the call's state, and its memory is not kept for later
        // calls.
        own = std::make_unique<ForwardRenderStorage>();
        return *own;
    }

    // Null until a shadowed main light has been chosen, and again after the record is reset, so
    // callers can pass the answer on without looking at the record.
    ForwardShadowLight* MainShadow() { return mainShadow.light != nullptr ? &mainShadow : nullptr; }
    bool HasShadowLights() const { return mainShadow.light != nullptr || !additionalShadows.empty(); }

    RenderLoopState& loopState;
    RenderItemList& items;
    // Must be declared before storage: AcquireStorage may fill it while storage is being
    // initialized, and the array references below in turn need storage.
    std::unique_ptr<ForwardRenderStorage> ownStorage;
    ForwardRenderStorage& storage;
    dynamic_array<uint32_t>& blockOffsets; // per item, into lightBlocks
    GrowableBuffer& lightBlocks;
    dynamic_array<ForwardPassEntry>& entries;
    ForwardShadowLight mainShadow;
    ForwardShadowLights additionalShadows{kMemTempAlloc};
    float shadowFadeNear = 0.0f;
    float shadowFadeFar = 0.0f;
};

// What the build phase reads of the quality level and the device.
struct ForwardBuildSettings
{
    uint32_t availableOptions = 0;
    int32_t pixelLightCount = 0;
    bool vertexLitPath = false;
    bool rgbm = false;
    bool shadows = false;
    float shadowDistance = 0.0f;
};

bool CastsShadows(const ActiveLight& light)
{
    return light.light->m_Shadows.m_Type != 0;
}

// The x and y terms of the projection's third row: an oblique near plane.
bool IsObliqueProjection(const Matrix4x4f& projection)
{
    // Both terms are exactly 0 in an ordinary symmetric perspective or orthographic matrix, so no
    // tolerance is needed.
    return projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
}

ForwardBuildSettings ReadBuildSettings(const RenderLoopState& state, bool opaque)
{
    ForwardBuildSettings settings;
    if (const QualitySettings* quality = GetQualitySettingsIfExists())
    {
        const QualitySetting& level = quality->GetCurrent();
        // Without quality settings the count stays 0, and no option is available to passes that
        // require one.
        settings.pixelLightCount = level.pixelLightCount;
        settings.availableOptions = level.softVegetation ? kForwardOptionSoftVegetation : 0;
    }
    settings.vertexLitPath =
        state.cullingOutput != nullptr && state.cullingOutput->renderingPath == kRenderPathVertexLit;
    if (settings.vertexLitPath)
        settings.pixelLightCount = 0;
    // Transparent calls never gather shadow receivers, nor do vertex-lit cameras or cameras with
    // an oblique near plane.
    settings.shadows = opaque && !settings.vertexLitPath && HasShadowMapRenderer() &&
                       ShadowsSupported(kShadowsQueryNeedsDistance) &&
                       !IsObliqueProjection(state.camera.GetProjectionMatrix());
    if (settings.shadows)
    {
        float farPlane = 0.0f;
        // Read only when shadows are on; otherwise the distance stays 0 and nothing uses it.
        state.camera.GetShadowDistanceAndFar(settings.shadowDistance, farPlane);
    }
    // No device of this build decodes RGBM lightmaps in vertex-lit passes.
    settings.rgbm = false;
    return settings;
}

// The sub-shader an item draws with, and whether it draws vertex-lit; -1: none.
int32_t ChooseSubShader(const RenderItem& item, const Vesperine::RuntimeShader& shader, bool lightmapped,
                        bool& vertexLit)
{
    // A replacement index wins over the rendering paths and leaves vertexLit as the caller set it.
    // An index past the shader's last sub-shader means the item is not drawn.
    const int32_t replacement = item.GetReplacementSubShader();
    if (replacement >= 0)
        return replacement < shader.GetSubShaderCount() ? replacement : -1;
    const int32_t forward = shader.pathSubShaders[Vesperine::kRenderPathForward];
    if (!vertexLit && forward >= 0)
        return forward;
    // Reached for a vertex-lit camera and also for a shader without a forward sub-shader. The
    // caller must see the change, as it then builds the item's lights and chooses its passes for
    // vertex lighting.
    vertexLit = true;
    const int32_t lightmappedIndex = shader.pathSubShaders[Vesperine::kRenderPathVertexLitLightmapped];
    if (lightmapped && lightmappedIndex >= 0)
        return lightmappedIndex;
    return shader.pathSubShaders[Vesperine::kRenderPathVertexLit];
}

// The item receives the shadows of its main light and, when its additional
// passes take shadows, of its shadowed additional pixel lights.
void AddShadowReceivers(ForwardRenderState& state, const RenderItem& item, const ForwardLightsBlock& block,
                        bool additionalShadows, float shadowDistance)
{
    const AABB& bounds = item.node->worldBounds;
    if (const ActiveLight* main = block.mainLight; main != nullptr && CastsShadows(*main))
    {
        // The first shadowed main light met in the list becomes the main one for the whole call.
        // An item with another main light adds its bounds to the additional records instead.
        if (state.mainShadow.light == nullptr)
            state.mainShadow.light = main;
        if (main == state.mainShadow.light)
            state.mainShadow.AddReceiver(bounds);
        else
            AddShadowReceiverBounds(bounds, *main, state.loopState, state.additionalShadows, shadowDistance);
    }
    // Without shadows in its additional passes the item can't show them, so its bounds must not
    // enlarge what those lights' maps have to cover.
    if (!additionalShadows)
        return;
    const ActiveLight* const* lights = block.GetLights();
    for (int32_t i = 0; i < block.additionalLightCount; ++i)
    {
        const ActiveLight& light = *lights[i];
        if (CastsShadows(light) && &light != state.mainShadow.light && light.hasShadowsInView)
            AddShadowReceiverBounds(bounds, light, state.loopState, state.additionalShadows, shadowDistance);
    }
}

// 0 can't mark "no block yet", because it is the real offset of the first block.
constexpr uint32_t kNoSharedBlock = ~0u;

// Neighbouring items are mostly lit alike: a block equal to the one before
// it is dropped and the item points at that one, so the sorted draws read
// a few blocks over and over instead of one per item scattered in memory,
// and equal blocks are known equal by their offset.
void ShareLastBlock(ForwardRenderState& state, uint32_t& sharedOffset)
{
    // Call this right after a block was built, while it is still the last thing in the buffer.
    const uint32_t offset = state.blockOffsets.back();
    if (sharedOffset != kNoSharedBlock &&
        SameBlockBytes(BlockAt(state.lightBlocks, offset), BlockAt(state.lightBlocks, sharedOffset)))
    {
        // Cuts the new block off the end. With equal blocks at 0 and 160, the second item gets
        // offset 0 and the next block is written at 160 again.
        state.lightBlocks.Resize(offset);
        state.blockOffsets.back() = sharedOffset;
        return;
    }
    // Only the last kept block is compared with the next, so lights that alternate A, B, A keep
    // three blocks.
    sharedOffset = offset;
}

// Walks the items in list order and appends their entries as it goes, so item indices rise through
// the entry list, which ForwardOpaqueKeySort requires.
void BuildEntries(ForwardRenderState& state, const ActiveLights& lights, const ForwardBuildSettings& settings)
{
    RenderItemList& items = state.items;
    const CameraCullingOutput* output = state.loopState.cullingOutput;
    const ObjectLightLists* lists = output != nullptr ? &output->lightLists : nullptr;
    // The offsets need one element more than there are nodes, since a node's lights end where the
    // next node's begin. With lists of any other length the items are built without them.
    const bool hasLists = lists != nullptr && lists->offsets.size() == output->nodes.size() + 1;
    ForwardLightsSettings lightSettings;
    if (const RenderSettings* renderSettings = GetRenderSettingsIfExists())
        lightSettings.ambientProbe = renderSettings->GetAmbientProbeInUse();
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();
    const uint8_t probeFlags = uint8_t(
        (lightmapSettings != nullptr && lightmapSettings->HasLightProbeTetrahedra()
             ? kForwardLightsProbeTetrahedra
             : 0) |
        (lightmapSettings != nullptr && lightmapSettings->HasLightProbes() ? kForwardLightsProbePositions
                                                                           : 0));

    uint32_t sharedOffset = kNoSharedBlock;
    for (size_t index = 0; index < items.size(); ++index)
    {
        RenderItem& item = items[index];
        const Vesperine::RuntimeShader* shader =
            item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
        // The low 16 bits hold the lightmap index; 0xFFFE and 0xFFFF both mean none.
        const bool lightmapped = (item.lightmapIndices & 0xFFFFu) < kNoLightmap;
        // Starts afresh for each item, because ChooseSubShader may switch it on for a single
        // shader.
        bool vertexLit = settings.vertexLitPath;
        const int32_t subShaderIndex =
            shader != nullptr ? ChooseSubShader(item, *shader, lightmapped, vertexLit) : -1;
        // Pushed before anything can skip the item, so that blockOffsets keeps one element per
        // item. A skipped item gets no entry, and its offset is not read.
        state.blockOffsets.push_back(uint32_t(state.lightBlocks.GetSize()));
        if (subShaderIndex < 0)
            continue; // nothing to draw it with: skipped silently
        // Stores the chosen sub-shader in the item and keeps the mirrored-scale flag; the other
        // old bits are dropped.
        item.passWord = uint16_t((item.passWord & kRenderItemOddNegativeScale) |
                                 (uint32_t(subShaderIndex) & kRenderItemNoSubShader));
        const Vesperine::SubShader& subShader = shader->GetSubShader(subShaderIndex);

        // The probe flags are the same for the whole call, the rest depend on this item. A forward
        // sub-shader without an additional-light pass is reported, so the block builder knows that
        // no such pass will draw.
        lightSettings.flags = uint8_t(probeFlags | (lightmapped ? kForwardLightsLightmapped : 0) |
                                      (vertexLit ? kForwardLightsVertexLitPass : 0) |
                                      (!vertexLit && !subShader.hasForwardAdd ? kForwardLightsNoAddPass : 0));
        lightSettings.pixelLightCount = vertexLit ? 0 : settings.pixelLightCount;
        const ObjectLightEntry* list = nullptr;
        int32_t count = 0;
        if (hasLists)
        {
            const int32_t node = state.loopState.GetNodeIndex(item);
            const int32_t begin = lists->offsets[size_t(node)];
            list = lists->entries.data() + begin;
            // With offsets {0, 3, 3, 5}, node 0 has three lights, node 1 none and node 2 the two
            // starting at entry 3.
            count = lists->offsets[size_t(node) + 1] - begin;
        }
        if (!BuildForwardLightsBlock(state.lightBlocks, list, count, lights, *item.node, lightSettings))
            continue; // out of memory for its block: not drawn
        ShareLastBlock(state, sharedOffset);
        // Taken after ShareLastBlock, which may have cut off the new block and pointed the item at
        // an earlier one.
        const ForwardLightsBlock& block = BlockAt(state.lightBlocks, state.blockOffsets.back());
        const bool hasAdditional = block.additionalLightCount > 0;
        if (settings.shadows && item.node->draw.ReceivesShadows() &&
            IsInShadowDistance(state.loopState.shadowCullData, item.node->worldBounds))
            AddShadowReceivers(state, item, block, subShader.forwardAddShadows, settings.shadowDistance);

        // hasAdditional comes from the finished block, so an item reached by no additional pixel
        // light gets no additive entry.
        const ForwardPassChoice choice{settings.availableOptions, lightmapped, settings.rgbm, vertexLit,
                                       hasAdditional};
        AppendForwardPassEntries(subShader, int32_t(index), choice, state.entries);
    }
}

// Cameras keep the default opaque order: distance-sorted unless the device
// asks to skip it.
bool UsesDistanceSort()
{
    return !GetGraphicsCaps().skipsOpaqueSorting;
}

// The custom renderables of the pass's queue range, in queue order, run as
// the drawing reaches their queue.
class CustomRenderableRunner
{
public:
    explicit CustomRenderableRunner(const RenderLoopState& state) : m_State(state)
    {
        // Leaves the pending list empty, so RunUpTo does nothing and never touches a null culling
        // output.
        if (state.skipCustomRenderables != 0 || state.cullingOutput == nullptr)
            return;
        // The range includes firstQueue and leaves out endQueue.
        for (const RenderManager::CustomRenderable& custom : GetRenderManager()->GetCustomRenderables())
            if (custom.queue >= state.firstQueue && custom.queue < state.endQueue)
                m_Pending.push_back(custom);
        // A stable sort keeps renderables of equal queue in the order the render manager lists
        // them.
        std::stable_sort(m_Pending.begin(), m_Pending.end(),
                         [](const auto& a, const auto& b) { return a.queue < b.queue; });
    }

    // Every one not run yet whose queue is at most queue.
    void RunUpTo(int32_t queue, ShaderPassContext& context)
    {
        // The position moves on before Render runs and never goes back, so no renderable runs
        // twice however often a queue is asked for.
        while (m_Next < m_Pending.size() && m_Pending[m_Next].queue <= queue)
            m_Pending[m_Next++].renderable->Render(*m_State.cullingOutput, context);
    }

private:
    const RenderLoopState& m_State;
    std::vector<RenderManager::CustomRenderable> m_Pending;
    size_t m_Next = 0;
};

// Binds the shadow of a light's record for the next pass; false when the
// light has no record with a map.
bool BindShadow(ForwardRenderState& state, const ActiveLight& light, bool cascades,
                ShaderPassContext& context)
{
    const ForwardShadowLight* record =
        FindForwardShadowLight(&light, state.MainShadow(), state.additionalShadows);
    // Nothing has been set yet at this point, so after a false answer the caller has no shadow
    // keywords to reset.
    if (record == nullptr || record->shadowTexture == nullptr)
        return false;
    SetupShadowMapSampling(state.loopState, *record, context);
    SetForwardShadowKeywords(context, light, record->data.screenSpace, cascades);
    return true;
}

// Draws the item once for each of its additional pixel lights, and puts the shadow keywords and
// the scissor back after each one.
void DrawAdditionalLights(ForwardRenderState& state, const RenderItem& item, const ForwardLightsBlock& block,
                          Vesperine::Pass* pass, int32_t passIndex, BatchRenderer& batch,
                          const GfxRect& savedScissor, bool scissorEnabled, bool receiver, bool cascades)
{
    ShaderPassContext& context = GetGlobalPassContext();
    GfxDevice& device = GetGfxDevice();
    const ActiveLight* const* lights = block.GetLights();
    BaseRenderer& renderer = *item.node->renderer;
    for (int32_t i = 0; i < block.additionalLightCount; ++i)
    {
        const ActiveLight& light = *lights[i];
        // Only the last light fades: three lights with a blend of 0.4 draw at strengths 1, 1 and
        // 0.4.
        const float fade = i == block.additionalLightCount - 1 ? block.lastAddLightBlend : 1.0f;
        // Light and shadow values have to be in the context before the pass is set below.
        SetupForwardAddLight(*light.light, context, fade);
        // Limits the draw to the light's rectangle on screen. A directional light has no such
        // limit and draws under the caller's scissor.
        if (light.type != kLightDirectional)
            SetLightScissorRect(light.screenRect, state.loopState.renderRect, 0, device);
        const bool shadowed = receiver && CastsShadows(light) && BindShadow(state, light, cascades, context);
        const ChannelAssigns* channels =
            item.material->SetPassWithShader(pass, context, item.shader, passIndex);
        // Drawn without the batching flag, as the light values differ from one draw to the next.
        // With null channels the draw is skipped, but the clean-up below still runs.
        if (channels != nullptr)
            batch.RenderRenderer(renderer, item.node->worldMatrix, item.node->transformType, item.subsetIndex,
                                 BatchPass{pass, channels, 0});
        if (shadowed)
            ResetLightAndShadowKeywords(context);
        // Restored inside the loop, or a directional light after a point light would be clipped to
        // the point light's rectangle.
        SetOrDisableScissor(scissorEnabled, savedScissor, device);
    }
}

void SetPassLights(int32_t lightMode, const RenderItem& item, const ForwardLightsBlock& block)
{
    ShaderPassContext& context = GetGlobalPassContext();
    const LightmapSettings* lightmaps = GetLightmapSettingsIfExists();
    switch (lightMode)
    {
    case kLightModeVertex:
    case kLightModeVertexLM:
    case kLightModeVertexLMRGBM:
    {
        // The device may still hold the world matrix of an object drawn earlier; identity keeps it
        // out of the vertex light set-up.
        Matrix4x4f identity;
        identity.SetIdentity();
        GetGfxDevice().SetWorldMatrix(identity);
        SetupPassLightmaps(lightmaps, item.lightmapIndices, context);
        // The block lists additional lights first and vertex lights after them, so the cap drops
        // from the end: 3 and 7 make 10, of which the first 8 are used.
        const int32_t count = std::min(block.additionalLightCount + block.vertexLightCount, kMaxVertexLights);
        SetupVertexLightsFromActiveLights(count, block.GetLights(), context);
        break;
    }
    case kLightModeForwardBase:
        SetupForwardBaseLights(block, context);
        SetupPassLightmaps(lightmaps, item.lightmapIndices, context);
        break;
    default:
        // Other light modes, such as Always, have to clear the lights, or they would see those of
        // the pass drawn before.
        SetupNoLights(context);
        SetupPassLightmaps(lightmaps, item.lightmapIndices, context);
        break;
    }
}

// Step 2 of drawing: the shadow maps the call needs, then the camera set-up again.
void RenderShadowMaps(ForwardRenderState& state, bool cascades, uint32_t cameraSetupFlags,
                      ShaderPassContext& context)
{
    if (ForwardShadowLight* main = state.MainShadow())
        RenderForwardShadowMap(state.loopState, *main, cascades, context);
    for (ForwardShadowLight& record : state.additionalShadows)
        if (record.HasShadow())
            RenderForwardShadowMap(state.loopState, record, cascades, context);
    // Without shadow lights no map was drawn, so the camera set-up still stands and is not
    // repeated.
    if (!state.HasShadowLights())
        return;
    Camera& camera = state.loopState.camera;
    // Drawing the maps replaced the camera's render target and matrices; the rest of the call
    // draws with the camera's own again.
    camera.SetupRender(context, state.loopState.worldToCamera, camera.GetProjectionMatrix(),
                       cameraSetupFlags | 2);
    ResetLightAndShadowKeywords(context);
}

// (Records of another length: out of memory for them, the entries sorted in place.)
template <typename Record>
void CopyEntries(const dynamic_array<Record>& records, dynamic_array<ForwardPassEntry>& entries)
{
    // Also the way out after the keyed sort: it leaves the records empty and the entries already
    // in order, so nothing may be copied over them.
    if (records.size() != entries.size())
        return;
    for (size_t i = 0; i < records.size(); ++i)
        entries[i] = records[i].entry;
}

// The entries in their drawing order, once the sort has finished.
void CopySortedEntries(ForwardRenderState& state, bool opaque)
{
    if (opaque)
        CopyEntries(state.storage.opaqueRecords, state.entries);
    else
        CopyEntries(state.storage.transparentRecords, state.entries);
}

// Each entry beside its key, then the sort started on the job workers.
JobFence StartEntrySort(ForwardRenderState& state, bool opaque)
{
    const dynamic_array<ForwardPassEntry>& entries = state.entries;
    const RenderItem* items = state.items.data();
    if (opaque)
    {
        dynamic_array<OpaqueSortRecord>& records = state.storage.opaqueRecords;
        const bool distanceSort = UsesDistanceSort();
        // Sorted here and now, in place: no records to copy back.
        if (state.storage.opaqueKeySort.Sort(items, state.entries, distanceSort))
        {
            records.clear();
            // An empty fence: there is no job to wait for.
            return JobFence();
        }
        if (!records.resize_uninitialized(entries.size()))
        {
            records.clear();
            // The fallback when memory for the records runs out: the same order, but slower, since
            // each comparison builds both keys from the items again.
            return StartParallelSort(state.entries.data(), entries.size(),
                                     ForwardOpaqueEntryLess{items, distanceSort});
        }
        // The keys are made on this thread, so the sort jobs read only the records. Until the
        // fence is waited for, neither records nor entries may be touched.
        for (size_t i = 0; i < entries.size(); ++i)
            records[i] = {MakeOpaqueKey(items[entries[i].itemIndex], entries[i], distanceSort), entries[i]};
        return StartParallelSort(records.data(), records.size(), std::less<OpaqueSortRecord>());
    }
    dynamic_array<TransparentSortRecord>& records = state.storage.transparentRecords;
    if (!records.resize_uninitialized(entries.size()))
    {
        records.clear();
        // Sorts the entries themselves, as for the opaque fallback; the emptied records then keep
        // CopyEntries from overwriting them.
        return StartParallelSort(state.entries.data(), entries.size(), ForwardTransparentEntryLess{items});
    }
    for (size_t i = 0; i < entries.size(); ++i)
        records[i] = {MakeTransparentKey(items[entries[i].itemIndex], entries[i]), entries[i]};
    return StartParallelSort(records.data(), records.size(), std::less<TransparentSortRecord>());
}

// The sorted entries visit items, light blocks and records in no memory
// order: what later entries read is asked for early, so the misses overlap
// instead of each stalling its draw.
void PrefetchAhead(const ForwardRenderState& state, size_t entry)
{
    // Two distances, because the addresses of a light block and a node are read from arrays that
    // themselves had to be fetched first. An entry's item is requested 16 draws ahead and what it
    // points to 8 draws later.
    constexpr size_t kItemsAhead = 16, kRestAhead = 8;
    const dynamic_array<ForwardPassEntry>& entries = state.entries;
    if (entry + kItemsAhead < entries.size())
    {
        const size_t index = size_t(entries[entry + kItemsAhead].itemIndex);
        __builtin_prefetch(&state.items[index]);
        __builtin_prefetch(&state.blockOffsets[index]);
    }
    if (entry + kRestAhead < entries.size())
    {
        const size_t index = size_t(entries[entry + kRestAhead].itemIndex);
        // A light block and a record each span three cache lines, all read.
        const auto* block = state.lightBlocks.GetData() + state.blockOffsets[index];
        const auto* node = reinterpret_cast<const uint8_t*>(state.items[index].node);
        for (size_t line = 0; line < 3; ++line)
        {
            // Requests offsets 0, 64 and 128. A prefetch is only a hint and does not fault, even
            // where a line lies past the end of the data.
            __builtin_prefetch(block + 64 * line);
            __builtin_prefetch(node + 64 * line);
        }
    }
}

// The sort may still run on the workers while this draws the shadow maps, clears and runs the
// camera's command buffers; the entries are first read after the fence. From then on the loop
// remembers what it set last and sets a pass again only when something the pass depends on has
// changed.
void RenderForwardPassEntries(ForwardRenderState& state, JobFence& sortFence, bool noBatching,
                              bool firstForwardPass, bool opaque, uint32_t cameraSetupFlags)
{
    RenderLoopState& loop = state.loopState;
    Camera& camera = loop.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetGlobalPassContext();

    ResetLightAndShadowKeywords(context);
    // Kept because additional lights narrow the scissor; it is put back after each of them and
    // once more at the end.
    const bool scissorEnabled = device.IsScissorEnabled();
    const GfxRect savedScissor = device.GetScissorRect();
    Vector4f fadeCenter;
    ComputeShadowFadeCenter(camera, loop.shadowCullData, fadeCenter, state.shadowFadeNear,
                            state.shadowFadeFar);
    device.GetBuiltinParamValues().SetVector(kShaderVecShadowFadeCenterAndType, fadeCenter);
    const bool cascades = AreScreenSpaceCascadesEnabled();
    // Comes before the clear and the view matrix, since drawing maps changes both target and
    // matrices.
    RenderShadowMaps(state, cascades, cameraSetupFlags, context);

    SetLightmapDecodeValues(GetLightmapSettingsIfExists(), context.properties);
    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetViewMatrix(loop.worldToCamera);
    if (firstForwardPass)
        camera.Clear(false);
    else
        device.RenderTargetHint();
    const RenderSettings* renderSettings = GetRenderSettingsIfExists();
    if (renderSettings != nullptr)
        renderSettings->SetupAmbient();

    camera.GetCommandBuffers().Execute(
        opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha, context);
    // The first point that needs the order. Anything added above this line must not read
    // state.entries.
    SyncFence(sortFence);
    CopySortedEntries(state, opaque);

    BatchRenderer batch(nullptr, state.storage.batch);
    LightmapSTSetter lightmapST(batch);
    SHConstantSetter shSetter;
    shSetter.Init(context.properties, &batch);
    ReflectionProbeSetter probeSetter;
    probeSetter.Init(context.properties, &batch);
    ReflectionProbeRecord defaultProbes;
    InitReflectionProbeData(defaultProbes);
    SHCoefficientsRecord ambientSH;
    // The harmonics for all passes except the forward base pass, which takes them from the item's
    // light block.
    if (renderSettings != nullptr)
        std::memcpy(ambientSH.coefficients, renderSettings->GetAmbientProbeInUse().sh, sizeof(ambientSH));
    CustomRenderableRunner customRenderables(loop);

    int32_t currentQueue = -1;
    RenderItemDrawKey lastKey;
    const ForwardLightsBlock* lastBlock = nullptr;
    const SHCoefficientsRecord* lastSH = nullptr;
    ReflectionProbeRecord probeScratch;
    const ReflectionProbeRecord* lastProbes = nullptr;
    BatchPass lastPass;
    bool hasLastKey = false;
    bool lastReceiver = false;
    for (size_t e = 0; e < state.entries.size(); ++e)
    {
        PrefetchAhead(state, e);
        const ForwardPassEntry& entry = state.entries[e];
        const RenderItem& item = state.items[size_t(entry.itemIndex)];
        // The sorting key comes before the queue in the order, so the queue can drop again between
        // items. currentQueue keeps the highest one reached, and custom renderables run only when
        // it rises.
        if (item.queue > currentQueue)
        {
            // The draws collected so far belong to lower queues and must reach the device before
            // the renderables do.
            batch.Flush();
            customRenderables.RunUpTo(item.queue, context);
            currentQueue = item.queue;
        }
        const ForwardLightsBlock& block =
            BlockAt(state.lightBlocks, state.blockOffsets[size_t(entry.itemIndex)]);
        const RenderItemDrawKey key = RenderItemDrawKey::FromItem(item);
        const bool receiver = state.HasShadowLights() && item.node->draw.ReceivesShadows() &&
                              IsInShadowDistance(loop.shadowCullData, item.node->worldBounds);
        const int32_t lightMode = entry.GetLightMode();
        const float lodFade = item.lodFade;
        const bool canBatch = !item.shader->IsBatchingDisabled(lodFade);
        // Items outside a static batch are drawn on their own when they have several passes or the
        // caller forbids batching. Members of a static batch are not held back by either.
        const bool separate = item.staticBatchKey == 0 && (entry.IsMultiPass() || noBatching);
        // The pass stays set only if the draw key, lights, pass and shadow reception all match the
        // entry before. Comparing block addresses first is cheap and often enough, because
        // ShareLastBlock gives neighbouring items the same block.
        bool reuse = lightMode != kLightModeForwardAdd && hasLastKey &&
                     !RenderItemDrawKey::Differs(key, lastKey) && lastBlock != nullptr &&
                     (&block == lastBlock || SameLights(block, *lastBlock)) && entry.pass == lastPass.pass &&
                     receiver == lastReceiver;
        if (reuse)
        {
            // The pass can stay set, but this item must not join the pending batch.
            if (separate || !canBatch)
                batch.Flush();
        }
        else
        {
            // Pending draws rely on the state set for them, so they go out before any of it
            // changes.
            batch.Flush();
            lastKey = key;
            hasLastKey = true;
            lastBlock = &block;
            lastReceiver = receiver;
            SetLODFade(lodFade, context.value);
            SetOddNegativeScale(item.IsOddNegativeScale());
        }

        lightmapST.Apply(item);
        // The setter compares with what it uploaded last: the same source
        // again (mostly a shared block) is known equal without reading it.
        const SHCoefficientsRecord& sh = lightMode == kLightModeForwardBase
                                             ? *reinterpret_cast<const SHCoefficientsRecord*>(block.probe.sh)
                                             : ambientSH;
        bool newValues = &sh != lastSH && shSetter.Apply(sh);
        lastSH = &sh;
        const ReflectionProbeRecord& probes =
            ComputeObjectReflectionProbes(*item.node, defaultProbes, probeScratch);
        // An equal address proves equal values only for defaultProbes. probeScratch is filled
        // again for each object, so a record there has to be compared even when its address has
        // not changed.
        if (&probes != lastProbes || &probes != &defaultProbes)
            newValues |= probeSetter.Apply(probes);
        lastProbes = &probes;
        // A pass set for the draws before reads the old probe values: set it again.
        reuse = reuse && !newValues;

        if (lightMode == kLightModeForwardAdd)
        {
            DrawAdditionalLights(state, item, block, entry.pass, entry.GetPassIndex(), batch, savedScissor,
                                 scissorEnabled, receiver, cascades);
            // The additive draws replaced the lights and the pass, so the next entry has to set
            // everything again.
            hasLastKey = false;
            continue;
        }
        if (!reuse)
        {
            SetPassLights(lightMode, item, block);
            // Shadow keywords go on before the pass is set, and only where the item receives
            // shadows and has a main light.
            if (lightMode == kLightModeForwardBase && receiver && block.mainLight != nullptr)
                BindShadow(state, *block.mainLight, cascades, context);
            const ChannelAssigns* channels =
                item.material->SetPassWithShader(entry.pass, context, item.shader, entry.GetPassIndex());
            const bool batchable = canBatch && !separate;
            lastPass = BatchPass{entry.pass, channels, batchable ? uint32_t(BatchPass::kCanBatch) : 0u};
            // The pass has been set with the keywords by now; resetting them keeps the next pass
            // from inheriting this item's shadow or light variant.
            if (lightMode == kLightModeForwardBase)
                ResetLightAndShadowKeywords(context);
            if (channels == nullptr)
            {
                // The pass could not be set, so the next entry must not take it for the current
                // one, even with an equal key.
                hasLastKey = false;
                continue;
            }
        }
        batch.AddCulled(*item.node, item.subsetIndex, lastPass);
    }
    // The last batch has to go out before the scissor and view matrix are put back, as it was
    // collected under the values set above.
    batch.Flush();
    SetOrDisableScissor(scissorEnabled, savedScissor, device);
    // Runs what is left in the range, including renderables whose queue lies above the last
    // item's; with no items at all, this runs every one of them. The - 1 is there because endQueue
    // is exclusive.
    customRenderables.RunUpTo(loop.endQueue - 1, context);
    device.SetViewMatrix(savedView);
    camera.GetCommandBuffers().Execute(
        opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha, context);
}
} // namespace

bool IsForwardPassUsable(uint32_t availableOptions, uint32_t requiredOptions, int32_t lightMode,
                         bool lightmapped, bool rgbm, bool vertexLit, bool hasAdditionalLights)
{
    // Each required option must be available: required 1 with available 0 is refused, required 0
    // passes.
    if ((requiredOptions & ~availableOptions) != 0)
        return false;
    if (vertexLit)
    {
        // Of the three vertex modes one at most fits an item, by whether it is lightmapped and how
        // the lightmap is encoded, so its vertex lighting is not drawn twice.
        switch (lightMode)
        {
        case kLightModeAlways:
            return true;
        case kLightModeVertex:
            return !lightmapped;
        case kLightModeVertexLM:
            return lightmapped && !rgbm;
        case kLightModeVertexLMRGBM:
            return lightmapped && rgbm;
        default:
            return false;
        }
    }
    // The additive pass draws once per additional light, so without such lights its entry would
    // only cost sorting.
    if (lightMode == kLightModeForwardAdd)
        return hasAdditionalLights;
    return lightMode == kLightModeAlways || lightMode == kLightModeForwardBase;
}

void AppendForwardPassEntries(const Vesperine::SubShader& subShader, int32_t itemIndex,
                              const ForwardPassChoice& choice, dynamic_array<ForwardPassEntry>& entries)
{
    // The entry's word has 8 bits for the pass index, so only passes 0 to 255 can be named.
    const int32_t passCount = std::min(subShader.GetPassCount(), 256);
    const auto usableAt = [&](int32_t p)
    {
        const Vesperine::Pass& pass = *subShader.GetPass(p);
        return IsForwardPassUsable(
            choice.availableOptions, pass.requiresSoftVegetation ? kForwardOptionSoftVegetation : 0,
            pass.lightMode, choice.lightmapped, choice.rgbm, choice.vertexLit, choice.hasAdditionalLights);
    };
    int32_t usable = 0;
    // Stops at the second usable pass, as the flag only has to tell one from several.
    for (int32_t p = 0; p < passCount && usable < 2; ++p)
        usable += usableAt(p) ? 1 : 0;
    const uint32_t multiPass = usable >= 2 ? ForwardPassEntry::kMultiPass : 0;
    uint32_t firstPass = ForwardPassEntry::kFirstPass;
    for (int32_t p = 0; p < passCount; ++p)
    {
        if (!usableAt(p))
            continue;
        Vesperine::Pass* pass = subShader.GetPass(p);
        // Pass index in bits 0 to 7, light mode in bits 8 to 15, then the flags: pass 3 with light
        // mode 5 gives 0x0503 before the flags are added.
        const uint32_t word = uint32_t(p) | (uint32_t(pass->lightMode & 0xFF) << 8) | firstPass | multiPass;
        entries.push_back(ForwardPassEntry{pass, itemIndex, word});
        // The flag belongs to the first usable pass, which need not be pass 0. Every later entry
        // of the item sorts as a later pass.
        firstPass = 0;
    }
}

// Builds both keys anew for every comparison, so it needs no extra memory. It shares MakeOpaqueKey
// with the record sort, which keeps the two orders the same.
bool ForwardOpaqueEntryLess::operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
{
    return MakeOpaqueKey(items[a.itemIndex], a, distanceSort) <
           MakeOpaqueKey(items[b.itemIndex], b, distanceSort);
}

bool ForwardTransparentEntryLess::operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
{
    return MakeTransparentKey(items[a.itemIndex], a) < MakeTransparentKey(items[b.itemIndex], b);
}

// Splits the fade into its size for the device and its sign for the keyword flags: -0.25 uploads
// 0.25 and sets the negative flag, while 0 sets neither.
void SetLODFade(float fade, uint32_t& contextFlags)
{
    GetGfxDevice().SetLODFade(std::fabs(fade));
    // Both go first, since the fade before may have had the other sign.
    contextFlags &= ~(kLODFadeNegative | kLODFadePositive);
    if (fade > 0.0f)
        contextFlags |= kLODFadePositive;
    else if (fade < 0.0f)
        contextFlags |= kLODFadeNegative;
}

void SetOddNegativeScale(bool mirrored)
{
    // The index is looked up once and kept for later calls; as long as it is negative, the next
    // call looks again.
    static int32_t s_Index = -1;
    if (s_Index < 0 && !FindBuiltinVector("orvel_WorldTransformParams", &s_Index))
        return;
    // Only w is written, so the vector's other three components stay as they are.
    GetGfxDevice().GetBuiltinParamValues().GetVector(s_Index).w = mirrored ? -1.0f : 1.0f;
}

namespace
{
void RunBuildPhase(ForwardRenderState& state, bool opaque, const ActiveLights& visibleLights)
{
    const ForwardBuildSettings settings = ReadBuildSettings(state.loopState, opaque);
    // A first guess to avoid repeated growth: 100 items reserve 16000 bytes. Blocks with many
    // lights may need more.
    state.lightBlocks.Reserve(state.items.size() * kLightBlockBytesPerItem);
    state.blockOffsets.reserve(state.items.size());
    // The culling output's light lists may still be in the making, and BuildEntries reads them
    // from its start.
    if (state.loopState.cullingOutput != nullptr)
        SyncFence(state.loopState.cullingOutput->lightListsFence);
    BuildEntries(state, visibleLights, settings);
}
} // namespace

// Runs the build phase alone and answers how many entries it made. The entries go with the state
// on return, but the items keep the sub-shader written into their passWord.
size_t BuildForwardEntries(RenderLoopState& loopState, RenderItemList& items, bool opaque,
                           const ActiveLights& visibleLights)
{
    ForwardRenderState state(loopState, items);
    RunBuildPhase(state, opaque, visibleLights);
    return state.entries.size();
}

void RenderForwardObjects(RenderLoopState& loopState, RenderItemList& items, bool opaque, bool noBatching,
                          const ActiveLights& visibleLights, bool firstForwardPass, uint32_t cameraSetupFlags)
{
    ForwardRenderState state(loopState, items);
    RunBuildPhase(state, opaque, visibleLights);
    // Needs the receivers that the build phase gathered. Resetting the record makes MainShadow()
    // null, so the later steps neither draw nor bind a main shadow.
    if (!PrepareForwardShadowLights(loopState, state.MainShadow(), state.additionalShadows))
        state.mainShadow = ForwardShadowLight(); // neither cached nor with casters: drawn unshadowed

    // Started before the drawing, so that sort jobs can run while this thread draws the shadow
    // maps.
    JobFence sortFence = StartEntrySort(state, opaque);
    RenderForwardPassEntries(state, sortFence, noBatching, firstForwardPass, opaque, cameraSetupFlags);
    // Only now are the casters free to go: the shadow maps were drawn from them inside the call
    // above.
    ReleaseForwardShadowCasterData(state.MainShadow(), state.additionalShadows);
}
