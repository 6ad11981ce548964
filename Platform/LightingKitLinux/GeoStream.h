#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The stream every kit reader and writer works through. The engine derives
// its file stream from it; MemoryGeoStream serves tests, fuzzing and tools.
namespace lkit
{
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    // Both answer the number of whole elements moved.
    virtual size_t Write(const void* data, size_t elementSize, size_t count) = 0;
    virtual size_t Read(void* data, size_t elementSize, size_t count) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual bool SetPosition(int64_t position) = 0;
    virtual bool IsAtEnd() const = 0;
    virtual bool IsOk() const = 0;
    // Bytes from the position to the end, or -1 when unknown. Readers check
    // a length read from the data against it before allocating.
    virtual int64_t GetBytesLeft() const = 0;
};

class MemoryGeoStream final : public IGeoStream
{
public:
    MemoryGeoStream() = default;
    explicit MemoryGeoStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

    size_t Write(const void* data, size_t elementSize, size_t count) override;
    size_t Read(void* data, size_t elementSize, size_t count) override;
    int64_t GetPosition() const override { return m_Position; }
    bool SetPosition(int64_t position) override;
    bool IsAtEnd() const override { return m_Position >= int64_t(m_Bytes.size()); }
    bool IsOk() const override { return m_Ok; }
    int64_t GetBytesLeft() const override;

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    int64_t m_Position = 0;
    bool m_Ok = true;
};
} // namespace lkit
