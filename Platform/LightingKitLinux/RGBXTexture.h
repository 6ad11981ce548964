#pragma once

#include "Platform/LightingKitLinux/GeoStream.h"

#include <cstdint>

// A system's directionality image in the kit's chunked container: "FORM",
// form type "RTEX", "VERS", then chunks; "BODY" holds width, height, two
// further integers and width x height 4-byte pixels.
namespace lkit
{
class GeoRGBXTexture
{
public:
    static GeoRGBXTexture* Create();
    void Release();

    // Replaces the pixels; false (texture unchanged) on a bad container, an
    // unknown form type ("Stream is not a GeoRGBXTexture object") or a size
    // past the stream's end.
    bool Load(IGeoStream& stream);
    bool Save(IGeoStream& stream) const;

    bool Resize(int32_t width, int32_t height);
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint32_t* GetPixels() const { return m_Pixels; }
    uint32_t* GetPixels() { return m_Pixels; }

private:
    GeoRGBXTexture() = default;
    ~GeoRGBXTexture();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Pixels = nullptr;
};
} // namespace lkit
