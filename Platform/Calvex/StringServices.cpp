/*
 * Trimming, searching, replacing and joining of managed strings, unit by unit. The members that
 * take a text first turn it into a view with CheckedStringArgument, which raises on null, and
 * check their indices before they build anything. Results are new strings made from a view or a
 * local buffer, as a managed string is immutable. StringConcat differs in taking an array of
 * objects, whose texts it appends in order.
 */
#include "Platform/Calvex/StringServices.h"

#include "Platform/Calvex/CompositeFormat.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/StringArguments.h"

#include <string>

namespace calvex
{
Ref<String> StringTrim(const String* text)
{
    std::u16string_view units = CheckedStringArgument(text, "this");
    // The empty test has to come first, since front() and back() need at least one unit. Text made
    // only of white space is used up here, and the second loop then does nothing.
    while (!units.empty() && IsClassLibraryWhiteSpace(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && IsClassLibraryWhiteSpace(units.back()))
        units.remove_suffix(1);
    return String::FromUtf16(units);
}

bool StringStartsWith(const String* text, const String* prefix)
{
    return CheckedStringArgument(text, "this").starts_with(CheckedStringArgument(prefix, "value"));
}

Ref<Array<Ref<String>>> StringSplitLines(const String* text)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    // Each piece stops before its line feed and the next starts one unit after it. In "a\n\nb" the
    // feeds are at 1 and 2, so the pieces start at 0, 2 and 3. A carriage return before a feed
    // stays in the piece.
    for (size_t end; (end = units.find(u'\n', start)) != std::u16string_view::npos; start = end + 1)
        pieces.push_back(units.substr(start, end - start));
    // The tail is added even when empty, so there is at least one piece and text ending in a feed
    // gives a last "". A start equal to the size is valid for substr.
    pieces.push_back(units.substr(start));
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int64_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        (*result)[static_cast<uint32_t>(i)] = String::FromUtf16(pieces[i]);
    return result;
}

Ref<String> StringReplace(const String* text, const String* oldValue, const String* newValue)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    const std::u16string_view from = CheckedStringArgument(oldValue, "oldValue");
    // An empty pattern would match at start without moving it forward, and the loop below would
    // never end.
    if (from.empty())
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s",
                       "String cannot be of zero length.\nParameter name: oldValue");
    const std::u16string_view to = newValue == nullptr ? std::u16string_view() : newValue->View();
    std::u16string out;
    size_t start = 0;
    // The search runs over the source and resumes after each match, so inserted text is not
    // searched again. Replacing "aa" with "b" in "aaa" matches at 0, resumes at 2 and gives "ba".
    for (size_t found; (found = units.find(from, start)) != std::u16string_view::npos;
         start = found + from.size())
    {
        out.append(units.substr(start, found - start));
        out.append(to);
    }
    out.append(units.substr(start));
    return String::FromUtf16(out);
}

Ref<String> StringInsert(const String* text, int32_t startIndex, const String* value)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    const std::u16string_view inserted = CheckedStringArgument(value, "value");
    // An index equal to the length is valid and puts the value at the end.
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size())
        RaiseArgumentOutOfRange("startIndex");
    std::u16string out(units.substr(0, startIndex));
    out.append(inserted);
    out.append(units.substr(startIndex));
    return String::FromUtf16(out);
}

Ref<String> StringRemove(const String* text, int32_t startIndex, int32_t count)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex");
    // Both numbers are widened before the addition, so two large int32 values cannot overflow. A
    // startIndex beyond the end is caught here too and reported as count: for a length of 5,
    // startIndex 6 with count 0 raises.
    if (count < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(count) > units.size())
        RaiseArgumentOutOfRange("count");
    std::u16string out(units.substr(0, startIndex));
    out.append(units.substr(static_cast<size_t>(startIndex) + static_cast<size_t>(count)));
    return String::FromUtf16(out);
}

int32_t StringIndexOf(const String* text, const String* value, int32_t startIndex)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    const std::u16string_view wanted = CheckedStringArgument(value, "value");
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size())
        RaiseArgumentOutOfRange("startIndex");
    // A startIndex equal to the length is allowed, and there only an empty value is found.
    const size_t found = units.find(wanted, static_cast<size_t>(startIndex));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

Ref<String> StringConcat(const Array<Ref<MObject>>* values)
{
    if (values == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s",
                       "Value cannot be null.\nParameter name: args");
    std::u16string out;
    for (uint32_t i = 0; i < values->Length(); ++i)
        out += ObjectText((*values)[i].Get());
    return String::FromUtf16(out);
}
} // namespace calvex
