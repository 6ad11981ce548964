#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"

#include <cstdint>

namespace calvex
{
// The System.String members the engine API calls, ordinal and
// culture-invariant. A null string argument where the class library needs
// one raises System.ArgumentNullException; an index or count outside the
// string raises System.ArgumentOutOfRangeException.

// Without leading and trailing white space (the Unicode space separators,
// tab, line feed, vertical tab, form feed, carriage return, U+0085).
Ref<String> StringTrim(const String* text);
// Ordinal: the first units of text are those of prefix.
bool StringStartsWith(const String* text, const String* prefix);
// The pieces between line feeds ("a\n\nb" gives "a", "", "b"; "" gives one empty piece).
Ref<Array<Ref<String>>> StringSplitLines(const String* text);
// Every non-overlapping match of oldValue (not empty) replaced, left to right;
// a null newValue removes the matches.
Ref<String> StringReplace(const String* text, const String* oldValue, const String* newValue);
Ref<String> StringInsert(const String* text, int32_t startIndex, const String* value);
Ref<String> StringRemove(const String* text, int32_t startIndex, int32_t count);
// The first ordinal match at or after startIndex, -1 for none; an empty value matches at startIndex.
int32_t StringIndexOf(const String* text, const String* value, int32_t startIndex = 0);
// The text forms of the objects one after the other (null gives nothing).
Ref<String> StringConcat(const Array<Ref<MObject>>* values);
} // namespace calvex
