/*
 * Makes repeatable pseudo-random pixels and gives tests a device that keeps what it is told to
 * upload. The upload overrides first spend the configured time, then copy the received bytes and
 * sizes into a list, then pass the call on to the base class. Tests read the lists directly and
 * may change the time per upload between frames.
 */
#pragma once

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Tools/SerializedFileWriter/TextureFileWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Pixels and a device for the asynchronous upload tests and benchmark.

// Bytes that differ per texture (seed) and per position.
inline std::vector<uint8_t> TexturePixels(size_t size, uint32_t seed)
{
    std::vector<uint8_t> pixels(size);
    // The odd multiplier gives different seeds different starting states, and unsigned wrap-around
    // keeps the sequence the same on each run.
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : pixels)
    {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of a generator modulo 2^32 repeat after short
        // periods.
        byte = uint8_t(state >> 24);
    }
    return pixels;
}

// A recording device that keeps what each 2D and cube upload received, and
// may take a fixed time per upload.
class UploadCapturingDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        int32_t texture;
        // A copy, since the caller's buffer may be reused once the upload has returned.
        std::vector<uint8_t> bytes;
        int32_t width;
        int32_t height;
        int32_t mipCount;
    };

    explicit UploadCapturingDevice(GfxLogWriter* log = nullptr) : RecordingGfxDevice(Options{0, 0, 0, log}) {}

    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override
    {
        Spend();
        uploads.push_back(
            {texture.m_ID, std::vector<uint8_t>(data, data + dataSize), width, height, mipCount});
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, usageMode, colorSpace);
    }
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                           int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override
    {
        Spend();
        uploads.push_back({texture.m_ID, std::vector<uint8_t>(data, data + dataSize), size, size, mipCount});
        RecordingGfxDevice::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
    }

    void SetTextureName(TextureID texture, const char* name) override
    {
        // Not passed on to the base class; texture 7 named Large is kept as "7 Large".
        names.push_back(std::to_string(texture.m_ID) + " " + name);
    }

    std::vector<Upload> uploads;
    std::vector<std::string> names;
    double secondsPerUpload = 0.0;

private:
    void Spend() const
    {
        // Spins instead of sleeping, so the call lasts at least the set time by this clock; at 0
        // the loop ends on its first test.
        const double until = GetElapsedSeconds() + secondsPerUpload;
        while (GetElapsedSeconds() < until)
        {
        }
    }
};
