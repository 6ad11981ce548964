/*
 * Compares, joins, trims and splits byte strings with no state kept between calls. The two
 * comparisons walk NUL-terminated text, while the string_view functions go by length and so accept
 * embedded zero bytes. SplitByCharacter is SplitWithLimit without a limit, writing into a fresh
 * array, whereas SplitWithLimit itself appends and leaves earlier entries in place.
 */
#include "Runtime/Core/Utilities/StringUtility.h"

#include <cstring>

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a longer prefix just compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

int StrCmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    // Testing only a for its end is enough: a shorter b differs there and stops the loop.
    while (*x != 0 && *x == *y)
    {
        ++x;
        ++y;
    }
    return int(*x) - int(*y);
}

namespace
{
int ToLowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
} // namespace

int StrICmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && ToLowerAscii(*x) == ToLowerAscii(*y))
    {
        ++x;
        ++y;
    }
    return ToLowerAscii(*x) - ToLowerAscii(*y);
}

TempString ConcatWithSeparator(std::string_view first, std::string_view separator, std::string_view second)
{
    TempString result;
    result.Reserve(first.size() + separator.size() + second.size());
    result.append(first);
    if (!first.empty() && !second.empty())
        result.append(separator);
    result.append(second);
    return result;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    std::string result(a);
    result.append(b);
    return result;
}

std::string ConcatStringCString(const std::string& text, const char* tail)
{
    return text + tail;
}

std::string Trim(std::string_view text, std::string_view characters)
{
    size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return std::string();
    // At least one byte is kept, so this search can't fail. Trimming spaces from "  ab " gives
    // first 2 and last 3, hence length 2.
    size_t last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

dynamic_array<std::string> SplitByCharacter(const char* bytes, size_t length, char separator)
{
    dynamic_array<std::string> pieces(kMemUtility);
    SplitWithLimit(std::string_view(bytes, length), separator, pieces, 0);
    return pieces;
}

void SplitWithLimit(std::string_view text, char separator, dynamic_array<std::string>& pieces, int maximum)
{
    if (maximum == 1)
    {
        if (!text.empty())
            pieces.emplace_back(text);
        return;
    }
    int count = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
        {
            pieces.emplace_back(text.substr(start, end - start));
            ++count;
        }
        // May land one past the size, so the remainder is checked before substr, which throws
        // beyond the end.
        start = end + 1;
        // With maximum 2, "a,,b" gives "a" and ",b": the rest is taken as it stands, extra
        // separators included.
        if (maximum > 1 && count == maximum - 1)
        {
            if (start < text.size())
                pieces.emplace_back(text.substr(start));
            return;
        }
    }
}

bool ContainsSpaceSeparatedWord(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || *name == '\0')
        return false;
    const size_t length = std::strlen(name);
    // A hit inside a longer word doesn't end the search: in "foo_bar foo" the first "foo" is
    // followed by "_" and the second matches.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == '\0' || at[length] == ' '))
            return true;
    return false;
}
