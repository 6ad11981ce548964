/*
 * Handles the lifetime and output hand-over of systems and probe sets. Both own their solve state
 * and delete it with themselves, while records, visibility and albedo data are kept as plain
 * pointers and must outlive their use.
 */
#include "Platform/LightingKitLinux/Systems.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/SolveState.h"

namespace lkit
{
CpuSystem::CpuSystem(const SystemCreateInfo& info)
    : m_Core(info.m_Core), m_InputWorkspace(info.m_InputWorkspace), m_Visibility(info.m_Visibility)
{
    if (m_Core != nullptr)
    {
        m_Guid = m_Core->m_SystemGuid;
        m_OutputWidth = m_Core->m_OutputWidth;
        m_OutputHeight = m_Core->m_OutputHeight;
    }
}

CpuSystem::~CpuSystem()
{
    // A host that owns its textures releases them first and clears the slots.
    for (IGpuTexture*& texture : m_OutputTextures)
        if (texture != nullptr)
        {
            texture->Release();
            texture = nullptr;
        }
    delete m_Solve;
}

IGpuTexture* CpuSystem::CreateOutputTexture(int32_t, int32_t)
{
    return nullptr;
}

void CpuSystem::CommitOutput()
{
    for (int32_t i = 0; i < kOutputCount; ++i)
        if (m_OutputUpdated[i] != 0)
        {
            // Closes the update that the manager opened with OnBeginUpdate; the flag is cleared
            // even without an updater, so one result is committed once.
            if (m_OutputTextures[i] != nullptr && m_OutputTextures[i]->GetUpdater() != nullptr)
                m_OutputTextures[i]->GetUpdater()->OnEndUpdate();
            m_OutputUpdated[i] = 0;
        }
}

void CpuSystem::SetAlbedoData(SystemAlbedoData data)
{
    m_Albedo = data;
}

BaseProbeSet::~BaseProbeSet()
{
    delete m_Solve;
}

// Matches the placement new in AllocateProbeSet, which is why plain delete must not be used on a
// probe set.
void BaseProbeSet::Release()
{
    this->~BaseProbeSet();
    AlignedFree(this, "BaseProbeSet");
}
} // namespace lkit
