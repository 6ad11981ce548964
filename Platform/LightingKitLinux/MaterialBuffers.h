#pragma once

#include "Platform/LightingKitLinux/Records.h"

#include <cstddef>
#include <cstdint>

// The buffers a system's albedo and emission reach the solver through, made
// from its precomputed records; until the host renders albedo, the albedo
// buffer holds the precompute's per-point default albedo. The host fills them
// from images of the system's input size (one texel per input point, the
// material data's texel block says which): Initialise...FromTexture stages
// the decoded texels in the buffer, Update...Buffer makes the staged values
// (and any dynamic emissive colour) what the solver reads next. Values are
// linear RGB; every function here runs on the host's main thread while no
// solve reads the buffers.
namespace lkit
{
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;

// The albedo texture size: the core's output size, each side shifted right.
bool GetTextureSize(const RadSystemCore* core, int32_t shift, int32_t& width, int32_t& height);

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
DynamicMaterialWorkspace*
CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory,
                               size_t size);
size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size);
size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size);

// A buffer's values, one linear RGB (w unused) per input point; count gets
// the point count. Until the host renders albedo these are what it writes.
Float4* GetAlbedoValues(AlbedoBuffer* buffer, int32_t& count);
Float4* GetEmissiveValues(EmissiveBuffer* buffer, int32_t& count);

// One image the host rendered: rows of width R, G, B, A bytes, rowBytes apart.
struct KitImage
{
    const void* m_Data = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
};

// Whether the host's texels are gamma-encoded (it renders in gamma colour
// space): decoded texels then go through the sRGB-to-linear rule first.
// A new workspace takes linear texels.
void SetTexelsGammaEncoded(DynamicMaterialWorkspace* workspace, bool gammaEncoded);

// Stage one image (images points at one) as the buffer's next values: albedo
// is rgb / 255; emission is RGBM, rgb / 255 x a / 255 x fixedPointMaximum
// (which must be above 0). False, with one error naming the system, when the
// image is not the system's input size or the material data has no texel
// block that fits the buffer; nothing is read outside the image.
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const KitImage* images, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const KitImage* images, EmissiveBuffer* buffer,
                                         float fixedPointMaximum);

// The staged values become the solver's; an instance made dynamic takes its
// emissive colour on its own points instead of the staged emission.
bool UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace,
                        const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace,
                          const ClusterAlbedoWorkspaceMaterialData* materialData, EmissiveBuffer* buffer);

// The fast emissive path, per instance (by its hash): the all-ones GUID for
// both material GUIDs means every material of the instance. The lookup
// workspace is CalcMaterialGuidsLookupWorkspaceSize bytes, 16-byte aligned,
// the caller's. False when the instance is not in the material data, or (for
// the colour) not made dynamic first. The colour is linear RGB; one with a
// non-finite channel is taken as black, so NaN never reaches the solve.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const GeoGuid& instanceHash, const GeoGuid& meshGuid,
                                         const GeoGuid& materialGuid, void* lookupWorkspace);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace,
                               const ClusterAlbedoWorkspaceMaterialData* materialData,
                               const GeoGuid& instanceHash, const GeoGuid& meshGuid,
                               const GeoGuid& materialGuid, void* lookupWorkspace, const Float4& colour);

// Input sample points for the debug read-back.
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* inputWorkspace);
struct InputWorkspaceDebugPoint
{
    Float4 m_Position;
    Float4 m_Normal;
    uint32_t m_Words[4] = {}; // the last holds the point's cluster index in its low 24 bits
};
bool GetInputWorkspaceDebugPoint(const InputWorkspace* inputWorkspace, int32_t index,
                                 InputWorkspaceDebugPoint& point);
// The point's lit colour from a buffer CopyInputLightingBufferInfo handed out.
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* inputWorkspace, int32_t index,
                                    const void* inputLighting, float rgb[3]);
} // namespace lkit
