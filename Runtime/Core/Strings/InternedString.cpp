/*
 * Manages the single pointer of an InternedString, which leads either into the common buffer or to
 * heap text with a counted header in front. New text goes through AssignText, which asks the index
 * first and copies on a miss. Copies go through Share, which raises the count; Release lowers it
 * and frees the block at zero. The address alone tells the two kinds apart, and it is tested
 * before a header is touched.
 */
#include "Runtime/Core/Strings/InternedString.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Core/Strings/InternedTextTable.h"

#include <atomic>
#include <cstring>

namespace
{
constexpr size_t kHeaderSize = sizeof(uint32_t);
constexpr uint32_t kCountMask = 0xFFFF;
// Also aligns the header at the start of the block, as atomic_ref requires.
constexpr size_t kHeapTextAlignment = 16;

// For heap text only: the bytes before a common string belong to another entry.
std::atomic_ref<uint32_t> Header(const char* text)
{
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<char*>(text) - kHeaderSize));
}

// A heap block of length + 5 bytes: header, text, NUL.
const char* AllocateHeapText(const char* text, int32_t label)
{
    size_t length = strlen(text);
    char* block = static_cast<char*>(
        AllocateWithLabel(length + kHeaderSize + 1, label, kHeapTextAlignment, "", __LINE__));
    if (block == nullptr)
    {
        ORVEL_LOG_ERROR("Out of memory while interning a string");
        return nullptr;
    }
    // Label 3 gives 0x00030001. A label outside 0 to 65,535 would not come back unchanged.
    uint32_t header = (static_cast<uint32_t>(label) << 16) | 1u;
    memcpy(block, &header, kHeaderSize);
    memcpy(block + kHeaderSize, text, length + 1);
    return block + kHeaderSize;
}
} // namespace

InternedString::InternedString() : m_Text(CommonString::kEmpty)
{
}

InternedString::InternedString(const char* text, int32_t label) : m_Text(CommonString::kEmpty)
{
    AssignText(text, label);
}

InternedString::InternedString(const InternedString& other) : m_Text(CommonString::kEmpty)
{
    Share(other.m_Text);
}

InternedString::InternedString(InternedString&& other) noexcept : m_Text(other.m_Text)
{
    other.m_Text = CommonString::kEmpty;
}

InternedString& InternedString::operator=(const InternedString& other)
{
    Assign(other);
    return *this;
}

InternedString& InternedString::operator=(InternedString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Text = other.m_Text;
        other.m_Text = CommonString::kEmpty;
    }
    return *this;
}

InternedString::~InternedString()
{
    Release();
    m_Text = nullptr;
}

bool InternedString::IsCommonString() const
{
    return ::IsCommonString(m_Text);
}

uint32_t InternedString::GetReferenceCount() const
{
    return IsCommonString() ? 0 : Header(m_Text).load(std::memory_order_relaxed) & kCountMask;
}

int32_t InternedString::GetHeapLabel() const
{
    return IsCommonString() ? -1 : static_cast<int32_t>(Header(m_Text).load(std::memory_order_relaxed) >> 16);
}

void InternedString::Release()
{
    if (m_Text == nullptr || ::IsCommonString(m_Text))
        return;
    // With label 3 the last release turns 0x00030001 into 0x00030000: count zero, label still in
    // the high half. The label is taken from this result because, unless this was the last sharer,
    // another thread may free the block at once.
    uint32_t after = Header(m_Text).fetch_sub(1, std::memory_order_acq_rel) - 1;
    if ((after & kCountMask) == 0)
        FreeWithLabel(const_cast<char*>(m_Text) - kHeaderSize, static_cast<int32_t>(after >> 16));
    m_Text = CommonString::kEmpty;
}

void InternedString::Share(const char* text)
{
    if (::IsCommonString(text))
    {
        m_Text = text;
        return;
    }
    std::atomic_ref<uint32_t> header = Header(text);
    uint32_t current = header.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so the limit is tested again on the fresh value. Adding 1
    // at 65,535 would carry into the label.
    while ((current & kCountMask) != kCountMask)
    {
        if (header.compare_exchange_weak(current, current + 1, std::memory_order_relaxed))
        {
            m_Text = text;
            return;
        }
    }
    // The count is full: this copy gets a block of its own.
    const char* copy = AllocateHeapText(text, static_cast<int32_t>(current >> 16));
    m_Text = copy != nullptr ? copy : CommonString::kEmpty;
}

bool InternedString::AssignText(const char* text, int32_t label)
{
    // The new text is found or copied before the old one is released: text may point into it.
    const char* next =
        text == nullptr ? CommonString::kEmpty : LookupInternedText(GetInternedTextTable(), text);
    if (next == nullptr)
        next = AllocateHeapText(text, label);
    Release();
    // A fresh heap copy already has count 1, so it is stored without Share.
    m_Text = next != nullptr ? next : CommonString::kEmpty;
    return next != nullptr;
}

void InternedString::Assign(const InternedString& other)
{
    // Releasing first on self-assignment could free the very text about to be shared.
    if (this == &other || m_Text == other.m_Text)
        return;
    const char* text = other.m_Text;
    Release();
    Share(text);
}

bool operator==(const InternedString& a, const InternedString& b)
{
    // Different pointers can still hold equal text, because heap copies are not entered in the
    // index.
    return a.m_Text == b.m_Text || strcmp(a.m_Text, b.m_Text) == 0;
}

bool operator==(const InternedString& a, const char* b)
{
    return b != nullptr && strcmp(a.m_Text, b) == 0;
}
