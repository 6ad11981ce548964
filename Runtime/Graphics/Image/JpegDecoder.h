#pragma once

#include "Runtime/Graphics/Image/ImageDecoder.h"

// JPEG files through libjpeg-turbo into RGB24, BGR24, RGBA32, ARGB32 or
// BGRA32 (any other format fails). Data that ends early is finished with an
// end-of-image marker, so a truncated file decodes as far as it goes. The
// library prints its own message for a fatal error.
class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder() = default;
    ~JpegDecoder() override;
    void Decode(uint8_t* destination, int32_t rowBytes, uint32_t flags, int32_t format) override;

protected:
    void ReadHeader() override;

private:
    void DestroyCodec();

    struct Codec;
    Codec* m_Codec = nullptr;
};
