#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/Archive/ArchiveSource.h"

#include <cstdint>

// Reads the big-endian fields of an archive from a source, remembering the
// first failure: a read that came back short (the data ended) or an I/O
// error. After a failure every further read yields zeros.
class ArchiveByteCursor
{
public:
    ArchiveByteCursor(ArchiveSource& source, uint64_t position) : m_Source(source), m_Position(position) {}

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    uint64_t ReadU64();
    bool ReadBytes(void* buffer, uint64_t size);
    // A run of bytes ended by a zero byte; a zero missing within maxLength
    // bytes is a short read when the data ended, else marks the text too long.
    bool ReadCString(String& text, uint32_t maxLength);

    bool IsShort() const { return m_Short; }
    bool IsIOError() const { return m_IOError; }
    bool IsTooLong() const { return m_TooLong; }
    bool Failed() const { return m_Short || m_IOError || m_TooLong; }
    uint64_t GetPosition() const { return m_Position; }
    void SetPosition(uint64_t position) { m_Position = position; }

private:
    ArchiveSource& m_Source;
    uint64_t m_Position;
    bool m_Short = false;
    bool m_IOError = false;
    bool m_TooLong = false;
};

// Appends the big-endian fields of an archive to a byte array.
class ArchiveByteWriter
{
public:
    explicit ArchiveByteWriter(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}
    void WriteU16(uint16_t value) { WriteBigEndian(value, 2); }
    void WriteU32(uint32_t value) { WriteBigEndian(value, 4); }
    void WriteU64(uint64_t value) { WriteBigEndian(value, 8); }
    void WriteBytes(const void* bytes, size_t size);
    void WriteCString(const String& text) { WriteBytes(text.c_str(), text.size() + 1); }

private:
    void WriteBigEndian(uint64_t value, int size);
    dynamic_array<uint8_t>& m_Bytes;
};
