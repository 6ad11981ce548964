#pragma once

#include <cstdint>

// Where an archive reader takes its bytes from: a file on disk, memory, or
// an archive still arriving as a stream. Reads at a position may come back
// short at the end of what is available.
class ArchiveSource
{
public:
    virtual ~ArchiveSource() = default;
    // False on an I/O failure; otherwise count holds the bytes read (0 past the end).
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count) = 0;
    // The complete length; false while the source still grows.
    virtual bool GetFinalSize(uint64_t& size) = 0;
    // True when ReadAt may run on several threads at once.
    virtual bool ReadsConcurrently() const { return false; }
};

// Caller memory as an archive source; the memory must outlive the source.
class ArchiveMemorySource : public ArchiveSource
{
public:
    ArchiveMemorySource(const void* data, uint64_t size)
        : m_Data(static_cast<const uint8_t*>(data)), m_Size(size)
    {
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count) override;
    bool GetFinalSize(uint64_t& size) override;
    bool ReadsConcurrently() const override { return true; }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
};
