#pragma once

#include "Runtime/Graphics/Device/GfxDeviceOperation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// A device log: one binary record per device call, written by any device
// through GfxLogWriter, turned into text (one line per call) for golden
// files, and compared record by record.
//
// Record: u32 byte length of what follows, u16 operation number, u8 field
// count, then the fields, each a u8 tag and its value (little-endian):
// int i64, uint u64, float f32 bits, bool u8, object u8 kind + u32 number,
// payload u32 size + u64 hash, bytes u32 size + the bytes, text u32 size +
// the characters. Objects are numbered per kind in order of creation, so a
// log never holds an address and two runs of the same calls match.

enum class GfxLogTag : uint8_t
{
    Int = 1,
    UInt,
    Float,
    Bool,
    Object,
    Payload,
    Bytes,
    Text,
};

enum class GfxObjectKind : uint8_t
{
    BlendState,
    DepthState,
    StencilState,
    RasterState,
    Buffer,
    Surface,
    Texture,
    Count
};

// The 64-bit hash payloads are logged with (FNV-1a).
uint64_t HashGfxPayload(const void* data, size_t size);

class GfxLogWriter
{
public:
    // keepPayloadBytes: payloads are written whole instead of as size and hash.
    explicit GfxLogWriter(bool keepPayloadBytes = false) : m_KeepPayloadBytes(keepPayloadBytes) {}

    void Begin(GfxDeviceOp op)
    {
        m_RecordStart = m_Used;
        m_FieldCount = 0;
        uint8_t* at = Reserve(kHeaderSize);
        const uint16_t number = uint16_t(op);
        std::memcpy(at + 4, &number, 2);
    }
    void End()
    {
        const uint32_t length = uint32_t(m_Used - m_RecordStart - 4);
        std::memcpy(&m_Buffer[m_RecordStart], &length, 4);
        m_Buffer[m_RecordStart + 6] = m_FieldCount;
        ++m_RecordCount;
    }
    void Int(int64_t value) { Field(GfxLogTag::Int, &value, 8); }
    void UInt(uint64_t value) { Field(GfxLogTag::UInt, &value, 8); }
    void Float(float value) { Field(GfxLogTag::Float, &value, 4); }
    // count float fields at once (a matrix: 16).
    void Floats(const float* values, size_t count)
    {
        uint8_t* at = Reserve(5 * count);
        for (size_t i = 0; i < count; ++i, at += 5)
        {
            at[0] = uint8_t(GfxLogTag::Float);
            std::memcpy(at + 1, &values[i], 4);
        }
        m_FieldCount = uint8_t(m_FieldCount + count);
    }
    void Bool(bool value)
    {
        const uint8_t byte = value ? 1 : 0;
        Field(GfxLogTag::Bool, &byte, 1);
    }
    void Object(GfxObjectKind kind, uint32_t number);
    // Null data logs an empty payload of the given size.
    void Payload(const void* data, size_t size);
    void Text(const char* text);

    // The records written so far; valid until the next write.
    std::span<const uint8_t> GetBytes() const { return {m_Buffer.data(), m_Used}; }
    size_t GetRecordCount() const { return m_RecordCount; }
    void Clear()
    {
        m_Used = 0;
        m_RecordCount = 0;
    }

private:
    static constexpr size_t kHeaderSize = 7;

    // Room for size more bytes at the end, which it then counts as written.
    uint8_t* Reserve(size_t size)
    {
        if (m_Buffer.size() - m_Used < size)
            Grow(size);
        uint8_t* at = m_Buffer.data() + m_Used;
        m_Used += size;
        return at;
    }
    void Grow(size_t size);
    void Field(GfxLogTag tag, const void* value, size_t size)
    {
        uint8_t* at = Reserve(1 + size);
        at[0] = uint8_t(tag);
        std::memcpy(at + 1, value, size);
        ++m_FieldCount;
    }
    void Sized(GfxLogTag tag, const void* data, uint32_t size);

    // Storage grows by doubling; m_Used bytes of it are the log.
    std::vector<uint8_t> m_Buffer;
    size_t m_Used = 0;
    size_t m_RecordStart = 0;
    size_t m_RecordCount = 0;
    uint8_t m_FieldCount = 0;
    bool m_KeepPayloadBytes;
};

// One call from outside a logging device: its record is begun here and ended
// when the call returns; calls the device makes on itself meanwhile (depth
// above 1) write nothing. `log` is null when nothing is written.
class GfxLogScope
{
public:
    GfxLogScope(int32_t& depth, GfxLogWriter* writer, GfxDeviceOp op) : m_Depth(depth)
    {
        if (++m_Depth == 1 && writer != nullptr)
        {
            log = writer;
            log->Begin(op);
        }
    }
    ~GfxLogScope()
    {
        if (log != nullptr)
            log->End();
        --m_Depth;
    }
    GfxLogScope(const GfxLogScope&) = delete;
    GfxLogScope& operator=(const GfxLogScope&) = delete;

    GfxLogWriter* log = nullptr;

private:
    int32_t& m_Depth;
};

// One record as text: the operation's name and its fields separated by
// spaces. False (with a reason) when the bytes are not a well-formed record.
bool GfxLogRecordToText(const uint8_t* record, size_t size, std::string& line, std::string& error);
// The whole log, one line per record, each ending in "\n". A malformed log
// gives false with the record number and the reason; nothing is read past
// its end.
bool GfxLogToText(std::span<const uint8_t> log, std::string& text, std::string& error);

// Where two logs first differ: the record number (from 0) and the text of
// both records there ("<end>" where a log has ended).
struct GfxLogDifference
{
    bool same = true;
    size_t record = 0;
    std::string expected;
    std::string actual;
};
GfxLogDifference CompareGfxLogs(std::span<const uint8_t> expected, std::span<const uint8_t> actual);
// The same for two text logs, line by line.
GfxLogDifference CompareGfxLogTexts(const std::string& expected, const std::string& actual);
// "record N: expected '...', actual '...'", or "" when the logs are the same.
std::string DescribeGfxLogDifference(const GfxLogDifference& difference);
