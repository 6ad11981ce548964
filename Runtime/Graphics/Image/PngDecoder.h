#pragma once

#include "Runtime/Graphics/Image/ImageDecoder.h"

// PNG files through libpng into BGRA32, ARGB32 or RGBA32 (any other format
// fails): 16-bit channels stripped to 8, palettes, low-bit grey and tRNS
// expanded, grey made RGB, a missing alpha filled with 0xFF, a gAMA chunk
// corrected for a screen gamma of 2.0, interlaced images in all passes.
// Chunk CRC errors are ignored.
class PngDecoder : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;
    void Decode(uint8_t* destination, int32_t rowBytes, uint32_t flags, int32_t format) override;

protected:
    void ReadHeader() override;

private:
    void DestroyCodec();

    void* m_Png = nullptr;  // png_structp
    void* m_Info = nullptr; // png_infop
};
