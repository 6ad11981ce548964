#pragma once

#include "Platform/LightingKitLinux/Records.h"

#include <cstddef>
#include <cstdint>

// The buffers a system's albedo and emission reach the solver through, made
// from its precomputed records; until the host renders albedo, the albedo
// buffer holds the precompute's per-point default albedo.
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
