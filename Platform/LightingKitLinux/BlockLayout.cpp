/*
 * Packs solver data into the records' byte blocks and, the other way, turns blocks back into typed
 * views. The Make...Records functions copy vectors into freshly allocated records, while
 * MakeSystemView and MakeProbeSetView check sizes and indices once, so that code using a view can
 * follow its indices without testing them again. The views copy nothing: they point into the
 * blocks and are good only while the records live. Packing checks few indices itself, so wrong
 * contents show up when a view is made.
 */
#include "Platform/LightingKitLinux/BlockLayout.h"

#include "Platform/LightingKitLinux/KitMemory.h"

#include <cstring>
#include <limits>
#include <new>

namespace lkit
{
namespace
{
size_t BlockBytes(const DataBlock& block)
{
    // A missing block and a negative length both count as 0 bytes, so the size checks below need
    // no null test of their own.
    return block.m_DataStart != nullptr && block.m_Length > 0 ? size_t(block.m_Length) : 0;
}

bool FillBlock(DataBlock& block, const void* bytes, size_t length)
{
    // Empty contents succeed without an allocation and leave the block as it was, which is why
    // block 0 is marked separately with MarkVariant.
    if (length == 0)
        return true;
    // A block's length is a signed 32-bit number; a larger size would be cut by the cast below.
    if (length > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    if (!AllocateBlock(block, int32_t(length), 0, kVariantNeo))
        return false;
    std::memcpy(block.m_DataStart, bytes, length);
    return true;
}

template <class T> bool FillBlock(DataBlock& block, const std::vector<T>& items)
{
    return FillBlock(block, items.data(), items.size() * sizeof(T));
}

template <class Record> Record* NewRecord(const char* what)
{
    void* memory = AlignedMalloc(sizeof(Record), alignof(Record), what);
    // Placement new gives the members their defaults in memory from the kit's allocator, so a
    // record must go back through its Free function and not through delete.
    return memory != nullptr ? new (memory) Record() : nullptr;
}

// The first block carries the variant even when it holds nothing.
bool MarkVariant(DataBlock& block)
{
    block.m_Tag2 = kVariantNeo;
    // The constant result lets the call stand inside the && chains of the record makers.
    return true;
}

// A size mismatch is the caller's mistake: the records are not made.
bool FillTexelBlock(const SystemContents& contents, DataBlock& block)
{
    if (contents.m_PointTexels.empty())
        return true;
    if (contents.m_PointTexels.size() != contents.m_Points.size())
        return false;
    MaterialTexelsHead head;
    // The input size is half the output: a 64 x 32 output stores 32 x 16 here.
    head.m_Width = contents.m_OutputWidth >> 1;
    head.m_Height = contents.m_OutputHeight >> 1;
    head.m_PointCount = int32_t(contents.m_Points.size());
    std::vector<uint8_t> bytes(sizeof(head) + contents.m_PointTexels.size() * sizeof(uint32_t));
    std::memcpy(bytes.data(), &head, sizeof(head));
    std::memcpy(bytes.data() + sizeof(head), contents.m_PointTexels.data(),
                contents.m_PointTexels.size() * sizeof(uint32_t));
    return FillBlock(block, bytes);
}
} // namespace

bool MakeSystemView(const RadSystemCore* core, const InputWorkspace* inputWorkspace, SystemView& view)
{
    // Cleared first, so a refused system leaves an empty view and not the pointers of an earlier
    // one.
    view = SystemView();
    if (core == nullptr || inputWorkspace == nullptr || core->m_OutputWidth <= 0 ||
        core->m_OutputHeight <= 0 || core->m_PointCount <= 0)
        return false;
    const size_t texels = size_t(core->m_OutputWidth) * size_t(core->m_OutputHeight);
    const size_t points = size_t(core->m_PointCount);
    const DataBlock& pointBlock = inputWorkspace->m_Blocks[kInputPointsBlock];
    const DataBlock& texelBlock = core->m_Blocks[kCoreTexelBlock];
    const DataBlock& rowBlock = core->m_Blocks[kCoreRowBlock];
    // Sizes must match exactly. A 4 x 2 output has 8 texels, so its texel block holds 8 * 16 * 8 =
    // 1024 bytes.
    if (BlockBytes(pointBlock) != points * sizeof(InputPoint) ||
        BlockBytes(texelBlock) != texels * kTexelGatherCount * sizeof(TexelGather))
        return false;
    const size_t rowBytes = BlockBytes(rowBlock);
    // The rows come first and the factors fill the rest, whose count is stored nowhere else: 2
    // points and 120 bytes leave 120 - 96 = 24 bytes, which is 3 factors. The first test also
    // keeps the subtraction from wrapping.
    if (rowBytes < points * sizeof(PointRow) ||
        (rowBytes - points * sizeof(PointRow)) % sizeof(FormFactor) != 0)
        return false;
    const size_t factorCount = (rowBytes - points * sizeof(PointRow)) / sizeof(FormFactor);
    const auto* gathers = static_cast<const TexelGather*>(texelBlock.m_DataStart);
    const auto* rows = static_cast<const PointRow*>(rowBlock.m_DataStart);
    const auto* factors = reinterpret_cast<const FormFactor*>(rows + points);
    // Unused entries are checked too; their default point 0 passes because a system has at least
    // one point here.
    for (size_t i = 0; i < texels * kTexelGatherCount; ++i)
        if (gathers[i].m_Point >= points)
            return false;
    // Comparing with the remainder avoids adding two 32-bit values, which could wrap: first
    // 4294967295 plus count 2 would give 1 and look valid. The first test must stay first, since
    // it keeps the subtraction from going below zero.
    for (size_t i = 0; i < points; ++i)
        if (rows[i].m_FirstFactor > factorCount ||
            rows[i].m_FactorCount > factorCount - rows[i].m_FirstFactor)
            return false;
    for (size_t i = 0; i < factorCount; ++i)
        if (factors[i].m_Point >= points)
            return false;
    view.m_Width = core->m_OutputWidth;
    view.m_Height = core->m_OutputHeight;
    view.m_PointCount = core->m_PointCount;
    view.m_Points = static_cast<const InputPoint*>(pointBlock.m_DataStart);
    view.m_Gathers = gathers;
    view.m_Rows = rows;
    view.m_Factors = factors;
    return true;
}

bool MakeProbeSetView(const RadProbeSetCore* core, ProbeSetView& view)
{
    view = ProbeSetView();
    // Unlike a system, a set with no probes is accepted, provided its row block is empty; the
    // view's pointers may then be null.
    if (core == nullptr || core->m_ProbeCount < 0)
        return false;
    const size_t probes = size_t(core->m_ProbeCount);
    const DataBlock& rowBlock = core->m_Blocks[kProbeRowBlock];
    const DataBlock& gatherBlock = core->m_Blocks[kProbeGatherBlock];
    const DataBlock& systemBlock = core->m_Blocks[kProbeSystemBlock];
    if (BlockBytes(rowBlock) != probes * sizeof(ProbeRow) ||
        BlockBytes(gatherBlock) % sizeof(ProbeGather) != 0 || BlockBytes(systemBlock) % sizeof(GeoGuid) != 0)
        return false;
    const size_t gatherCount = BlockBytes(gatherBlock) / sizeof(ProbeGather);
    const size_t systemCount = BlockBytes(systemBlock) / sizeof(GeoGuid);
    const auto* rows = static_cast<const ProbeRow*>(rowBlock.m_DataStart);
    const auto* gathers = static_cast<const ProbeGather*>(gatherBlock.m_DataStart);
    // The same wrap-free range test as for the point rows.
    for (size_t i = 0; i < probes; ++i)
        if (rows[i].m_FirstGather > gatherCount ||
            rows[i].m_GatherCount > gatherCount - rows[i].m_FirstGather)
            return false;
    // Only the system index can be checked here. A gather's m_Point belongs to a system known just
    // by its GUID, so its range has to be tested where that system's point count is at hand.
    for (size_t i = 0; i < gatherCount; ++i)
        if (gathers[i].m_System >= systemCount)
            return false;
    view.m_ProbeCount = core->m_ProbeCount;
    view.m_SystemCount = int32_t(systemCount);
    view.m_Rows = rows;
    view.m_Gathers = gathers;
    view.m_Systems = static_cast<const GeoGuid*>(systemBlock.m_DataStart);
    return true;
}

bool IsVisibilityDataValid(const void* bytes, size_t length)
{
    if (bytes == nullptr || length < sizeof(VisibilityHead))
        return false;
    // Copied out because the bytes may not be aligned for the head.
    VisibilityHead head;
    std::memcpy(&head, bytes, sizeof(head));
    // Dividing the space left, instead of multiplying the count, rules out overflow. With 88
    // bytes, (88 - 16) / 36 allows 2 triangles; with 87 it allows 1. Spare bytes at the end are
    // accepted.
    return head.m_Magic == VisibilityHead().m_Magic &&
           head.m_TriangleCount <= (length - sizeof(VisibilityHead)) / (9 * sizeof(float));
}

// Takes no length, so it relies on IsVisibilityDataValid having accepted the same bytes
// beforehand. The result points into those bytes, just past the head, and lives as long as they
// do.
const float* GetVisibilityTriangles(const void* bytes, uint32_t& triangleCount)
{
    triangleCount = 0;
    if (bytes == nullptr)
        return nullptr;
    VisibilityHead head;
    std::memcpy(&head, bytes, sizeof(head));
    if (head.m_Magic != VisibilityHead().m_Magic)
        return nullptr;
    triangleCount = head.m_TriangleCount;
    return reinterpret_cast<const float*>(static_cast<const uint8_t*>(bytes) + sizeof(VisibilityHead));
}

bool MakeSystemRecords(const SystemContents& contents, InputWorkspace*& inputWorkspace, RadSystemCore*& core,
                       ClusterAlbedoWorkspaceMaterialData*& materialData, std::vector<uint8_t>& visibility)
{
    // The three pointers are overwritten without freeing what they held, so pass in ones that own
    // nothing.
    inputWorkspace = NewRecord<InputWorkspace>("InputWorkspace");
    core = NewRecord<RadSystemCore>("RadSystemCore");
    materialData = NewRecord<ClusterAlbedoWorkspaceMaterialData>("ClusterAlbedoWorkspaceMaterialData");
    bool ok = inputWorkspace != nullptr && core != nullptr && materialData != nullptr;
    if (ok)
    {
        inputWorkspace->m_SystemGuid = contents.m_SystemGuid;
        core->m_SystemGuid = contents.m_SystemGuid;
        core->m_OutputWidth = contents.m_OutputWidth;
        core->m_OutputHeight = contents.m_OutputHeight;
        core->m_PointCount = int32_t(contents.m_Points.size());
        materialData->m_SystemGuid = contents.m_SystemGuid;
        // Rows and factors share one block, so they are joined in a temporary buffer in the order
        // MakeSystemView expects.
        std::vector<uint8_t> rows(contents.m_Rows.size() * sizeof(PointRow) +
                                  contents.m_Factors.size() * sizeof(FormFactor));
        // Either part may be empty (a system whose points see nothing has no factors).
        if (!contents.m_Rows.empty())
            std::memcpy(rows.data(), contents.m_Rows.data(), contents.m_Rows.size() * sizeof(PointRow));
        if (!contents.m_Factors.empty())
            std::memcpy(rows.data() + contents.m_Rows.size() * sizeof(PointRow), contents.m_Factors.data(),
                        contents.m_Factors.size() * sizeof(FormFactor));
        // Stops at the first failure. MarkVariant runs after the fill and matters when the fill
        // was empty and allocated nothing.
        ok = FillBlock(inputWorkspace->m_Blocks[kInputPointsBlock], contents.m_Points) &&
             MarkVariant(inputWorkspace->m_Blocks[0]) &&
             FillBlock(core->m_Blocks[kCoreTexelBlock], contents.m_Gathers) &&
             MarkVariant(core->m_Blocks[0]) && FillBlock(core->m_Blocks[kCoreRowBlock], rows) &&
             FillBlock(materialData->m_Blocks[kMaterialInstancesBlock], contents.m_Instances) &&
             FillTexelBlock(contents, materialData->m_Blocks[kMaterialTexelsBlock]);
    }
    // All or nothing: one failed block discards all three records, and the visibility bytes stay
    // untouched.
    if (!ok)
    {
        FreeInputWorkspace(inputWorkspace);
        FreeSystemCore(core);
        FreeMaterialData(materialData);
        inputWorkspace = nullptr;
        core = nullptr;
        materialData = nullptr;
        return false;
    }
    VisibilityHead head;
    // Floats beyond the last whole triangle are dropped: 20 floats give 2 triangles and 16 + 72 =
    // 88 bytes.
    head.m_TriangleCount = uint32_t(contents.m_Triangles.size() / 9);
    visibility.resize(sizeof(head) + size_t(head.m_TriangleCount) * 9 * sizeof(float));
    std::memcpy(visibility.data(), &head, sizeof(head));
    if (head.m_TriangleCount > 0)
        std::memcpy(visibility.data() + sizeof(head), contents.m_Triangles.data(),
                    size_t(head.m_TriangleCount) * 9 * sizeof(float));
    return true;
}

RadProbeSetCore* MakeProbeSetRecord(const ProbeSetContents& contents)
{
    RadProbeSetCore* core = NewRecord<RadProbeSetCore>("RadProbeSetCore");
    if (core == nullptr)
        return nullptr;
    core->m_ProbeSetGuid = contents.m_ProbeSetGuid;
    core->m_ProbeCount = int32_t(contents.m_Rows.size());
    // In a probe set this counts gathers. MakeProbeSetView does not read it but derives the number
    // from the block's size.
    core->m_PointCount = int32_t(contents.m_Gathers.size());
    if (!FillBlock(core->m_Blocks[kProbeRowBlock], contents.m_Rows) || !MarkVariant(core->m_Blocks[0]) ||
        !FillBlock(core->m_Blocks[kProbeGatherBlock], contents.m_Gathers) ||
        !FillBlock(core->m_Blocks[kProbeSystemBlock], contents.m_Systems))
    {
        FreeProbeSetCore(core);
        return nullptr;
    }
    return core;
}
} // namespace lkit
