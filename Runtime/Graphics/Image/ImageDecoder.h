#pragma once

#include <cstddef>
#include <cstdint>

// The base of the image-file decoders: Start reads the header through the
// caller's read function (the size is known afterwards), Decode writes every
// row into the caller's buffer in one 8-bit texture format. Any failure of
// the library sets the failed state with size 0, and a failed decoder does
// nothing more. One thread at a time.
class ImageDecoder
{
public:
    // Copies up to byteCount bytes into destination; returns how many came (0 at the end).
    using ReadFunction = size_t (*)(void* userData, void* destination, size_t byteCount);

    enum DecodeFlags : uint32_t
    {
        kFirstRowAtBottom = 1, // the file's first row goes to the destination's last row
    };

    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    void Start(ReadFunction read, void* userData);
    // Nothing when failed; rowBytes must hold a row of the format at the header's width.
    virtual void Decode(uint8_t* destination, int32_t rowBytes, uint32_t flags, int32_t format) = 0;

    bool HasFailed() const { return m_Failed; }
    void MarkFailed() { Fail(); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    // Asks the read function for exactly byteCount bytes; returns how many came.
    size_t Read(void* destination, size_t byteCount) const
    {
        return m_Read(m_UserData, destination, byteCount);
    }

protected:
    virtual void ReadHeader() = 0;
    // The failed state: size 0; the derived class drops its codec state.
    void Fail();

    bool m_Failed = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;

private:
    ReadFunction m_Read = nullptr;
    void* m_UserData = nullptr;
};

// Bytes in memory as a decoder's source: the reader hands out what is left.
struct ImageMemorySource
{
    const uint8_t* bytes = nullptr;
    size_t count = 0;
};

// Starts the decoder on source's bytes (source must outlive the decoder's
// use); null bytes mark the decoder failed.
void SetDecoderMemorySource(ImageDecoder& decoder, ImageMemorySource& source);
