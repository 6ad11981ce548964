#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The three-word storage shared by the engine's owned byte strings.
//
// Short form: up to 22 bytes of text and a NUL inside the object; the last
// byte holds the length with its high bit clear. Long form: heap pointer,
// length, and the allocated byte count OR 2^63 (the high bit marks the long
// form); the usable capacity is the allocated count - 1. Heap buffers are
// allocated with alignment 16 and the label the owning string passes in.
//
// Requests beyond kMaxLength or failed allocations are refused: the error is
// logged, the text is left as it was, and the call answers false.
class StringStorage
{
public:
    static constexpr size_t kShortCapacity = 22;
    static constexpr size_t kMaxLength = 0x7FFFFFEF;
    static constexpr size_t npos = static_cast<size_t>(-1);

    bool IsLong() const { return (m_Words[2] & kLongBit) != 0; }
    size_t size() const { return IsLong() ? m_Words[1] : ShortBytes()[23]; }
    size_t capacity() const { return IsLong() ? (m_Words[2] & ~kLongBit) - 1 : kShortCapacity; }
    const char* data() const { return IsLong() ? reinterpret_cast<const char*>(m_Words[0]) : ShortBytes(); }
    char* data() { return IsLong() ? reinterpret_cast<char*>(m_Words[0]) : ShortBytes(); }

protected:
    StringStorage() { SetEmpty(); }
    ~StringStorage() = default;
    StringStorage(const StringStorage&) = delete;
    StringStorage& operator=(const StringStorage&) = delete;

    void SetEmpty() { m_Words[0] = m_Words[1] = m_Words[2] = 0; }
    void Release(int32_t label);
    void TakeFrom(StringStorage& other, int32_t label);

    bool Assign(const char* bytes, size_t length, int32_t label);
    bool Append(const char* bytes, size_t length, int32_t label);
    bool AppendFill(size_t count, char c, int32_t label);
    bool Reserve(size_t capacity, int32_t label);
    bool Resize(size_t length, char fill, int32_t label);
    void Erase(size_t pos, size_t count);
    void Truncate(size_t length);

private:
    static constexpr uint64_t kLongBit = uint64_t(1) << 63;

    char* ShortBytes() { return reinterpret_cast<char*>(m_Words); }
    const char* ShortBytes() const { return reinterpret_cast<const char*>(m_Words); }
    void SetLength(size_t length);
    bool Grow(size_t needed, int32_t label);
    bool Reallocate(size_t allocation, int32_t label);
    void MoveToShort(int32_t label);

    uint64_t m_Words[3];
};

static_assert(sizeof(StringStorage) == 24, "strings are three machine words");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the short-form length shares the capacity word's top byte");

// Allocated byte count for a text of n bytes: room for the NUL, multiple of 16.
constexpr size_t StringAllocationForLength(size_t n)
{
    return (n + 16) & ~size_t(15);
}
