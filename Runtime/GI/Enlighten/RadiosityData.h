#pragma once

#include <cstdint>

struct TexelGroupMap;
namespace lkit
{
struct AlbedoBuffer;
struct ClusterAlbedoWorkspaceMaterialData;
struct DynamicMaterialWorkspace;
struct EmissiveBuffer;
struct InputWorkspace;
struct RadSystemCore;
class GeoRGBXTexture;
} // namespace lkit

// One GI system's precomputed data, as the data store loaded it from its
// files, and the work buffers its albedo and emission updates fill, made on
// first use. Every field is null when absent. The data store owns it and
// releases it with Release.
struct RadiosityData
{
    lkit::InputWorkspace* inputWorkspace = nullptr;
    void* visibilityData = nullptr;
    lkit::RadSystemCore* system = nullptr;
    lkit::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    lkit::GeoRGBXTexture* rgbxTexture = nullptr;
    TexelGroupMap* texelGroups = nullptr;
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    lkit::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    lkit::AlbedoBuffer* albedoBuffer = nullptr;
    lkit::EmissiveBuffer* emissiveBuffer = nullptr;

    // Each makes the five work buffers first when its own is null (which
    // needs system, material data and input workspace), null when that fails.
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    lkit::AlbedoBuffer* GetAlbedoBuffer();
    lkit::EmissiveBuffer* GetEmissiveBuffer();
    lkit::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    uint8_t* PeekAlbedoTextureData() const { return albedoTextureData; }
    uint8_t* PeekEmissiveTextureData() const { return emissiveTextureData; }

    // Half the system's output size; false without a system core.
    bool GetAlbedoTextureSize(int32_t& width, int32_t& height) const;

    // Frees every record and buffer; each field becomes null.
    void Release();
    void ReleaseWorkBuffers();

private:
    bool CreateWorkBuffers();
};
