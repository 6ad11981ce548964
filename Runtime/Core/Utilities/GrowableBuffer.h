#pragma once

#include <cstddef>
#include <cstdint>

// A growable byte buffer in memory labelled Utility (alignment 64). Copies
// allocate the full capacity anew and copy the used bytes; the user word is
// carried along unchanged. Growth at least doubles the capacity. Requests that
// cannot be served answer false and leave the contents as they were.
class GrowableBuffer
{
public:
    GrowableBuffer() = default;
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer(GrowableBuffer&& other) noexcept;
    GrowableBuffer& operator=(const GrowableBuffer& other);
    GrowableBuffer& operator=(GrowableBuffer&& other) noexcept;
    ~GrowableBuffer();

    bool Reserve(size_t capacity);
    bool Append(const void* bytes, size_t count);
    // Sets the used size; new bytes are left unwritten.
    bool Resize(size_t size);
    void Clear() { m_Size = 0; }

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }
    uint64_t GetUserWord() const { return m_UserWord; }
    void SetUserWord(uint64_t word) { m_UserWord = word; }

private:
    bool Grow(size_t needed);
    void Release();

    uint8_t* m_Data = nullptr;
    uint64_t m_Capacity = 0;
    uint64_t m_Size = 0;
    uint64_t m_UserWord = 0;
};

static_assert(sizeof(GrowableBuffer) == 32, "pointer, capacity, size and the user word");
