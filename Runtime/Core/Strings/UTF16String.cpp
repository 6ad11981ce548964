/*
 * Fills, copies and frees UTF-16 buffers, either converted from UTF-8, copied from another object
 * or merely referred to. m_Owned alone decides whether Release frees m_Data. When an allocation
 * fails the object is left empty. The buffers carry no terminator, so readers need the length.
 */
#include "Runtime/Core/Strings/UTF16String.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/UTFConversion.h"

#include <cstring>

namespace
{
constexpr size_t kBufferAlignment = 16;

uint16_t* AllocateUnits(size_t units)
{
    void* p = AllocateWithLabel(units * sizeof(uint16_t), kMemUTF16String, kBufferAlignment, "", __LINE__);
    if (p == nullptr)
        ORVEL_LOG_ERROR("Out of memory while converting a string to UTF-16");
    return static_cast<uint16_t*>(p);
}
} // namespace

UTF16String::UTF16String(const char* utf8)
{
    size_t bytes = utf8 != nullptr ? strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // The length is kept as int32_t, and the unit count never exceeds the byte count.
    if (bytes > INT32_MAX)
    {
        ORVEL_LOG_ERROR("Text too long to convert to UTF-16");
        return;
    }
    // One unit per byte is enough, since each UTF-8 sequence yields a single unit.
    m_Data = AllocateUnits(bytes);
    if (m_Data == nullptr)
        return;
    m_Owned = true;
    size_t units = 0;
    ConvertUTF8ToUTF16(utf8, bytes, m_Data, &units);
    m_Length = static_cast<int32_t>(units);
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyConstruct(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
    {
        // CopyConstruct overwrites the fields without freeing, so the old buffer must go first. If
        // the copy then cannot be allocated, the old text is already gone.
        Release();
        CopyConstruct(other);
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::Release()
{
    if (m_Owned)
        FreeWithLabel(m_Data, kMemUTF16String);
    m_Data = nullptr;
    m_Length = 0;
    m_Owned = false;
}

// Call it only on an object that owns no buffer. The copy is owned even when the source only
// refers to managed characters.
void UTF16String::CopyConstruct(const UTF16String& other)
{
    m_Data = nullptr;
    m_Length = 0;
    m_Owned = false;
    if (other.m_Data == nullptr || other.m_Length <= 0)
        return;
    m_Data = AllocateUnits(static_cast<size_t>(other.m_Length));
    if (m_Data == nullptr)
        return;
    memcpy(m_Data, other.m_Data, static_cast<size_t>(other.m_Length) * sizeof(uint16_t));
    m_Length = other.m_Length;
    m_Owned = true;
}

void UTF16String::AssignManaged(const uint16_t* characters, int32_t length)
{
    Release();
    if (characters == nullptr || length <= 0)
        return;
    // The cast only fits the shared field; referred characters are not written through it, and
    // m_Owned stays false from Release.
    m_Data = const_cast<uint16_t*>(characters);
    m_Length = length;
}
