/*
 * Argument checks and the white-space test shared by the string members. Both raising paths put
 * the parameter name on a second line of the message, so callers pass the managed name of the
 * argument.
 */
#include "Platform/Calvex/StringArguments.h"

#include "Platform/Calvex/Exception.h"

namespace calvex
{
std::u16string_view CheckedStringArgument(const String* text, const char* parameter)
{
    if (text == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"),
                       "Value cannot be null.\nParameter name: %s", parameter);
    // The view points into the string's own units, so it must not outlive the string.
    return text->View();
}

void RaiseArgumentOutOfRange(const char* parameter)
{
    RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"),
                   "Argument is out of range.\nParameter name: %s", parameter);
}

bool IsClassLibraryWhiteSpace(char16_t c)
{
    return (c >= u'\t' && c <= u'\r') || c == u' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}
} // namespace calvex
