/*
 * Moves payloads and names between memory and a command stream, with writer and reader making
 * matching reservations. Both sides call ChoosePayloadForm instead of storing the form in the
 * stream, so they must pass it the same size, flags and recording state and use rings with the
 * same half size.
 */
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"

#include <cstring>

namespace
{
// Shared by the writing and reading calls below; the decoder keeps an equal constant of its own.
constexpr uint32_t kChunkSize = 4096;

uint32_t RoundUp4(uint32_t size)
{
    return (size + 3u) & ~3u;
}
} // namespace

uint8_t* GfxCommandWriter::Reserve(uint32_t size)
{
    return m_Stream->WriteArrayType<uint8_t>(RoundUp4(size), 4);
}

// The caller's permission to pass a pointer wins over everything else, even while recording.
// Streaming needs a threaded ring and a size strictly above half of it, so exactly half is still
// copied.
GfxCommandWriter::PayloadForm GfxCommandWriter::ChoosePayloadForm(const RingStreamBuffer& stream,
                                                                  uint32_t size, bool byPointer,
                                                                  bool recording)
{
    if (byPointer)
        return kByPointer;
    if (!recording && stream.GetMode() == RingStreamBuffer::kModeThreaded &&
        size > stream.GetHalfBufferSize())
        return kStreamed;
    return kCopied;
}

void GfxCommandWriter::WritePayload(const void* data, uint32_t size, bool byPointer, bool recording)
{
    switch (ChoosePayloadForm(*m_Stream, size, byPointer, recording))
    {
    case kByPointer:
        WritePtr(data);
        Submit();
        return;
    case kStreamed:
        WriteStreamed(data, size);
        return;
    case kCopied:
        // The reader can start on what precedes while the bytes are copied.
        Submit();
        // An empty payload skips the copy, so data may be null when the size is zero.
        if (uint8_t* bytes = Reserve(size); bytes != nullptr && size != 0)
            std::memcpy(bytes, data, size);
        Submit();
        return;
    }
}

void GfxCommandWriter::WriteStreamed(const void* data, uint32_t size)
{
    m_Stream->WriteStreamingData(data, size, 4, kChunkSize);
}

void GfxCommandWriter::WriteName(const char* name)
{
    const uint32_t length = uint32_t(std::strlen(name));
    WriteI32(int32_t(length + 1));
    if (uint8_t* bytes = Reserve(length + 1))
        std::memcpy(bytes, name, length + 1);
}

const uint8_t* GfxCommandReader::Consume(uint32_t size)
{
    return m_Stream->ReadArrayType<uint8_t>(RoundUp4(size), 4);
}

// A null destination still consumes the payload, which keeps the next field in place.
const void* GfxCommandReader::ReadPayload(void* destination, uint32_t size, bool byPointer, bool recording)
{
    switch (GfxCommandWriter::ChoosePayloadForm(*m_Stream, size, byPointer, recording))
    {
    case GfxCommandWriter::kByPointer:
    {
        const void* source = ReadPtr();
        if (destination != nullptr && source != nullptr && size != 0)
            std::memcpy(destination, source, size);
        return source;
    }
    case GfxCommandWriter::kStreamed:
        ReadStreamed(destination, size);
        return nullptr;
    case GfxCommandWriter::kCopied:
    {
        const uint8_t* bytes = Consume(size);
        if (destination != nullptr && bytes != nullptr && size != 0)
            std::memcpy(destination, bytes, size);
        return bytes;
    }
    }
    return nullptr;
}

bool GfxCommandReader::ReadStreamed(void* destination, uint32_t size)
{
    return m_Stream->ReadStreamingData(destination, size, 4, kChunkSize);
}

const char* GfxCommandReader::ReadName()
{
    const int32_t withZero = ReadI32();
    // Rejects zero and negative lengths before the cast to unsigned and before the last byte is
    // indexed.
    if (withZero < 1)
        return nullptr;
    const uint8_t* bytes = Consume(uint32_t(withZero));
    if (bytes == nullptr || bytes[withZero - 1] != '\0')
        return nullptr;
    // The name is not copied: the pointer leads into the stream's own memory, so use it before
    // releasing what was read.
    return reinterpret_cast<const char*>(bytes);
}
