#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

// A Texture2D whose store holds six square faces (images 0-5, in the
// device's face order) uploaded as one cube texture (class 89). Pixel access
// and the stored form are Texture2D's, followed by the six source textures
// the faces were made from. Every mip level is uploaded (no global mip
// limit, no alternate texture) and the wrap mode is always clamp. A read
// whose store is not six square faces keeps no data. Main thread.
class Cubemap : public Texture2D
{
public:
    static constexpr int32_t kClassID = 89;
    static constexpr int32_t kFaceCount = 6;

    Cubemap(int32_t label, CreationMode mode);

    int32_t GetClassID() const override { return kClassID; }
    int32_t GetDimension() const override { return 4; }
    void UploadTexture(bool forceRecreate) override;
    void GetUploadDescription(AsyncUploadRequest& request) override;

    // Six faces of width x width whatever imageCount says. Sides not a power
    // of two: "Texture has non-power of two size"; width != height:
    // "Cubemap faces must be square"; false and the cube map unchanged.
    bool InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t imageCount = 6,
                     int32_t mipCount = -1, intptr_t nativeTexture = 0);
    // Levels 1 and below of each face from level 0 (uncompressed formats, six faces).
    void RebuildMipMap();

    const dynamic_array<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }
    void SetSourceTexture(int32_t face, PPtr<Texture2D> texture) { m_SourceTextures[size_t(face)] = texture; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

// Registers class 89 under Texture2D.
void RegisterClass_Cubemap();
