#include "Platform/Calvex/StringServices.h"

#include "Platform/Calvex/CompositeFormat.h"
#include "Platform/Calvex/Exception.h"

#include <string>

namespace calvex
{
namespace
{
std::u16string_view Checked(const String* text, const char* parameter)
{
    if (text == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"),
                       "Value cannot be null.\nParameter name: %s", parameter);
    return text->View();
}

[[noreturn]] void RaiseOutOfRange(const char* parameter)
{
    RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"),
                   "Argument is out of range.\nParameter name: %s", parameter);
}

bool IsWhiteSpace(char16_t c)
{
    return (c >= u'\t' && c <= u'\r') || c == u' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}
} // namespace

Ref<String> StringTrim(const String* text)
{
    std::u16string_view units = Checked(text, "this");
    while (!units.empty() && IsWhiteSpace(units.front()))
        units.remove_prefix(1);
    while (!units.empty() && IsWhiteSpace(units.back()))
        units.remove_suffix(1);
    return String::FromUtf16(units);
}

bool StringStartsWith(const String* text, const String* prefix)
{
    return Checked(text, "this").starts_with(Checked(prefix, "value"));
}

Ref<Array<Ref<String>>> StringSplitLines(const String* text)
{
    const std::u16string_view units = Checked(text, "this");
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (size_t end; (end = units.find(u'\n', start)) != std::u16string_view::npos; start = end + 1)
        pieces.push_back(units.substr(start, end - start));
    pieces.push_back(units.substr(start));
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int64_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        (*result)[static_cast<uint32_t>(i)] = String::FromUtf16(pieces[i]);
    return result;
}

Ref<String> StringReplace(const String* text, const String* oldValue, const String* newValue)
{
    const std::u16string_view units = Checked(text, "this");
    const std::u16string_view from = Checked(oldValue, "oldValue");
    if (from.empty())
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s",
                       "String cannot be of zero length.\nParameter name: oldValue");
    const std::u16string_view to = newValue == nullptr ? std::u16string_view() : newValue->View();
    std::u16string out;
    size_t start = 0;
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
    const std::u16string_view units = Checked(text, "this");
    const std::u16string_view inserted = Checked(value, "value");
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size())
        RaiseOutOfRange("startIndex");
    std::u16string out(units.substr(0, startIndex));
    out.append(inserted);
    out.append(units.substr(startIndex));
    return String::FromUtf16(out);
}

Ref<String> StringRemove(const String* text, int32_t startIndex, int32_t count)
{
    const std::u16string_view units = Checked(text, "this");
    if (startIndex < 0)
        RaiseOutOfRange("startIndex");
    if (count < 0 || static_cast<size_t>(startIndex) + static_cast<size_t>(count) > units.size())
        RaiseOutOfRange("count");
    std::u16string out(units.substr(0, startIndex));
    out.append(units.substr(static_cast<size_t>(startIndex) + static_cast<size_t>(count)));
    return String::FromUtf16(out);
}

int32_t StringIndexOf(const String* text, const String* value, int32_t startIndex)
{
    const std::u16string_view units = Checked(text, "this");
    const std::u16string_view wanted = Checked(value, "value");
    if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size())
        RaiseOutOfRange("startIndex");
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
