#pragma once

#include "Platform/LightingKitLinux/GeoStream.h"
#include "Platform/LightingKitLinux/KitTypes.h"

// The four precomputed records of a lit system and a probe set, as files
// hold them: tag, version, a fixed head copied byte for byte, then blocks
// of variable data. The framing is fixed; what the blocks hold is the
// solver's (see the README's table of blocks).
namespace lkit
{
// A block slot: 16-byte aligned bytes (null when the length is 0 or less),
// their length and two tags; the second tag is the block's variant.
struct DataBlock
{
    void* m_DataStart = nullptr;
    int32_t m_Length = 0;
    uint16_t m_Tag1 = 0;
    uint16_t m_Tag2 = 0;
};
static_assert(sizeof(DataBlock) == 16, "a block slot is sixteen bytes");

constexpr uint32_t kRecordTag = 0xAD105174u;
constexpr uint32_t kMaterialDataVersion = 11;
constexpr uint32_t kInputWorkspaceVersion = 16;
constexpr uint32_t kSystemCoreVersion = 36;
constexpr uint32_t kProbeSetCoreVersion = 29;

// Head: the system GUID (16 bytes). Blocks: 0 skipped on read, 1 and 2 read.
struct ClusterAlbedoWorkspaceMaterialData
{
    GeoGuid m_SystemGuid;
    DataBlock m_Blocks[2];
    uint8_t m_Reserved[16] = {};
};
static_assert(sizeof(ClusterAlbedoWorkspaceMaterialData) == 64);

// Head: the system GUID. Five blocks, the first always read.
struct InputWorkspace
{
    GeoGuid m_SystemGuid;
    DataBlock m_Blocks[5];
};
static_assert(sizeof(InputWorkspace) == 96);

// Head of 48 bytes: the system GUID, the output size, the point count.
struct RadSystemCore
{
    GeoGuid m_SystemGuid;
    int32_t m_OutputWidth = 0;
    int32_t m_OutputHeight = 0;
    int32_t m_PointCount = 0;
    uint8_t m_Reserved[20] = {};
    DataBlock m_Blocks[4];
};
static_assert(sizeof(RadSystemCore) == 112);

// Head of 128 bytes: the probe-set GUID, the probe and point counts.
struct alignas(16) RadProbeSetCore
{
    GeoGuid m_ProbeSetGuid;
    int32_t m_ProbeCount = 0;
    int32_t m_PointCount = 0;
    uint8_t m_Reserved[104] = {};
    DataBlock m_Blocks[6];
};
static_assert(sizeof(RadProbeSetCore) == 224);

// Which blocks a read keeps (bit per block as the file's table gives it);
// -1 reads every optional block. The engine asks for kSystemCoreRuntimeBlocks.
constexpr uint32_t kReadAllBlocks = ~0u;
constexpr uint32_t kSystemCoreRuntimeBlocks = 4;

// Readers answer a new record the caller frees with the matching Free, or
// null (nothing left allocated) on a wrong tag or version, a length past
// the stream's end, or a stream that failed.
ClusterAlbedoWorkspaceMaterialData* ReadMaterialData(IGeoStream& stream);
InputWorkspace* ReadInputWorkspace(IGeoStream& stream, uint32_t flags);
RadSystemCore* ReadSystemCore(IGeoStream& stream, uint32_t flags);
RadProbeSetCore* ReadProbeSetCore(IGeoStream& stream, uint32_t flags);

bool WriteMaterialData(IGeoStream& stream, const ClusterAlbedoWorkspaceMaterialData& record);
bool WriteInputWorkspace(IGeoStream& stream, const InputWorkspace& record);
bool WriteSystemCore(IGeoStream& stream, const RadSystemCore& record);
bool WriteProbeSetCore(IGeoStream& stream, const RadProbeSetCore& record);

// Free each block's bytes (clearing the slot), then the record. Null is ignored.
void FreeMaterialData(ClusterAlbedoWorkspaceMaterialData* record);
void FreeInputWorkspace(InputWorkspace* record);
void FreeSystemCore(RadSystemCore* record);
void FreeProbeSetCore(RadProbeSetCore* record);

// The variant number the record's first block carries (kVariantNeo for ours);
// -1 without a record or first block.
int32_t GetRecordVariant(const InputWorkspace* record);
int32_t GetRecordVariant(const RadSystemCore* record);
int32_t GetRecordVariant(const RadProbeSetCore* record);

// Block helpers shared by readers, writers and the precompute.
bool AllocateBlock(DataBlock& block, int32_t length, uint16_t tag1, uint16_t tag2);
void FreeBlock(DataBlock& block);
} // namespace lkit
