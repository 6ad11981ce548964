#pragma once

#include "Platform/Calvex/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvex
{
// System.String: the header, an int32 length, the UTF-16 units, then a NUL.
// Immutable; == compares contents.
class String final : public MObject
{
public:
    explicit String(NoInit tag) noexcept : MObject(tag) {}

    int32_t Length() const noexcept { return m_Length; }
    const char16_t* Chars() const noexcept { return m_Chars; }
    std::u16string_view View() const noexcept { return {m_Chars, static_cast<size_t>(m_Length)}; }
    // UTF-8 of the contents; an unpaired surrogate gives "".
    std::string ToUtf8() const;

    // Invalid UTF-8 becomes U+FFFD.
    static Ref<String> FromUtf8(std::string_view utf8);
    static Ref<String> FromUtf16(std::u16string_view units);

private:
    friend Ref<String> AllocateString(int32_t length);
    int32_t m_Length;
    char16_t m_Chars[1];
};

// A new string of length units, zero-filled, for the caller to fill before publishing.
Ref<String> AllocateString(int32_t length);

// A string from a literal: New(u"Reveal").
inline Ref<String> NewString(std::u16string_view units)
{
    return String::FromUtf16(units);
}
inline Ref<String> NewString(std::string_view utf8)
{
    return String::FromUtf8(utf8);
}

// Contents equal; two nulls are equal.
bool StringEquals(const String* a, const String* b) noexcept;
inline bool operator==(const Ref<String>& a, const Ref<String>& b) noexcept
{
    return StringEquals(a.Get(), b.Get());
}

// A malloc'ed NUL-terminated UTF-8 copy (null for null), released with FreeMemory.
char* StringToUtf8Malloc(const String* string);
// Null for a null C string.
Ref<String> NewStringFromUtf8OrNull(const char* utf8);

// String literals of the assemblies by index (from 1, in the order they were
// added, the same text giving the same index). The string is made on its
// first fetch and lives as long as the runtime; null for an unused index.
uint32_t AddStringLiteral(std::string_view utf8);
String* GetStringLiteral(uint32_t index);

// UTF-8 to UTF-16 with U+FFFD for invalid input; UTF-16 to UTF-8, false on an unpaired surrogate.
std::u16string Utf8ToUtf16(std::string_view utf8);
bool Utf16ToUtf8(std::u16string_view units, std::string& out);
} // namespace calvex
