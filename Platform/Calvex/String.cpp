/*
 * Converts text between UTF-8 and UTF-16, allocates managed strings and keeps the table of string
 * literals. FromUtf8 decodes into a temporary UTF-16 buffer, which FromUtf16 copies into an object
 * from AllocateString. Decoding replaces bad input with U+FFFD, whereas encoding fails on an
 * unpaired surrogate. The literal table is shared state under one mutex; AddStringLiteral hands
 * out indices into it and GetStringLiteral makes the string on first fetch.
 */
#include "Platform/Calvex/String.h"

#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/Types.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace calvex
{
namespace
{
MObject* ConstructString(void* memory)
{
    return ::new (memory) String(NoInit{});
}

// Decodes one UTF-8 sequence at i; invalid or overlong input gives U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    char32_t code;
    if (lead < 0x80)
    {
        ++i;
        return lead;
    }
    // C0 and C1 could only start overlong two-byte forms and F5 upwards would pass U+10FFFF, so
    // they fall through to the error case with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
    {
        ++i;
        return 0xFFFD;
    }
    if (i + length > s.size())
    {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
        {
            // Skipping just the lead byte lets the next byte be decoded afresh, so a broken
            // sequence does not swallow a valid character after it.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return code;
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a sequence never gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
    {
        const char32_t code = DecodeUtf8(utf8, i);
        if (code >= 0x10000)
        {
            // U+1F600 leaves 0xF600 after the subtraction, whose upper ten bits give D83D and
            // lower ten DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code));
    }
    return out;
}

// On false, out holds the text converted before the unpaired surrogate, so callers must discard
// it.
bool Utf16ToUtf8(std::u16string_view units, std::string& out)
{
    out.clear();
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            // The increment consumes the low surrogate; otherwise the next pass would reject it as
            // unpaired.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return true;
}

Ref<String> AllocateString(int32_t length)
{
    static_assert(CALVEX_OFFSETOF(String, m_Length) == 16, "length right after the header");
    static_assert(CALVEX_OFFSETOF(String, m_Chars) == 20, "UTF-16 units after the length");
    if (length < 0)
        return nullptr;
    // One unit beyond length is reserved for a terminator: length 3 takes 20 + 2 * 4 = 28 bytes.
    const size_t bytes =
        CALVEX_OFFSETOF(String, m_Chars) + sizeof(char16_t) * (static_cast<size_t>(length) + 1);
    Ref<String> s(static_cast<String*>(Heap::NewSized(ClassOf<String>(), bytes, &ConstructString)));
    if (s.IsNull())
        RaiseOutOfMemory();
    s.Get()->m_Length = length;
    return s;
}

Ref<String> String::FromUtf16(std::u16string_view units)
{
    Ref<String> s = AllocateString(static_cast<int32_t>(units.size()));
    if (!units.empty())
        std::memcpy(s.Get()->m_Chars, units.data(), units.size() * sizeof(char16_t));
    return s;
}

Ref<String> String::FromUtf8(std::string_view utf8)
{
    return FromUtf16(Utf8ToUtf16(utf8));
}

// A single unpaired surrogate empties the whole result, which then looks like that of an empty
// string. Utf16ToUtf8 tells the two apart.
std::string String::ToUtf8() const
{
    std::string out;
    if (!Utf16ToUtf8(View(), out))
        out.clear();
    return out;
}

// The copy belongs to the caller and comes from AllocateMemory, so it goes back through
// FreeMemory. Null means a null string or a failed allocation.
char* StringToUtf8Malloc(const String* string)
{
    if (string == nullptr)
        return nullptr;
    const std::string utf8 = string->ToUtf8();
    auto* copy = static_cast<char*>(AllocateMemory(utf8.size() + 1, alignof(std::max_align_t)));
    if (copy != nullptr)
        std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

Ref<String> NewStringFromUtf8OrNull(const char* utf8)
{
    return utf8 == nullptr ? nullptr : String::FromUtf8(utf8);
}

// Compares UTF-16 units exactly, without case folding or normalization; two nulls are equal.
bool StringEquals(const String* a, const String* b) noexcept
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->View() == b->View();
}
namespace
{
struct Literal
{
    std::string text;
    String* string; // made on the first fetch, counted once
};
std::mutex s_LiteralLock;
// Made on first use: nothing is allocated before the engine's allocator is up.
std::deque<Literal>& Literals()
{
    // Never deleted, so the table stays usable while other statics are destroyed at exit.
    static auto* s_Literals = new std::deque<Literal>();
    return *s_Literals;
}
} // namespace

uint32_t AddStringLiteral(std::string_view utf8)
{
    std::lock_guard<std::mutex> lock(s_LiteralLock);
    std::deque<Literal>& literals = Literals();
    // Equal texts share an index, and entries are never removed, so an index stays valid. Adding
    // "a", "b", "a" gives 1, 2, 1; index 0 is left to mean no literal.
    for (size_t i = 0; i < literals.size(); ++i)
        if (literals[i].text == utf8)
            return static_cast<uint32_t>(i + 1);
    literals.push_back(Literal{std::string(utf8), nullptr});
    return static_cast<uint32_t>(literals.size());
}

String* GetStringLiteral(uint32_t index)
{
    std::lock_guard<std::mutex> lock(s_LiteralLock);
    std::deque<Literal>& literals = Literals();
    if (index == 0 || index > literals.size())
        return nullptr;
    Literal& literal = literals[index - 1];
    if (literal.string == nullptr)
    {
        Ref<String> made = String::FromUtf8(literal.text);
        // The table's own count keeps the string alive once made goes out of scope. The lock is
        // held throughout, so two threads fetching at once get the same object.
        made->AddRef();
        literal.string = made.Get();
    }
    return literal.string;
}
} // namespace calvex
