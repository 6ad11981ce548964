#pragma once

#include "Platform/LightingKitLinux/GeoStream.h"

#include <cstdint>

class FileAccessor;

// The lighting kit's stream over an engine file. Small reads are served from
// a 4096-byte read-ahead of the aligned block they fall in; a request that
// does not fit one aligned block goes straight to the file. Writes gather in
// the same buffer until they leave it. A failed read or write clears the ok
// flag for the rest of the stream's life. The accessor is not owned: the
// caller opens and closes it, and outlives the stream. One thread at a time.
class OrvelGeoStream final : public lkit::IGeoStream
{
public:
    static constexpr int64_t kBufferSize = 4096;

    explicit OrvelGeoStream(FileAccessor& file);
    // Writes out what is still buffered, so nothing written is lost.
    ~OrvelGeoStream() override;
    OrvelGeoStream(const OrvelGeoStream&) = delete;
    OrvelGeoStream& operator=(const OrvelGeoStream&) = delete;

    size_t Write(const void* data, size_t elementSize, size_t count) override;
    size_t Read(void* data, size_t elementSize, size_t count) override;
    int64_t GetPosition() const override { return m_Position; }
    // Not checked against the file: the next read or write uses it.
    bool SetPosition(int64_t position) override;
    bool IsAtEnd() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    // From the file's length (and what this stream wrote past it).
    int64_t GetBytesLeft() const override;

    bool FlushWriteBuffer();

private:
    bool RequestIsBuffered(int64_t n) const;

    FileAccessor& m_File;
    bool m_Ok = true;
    bool m_WritePending = false;
    int64_t m_Position = 0;
    int64_t m_BufferStart = 0;
    int64_t m_BufferFill = 0;
    int64_t m_FileLength = 0;
    uint8_t m_Buffer[kBufferSize];
};
