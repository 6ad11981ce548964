/*
 * Decides which compressed formats need decoding on the CPU and forwards that work to one
 * process-wide function pointer. SetTextureImageDecoder stores the pointer and
 * DecompressTextureImage loads it, so a decode fails until a decoder has been stored. The format
 * tests and the warning text work from the raw code alone and touch no shared state.
 */
#include "Runtime/Graphics/Textures/TextureDecompression.h"

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <atomic>

namespace
{
std::atomic<TextureImageDecoder> s_Decoder{nullptr};

bool IsCompressed(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
}

const char* FamilyName(int32_t format)
{
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format >= 28 && format <= 29)
        return "Crunch";
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format == 34)
        return "ETC";
    if (format >= 35 && format <= 36)
        return "ATC";
    if (format >= 41 && format <= 44)
        return "EAC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    if (format >= 48 && format <= 59)
        return "ASTC";
    return nullptr;
}
} // namespace

bool NeedsSoftwareDecompression(int32_t format, const bool* supported, int32_t supportedCount)
{
    // IsCompressed runs first, so a negative code never indexes the table. A compressed code at or
    // past supportedCount answers false without reading it.
    return IsCompressed(format) && format < supportedCount && !supported[format];
}

void LogTextureDecompressionWarning(int32_t format)
{
    if (const char* family = FamilyName(format))
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                      format);
}

void SetTextureImageDecoder(TextureImageDecoder decoder)
{
    s_Decoder.store(decoder);
}

bool DecompressTextureImage(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                            int32_t destinationRowBytes, uint8_t* destination)
{
    // Loaded once into a local, so the null test and the call use the same decoder even if another
    // thread stores a new one in between.
    const TextureImageDecoder decoder = s_Decoder.load();
    return decoder != nullptr && decoder(format, width, height, source, destinationRowBytes, destination);
}
