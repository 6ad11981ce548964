/*
 * Turns lines that pair a frame pixel with an image texel into plain pixel expectations.
 * ParseTexelExpectation reads one such pair, DecodeImageFile decodes the image to tightly packed
 * RGB, and TexelsAsPixels looks up each pair's texel there and appends its colour as what the
 * frame pixel should show. The functions share no state; the caller passes the decoded image and
 * the pairs along.
 */
#include "Samples/Check/TexelCheck.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

bool ParseTexelExpectation(const std::string& text, TexelExpectation& out)
{
    int32_t values[4];
    char tail = 0;
    // The trailing %c catches leftover text: "3,4=5,6" converts four fields, "3,4=5,6x" five, so
    // only a count of exactly 4 passes.
    if (std::sscanf(text.c_str(), "%d,%d=%d,%d%c", &values[0], &values[1], &values[2], &values[3], &tail) !=
        4)
        return false;
    for (int32_t value : values)
        if (value < 0)
            return false;
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

bool DecodeImageFile(const std::string& file, RgbImage& image, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof())
    {
        error = file + ": cannot be read";
        return false;
    }
    // The first byte picks the decoder, not the file's extension: 0xFF means JPEG, and anything
    // else, an empty file included, goes to the PNG decoder.
    const bool jpeg = !bytes.empty() && bytes[0] == 0xFF;
    std::unique_ptr<ImageDecoder> decoder;
    if (jpeg)
        decoder = std::make_unique<JpegDecoder>();
    else
        decoder = std::make_unique<PngDecoder>();
    ImageMemorySource source{bytes.data(), bytes.size()};
    SetDecoderMemorySource(*decoder, source);
    const int32_t width = decoder->GetWidth(), height = decoder->GetHeight();
    if (decoder->HasFailed() || width <= 0 || height <= 0)
    {
        error = file + ": not a JPEG or PNG image the engine decodes";
        return false;
    }
    // RGB24 from a JPEG, RGBA32 from a PNG (the formats the textures get).
    const int32_t channels = jpeg ? 3 : 4;
    // Rows are packed without padding, so the stride given to Decode has to be width * channels
    // too.
    std::vector<uint8_t> decoded(size_t(width) * size_t(height) * channels);
    decoder->Decode(decoded.data(), width * channels, 0, jpeg ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (decoder->HasFailed())
    {
        error = file + ": the decoder failed";
        return false;
    }
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.rgb.resize(size_t(width) * size_t(height) * 3);
    // Drops a PNG's alpha: pixel 2 is read from bytes 8 to 10 and stored in bytes 6 to 8.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        for (int c = 0; c < 3; ++c)
            image.rgb[i * 3 + c] = decoded[i * channels + c];
    return true;
}

bool TexelsAsPixels(const RgbImage& image, const std::vector<TexelExpectation>& texels,
                    std::vector<PixelExpectation>& pixels, std::string& error)
{
    for (const TexelExpectation& texel : texels)
    {
        // The cast makes a negative coordinate huge, so this one comparison refuses it as well. In
        // an image 64 wide, 63 passes and 64 does not.
        if (uint32_t(texel.texelX) >= image.width || uint32_t(texel.texelY) >= image.height)
        {
            error = "texel (" + std::to_string(texel.texelX) + ", " + std::to_string(texel.texelY) +
                    ") is outside the " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " image";
            return false;
        }
        PixelExpectation pixel;
        pixel.x = texel.x;
        pixel.y = texel.y;
        const uint8_t* at = image.At(uint32_t(texel.texelX), uint32_t(texel.texelY));
        for (int c = 0; c < 3; ++c)
            pixel.rgb[c] = at[c];
        pixels.push_back(pixel);
    }
    return true;
}
