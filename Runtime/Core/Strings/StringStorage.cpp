/*
 * Carries out the changes to the three-word string storage, switching between inline text and a
 * heap buffer as lengths require. Appending goes through Grow, which picks a size, and Reallocate,
 * which moves the text; Assign and Reserve size the buffer to the text or request instead. Lengths
 * are checked and memory obtained before the old state is touched, which is what keeps the text
 * intact on refusal. The label must be the same for the whole life of a buffer.
 */
#include "Runtime/Core/Strings/StringStorage.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kHeapAlignment = 16;
// Past this usable capacity doubling would overshoot, so growth jumps to the maximum.
constexpr size_t kDoublingLimit = 0x3FFFFFE7;

bool CheckLength(size_t length)
{
    if (length <= StringStorage::kMaxLength)
        return true;
    ORVEL_LOG_ERROR("String length exceeds the maximum of 2147483631 bytes; the request was refused");
    return false;
}
} // namespace

// The caller guarantees length <= capacity(). The form is kept, so a heap string cut to 3 bytes
// stays on the heap.
void StringStorage::SetLength(size_t length)
{
    if (IsLong())
    {
        m_Words[1] = length;
        reinterpret_cast<char*>(m_Words[0])[length] = '\0';
    }
    else
    {
        ShortBytes()[length] = '\0';
        // Byte 23 is the top byte of the third word, where the long flag lives; a length of at
        // most 22 leaves that bit clear. A full 22-byte text has its NUL at byte 22, just before
        // it.
        ShortBytes()[23] = static_cast<char>(length);
    }
}

// Ends in the empty short form, so a second call frees nothing.
void StringStorage::Release(int32_t label)
{
    if (IsLong())
        FreeWithLabel(reinterpret_cast<void*>(m_Words[0]), label);
    SetEmpty();
}

// Both strings must use the same label, since the buffer changes hands. Copying the raw words
// works for both forms because short text has no pointer to itself.
void StringStorage::TakeFrom(StringStorage& other, int32_t label)
{
    // Moving onto itself would otherwise free the buffer and then empty the string.
    if (this == &other)
        return;
    Release(label);
    memcpy(m_Words, other.m_Words, sizeof(m_Words));
    other.SetEmpty();
}

// Moves the text into a heap buffer of exactly `allocation` bytes (allocation > 23).
bool StringStorage::Reallocate(size_t allocation, int32_t label)
{
    char* buffer = static_cast<char*>(AllocateWithLabel(allocation, label, kHeapAlignment, "", __LINE__));
    if (buffer == nullptr)
    {
        ORVEL_LOG_ERROR("Out of memory while growing a string");
        return false;
    }
    size_t length = size();
    memcpy(buffer, data(), length + 1);
    // The old buffer is freed only after its text and NUL are copied, and IsLong must be asked
    // before the words are overwritten.
    if (IsLong())
        FreeWithLabel(reinterpret_cast<void*>(m_Words[0]), label);
    m_Words[0] = reinterpret_cast<uint64_t>(buffer);
    m_Words[1] = length;
    m_Words[2] = allocation | kLongBit;
    return true;
}

void StringStorage::MoveToShort(int32_t label)
{
    if (!IsLong())
        return;
    // Pointer and length are saved first because the inline bytes overlay the words that hold
    // them. The caller ensures the text fits in 22 bytes.
    char* heap = reinterpret_cast<char*>(m_Words[0]);
    size_t length = m_Words[1];
    SetEmpty();
    memcpy(ShortBytes(), heap, length);
    SetLength(length);
    FreeWithLabel(heap, label);
}

bool StringStorage::Grow(size_t needed, int32_t label)
{
    if (needed <= capacity())
        return true;
    if (!CheckLength(needed))
        return false;
    size_t old = capacity();
    size_t allocation;
    // kMaxLength + 1 leaves a usable capacity of exactly kMaxLength, enough for any length
    // CheckLength let through.
    if (old >= kDoublingLimit)
        allocation = kMaxLength + 1;
    else
    {
        // From the short form, needing 23 bytes gives target 44 and allocation 48, so capacity 47;
        // outgrowing that by one byte gives target 94, allocation 96 and capacity 95.
        size_t target = needed > 2 * old ? needed : 2 * old;
        allocation = StringAllocationForLength(target);
        if (allocation < 23)
            allocation = 23;
    }
    return Reallocate(allocation, label);
}

bool StringStorage::Assign(const char* bytes, size_t length, int32_t label)
{
    if (!CheckLength(length))
        return false;
    if (length <= capacity())
    {
        // bytes may be null when length is 0, and may point into this string's own text, hence
        // memmove.
        if (length != 0)
            memmove(data(), bytes, length);
        SetLength(length);
        return true;
    }
    // A fresh buffer sized for the text, as construction would give.
    char* buffer = static_cast<char*>(
        AllocateWithLabel(StringAllocationForLength(length), label, kHeapAlignment, "", __LINE__));
    if (buffer == nullptr)
    {
        ORVEL_LOG_ERROR("Out of memory while assigning a string");
        return false;
    }
    memcpy(buffer, bytes, length);
    Release(label);
    m_Words[0] = reinterpret_cast<uint64_t>(buffer);
    // The long bit must be in place before SetLength, which otherwise would write the length into
    // the inline bytes over the pointer words.
    m_Words[2] = StringAllocationForLength(length) | kLongBit;
    SetLength(length);
    return true;
}

bool StringStorage::Append(const char* bytes, size_t length, int32_t label)
{
    if (length == 0)
        return true;
    size_t old = size();
    // Testing length alone first keeps old + length from wrapping.
    if (length > kMaxLength || !CheckLength(old + length))
        return false;
    // The source may lie inside this string: remember its offset across growth.
    const char* start = data();
    bool inside = bytes >= start && bytes < start + old;
    size_t offset = inside ? static_cast<size_t>(bytes - start) : 0;
    if (!Grow(old + length, label))
        return false;
    // Grow may have freed the buffer bytes pointed into, so the pointer is rebuilt from the
    // offset.
    if (inside)
        bytes = data() + offset;
    memmove(data() + old, bytes, length);
    SetLength(old + length);
    return true;
}

bool StringStorage::AppendFill(size_t count, char c, int32_t label)
{
    size_t old = size();
    if (count > kMaxLength || !CheckLength(old + count) || !Grow(old + count, label))
        return false;
    memset(data() + old, c, count);
    SetLength(old + count);
    return true;
}

bool StringStorage::Reserve(size_t request, int32_t label)
{
    if (!CheckLength(request))
        return false;
    // Never cuts text. With 40 bytes in a capacity of 95, a request of 0 becomes 40 and
    // reallocates to 48 bytes; with 10 bytes the text moves back inline.
    size_t target = request < size() ? size() : request;
    if (target <= kShortCapacity)
    {
        MoveToShort(label);
        return true;
    }
    size_t allocation = StringAllocationForLength(target);
    if (IsLong() && allocation == (m_Words[2] & ~kLongBit))
        return true;
    return Reallocate(allocation, label);
}

bool StringStorage::Resize(size_t length, char fill, int32_t label)
{
    if (length <= size())
    {
        Truncate(length);
        return true;
    }
    return AppendFill(length - size(), fill, label);
}

void StringStorage::Erase(size_t pos, size_t count)
{
    size_t old = size();
    if (pos >= old)
        return;
    // Comparing with old - pos avoids the wrap that pos + count would have for npos. Erasing 2
    // bytes at 1 from "abcdef" moves "def" down and leaves "adef".
    if (count > old - pos)
        count = old - pos;
    char* text = data();
    memmove(text + pos, text + pos + count, old - pos - count);
    SetLength(old - count);
}

void StringStorage::Truncate(size_t length)
{
    if (length < size())
        SetLength(length);
}
