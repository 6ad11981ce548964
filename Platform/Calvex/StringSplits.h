#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"

#include <cstdint>

namespace calvex
{
// The System.String members that cut a string into pieces or look inside it, ordinal. A null string where
// the class library needs one raises System.ArgumentNullException; an index or length outside the string
// System.ArgumentOutOfRangeException.

enum class StringSplitOptions : int32_t
{
    None = 0,
    RemoveEmptyEntries = 1,
};

// The pieces between separators found left to right; where several match at one place the first in the
// array wins. Null and empty separators are skipped; with none left the text splits at each white-space
// character. RemoveEmptyEntries leaves the empty pieces out ("" then gives no piece, else one).
Ref<Array<Ref<String>>> StringSplit(const String* text, const Array<Ref<String>>* separators,
                                    StringSplitOptions options);
// The lines of the text: LF, CR and CR LF each end one ("a\r\nb\rc\n" gives "a", "b", "c", "").
Ref<Array<Ref<String>>> StringSplitAtLineBreaks(const String* text);
// The units from startIndex to the end, or the length units there.
Ref<String> StringSubstring(const String* text, int32_t startIndex);
Ref<String> StringSubstring(const String* text, int32_t startIndex, int32_t length);
// Whether value occurs in the text (an empty value always does).
bool StringContains(const String* text, const String* value);
} // namespace calvex
