#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Device/TextureID.h"

#include <cmath>
#include <cstdint>

// The base of every texture object: the device texture it stands for (an ID
// from the current device at construction; none when there is no device),
// its size as the device sees it, and the
// texel size shaders read (y negative when the texture is stored flipped).
// The serialized texture classes derive from it. Main thread.
class Texture : public NamedObject
{
public:
    static constexpr int32_t kClassID = 27;

    Texture(int32_t label, CreationMode mode);
    ~Texture() override;

    int32_t GetClassID() const override { return kClassID; }

    TextureID GetTextureID() const { return m_TexID; }
    // 2 two-dimensional, 3 volume, 4 cube.
    virtual int32_t GetDimension() const = 0;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual int32_t GetGLWidth() const { return GetDataWidth(); }
    virtual int32_t GetGLHeight() const { return GetDataHeight(); }
    // Gives the device copy up; the object keeps its ID and may upload again.
    virtual void UnloadFromGfxDevice() = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual void ApplySettings() {}

    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // Makes the vertical texel size negative when the texture is stored
    // flipped, positive when not.
    void SetTexelSizeYFlip(bool flipped)
    {
        m_TexelSizeY = flipped ? -std::fabs(m_TexelSizeY) : std::fabs(m_TexelSizeY);
    }
    // The filter mode its sampling settings carry: 0 point, 1 bilinear, 2 trilinear.
    void SetFilterMode(int32_t mode) { m_FilterMode = mode; }
    int32_t GetFilterMode() const { return m_FilterMode; }
    int32_t GetUsageMode() const { return m_UsageMode; }
    bool GetSRGB() const { return m_SRGB; }

protected:
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

private:
    TextureID m_TexID;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_FilterMode = 1;
    int32_t m_UsageMode = 0;
    bool m_SRGB = false;
};

// After the device lost its resources: every loaded texture except class
// 186 gives its device copy up and uploads again.
void ReloadAllTextures();
