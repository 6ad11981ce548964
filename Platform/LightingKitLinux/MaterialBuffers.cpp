/*
 * Turns host images and per-instance colours into the albedo and emission the solver reads, all
 * kept in memory the caller hands in. An image is checked against the material data, then decoded
 * into the staged half of a buffer; an update copies that half over the half the solver reads.
 * Per-instance emissive colours take another path: they wait in the dynamic material workspace and
 * are written over the copied emission during the emissive update. So a new image or colour shows
 * only after the next update. Each Create call needs memory of at least the size its Calc function
 * gives, aligned to 16 bytes.
 */
#include "Platform/LightingKitLinux/MaterialBuffers.h"

#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMath.h"
#include "Platform/LightingKitLinux/KitReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace lkit
{
// The buffers are a head and values in the caller's memory, so the host may
// place them in blocks of its own. A buffer holds the solver's values, then
// the staged ones the next Update...Buffer makes the solver's.
struct alignas(16) DynamicMaterialWorkspace
{
    // Number of WorkspaceInstance entries that follow this 16-byte head.
    int32_t m_InstanceCount = 0;
    // 0 or 1. It is read while an image is decoded, so changing it leaves values already staged as
    // they are.
    int32_t m_GammaEncoded = 0;
};
struct alignas(16) AlbedoBuffer
{
    // Entries in each half, solver's and staged. 100 points take 16 + 2 x 100 x 16 = 3216 bytes.
    int32_t m_PointCount = 0;
};
struct alignas(16) EmissiveBuffer
{
    // Same layout as AlbedoBuffer, which lets the templates below and one size calculation serve
    // both.
    int32_t m_PointCount = 0;
};

namespace
{
// A workspace entry: the instance as the material data gives it, and its
// dynamic emissive colour.
struct alignas(16) WorkspaceInstance
{
    MaterialInstance m_Instance;
    // 1 once InitialiseMaterialEmissiveAsDynamic has picked the instance. Until then its colour is
    // neither accepted nor used.
    uint32_t m_Dynamic = 0;
    uint32_t m_Reserved = 0;
    Float4 m_Colour;
};
// A multiple of 16, so entries laid one after another from an aligned start all keep the alignment
// the type asks for.
static_assert(sizeof(WorkspaceInstance) == 64);

// The lookup workspace: the instances' hashes in ascending order.
struct LookupEntry
{
    GeoGuid m_Hash;
    // Position in the workspace's instance array, kept because sorting moves the entries.
    uint32_t m_Index = 0;
    uint32_t m_Reserved = 0;
};
static_assert(sizeof(LookupEntry) == 24);

// -1 marks a block that is missing, empty or not a whole number of items: with 24-byte items, 48
// bytes give 2 and 50 bytes give -1.
int32_t CountOf(const DataBlock& block, size_t itemSize)
{
    if (block.m_DataStart == nullptr || block.m_Length <= 0 || size_t(block.m_Length) % itemSize != 0)
        return -1;
    return int32_t(size_t(block.m_Length) / itemSize);
}

// Passes on the -1 of CountOf, so callers can tell an unusable workspace from a count.
int32_t PointCount(const InputWorkspace* inputWorkspace)
{
    return inputWorkspace != nullptr
               ? CountOf(inputWorkspace->m_Blocks[kInputPointsBlock], sizeof(InputPoint))
               : -1;
}

// Unlike PointCount, an unusable block counts as no instances, so a workspace can still be made
// and images staged without instance entries. The pointer is dereferenced unchecked; callers test
// it for null first.
int32_t InstanceCount(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    const int32_t count = CountOf(materialData->m_Blocks[kMaterialInstancesBlock], sizeof(MaterialInstance));
    return count < 0 ? 0 : count;
}

const InputPoint* Points(const InputWorkspace* inputWorkspace)
{
    return static_cast<const InputPoint*>(inputWorkspace->m_Blocks[kInputPointsBlock].m_DataStart);
}

// The entries start right after the head, whose alignas(16) pads its two integers to 16 bytes. A
// bigger head would need this offset and the size calculations changed together.
WorkspaceInstance* InstancesOf(DynamicMaterialWorkspace* workspace)
{
    return reinterpret_cast<WorkspaceInstance*>(reinterpret_cast<uint8_t*>(workspace) + 16);
}

template <class Buffer> Float4* ValuesOf(Buffer* buffer)
{
    return reinterpret_cast<Float4*>(reinterpret_cast<uint8_t*>(buffer) + 16);
}

// Depends on m_PointCount, so it gives the right address only once PlaceBuffer has stored the
// count.
template <class Buffer> Float4* StagedOf(Buffer* buffer)
{
    return ValuesOf(buffer) + buffer->m_PointCount;
}

// Shared by both buffer kinds. Nothing is allocated, so the caller keeps ownership of the memory
// and the returned pointer is that same address.
template <class Buffer> Buffer* PlaceBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size)
{
    const int32_t count = PointCount(inputWorkspace);
    // The count is tested first because a -1 cast to size_t would turn into a huge size.
    if (count < 0 || memory == nullptr || size < 16 + 2 * size_t(count) * sizeof(Float4) ||
        reinterpret_cast<uintptr_t>(memory) % 16 != 0)
        return nullptr;
    Buffer* buffer = new (memory) Buffer();
    buffer->m_PointCount = count;
    std::fill(ValuesOf(buffer), ValuesOf(buffer) + 2 * count, Float4{});
    return buffer;
}

// The material data's texel per point, checked against the buffer's points
// and the image: null (after one error naming the system) when they disagree.
const uint32_t* CheckedTexels(const ClusterAlbedoWorkspaceMaterialData* materialData, int32_t pointCount,
                              const KitImage& image, const char* what)
{
    const std::string system = ToHex(materialData->m_SystemGuid);
    const DataBlock& block = materialData->m_Blocks[kMaterialTexelsBlock];
    MaterialTexelsHead head;
    const size_t length = block.m_DataStart != nullptr && block.m_Length > 0 ? size_t(block.m_Length) : 0;
    if (length >= sizeof(head))
        std::memcpy(&head, block.m_DataStart, sizeof(head));
    // The length test comes first because the head is filled only when the block is long enough.
    // The length must then match exactly: 100 points need the head plus 400 bytes, no more and no
    // less.
    if (length < sizeof(head) || head.m_PointCount != pointCount || head.m_Width <= 0 || head.m_Height <= 0 ||
        length != sizeof(head) + size_t(pointCount) * sizeof(uint32_t))
    {
        Report("The material data of system %s gives no texel for each of its %d input points.\n",
               system.c_str(), pointCount);
        return nullptr;
    }
    // Texel indices count along rows of the head's width, so with another image width the same
    // index would land on a different pixel.
    if (image.m_Width != head.m_Width || image.m_Height != head.m_Height)
    {
        Report("%s image of %d x %d is not the input size %d x %d of system %s.\n", what, image.m_Width,
               image.m_Height, head.m_Width, head.m_Height, system.c_str());
        return nullptr;
    }
    // Rows may be longer than 4 x width, as padded images have, but not shorter.
    if (image.m_Data == nullptr || image.m_RowBytes < 4 * image.m_Width)
    {
        Report("%s image of system %s has rows of %d bytes, %d x 4 needed.\n", what, system.c_str(),
               image.m_RowBytes, image.m_Width);
        return nullptr;
    }
    const auto* texels =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(block.m_DataStart) + sizeof(head));
    const uint32_t texelCount = uint32_t(head.m_Width) * uint32_t(head.m_Height);
    // The last check is what bounds the reads in StageImage: for an 8 x 4 image indices 0 to 31
    // pass, so the row stays below 4 and the column below 8.
    if (std::any_of(texels, texels + pointCount, [&](uint32_t t) { return t >= texelCount; }))
    {
        Report("The material data of system %s gives a texel outside its input size %d x %d.\n",
               system.c_str(), head.m_Width, head.m_Height);
        return nullptr;
    }
    return texels;
}

// Decodes each point's texel into the staged values; scale maps a byte to
// its value, rgbm multiplies by the texel's alpha as well.
template <class Buffer>
bool StageImage(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                const KitImage* images, Buffer* buffer, float scale, bool rgbm, const char* what)
{
    if (workspace == nullptr || materialData == nullptr || images == nullptr || buffer == nullptr)
        return false;
    // One image is read, whatever else the pointer may lead to.
    const KitImage& image = images[0];
    // All checks run before the first write, so a refused image leaves the staged values as they
    // were.
    const uint32_t* texels = CheckedTexels(materialData, buffer->m_PointCount, image, what);
    if (texels == nullptr)
        return false;
    const bool gamma = workspace->m_GammaEncoded != 0;
    const auto* bytes = static_cast<const uint8_t*>(image.m_Data);
    Float4* staged = StagedOf(buffer);
    for (int32_t i = 0; i < buffer->m_PointCount; ++i)
    {
        // An index splits into column and row: with width 8, texel 19 is x = 3, y = 2. With rows
        // of 40 bytes its bytes start at 2 x 40 + 3 x 4 = 92.
        const uint32_t x = texels[i] % uint32_t(image.m_Width);
        const uint32_t y = texels[i] / uint32_t(image.m_Width);
        const uint8_t* texel = bytes + size_t(y) * size_t(image.m_RowBytes) + size_t(x) * 4;
        // For RGBM with a maximum of 10, scale is 10 / 255. A red byte of 255 with alpha 51 gives
        // 255 x 10 / 255 x 51 / 255 = 2.
        const float k = rgbm ? scale * float(texel[3]) / 255.0f : scale;
        float rgb[3] = {float(texel[0]) * k, float(texel[1]) * k, float(texel[2]) * k};
        if (gamma)
            for (float& c : rgb)
                c = GammaToLinear(c);
        staged[i] = Float4{rgb[0], rgb[1], rgb[2], 1.0f};
    }
    return true;
}

// The instance with that hash in the workspace, through the lookup
// workspace; null when there is none (or the GUIDs ask for one material,
// which our instances do not tell apart).
WorkspaceInstance* FindInstance(DynamicMaterialWorkspace* workspace,
                                const ClusterAlbedoWorkspaceMaterialData* materialData,
                                const GeoGuid& instanceHash, const GeoGuid& meshGuid,
                                const GeoGuid& materialGuid, void* lookupWorkspace)
{
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr ||
        reinterpret_cast<uintptr_t>(lookupWorkspace) % 16 != 0 || meshGuid != GeoGuid::AllOnes() ||
        materialGuid != GeoGuid::AllOnes())
        return nullptr;
    // The lookup memory is sized from the material data and the entries live in the workspace; the
    // smaller count stays inside both.
    const int32_t count = std::min(workspace->m_InstanceCount, InstanceCount(materialData));
    WorkspaceInstance* instances = InstancesOf(workspace);
    auto* entries = static_cast<LookupEntry*>(lookupWorkspace);
    // The table is rebuilt and sorted on every call, so the lookup memory carries nothing from one
    // call to the next and needs no preparation.
    for (int32_t i = 0; i < count; ++i)
        entries[i] = LookupEntry{instances[i].m_Instance.m_InstanceHash, uint32_t(i), 0};
    std::sort(entries, entries + count,
              [](const LookupEntry& a, const LookupEntry& b) { return a.m_Hash < b.m_Hash; });
    // The search must use the order of the sort. It returns the first entry not below the hash,
    // which may be a different one or the end, hence the two tests on return. If several instances
    // share a hash, just one of them is returned.
    const LookupEntry* found =
        std::lower_bound(entries, entries + count, instanceHash,
                         [](const LookupEntry& e, const GeoGuid& h) { return e.m_Hash < h; });
    return found != entries + count && found->m_Hash == instanceHash ? &instances[found->m_Index] : nullptr;
}

// A colour with a non-finite channel is black: NaN would spread through every bounce.
Float4 FiniteOrBlack(const Float4& colour)
{
    // One bad channel blackens the whole colour, so (1, NaN, 0) becomes (0, 0, 0) and not (1, 0,
    // 0).
    const bool finite = std::isfinite(colour.x) && std::isfinite(colour.y) && std::isfinite(colour.z);
    return finite ? Float4{colour.x, colour.y, colour.z, 1.0f} : Float4{0.0f, 0.0f, 0.0f, 1.0f};
}
} // namespace

bool GetTextureSize(const RadSystemCore* core, int32_t shift, int32_t& width, int32_t& height)
{
    // The limit of 30 keeps the shift below the 32 bits of the value; shifting by the full width
    // is undefined in C++. A width of 256 with shift 2 gives 64, and a side can shrink to 0.
    if (core == nullptr || shift < 0 || shift > 30 || core->m_OutputWidth < 0 || core->m_OutputHeight < 0)
        return false;
    width = core->m_OutputWidth >> shift;
    height = core->m_OutputHeight >> shift;
    return true;
}

// 0 for null material data. With no instances it is still 16, the head alone; 10 instances take 16
// + 10 x 64 = 656 bytes.
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    if (materialData == nullptr)
        return 0;
    return 16 + size_t(InstanceCount(materialData)) * sizeof(WorkspaceInstance);
}

DynamicMaterialWorkspace*
CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory,
                               size_t size)
{
    if (materialData == nullptr || memory == nullptr ||
        size < CalcDynamicMaterialWorkspaceSize(materialData) ||
        reinterpret_cast<uintptr_t>(memory) % 16 != 0)
        return nullptr;
    auto* workspace = new (memory) DynamicMaterialWorkspace();
    workspace->m_InstanceCount = InstanceCount(materialData);
    const auto* source =
        static_cast<const MaterialInstance*>(materialData->m_Blocks[kMaterialInstancesBlock].m_DataStart);
    WorkspaceInstance* instances = InstancesOf(workspace);
    for (int32_t i = 0; i < workspace->m_InstanceCount; ++i)
    {
        // The constructor runs first to set the entry as not dynamic; the copy then fills just the
        // instance part. The workspace thus holds its own copy of the instances.
        new (&instances[i]) WorkspaceInstance();
        std::memcpy(&instances[i].m_Instance, &source[i], sizeof(MaterialInstance));
    }
    return workspace;
}

// 0 means the workspace has no usable points, in which case CreateAlbedoBuffer returns null as
// well.
size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace)
{
    const int32_t count = PointCount(inputWorkspace);
    return count < 0 ? 0 : 16 + 2 * size_t(count) * sizeof(Float4);
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size)
{
    AlbedoBuffer* buffer = PlaceBuffer<AlbedoBuffer>(inputWorkspace, memory, size);
    if (buffer == nullptr)
        return nullptr;
    const InputPoint* points = Points(inputWorkspace);
    Float4* values = ValuesOf(buffer);
    for (int32_t i = 0; i < buffer->m_PointCount; ++i)
        values[i] = Float4{points[i].m_Albedo[0], points[i].m_Albedo[1], points[i].m_Albedo[2], 1.0f};
    // The defaults go into the staged half too, so an UpdateAlbedoBuffer before any image was
    // staged keeps them instead of clearing the albedo.
    std::copy(values, values + buffer->m_PointCount, StagedOf(buffer));
    return buffer;
}

size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace)
{
    return CalcAlbedoBufferSize(inputWorkspace);
}

// Both halves keep the Float4{} that PlaceBuffer wrote, as input points supply no emission here.
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size)
{
    return PlaceBuffer<EmissiveBuffer>(inputWorkspace, memory, size);
}

// Points into the solver's half: what is written through it skips staging and is replaced by the
// next UpdateAlbedoBuffer. A null buffer gives null and a count of 0.
Float4* GetAlbedoValues(AlbedoBuffer* buffer, int32_t& count)
{
    count = buffer != nullptr ? buffer->m_PointCount : 0;
    return buffer != nullptr ? ValuesOf(buffer) : nullptr;
}

Float4* GetEmissiveValues(EmissiveBuffer* buffer, int32_t& count)
{
    count = buffer != nullptr ? buffer->m_PointCount : 0;
    return buffer != nullptr ? ValuesOf(buffer) : nullptr;
}

void SetTexelsGammaEncoded(DynamicMaterialWorkspace* workspace, bool gammaEncoded)
{
    if (workspace != nullptr)
        workspace->m_GammaEncoded = gammaEncoded ? 1 : 0;
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const KitImage* images, AlbedoBuffer* buffer)
{
    return StageImage(workspace, materialData, images, buffer, 1.0f / 255.0f, false, "Albedo");
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const KitImage* images, EmissiveBuffer* buffer,
                                         float fixedPointMaximum)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too; infinity needs the second test.
    if (!(fixedPointMaximum > 0.0f) || !std::isfinite(fixedPointMaximum))
    {
        if (materialData != nullptr)
            Report("Emission range %g of system %s is not above 0.\n", double(fixedPointMaximum),
                   ToHex(materialData->m_SystemGuid).c_str());
        return false;
    }
    return StageImage(workspace, materialData, images, buffer, fixedPointMaximum / 255.0f, true, "Emission");
}

// The staged half is copied, not moved, so a second update without a new image gives the same
// values again.
bool UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace,
                        const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr)
        return false;
    std::copy(StagedOf(buffer), StagedOf(buffer) + buffer->m_PointCount, ValuesOf(buffer));
    return true;
}

bool UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace,
                          const ClusterAlbedoWorkspaceMaterialData* materialData, EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr)
        return false;
    Float4* values = ValuesOf(buffer);
    // The copy must precede the loop below, or the staged emission would overwrite the dynamic
    // colours.
    std::copy(StagedOf(buffer), StagedOf(buffer) + buffer->m_PointCount, values);
    const uint32_t pointCount = uint32_t(buffer->m_PointCount);
    const WorkspaceInstance* instances = InstancesOf(workspace);
    for (int32_t i = 0; i < workspace->m_InstanceCount; ++i)
    {
        // The range test subtracts instead of adding first and count, which could wrap around.
        // With 100 points, a range of 20 from point 90 is skipped because 20 > 100 - 90.
        const MaterialInstance& instance = instances[i].m_Instance;
        // Damaged material data may give a range past the points: none of it is written.
        if (instances[i].m_Dynamic == 0 || instance.m_FirstPoint > pointCount ||
            instance.m_PointCount > pointCount - instance.m_FirstPoint)
            continue;
        std::fill(values + instance.m_FirstPoint, values + instance.m_FirstPoint + instance.m_PointCount,
                  instances[i].m_Colour);
    }
    return true;
}

// FindInstance uses 24 bytes per instance from the very start of the memory; the extra 16 keep the
// size above 0 when there are no instances.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    return materialData != nullptr ? 16 + size_t(InstanceCount(materialData)) * sizeof(LookupEntry) : 0;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const GeoGuid& instanceHash, const GeoGuid& meshGuid,
                                         const GeoGuid& materialGuid, void* lookupWorkspace)
{
    WorkspaceInstance* instance =
        FindInstance(workspace, materialData, instanceHash, meshGuid, materialGuid, lookupWorkspace);
    if (instance == nullptr)
        return false;
    // Stays set for the life of the workspace, since nothing here returns it to 0.
    instance->m_Dynamic = 1;
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace,
                               const ClusterAlbedoWorkspaceMaterialData* materialData,
                               const GeoGuid& instanceHash, const GeoGuid& meshGuid,
                               const GeoGuid& materialGuid, void* lookupWorkspace, const Float4& colour)
{
    WorkspaceInstance* instance =
        FindInstance(workspace, materialData, instanceHash, meshGuid, materialGuid, lookupWorkspace);
    if (instance == nullptr || instance->m_Dynamic == 0)
        return false;
    // Stored in the workspace alone; the points take the colour at the next UpdateEmissiveBuffer.
    instance->m_Colour = FiniteOrBlack(colour);
    return true;
}

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* inputWorkspace)
{
    const int32_t count = PointCount(inputWorkspace);
    return count < 0 ? 0 : count;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* inputWorkspace, int32_t index,
                                 InputWorkspaceDebugPoint& point)
{
    // A null or unusable workspace has 0 points, so this one test also covers it before Points
    // dereferences the pointer.
    if (index < 0 || index >= GetNumberOfPointsInInputWorkspace(inputWorkspace))
        return false;
    const InputPoint& source = Points(inputWorkspace)[index];
    point.m_Position = Float4{source.m_Position.x, source.m_Position.y, source.m_Position.z, 1.0f};
    point.m_Normal = source.m_Normal;
    // One point per cluster: the cluster index is the point's.
    point.m_Words[0] = point.m_Words[1] = point.m_Words[2] = 0;
    point.m_Words[3] = uint32_t(index) & 0xFFFFFFu;
    return true;
}

bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* inputWorkspace, int32_t index,
                                    const void* inputLighting, float rgb[3])
{
    if (inputLighting == nullptr || index < 0 || index >= GetNumberOfPointsInInputWorkspace(inputWorkspace))
        return false;
    // The lighting carries no count here, so the caller must pass one Float4 for each point of
    // this workspace.
    const Float4& lit = static_cast<const Float4*>(inputLighting)[index];
    rgb[0] = lit.x;
    rgb[1] = lit.y;
    rgb[2] = lit.z;
    return true;
}
} // namespace lkit
