// Reads arbitrary bytes as one of the eight GI data files (the first byte
// picks the kind: iws, vis, caw, rsc, rgb, ecm, rpc, pos) through the
// player's reader, from an in-memory file. A damaged file reads false with
// the slot null and nothing of the lighting kit left allocated; what reads
// true holds no more than the file did: every block within it, a texel map
// or position array no larger than its bytes allow. Material data that reads
// is then handed to the kit's albedo and emission operations with buffers and
// an image of the sizes its texel block claims (bounded), as a loaded
// system's would be: nothing outside the image is read, nothing outside the
// buffers written.
#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Platform/LightingKitLinux/CountingKitAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFolder = "mem:/gi";
constexpr const char* kExtensions[] = {"iws.neo", "vis", "caw", "rsc.neo", "rgb", "ecm", "rpc.neo", "pos"};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

Hash128 FuzzHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(0x0a + i);
    return hash;
}

template <typename Record> void CheckBlocks(const Record* record, size_t size)
{
    for (const lkit::DataBlock& block : record->m_Blocks)
    {
        Check(block.m_Length >= 0 && size_t(block.m_Length) <= size);
        Check((block.m_DataStart == nullptr) == (block.m_Length == 0));
    }
}

// Kit memory for one of the kit's buffers, freed with this.
struct KitBlock
{
    explicit KitBlock(size_t size)
        : m_Memory(size > 0 ? lkit::AlignedMalloc(size, 16, "fuzz buffer") : nullptr)
    {
    }
    ~KitBlock() { lkit::AlignedFree(m_Memory, "fuzz buffer"); }
    void* m_Memory;
};

void StageImages(const lkit::ClusterAlbedoWorkspaceMaterialData& record)
{
    lkit::MaterialTexelsHead head;
    const lkit::DataBlock& texels = record.m_Blocks[lkit::kMaterialTexelsBlock];
    if (texels.m_DataStart != nullptr && size_t(texels.m_Length) >= sizeof(head))
        std::memcpy(&head, texels.m_DataStart, sizeof(head));
    const int32_t points = std::clamp(head.m_PointCount, 0, 1024);
    const int32_t width = std::clamp(head.m_Width, 0, 64);
    const int32_t height = std::clamp(head.m_Height, 0, 64);
    lkit::InputWorkspace inputWorkspace;
    if (points > 0 && !lkit::AllocateBlock(inputWorkspace.m_Blocks[lkit::kInputPointsBlock],
                                           points * int32_t(sizeof(lkit::InputPoint)), 1, 0))
        return;
    {
        KitBlock workspaceMemory(lkit::CalcDynamicMaterialWorkspaceSize(&record));
        KitBlock albedoMemory(lkit::CalcAlbedoBufferSize(&inputWorkspace));
        KitBlock emissionMemory(lkit::CalcEmissiveBufferSize(&inputWorkspace));
        KitBlock lookup(lkit::CalcMaterialGuidsLookupWorkspaceSize(&record));
        lkit::DynamicMaterialWorkspace* workspace = lkit::CreateDynamicMaterialWorkspace(
            &record, workspaceMemory.m_Memory, lkit::CalcDynamicMaterialWorkspaceSize(&record));
        lkit::AlbedoBuffer* albedo = lkit::CreateAlbedoBuffer(&inputWorkspace, albedoMemory.m_Memory,
                                                              lkit::CalcAlbedoBufferSize(&inputWorkspace));
        lkit::EmissiveBuffer* emission = lkit::CreateEmissiveBuffer(
            &inputWorkspace, emissionMemory.m_Memory, lkit::CalcEmissiveBufferSize(&inputWorkspace));
        // Exactly the image's bytes, so a read past them shows.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0x80);
        const lkit::KitImage image{pixels.data(), width, height, 4 * width};
        lkit::InitialiseAlbedoBufferFromTexture(workspace, &record, &image, albedo);
        lkit::InitialiseEmissiveBufferFromTexture(workspace, &record, &image, emission, 97.0f);
        const lkit::DataBlock& instances = record.m_Blocks[lkit::kMaterialInstancesBlock];
        const int32_t count = instances.m_DataStart != nullptr
                                  ? instances.m_Length / int32_t(sizeof(lkit::MaterialInstance))
                                  : 0;
        const lkit::GeoGuid every = lkit::GeoGuid::AllOnes();
        for (int32_t i = 0; i < std::min(count, 8); ++i)
        {
            const lkit::GeoGuid hash =
                static_cast<const lkit::MaterialInstance*>(instances.m_DataStart)[i].m_InstanceHash;
            lkit::InitialiseMaterialEmissiveAsDynamic(workspace, &record, hash, every, every,
                                                      lookup.m_Memory);
            lkit::SetMaterialEmissiveColour(workspace, &record, hash, every, every, lookup.m_Memory,
                                            lkit::Float4{1, 2, 3, 1});
        }
        lkit::UpdateAlbedoBuffer(workspace, &record, albedo);
        lkit::UpdateEmissiveBuffer(workspace, &record, emission);
    }
    lkit::FreeBlock(inputWorkspace.m_Blocks[lkit::kInputPointsBlock]);
}

// Runs the kind's reader; the slot is null exactly when it fails.
void ReadKind(int kind, const Hash128& hash, size_t size)
{
    switch (kind)
    {
    case 0:
    {
        lkit::InputWorkspace* record = nullptr;
        Check(LoadInputWorkspaceFile(record, kFolder, hash, -1) == (record != nullptr));
        if (record)
            CheckBlocks(record, size);
        lkit::FreeInputWorkspace(record);
        break;
    }
    case 1:
    {
        void* bytes = nullptr;
        Check(LoadVisibilityDataFile(bytes, kFolder, hash) == (bytes != nullptr));
        lkit::AlignedFree(bytes, kGIVisibilityDataWhat);
        break;
    }
    case 2:
    {
        lkit::ClusterAlbedoWorkspaceMaterialData* record = nullptr;
        Check(LoadMaterialDataFile(record, kFolder, hash) == (record != nullptr));
        if (record)
        {
            CheckBlocks(record, size);
            StageImages(*record);
        }
        lkit::FreeMaterialData(record);
        break;
    }
    case 3:
    {
        lkit::RadSystemCore* record = nullptr;
        Check(LoadSystemCoreFile(record, kFolder, hash, -1) == (record != nullptr));
        if (record)
            CheckBlocks(record, size);
        lkit::FreeSystemCore(record);
        break;
    }
    case 4:
    {
        lkit::GeoRGBXTexture* texture = nullptr;
        Check(LoadRGBXTextureFile(texture, kFolder, hash) == (texture != nullptr));
        if (texture)
        {
            Check(uint64_t(texture->GetWidth()) * uint64_t(texture->GetHeight()) * 4 <= size);
            texture->Release();
        }
        break;
    }
    case 5:
    {
        TexelGroupMap* map = nullptr;
        Check(LoadTexelGroupMapFile(map, kFolder, hash) == (map != nullptr));
        if (map && map->data)
            Check(uint64_t(map->width) * uint64_t(map->height) * 4 <= size);
        TexelGroupMap::Destroy(map);
        break;
    }
    case 6:
    {
        lkit::RadProbeSetCore* record = nullptr;
        Check(LoadProbeSetCoreFile(record, kFolder, hash, -1) == (record != nullptr));
        if (record)
            CheckBlocks(record, size);
        lkit::FreeProbeSetCore(record);
        break;
    }
    default:
    {
        ProbeSetPositions* positions = nullptr;
        Check(LoadProbePositionsFile(positions, kFolder, hash) == (positions != nullptr));
        if (positions)
            Check(positions->positions.size() * 16 <= size);
        ProbeSetPositions::Destroy(positions);
        break;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InitializeFileSystem();
    GetFileSystem()->MountMemoryFileSystem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] % 8;
    const Hash128 hash = FuzzHash();
    const std::string path = std::string(kFolder) + "/" + GetGIDataFileName(hash, kExtensions[kind]).c_str();
    if (!WriteBytesToFile(data + 1, size - 1, path.c_str()))
        std::abort();
    lkit::test::CountingKitAllocator memory;
    ReadKind(kind, hash, size - 1);
    Check(memory.Live() == 0);
    return 0;
}
