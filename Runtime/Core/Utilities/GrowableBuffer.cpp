/*
 * Keeps bytes in one owned block that is replaced by a larger one on demand. Append and Resize go
 * through Grow, which picks the new capacity, and Reserve, which does the move; neither changes
 * the used size until room is certain. m_Data is null exactly when the capacity is 0, and Release
 * restores that state but keeps the user word.
 */
#include "Runtime/Core/Utilities/GrowableBuffer.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

namespace
{
constexpr size_t kBufferAlignment = 64;
} // namespace

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other) : m_UserWord(other.m_UserWord)
{
    if (other.m_Capacity == 0)
        return;
    m_Data = static_cast<uint8_t*>(
        AllocateWithLabel(other.m_Capacity, kMemUtility, kBufferAlignment, "", __LINE__));
    // A failed copy stays a valid empty buffer, because capacity and size are set only after this
    // test.
    if (m_Data == nullptr)
    {
        ORVEL_LOG_ERROR("Out of memory while copying a growable buffer");
        return;
    }
    m_Capacity = other.m_Capacity;
    m_Size = other.m_Size;
    memcpy(m_Data, other.m_Data, m_Size);
}

GrowableBuffer::GrowableBuffer(GrowableBuffer&& other) noexcept
    : m_Data(other.m_Data), m_Capacity(other.m_Capacity), m_Size(other.m_Size), m_UserWord(other.m_UserWord)
{
    // The source must let go of the block, or both destructors would free it.
    other.m_Data = nullptr;
    other.m_Capacity = 0;
    other.m_Size = 0;
}

GrowableBuffer& GrowableBuffer::operator=(const GrowableBuffer& other)
{
    if (this != &other)
    {
        GrowableBuffer copy(other);
        *this = static_cast<GrowableBuffer&&>(copy);
    }
    return *this;
}

GrowableBuffer& GrowableBuffer::operator=(GrowableBuffer&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Data = other.m_Data;
        m_Capacity = other.m_Capacity;
        m_Size = other.m_Size;
        m_UserWord = other.m_UserWord;
        other.m_Data = nullptr;
        other.m_Capacity = 0;
        other.m_Size = 0;
    }
    return *this;
}

GrowableBuffer::~GrowableBuffer()
{
    Release();
}

void GrowableBuffer::Release()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemUtility);
    m_Data = nullptr;
    m_Capacity = 0;
    m_Size = 0;
}

bool GrowableBuffer::Reserve(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    uint8_t* data =
        static_cast<uint8_t*>(AllocateWithLabel(capacity, kMemUtility, kBufferAlignment, "", __LINE__));
    if (data == nullptr)
    {
        ORVEL_LOG_ERROR("Out of memory while growing a growable buffer");
        return false;
    }
    // The old block is freed only after its bytes are copied, so a failed allocation loses
    // nothing.
    if (m_Size != 0)
        memcpy(data, m_Data, m_Size);
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemUtility);
    m_Data = data;
    m_Capacity = capacity;
    return true;
}

bool GrowableBuffer::Grow(size_t needed)
{
    if (needed <= m_Capacity)
        return true;
    // Capacity 100 with 101 needed grows to 200; an empty buffer gets exactly what is needed.
    size_t doubled = m_Capacity * 2;
    return Reserve(needed > doubled ? needed : doubled);
}

bool GrowableBuffer::Append(const void* bytes, size_t count)
{
    // The overflow test comes first: a wrapped sum would look small, pass Grow and let memcpy
    // write past the block.
    if (count > SIZE_MAX - m_Size || !Grow(m_Size + count))
        return false;
    if (count != 0)
        memcpy(m_Data + m_Size, bytes, count);
    m_Size += count;
    return true;
}

bool GrowableBuffer::Resize(size_t size)
{
    if (!Grow(size))
        return false;
    m_Size = size;
    return true;
}
