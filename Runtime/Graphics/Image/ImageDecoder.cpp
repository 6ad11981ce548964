/*
 * Connects a decoder to its byte source. Start stores the read function before it calls the
 * virtual ReadHeader, because Read needs it. The memory reader advances its source as it copies,
 * so a source is used up by one pass.
 */
#include "Runtime/Graphics/Image/ImageDecoder.h"

#include <algorithm>
#include <cstring>

void ImageDecoder::Start(ReadFunction read, void* userData)
{
    m_Read = read;
    m_UserData = userData;
    ReadHeader();
}

void ImageDecoder::Fail()
{
    m_Failed = true;
    m_Width = 0;
    m_Height = 0;
}

namespace
{
size_t ReadFromMemory(void* userData, void* destination, size_t byteCount)
{
    auto* source = static_cast<ImageMemorySource*>(userData);
    // With 4 bytes left, a request for 10 copies 4 and the next one returns 0.
    const size_t count = std::min(byteCount, source->count);
    if (count > 0)
        std::memcpy(destination, source->bytes, count);
    source->bytes += count;
    source->count -= count;
    return count;
}
} // namespace

void SetDecoderMemorySource(ImageDecoder& decoder, ImageMemorySource& source)
{
    if (source.bytes == nullptr)
    {
        decoder.MarkFailed();
        return;
    }
    decoder.Start(ReadFromMemory, &source);
}
