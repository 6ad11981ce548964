#include "Runtime/GI/Enlighten/RadiosityData.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

#include <cstring>

namespace
{
constexpr const char* kWorkspaceWhat = "dynamicMaterialWorkspaceSize 16";
constexpr const char* kAlbedoWhat = "albedoBuffersSize 16";
constexpr const char* kEmissiveWhat = "emissiveBuffersSize 16";
constexpr const char* kTextureWhat = "GI texture data 16";

// A kit buffer placed in a block of the size the kit asks for; the block is
// freed again when the kit refuses it.
template <typename Buffer, typename Source, typename Create>
Buffer* PlaceKitBuffer(const Source* source, size_t size, Create create, const char* what)
{
    if (size == 0)
        return nullptr;
    void* memory = lkit::AlignedMalloc(size, 16, what);
    if (!memory)
        return nullptr;
    Buffer* buffer = create(source, memory, size);
    if (!buffer)
        lkit::AlignedFree(memory, what);
    return buffer;
}

uint8_t* ZeroedTexture(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    auto* data = static_cast<uint8_t*>(lkit::AlignedMalloc(bytes, 16, kTextureWhat));
    if (data)
        std::memset(data, 0, bytes);
    return data;
}

template <typename T> void FreeField(T*& field, const char* what)
{
    lkit::AlignedFree(field, what);
    field = nullptr;
}
} // namespace

bool RadiosityData::GetAlbedoTextureSize(int32_t& width, int32_t& height) const
{
    return system && lkit::GetTextureSize(system, 1, width, height);
}

bool RadiosityData::CreateWorkBuffers()
{
    if (!system || !materialData || !inputWorkspace)
        return false;
    // Buffers made before are replaced, never leaked.
    ReleaseWorkBuffers();
    dynamicMaterialWorkspace = PlaceKitBuffer<lkit::DynamicMaterialWorkspace>(
        materialData, lkit::CalcDynamicMaterialWorkspaceSize(materialData),
        &lkit::CreateDynamicMaterialWorkspace, kWorkspaceWhat);
    albedoBuffer = PlaceKitBuffer<lkit::AlbedoBuffer>(
        inputWorkspace, lkit::CalcAlbedoBufferSize(inputWorkspace), &lkit::CreateAlbedoBuffer, kAlbedoWhat);
    emissiveBuffer =
        PlaceKitBuffer<lkit::EmissiveBuffer>(inputWorkspace, lkit::CalcEmissiveBufferSize(inputWorkspace),
                                             &lkit::CreateEmissiveBuffer, kEmissiveWhat);
    int32_t width = 0, height = 0;
    if (GetAlbedoTextureSize(width, height))
    {
        albedoTextureData = ZeroedTexture(width, height);
        emissiveTextureData = ZeroedTexture(width, height);
    }
    return dynamicMaterialWorkspace && albedoBuffer && emissiveBuffer && albedoTextureData &&
           emissiveTextureData;
}

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    if (!albedoTextureData)
        CreateWorkBuffers();
    return albedoTextureData;
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    if (!emissiveTextureData)
        CreateWorkBuffers();
    return emissiveTextureData;
}

lkit::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    if (!albedoBuffer)
        CreateWorkBuffers();
    return albedoBuffer;
}

lkit::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    if (!emissiveBuffer)
        CreateWorkBuffers();
    return emissiveBuffer;
}

lkit::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    if (!dynamicMaterialWorkspace)
        CreateWorkBuffers();
    return dynamicMaterialWorkspace;
}

void RadiosityData::ReleaseWorkBuffers()
{
    FreeField(albedoTextureData, kTextureWhat);
    FreeField(emissiveTextureData, kTextureWhat);
    FreeField(dynamicMaterialWorkspace, kWorkspaceWhat);
    FreeField(albedoBuffer, kAlbedoWhat);
    FreeField(emissiveBuffer, kEmissiveWhat);
}

void RadiosityData::Release()
{
    lkit::FreeInputWorkspace(inputWorkspace);
    inputWorkspace = nullptr;
    FreeField(visibilityData, kGIVisibilityDataWhat);
    lkit::FreeSystemCore(system);
    system = nullptr;
    lkit::FreeMaterialData(materialData);
    materialData = nullptr;
    if (rgbxTexture)
        rgbxTexture->Release();
    rgbxTexture = nullptr;
    TexelGroupMap::Destroy(texelGroups);
    texelGroups = nullptr;
    ReleaseWorkBuffers();
}
