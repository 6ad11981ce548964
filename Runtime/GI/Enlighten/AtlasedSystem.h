#pragma once

#include "Platform/LightingKitLinux/Systems.h"

#include <cstddef>
#include <cstdint>

struct AtlasTextureRecord;

// The kit's CPU system as the engine makes it: each output texture the kit
// asks for writes into the atlas textures shared by the systems of one
// lightmap, at this system's block. The system holds one reference on the
// atlas record per output texture it made and gives them back when it is
// destroyed; committing output marks the atlas texture it wrote for upload.
class AtlasedSystem final : public lkit::CpuSystem
{
public:
    explicit AtlasedSystem(const lkit::SystemCreateInfo& info);
    ~AtlasedSystem() override;

    // Through the kit's aligned allocation, so the kit may delete what
    // HLRTManager made; new answers null when memory is short.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

    // Asks the runtime manager for the atlas block and its pitch; without an
    // atlas entry (or a runtime manager) the texture is still made, with a
    // null destination and pitch 0. Null for an index outside 0..4.
    lkit::IGpuTexture* CreateOutputTexture(int32_t outputIndex, int32_t textureKind) override;
    // Output 1 marks atlas texture 1 dirty, every other output texture 0.
    void CommitOutput() override;

    AtlasTextureRecord* GetAtlasRecord() const { return m_AtlasRecord; }
    // The kit sets these when it wrote new output; exposed for the engine's tests.
    void SetOutputUpdated(int32_t outputIndex) { m_OutputUpdated[outputIndex] = 1; }
    bool IsOutputUpdated(int32_t outputIndex) const { return m_OutputUpdated[outputIndex] != 0; }
    lkit::IGpuTexture* GetOutputTexture(int32_t outputIndex) const { return m_OutputTextures[outputIndex]; }

private:
    AtlasTextureRecord* m_AtlasRecord = nullptr;
};
