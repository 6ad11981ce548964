/*
 * Splitting, substrings and containment tests on managed strings. The two splitters walk the text
 * once, collect views of the pieces and hand them to ArrayOf, which makes the managed strings at
 * the end. Those views point into the source text, so it has to stay alive until ArrayOf returns.
 */
#include "Platform/Calvex/StringSplits.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/StringArguments.h"

#include <string_view>
#include <vector>

namespace calvex
{
namespace
{
Ref<Array<Ref<String>>> ArrayOf(const std::vector<std::u16string_view>& pieces)
{
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int64_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        (*result)[static_cast<uint32_t>(i)] = String::FromUtf16(pieces[i]);
    return result;
}

// The length of the separator that starts at the unit, 0 for none.
size_t SeparatorAt(std::u16string_view units, size_t at, const std::vector<std::u16string_view>& separators)
{
    // Each white-space unit is a separator of its own, so two spaces in a row have an empty piece
    // between them.
    if (separators.empty())
        return IsClassLibraryWhiteSpace(units[at]) ? 1 : 0;
    // Array order decides, not length: with "a" before "ab", the text "xaby" is cut after the "a"
    // and leaves "by".
    for (std::u16string_view separator : separators)
        if (units.substr(at).starts_with(separator))
            return separator.size();
    return 0;
}
} // namespace

Ref<Array<Ref<String>>> StringSplit(const String* text, const Array<Ref<String>>* separators,
                                    StringSplitOptions options)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    std::vector<std::u16string_view> used;
    // Empty separators must be dropped here: every position starts with one, so SeparatorAt would
    // return 0 for it and hide the separators listed after it. A null array leaves the list empty,
    // which selects white space.
    if (separators != nullptr)
        for (uint32_t i = 0; i < separators->Length(); ++i)
            if (const Ref<String>& separator = (*separators)[i];
                !separator.IsNull() && separator->Length() > 0)
                used.push_back(separator->View());
    const bool removeEmpty = options == StringSplitOptions::RemoveEmptyEntries;
    std::vector<std::u16string_view> pieces;
    const auto keep = [&](std::u16string_view piece)
    {
        if (!removeEmpty || !piece.empty())
            pieces.push_back(piece);
    };
    size_t start = 0;
    for (size_t at = 0; at < units.size();)
    {
        const size_t length = SeparatorAt(units, at, used);
        if (length == 0)
        {
            ++at;
            continue;
        }
        // The piece runs from the end of the last separator to this one. For "a,,b" split at ","
        // the pieces are units 0 to 1, then an empty one at 2, then the rest from 3.
        keep(units.substr(start, at - start));
        at += length;
        start = at;
    }
    // The tail passes the same filter, so text ending in a separator gives a last "" unless empty
    // pieces are removed.
    keep(units.substr(start));
    return ArrayOf(pieces);
}

Ref<Array<Ref<String>>> StringSplitAtLineBreaks(const String* text)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (size_t at = 0; at < units.size(); ++at)
    {
        if (units[at] != u'\n' && units[at] != u'\r')
            continue;
        pieces.push_back(units.substr(start, at - start));
        // Stepping onto the line feed makes CR LF one break: in "a\r\nb" the break at 1 moves at
        // to 2 and the next line starts at 3. LF followed by CR still counts as two.
        if (units[at] == u'\r' && at + 1 < units.size() && units[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    pieces.push_back(units.substr(start));
    return ArrayOf(pieces);
}

Ref<String> StringSubstring(const String* text, int32_t startIndex)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size())
        RaiseArgumentOutOfRange("startIndex");
    return String::FromUtf16(units.substr(static_cast<size_t>(startIndex)));
}

Ref<String> StringSubstring(const String* text, int32_t startIndex, int32_t length)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size())
        RaiseArgumentOutOfRange("startIndex");
    // The subtraction cannot wrap because startIndex was checked against the size above, so that
    // check has to stay first. With 5 units and startIndex 2, length may be at most 3.
    if (length < 0 || static_cast<size_t>(length) > units.size() - static_cast<size_t>(startIndex))
        RaiseArgumentOutOfRange("length");
    return String::FromUtf16(units.substr(static_cast<size_t>(startIndex), static_cast<size_t>(length)));
}

bool StringContains(const String* text, const String* value)
{
    const std::u16string_view units = CheckedStringArgument(text, "this");
    return units.find(CheckedStringArgument(value, "value")) != std::u16string_view::npos;
}
} // namespace calvex
