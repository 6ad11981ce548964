#include "Platform/LightingKitLinux/MaterialBuffers.h"

#include "Platform/LightingKitLinux/BlockLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lkit
{
// The buffers are a count and values in the caller's memory, so the host
// may place them in blocks of its own.
struct alignas(16) DynamicMaterialWorkspace
{
    int32_t m_InstanceCount = 0;
};
struct alignas(16) AlbedoBuffer
{
    int32_t m_PointCount = 0;
};
struct alignas(16) EmissiveBuffer
{
    int32_t m_PointCount = 0;
};

namespace
{
int32_t CountOf(const DataBlock& block, size_t itemSize)
{
    if (block.m_DataStart == nullptr || block.m_Length <= 0 || size_t(block.m_Length) % itemSize != 0)
        return -1;
    return int32_t(size_t(block.m_Length) / itemSize);
}

int32_t PointCount(const InputWorkspace* inputWorkspace)
{
    return inputWorkspace != nullptr
               ? CountOf(inputWorkspace->m_Blocks[kInputPointsBlock], sizeof(InputPoint))
               : -1;
}

const InputPoint* Points(const InputWorkspace* inputWorkspace)
{
    return static_cast<const InputPoint*>(inputWorkspace->m_Blocks[kInputPointsBlock].m_DataStart);
}

template <class Buffer> Float4* ValuesOf(Buffer* buffer)
{
    return reinterpret_cast<Float4*>(reinterpret_cast<uint8_t*>(buffer) + 16);
}

template <class Buffer> Buffer* PlaceBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size)
{
    const int32_t count = PointCount(inputWorkspace);
    if (count < 0 || memory == nullptr || size < 16 + size_t(count) * sizeof(Float4) ||
        reinterpret_cast<uintptr_t>(memory) % 16 != 0)
        return nullptr;
    Buffer* buffer = new (memory) Buffer();
    buffer->m_PointCount = count;
    std::fill(ValuesOf(buffer), ValuesOf(buffer) + count, Float4{});
    return buffer;
}
} // namespace

bool GetTextureSize(const RadSystemCore* core, int32_t shift, int32_t& width, int32_t& height)
{
    if (core == nullptr || shift < 0 || shift > 30 || core->m_OutputWidth < 0 || core->m_OutputHeight < 0)
        return false;
    width = core->m_OutputWidth >> shift;
    height = core->m_OutputHeight >> shift;
    return true;
}

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    if (materialData == nullptr)
        return 0;
    const int32_t count = CountOf(materialData->m_Blocks[kMaterialInstancesBlock], sizeof(MaterialInstance));
    return 16 + size_t(count < 0 ? 0 : count) * sizeof(MaterialInstance);
}

DynamicMaterialWorkspace*
CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory,
                               size_t size)
{
    if (materialData == nullptr || memory == nullptr || size < CalcDynamicMaterialWorkspaceSize(materialData))
        return nullptr;
    auto* workspace = new (memory) DynamicMaterialWorkspace();
    const DataBlock& block = materialData->m_Blocks[kMaterialInstancesBlock];
    const int32_t count = CountOf(block, sizeof(MaterialInstance));
    workspace->m_InstanceCount = count < 0 ? 0 : count;
    if (workspace->m_InstanceCount > 0)
        std::memcpy(reinterpret_cast<uint8_t*>(workspace) + 16, block.m_DataStart,
                    size_t(workspace->m_InstanceCount) * sizeof(MaterialInstance));
    return workspace;
}

size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace)
{
    const int32_t count = PointCount(inputWorkspace);
    return count < 0 ? 0 : 16 + size_t(count) * sizeof(Float4);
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
    return buffer;
}

size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace)
{
    return CalcAlbedoBufferSize(inputWorkspace);
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* memory, size_t size)
{
    return PlaceBuffer<EmissiveBuffer>(inputWorkspace, memory, size);
}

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

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* inputWorkspace)
{
    const int32_t count = PointCount(inputWorkspace);
    return count < 0 ? 0 : count;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* inputWorkspace, int32_t index,
                                 InputWorkspaceDebugPoint& point)
{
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
    const Float4& lit = static_cast<const Float4*>(inputLighting)[index];
    rgb[0] = lit.x;
    rgb[1] = lit.y;
    rgb[2] = lit.z;
    return true;
}
} // namespace lkit
