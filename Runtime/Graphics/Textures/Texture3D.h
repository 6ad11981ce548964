#pragma once

#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>

class ImageRef;

// A volume texture (class 117): width x height x depth texels of one
// uncompressed format (codes 1-9) with an optional mip chain, all levels in
// one owned buffer (level 0 first, each level its slices in order) uploaded
// whole where the device has 3D textures. A read whose sizes do not describe
// the stored bytes keeps no data. Main thread.
class Texture3D : public Texture
{
public:
    static constexpr int32_t kClassID = 117;
    static constexpr int32_t kMaxSide = 2048;

    Texture3D(int32_t label, CreationMode mode);
    ~Texture3D() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    // Uploads when there is data or the mode has a bit other than 0x04.
    void AfterLoad(int32_t mode) override;
    void Reset() override;
    size_t GetMemorySize() const override { return m_DataSize; }

    int32_t GetDimension() const override { return 3; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDepth() const { return m_Depth; }
    int32_t GetFormat() const { return m_Format; }
    void UnloadFromGfxDevice(bool forced) override;
    void UploadToGfxDevice() override { UploadTexture(true); }

    // A new buffer (bytes 0xCD). Errors, each logged and leaving the texture
    // unchanged: "Texture3D has non-power of two size", "Invalid texture
    // format for Texture3D", "Texture3D has out of range width / height /
    // depth" (a side above 2048), "Texture3D is too large" (2^31 bytes or
    // more); a failed allocation returns false silently.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
    // Nothing without 3D texture support on the current device.
    void UploadTexture(bool forced);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    // Level 0 of the first slice blitted into the view; false without data.
    bool ExtractImage(const ImageRef& destination, int32_t blitMode) const;

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_IsUploaded; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void DeleteGfxTexture();
    void FreeData();
    // Whether stored numbers describe byteCount bytes this texture can hold; logs why not.
    bool CheckStoredSizes(int32_t mipCount, uint32_t byteCount) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_IsUploaded = false;
};

// The bytes of a volume's levels (each max(1, side >> level) on every axis), in 64 bits.
uint64_t ComputeTexture3DSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount);

// Registers class 117 under Texture.
void RegisterClass_Texture3D();
