#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <string>
#include <string_view>

// Byte-wise comparison, joining, trimming and splitting of texts. No locale:
// only "A"-"Z" are folded by the case-insensitive comparison.

// Whether `name` is a whole word of a space-separated list such as a GL
// extension string (a prefix of a longer word does not count).
bool ContainsSpaceSeparatedWord(const char* list, const char* name);
// True when text begins with prefix; an empty prefix always matches.
bool StartsWith(std::string_view text, std::string_view prefix);
// Difference of the first unequal bytes as unsigned values; 0 when equal.
int StrCmp(const char* a, const char* b);
// The same after lowering "A"-"Z".
int StrICmp(const char* a, const char* b);

// first, the separator only when both texts are non-empty, then second.
TempString ConcatWithSeparator(std::string_view first, std::string_view separator, std::string_view second);
std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStringCString(const std::string& text, const char* tail);

// text without the leading and trailing bytes that occur in characters.
std::string Trim(std::string_view text, std::string_view characters);

// The pieces between separators; empty pieces are skipped.
dynamic_array<std::string> SplitByCharacter(const char* bytes, size_t length, char separator);
// Appends the non-empty pieces to pieces. With maximum 1 the whole text is one
// piece; above 1, after maximum - 1 pieces the rest of the text (from after
// the separator) is the last one; 0 or less means no limit.
void SplitWithLimit(std::string_view text, char separator, dynamic_array<std::string>& pieces, int maximum);
