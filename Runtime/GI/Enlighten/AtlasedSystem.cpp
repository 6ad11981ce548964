/*
 * Connects the kit's solver output to the engine's atlas textures. Each output texture the kit
 * asks for wraps an updater aimed at this system's block of the atlas, with address and pitch
 * taken from the runtime manager. The texture slots and the reference count on the shared atlas
 * record have to move together, so code that drops a texture also gives its reference back.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/OrvelGPUTexture.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureUpdater.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"

#include <atomic>

void* AtlasedSystem::operator new(size_t size) noexcept
{
    // The operator is noexcept, so a null result makes the new-expression yield null without
    // running the constructor.
    return lkit::AlignedMalloc(size, alignof(AtlasedSystem) < 8 ? 8 : alignof(AtlasedSystem),
                               "AtlasedSystem");
}

void AtlasedSystem::operator delete(void* memory) noexcept
{
    lkit::AlignedFree(memory, "AtlasedSystem");
}

AtlasedSystem::AtlasedSystem(const lkit::SystemCreateInfo& info) : lkit::CpuSystem(info)
{
}

AtlasedSystem::~AtlasedSystem()
{
    for (int32_t i = 0; i < lkit::kOutputCount; ++i)
    {
        // Outputs that were never requested, or whose creation failed, hold no reference and leave
        // the count alone.
        if (m_AtlasRecord != nullptr && m_OutputTextures[i] != nullptr)
            m_AtlasRecord->referenceCount.fetch_sub(1, std::memory_order_seq_cst);
        m_OutputUpdated[i] = 0;
        if (m_OutputTextures[i] != nullptr)
            m_OutputTextures[i]->Release();
        m_OutputTextures[i] = nullptr;
    }
}

lkit::IGpuTexture* AtlasedSystem::CreateOutputTexture(int32_t outputIndex, int32_t textureKind)
{
    if (outputIndex < 0 || outputIndex >= lkit::kOutputCount)
        return nullptr;
    // A second request for one output gives back the first texture's
    // reference, so the record's count stays one per texture held.
    if (m_OutputTextures[outputIndex] != nullptr)
    {
        // Must come before the GetSystemAtlasTexture call below, which can overwrite
        // m_AtlasRecord.
        if (m_AtlasRecord != nullptr)
            m_AtlasRecord->referenceCount.fetch_sub(1, std::memory_order_seq_cst);
        m_OutputTextures[outputIndex]->Release();
        m_OutputTextures[outputIndex] = nullptr;
    }
    int32_t rowPitch = 0;
    void* destination = nullptr;
    if (EnlightenRuntimeManager* manager = GetRuntimeManager())
    {
        const Hash128 guid = HashFromGIGuid(GetGuid());
        rowPitch = manager->GetSystemAtlasRowBytes(guid);
        destination = manager->GetSystemAtlasTexture(guid, &m_AtlasRecord, outputIndex);
    }
    OrvelGPUTextureUpdater* updater = OrvelGPUTextureUpdater::Create(
        textureKind, rowPitch, destination, GetOutputWidth(), GetOutputHeight(), GetActiveColorSpace(),
        OrvelGPUTextureUpdater::kFormatTag, outputIndex);
    OrvelGPUTexture* texture = updater != nullptr ? OrvelGPUTexture::Create(updater) : nullptr;
    if (texture == nullptr)
    {
        // No texture took the updater over, so it is still owned here.
        if (updater != nullptr)
            updater->Release();
        // A non-null destination came with a reference on the record, which no texture will now
        // give back.
        if (m_AtlasRecord != nullptr && destination != nullptr)
            m_AtlasRecord->referenceCount.fetch_sub(1, std::memory_order_seq_cst);
        return nullptr;
    }
    m_OutputTextures[outputIndex] = texture;
    return texture;
}

void AtlasedSystem::CommitOutput()
{
    for (int32_t i = 0; i < lkit::kOutputCount; ++i)
    {
        if (m_OutputUpdated[i] == 0)
            continue;
        if (m_OutputTextures[i] != nullptr)
            m_OutputTextures[i]->GetUpdater()->OnEndUpdate();
        m_OutputUpdated[i] = 0;
        // Outputs 0, 2, 3 and 4 share slot 0, so several of them updated together lead to one
        // upload.
        if (m_AtlasRecord != nullptr)
            m_AtlasRecord->dirty[i == 1 ? 1 : 0] = 1;
    }
}
