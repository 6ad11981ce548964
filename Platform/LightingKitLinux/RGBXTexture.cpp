/*
 * Reads, writes and resizes a pixel image held in a chunked container. Loading checks the form
 * header, walks the chunks by their stated lengths and gathers the image in a local Body, which
 * replaces the texture's own pixels only once the whole walk has succeeded. Saving writes the same
 * layout with its lengths worked out up front, so it never seeks back. Pixel buffers and the
 * texture object itself come from AlignedMalloc and go back through AlignedFree under one shared
 * tag.
 */
#include "Platform/LightingKitLinux/RGBXTexture.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/KitReport.h"

#include <cstring>
#include <new>

namespace lkit
{
namespace
{
constexpr const char* kWhat = "GeoRGBXTexture";
constexpr uint32_t kTextureVersion = 1;

// Chunk ids are their four characters in file order, read as a
// little-endian word.
constexpr uint32_t ChunkId(const char (&text)[5])
{
    // Going through uint8_t keeps a negative char from sign-extending over the other bytes. "FORM"
    // gives 0x4D524F46, which is stored in memory as F, O, R, M on a little-endian host.
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}
constexpr uint32_t kForm = ChunkId("FORM");
constexpr uint32_t kFormType = ChunkId("RTEX");
constexpr uint32_t kVers = ChunkId("VERS");
constexpr uint32_t kBody = ChunkId("BODY");
// Four int32 values: width, height and two that loading ignores and saving writes as 0.
constexpr uint32_t kBodyHeadBytes = 16;

template <typename T> bool ReadValue(IGeoStream& stream, T& value)
{
    return stream.Read(&value, sizeof(T), 1) == 1;
}

template <typename T> bool WriteValue(IGeoStream& stream, const T& value)
{
    return stream.Write(&value, sizeof(T), 1) == 1;
}

// A negative count of bytes left passes any length, so a short stream then shows up only as a
// failed read.
bool FitsStream(const IGeoStream& stream, uint64_t length)
{
    const int64_t left = stream.GetBytesLeft();
    return left < 0 || length <= uint64_t(left);
}

// Pixel bytes for a width and height, 0 when either is negative or the
// product overflows what a chunk can hold.
uint64_t PixelBytes(int32_t width, int32_t height)
{
    // The largest int32 sides still give a product below 2^64, so the multiplication cannot wrap;
    // callers compare the result with their own 32-bit limit.
    if (width < 0 || height < 0)
        return 0;
    return uint64_t(width) * uint64_t(height) * 4u;
}

uint32_t* AllocatePixels(int32_t width, int32_t height)
{
    const uint64_t bytes = PixelBytes(width, height);
    if (bytes == 0 || bytes > UINT32_MAX)
        return nullptr;
    return static_cast<uint32_t*>(AlignedMalloc(size_t(bytes), 16, kWhat));
}

struct Body
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Pixels = nullptr;
};

// Changes body only on success. A zero-sized image is valid and leaves null pixels.
bool ReadBody(IGeoStream& stream, uint32_t chunkLength, Body& body)
{
    int32_t head[4] = {};
    if (chunkLength < kBodyHeadBytes || stream.Read(head, sizeof(int32_t), 4) != 4)
        return false;
    if (head[0] < 0 || head[1] < 0)
        return false;
    const uint64_t bytes = PixelBytes(head[0], head[1]);
    // The subtraction cannot wrap, because chunkLength was checked against the head size above.
    // Testing the size before allocating keeps a corrupt header from requesting a huge buffer.
    if (bytes > chunkLength - kBodyHeadBytes || !FitsStream(stream, bytes))
        return false;
    uint32_t* pixels = nullptr;
    if (bytes > 0)
    {
        pixels = AllocatePixels(head[0], head[1]);
        if (!pixels || stream.Read(pixels, 4, size_t(bytes / 4)) != bytes / 4)
        {
            AlignedFree(pixels, kWhat);
            return false;
        }
    }
    // A repeated BODY chunk replaces the earlier one, so the previous buffer is released here.
    AlignedFree(body.m_Pixels, kWhat);
    body = Body{head[0], head[1], pixels};
    return true;
}

bool WriteChunkHeader(IGeoStream& stream, uint32_t id, uint32_t length)
{
    return WriteValue(stream, id) && WriteValue(stream, length);
}
} // namespace

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = AlignedMalloc(sizeof(GeoRGBXTexture), alignof(GeoRGBXTexture), kWhat);
    // Placement new into kit memory means the object must end through Release, not delete; the
    // private destructor enforces this.
    return memory ? new (memory) GeoRGBXTexture() : nullptr;
}

void GeoRGBXTexture::Release()
{
    this->~GeoRGBXTexture();
    AlignedFree(this, kWhat);
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    AlignedFree(m_Pixels, kWhat);
}

bool GeoRGBXTexture::Load(IGeoStream& stream)
{
    uint32_t id = 0, formLength = 0, formType = 0;
    if (!ReadValue(stream, id) || !ReadValue(stream, formLength) || id != kForm ||
        !FitsStream(stream, formLength) || !ReadValue(stream, formType))
        return false;
    if (formType != kFormType)
    {
        Report("Stream is not a GeoRGBXTexture object\n");
        return false;
    }
    // The form length counts the 4-byte form type just read, hence the step back. A 2x2 image
    // starting at position 0 has formLength 56, so the end is 12 - 4 + 56 = 64.
    const int64_t formEnd = stream.GetPosition() - 4 + int64_t(formLength);
    Body body;
    bool haveBody = false;
    bool ok = true;
    // Fewer than 8 bytes cannot hold a chunk header, so a shorter tail is ignored.
    while (ok && stream.GetPosition() + 8 <= formEnd)
    {
        uint32_t chunk = 0, length = 0;
        ok = ReadValue(stream, chunk) && ReadValue(stream, length) && FitsStream(stream, length);
        if (!ok)
            break;
        const int64_t chunkEnd = stream.GetPosition() + int64_t(length);
        if (chunk == kVers)
        {
            uint32_t version = 0;
            ok = length >= 4 && ReadValue(stream, version);
        }
        else if (chunk == kBody)
        {
            ok = ReadBody(stream, length, body);
            haveBody = haveBody || ok;
        }
        else
            Report("Unknown block : %c%c%c%c\n", char(chunk), char(chunk >> 8), char(chunk >> 16),
                   char(chunk >> 24));
        // Seeking to the stated end skips unknown chunks and any bytes a known chunk left unread.
        ok = ok && stream.SetPosition(chunkEnd);
    }
    // A later chunk can fail after a BODY was read, so the local buffer is freed here while the
    // texture keeps its old pixels.
    if (!ok || !haveBody || !stream.IsOk())
    {
        AlignedFree(body.m_Pixels, kWhat);
        return false;
    }
    AlignedFree(m_Pixels, kWhat);
    m_Width = body.m_Width;
    m_Height = body.m_Height;
    m_Pixels = body.m_Pixels;
    return true;
}

bool GeoRGBXTexture::Save(IGeoStream& stream) const
{
    const uint32_t pixelBytes = uint32_t(PixelBytes(m_Width, m_Height));
    const uint32_t bodyLength = kBodyHeadBytes + pixelBytes;
    // Form type, then the VERS header and value, then the BODY header and contents: 40 bytes plus
    // the pixels.
    const uint32_t formLength = 4 + (8 + 4) + (8 + bodyLength);
    const int32_t head[4] = {m_Width, m_Height, 0, 0};
    bool ok = WriteChunkHeader(stream, kForm, formLength) && WriteValue(stream, kFormType) &&
              WriteChunkHeader(stream, kVers, 4) && WriteValue(stream, kTextureVersion) &&
              WriteChunkHeader(stream, kBody, bodyLength) && stream.Write(head, sizeof(int32_t), 4) == 4;
    if (ok && pixelBytes > 0)
        ok = stream.Write(m_Pixels, 4, pixelBytes / 4) == pixelBytes / 4;
    return ok && stream.IsOk();
}

bool GeoRGBXTexture::Resize(int32_t width, int32_t height)
{
    // The margin of 64 leaves room for the 40 bytes that Save adds, so its 32-bit lengths cannot
    // wrap for a size accepted here.
    if (width < 0 || height < 0 || PixelBytes(width, height) > UINT32_MAX - 64)
        return false;
    uint32_t* pixels = nullptr;
    if (width > 0 && height > 0)
    {
        pixels = AllocatePixels(width, height);
        if (!pixels)
            return false;
        // Old pixels are not carried over; a resized image starts out all zero.
        std::memset(pixels, 0, size_t(PixelBytes(width, height)));
    }
    AlignedFree(m_Pixels, kWhat);
    m_Width = width;
    m_Height = height;
    m_Pixels = pixels;
    return true;
}
} // namespace lkit
