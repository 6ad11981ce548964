/*
 * Converts between managed UTF-16 strings and the engine's UTF-8 strings. Reading validates
 * surrogates first and then converts through a temporary buffer. Failures give an empty string,
 * which callers cannot tell from a string that was empty.
 */
#include "Runtime/Mono/ScriptingStrings.h"

#include "Platform/Calvex/String.h"
#include "Runtime/Core/Strings/TempAllocPtr.h"
#include "Runtime/Core/Strings/UTFConversion.h"

namespace
{
bool HasUnpairedSurrogate(const char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF)
        {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return true;
            // Steps over the low half, which would otherwise be taken for a stray one on the next
            // round. D83D DE00 passes as a pair; D83D 0041 is rejected.
            ++i;
        }
        else if (units[i] >= 0xDC00 && units[i] <= 0xDFFF)
            return true;
    }
    return false;
}
} // namespace

String ScriptingStringToUtf8(ScriptingStringPtr string)
{
    if (string == nullptr || string->Length() == 0)
        return String();
    const size_t count = static_cast<size_t>(string->Length());
    if (HasUnpairedSurrogate(string->Chars(), count))
        return String();
    // Four bytes per unit is always enough: a single unit needs at most three, and a surrogate
    // pair needs four for its two units.
    TempAllocPtr<char> buffer(count * 4);
    size_t bytes = 0;
    if (!ConvertUTF16ToUTF8(reinterpret_cast<const uint16_t*>(string->Chars()), count, buffer.get(), &bytes))
        return String();
    // The byte count is passed along, so the buffer needs no terminator.
    return String(buffer.get(), bytes);
}

ScriptingStringPtr NewScriptingString(const char* utf8)
{
    // Null stays a null reference and does not become an empty managed string.
    return utf8 == nullptr ? nullptr : calvex::String::FromUtf8(utf8).Get();
}

ScriptingStringPtr NewScriptingStringWithLength(const char* utf8, size_t byteCount)
{
    return utf8 == nullptr ? nullptr : calvex::String::FromUtf8(std::string_view(utf8, byteCount)).Get();
}
