/*
 * Expands composite format strings, in which "{0,8:F2}" stands for argument 0, padded to 8
 * characters and shown with two decimals. FormatComposite copies literal text and hands each item
 * to AppendItem, which parses it and asks ItemText for the argument's text. Boxed primitives are
 * formatted by PrimitiveText according to the item's format; other objects go through ObjectText,
 * which uses their ToString or class name. Bad formats raise FormatException, and the result
 * string is created only after the whole format has been read.
 */
#include "Platform/Calvex/CompositeFormat.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Runtime.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace calvex
{
namespace
{
// Indexes and widths stop below a million, so a hostile format cannot ask for
// a huge padding.
constexpr int32_t kItemNumberLimit = 1000000;
constexpr int32_t kMaxPrecision = 99;

[[noreturn]] void RaiseFormat(const char* message)
{
    RaiseFormatted(SystemExceptionClass("FormatException"), "%s", message);
}
[[noreturn]] void RaiseMalformed()
{
    RaiseFormat("Input string was not in a correct format.");
}

// Widens each char to one UTF-16 unit, which is correct only for ASCII; the number helpers produce
// digits, signs, a point and plain letters.
std::u16string Ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// A parsed format string of a number: the letter (0 for none) and its digits (-1 for none).
struct NumberFormat
{
    char16_t letter = 0;
    int32_t digits = -1;
};

// "F2" gives letter F and digits 2, while "F" leaves digits at -1 so that the formatter can choose
// its default. At most two digits are accepted, so the precision never exceeds 99. The letter is
// not checked here; the formatters reject those they do not know.
NumberFormat ParseNumberFormat(std::u16string_view text)
{
    NumberFormat parsed;
    if (text.empty())
        return parsed;
    parsed.letter = text[0];
    if (text.size() > 3)
        RaiseFormat("Format specifier was invalid.");
    for (size_t i = 1; i < text.size(); ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            RaiseFormat("Format specifier was invalid.");
        // The first digit replaces the -1 instead of being added to it: "F12" goes -1, 1, 12.
        parsed.digits = (parsed.digits < 0 ? 0 : parsed.digits * 10) + (text[i] - u'0');
    }
    return parsed;
}

// Fixed-point with decimals, rounding half away from zero on the value's
// significant digits (15 for Double, 7 for Single), as the class library does.
std::string FixedText(double value, int32_t significant, int32_t decimals)
{
    char scientific[64];
    // Rounding to the significant digits first hides binary error. 1.005 is stored slightly below
    // that value, but 15 digits give 1.00500000000000, so two decimals yield 1.01 and not 1.00.
    std::snprintf(scientific, sizeof scientific, "%.*e", significant - 1, std::fabs(value));
    std::string digits;
    for (const char* c = scientific; *c != 'e'; ++c)
        if (*c != '.')
            digits += *c;
    const int32_t exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    // digits[i] has weight 10^(exponent - i); keep the ones down to 10^-decimals.
    const int32_t keep = exponent + 1 + decimals;
    std::string kept = keep <= 0 ? std::string() : digits.substr(0, std::min<size_t>(keep, digits.size()));
    // Pads with zeros when more decimals are asked for than there are significant digits.
    kept.resize(std::max(keep, 0), '0');
    // With keep at 0 the first digit alone decides: 0.005 to two decimals rounds up to 0.01, and
    // 0.004 gives 0.00. A negative keep means the value is below a tenth of the last place, so it
    // never rounds up.
    const bool roundUp = keep >= 0 && keep < static_cast<int32_t>(digits.size()) && digits[keep] >= '5';
    int32_t integerDigits = exponent + 1;
    if (roundUp)
    {
        int32_t i = static_cast<int32_t>(kept.size()) - 1;
        for (; i >= 0 && kept[i] == '9'; --i)
            kept[i] = '0';
        if (i >= 0)
            ++kept[i];
        else
        {
            // Every kept digit was a 9, or none was kept, so the carry becomes a new leading
            // digit. 9.999 to two decimals goes from "999" to "000" to "1000" with two integer
            // digits, giving 10.00.
            kept.insert(kept.begin(), '1');
            ++integerDigits;
        }
    }
    // kept holds the digits from 10^(integerDigits - 1) down to 10^-decimals;
    // none left means the value rounds to zero.
    if (kept.empty())
    {
        kept.assign(static_cast<size_t>(decimals) + 1, '0');
        integerDigits = 1;
    }
    else if (integerDigits <= 0)
    {
        // Supplies the zero before the point and those after it: 0.05 to two decimals has kept "5"
        // and integerDigits -1, so two zeros make "005", which is split into 0.05.
        kept.insert(0, static_cast<size_t>(1 - integerDigits), '0');
        integerDigits = 1;
    }
    std::string text = kept.substr(0, integerDigits);
    if (decimals > 0)
        text += '.' + kept.substr(integerDigits);
    // A negative value that rounds to zero loses its sign, so -0.001 with two decimals is "0.00".
    const bool nonZero = text.find_first_of("123456789") != std::string::npos;
    return (value < 0 && nonZero ? "-" : "") + text;
}

std::string GeneralText(double value, int32_t significant)
{
    // Negative zero also compares equal to 0, so it gives "0" where printf would write "-0".
    if (value == 0)
        return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", significant, value);
    return text;
}

std::string FloatText(double value, int32_t significant, NumberFormat format)
{
    // NaN and the infinities are handled before the digit code, which expects a printed exponent
    // to parse.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    switch (format.letter)
    {
    case 0:
    case u'G':
    case u'g':
        // G and G0 both use the type's default precision; larger requests are capped at 17 digits,
        // enough to tell any two doubles apart.
        return GeneralText(value, format.digits > 0 ? std::min(format.digits, 17) : significant);
    case u'F':
    case u'f':
        return FixedText(value, significant, format.digits < 0 ? 2 : format.digits);
    default:
        RaiseFormat("Format specifier was invalid.");
    }
}

// The size is cast to signed so that a minimum of -1, meaning no digits given, compares as smaller
// and adds nothing. The sign is put on by the caller afterwards, so -7 with D3 becomes "-007".
std::string PadDigits(std::string digits, int32_t minimum)
{
    if (static_cast<int32_t>(digits.size()) < minimum)
        digits.insert(0, static_cast<size_t>(minimum - static_cast<int32_t>(digits.size())), '0');
    return digits;
}

// An integer of a width in bytes; X shows the two's complement of that width.
std::string IntegerText(int64_t value, bool isUnsigned, uint64_t unsignedValue, int32_t bytes,
                        NumberFormat format)
{
    const bool negative = !isUnsigned && value < 0;
    // Negating in unsigned arithmetic keeps the lowest 64-bit value well defined, as its magnitude
    // does not fit in int64_t.
    const uint64_t magnitude = isUnsigned ? unsignedValue
                               : negative ? 0 - static_cast<uint64_t>(value)
                                          : static_cast<uint64_t>(value);
    switch (format.letter)
    {
    case 0:
    case u'G':
    case u'g':
    case u'D':
    case u'd':
        return (negative ? "-" : "") + PadDigits(std::to_string(magnitude), format.digits);
    case u'X':
    case u'x':
    {
        // Shifting a 64-bit value by 64 is undefined, so the full width has its own case. The mask
        // removes the sign extension: a 16-bit -1 prints as FFFF and not as sixteen Fs.
        const uint64_t mask = bytes >= 8 ? ~0ull : (1ull << (bytes * 8)) - 1;
        const uint64_t bits = (isUnsigned ? unsignedValue : static_cast<uint64_t>(value)) & mask;
        char text[32];
        std::snprintf(text, sizeof text, format.letter == u'X' ? "%llX" : "%llx",
                      static_cast<unsigned long long>(bits));
        return PadDigits(text, format.digits);
    }
    case u'F':
    case u'f':
        return FixedText(static_cast<double>(negative ? -static_cast<double>(magnitude) : magnitude), 19,
                         format.digits < 0 ? 2 : format.digits);
    default:
        RaiseFormat("Format specifier was invalid.");
    }
}

// The text of a boxed primitive, or false when the value is not one.
bool PrimitiveText(MObject* value, std::u16string_view formatText, std::u16string& out)
{
    const ClassInfo* klass = value->GetClass();
    if (!klass->valueType || klass->primitiveKind == 0)
        return false;
    void* data = Unbox(value);
    // The format is parsed only when a numeric case calls this, so Boolean and Char ignore
    // whatever format they are given.
    const auto number = [&] { return ParseNumberFormat(formatText); };
    const auto integer = [&](int64_t v, int32_t bytes)
    { return Ascii(IntegerText(v, false, 0, bytes, number())); };
    const auto natural = [&](uint64_t v, int32_t bytes)
    { return Ascii(IntegerText(0, true, v, bytes, number())); };
    switch (klass->primitiveKind)
    {
    case kTypeBoolean:
        // Any nonzero byte is true, as native code may store one.
        out = *static_cast<uint8_t*>(data) != 0 ? u"True" : u"False";
        return true;
    case kTypeChar:
        out = std::u16string(1, *static_cast<char16_t*>(data));
        return true;
    case kTypeI1:
        out = integer(*static_cast<int8_t*>(data), 1);
        return true;
    case kTypeU1:
        out = natural(*static_cast<uint8_t*>(data), 1);
        return true;
    case kTypeI2:
        out = integer(*static_cast<int16_t*>(data), 2);
        return true;
    case kTypeU2:
        out = natural(*static_cast<uint16_t*>(data), 2);
        return true;
    case kTypeI4:
        out = integer(*static_cast<int32_t*>(data), 4);
        return true;
    case kTypeU4:
        out = natural(*static_cast<uint32_t*>(data), 4);
        return true;
    case kTypeI8:
        out = integer(*static_cast<int64_t*>(data), 8);
        return true;
    case kTypeU8:
        out = natural(*static_cast<uint64_t*>(data), 8);
        return true;
    case kTypeR4:
        // Seven digits hide what widening to double exposes: 0.1f becomes about 0.10000000149 but
        // still prints as 0.1.
        out = Ascii(FloatText(*static_cast<float*>(data), 7, number()));
        return true;
    case kTypeR8:
        out = Ascii(FloatText(*static_cast<double*>(data), 15, number()));
        return true;
    default:
        return false;
    }
}

// A null argument gives empty text, and an object that is not a primitive ignores its format text.
std::u16string ItemText(MObject* value, std::u16string_view formatText)
{
    std::u16string text;
    if (value != nullptr && PrimitiveText(value, formatText, text))
        return text;
    return ObjectText(value);
}

// Reads digits at position (at least one), below the item number limit.
int32_t ReadNumber(std::u16string_view format, size_t& position)
{
    if (position >= format.size() || format[position] < u'0' || format[position] > u'9')
        RaiseMalformed();
    int32_t number = 0;
    while (position < format.size() && format[position] >= u'0' && format[position] <= u'9')
    {
        number = number * 10 + (format[position++] - u'0');
        // Testing after every digit keeps number below ten million inside the loop, so the
        // multiplication cannot overflow however many digits follow.
        if (number >= kItemNumberLimit)
            RaiseMalformed();
    }
    return number;
}

void SkipSpaces(std::u16string_view format, size_t& position)
{
    while (position < format.size() && format[position] == u' ')
        ++position;
}

// One item from just after its "{"; position ends after its "}".
void AppendItem(std::u16string_view format, size_t& position, const Ref<MObject>* arguments, size_t count,
                std::u16string& out)
{
    // No spaces are skipped before the index, so "{ 0}" is malformed while "{0 }" is accepted.
    const int32_t index = ReadNumber(format, position);
    SkipSpaces(format, position);
    int32_t width = 0;
    if (position < format.size() && format[position] == u',')
    {
        ++position;
        SkipSpaces(format, position);
        const bool left = position < format.size() && format[position] == u'-';
        if (left)
            ++position;
        // The sign carries the alignment: "{0,-5}" gives -5, text first and then spaces, and
        // "{0,5}" puts the spaces in front.
        width = ReadNumber(format, position) * (left ? -1 : 1);
        SkipSpaces(format, position);
    }
    std::u16string_view formatText;
    if (position < format.size() && format[position] == u':')
    {
        const size_t start = ++position;
        while (position < format.size() && format[position] != u'}')
        {
            if (format[position] == u'{')
                RaiseMalformed();
            ++position;
        }
        // The format text ends at the first closing brace, so it cannot contain one. "{0:}" gives
        // empty text and acts like "{0}".
        formatText = format.substr(start, position - start);
    }
    if (position >= format.size() || format[position] != u'}')
        RaiseMalformed();
    ++position;
    // Tested once the item is known to be well formed, so a syntax error is reported ahead of a
    // bad index. It also keeps arguments, which may be null when count is 0, from being read.
    if (static_cast<size_t>(index) >= count)
        RaiseFormat("Index (zero based) must be greater than or equal to zero and less than the size of the "
                    "argument list.");
    const std::u16string text = ItemText(arguments[index].Get(), formatText);
    // Width is a minimum and text is never cut: "42" in width 5 gets three spaces, a longer text
    // none.
    const size_t padding =
        static_cast<size_t>(std::abs(width)) > text.size() ? std::abs(width) - text.size() : 0;
    if (width > 0)
        out.append(padding, u' ');
    out += text;
    if (width < 0)
        out.append(padding, u' ');
}
} // namespace

std::u16string ObjectText(MObject* value)
{
    if (value == nullptr)
        return {};
    const ClassInfo* klass = value->GetClass();
    if (klass == ClassOf<String>())
        return std::u16string(static_cast<String*>(value)->View());
    std::u16string primitive;
    if (PrimitiveText(value, {}, primitive))
        return primitive;
    // Only an instance ToString without parameters that returns String is used; the type is
    // compared by the address of String's by-value TypeInfo.
    if (const MethodInfo* toString = FindMethodByParameters(klass, "ToString", {});
        toString != nullptr && !toString->IsStatic() && toString->returnType == &ClassOf<String>()->byValue)
    {
        // Resolves the method for the object's own class, so that an override runs. A null result
        // from it counts as empty text.
        const MethodInfo* method = GetVirtualMethod(value, toString);
        const Ref<MObject> text = Ref<MObject>::FromObject(method->thunk(method, value, nullptr));
        return text.IsNull() ? std::u16string() : std::u16string(static_cast<String*>(text.Get())->View());
    }
    return Utf8ToUtf16(FullNameOf(klass));
}

Ref<String> FormatComposite(std::u16string_view format, const Ref<MObject>* arguments, size_t count)
{
    std::u16string out;
    out.reserve(format.size());
    size_t position = 0;
    while (position < format.size())
    {
        const char16_t c = format[position++];
        if (c == u'{' || c == u'}')
        {
            // position is already past the brace, so this looks at the character after it. A
            // doubled brace stands for one literal brace: "{{0}}" yields "{0}" and reads no
            // argument.
            if (position < format.size() && format[position] == c)
            {
                out += c;
                ++position;
            }
            else if (c == u'{')
                AppendItem(format, position, arguments, count, out);
            else
                RaiseMalformed();
        }
        else
            out += c;
    }
    return String::FromUtf16(out);
}

Ref<String> FormatComposite(const String* format, const Array<Ref<MObject>>* arguments)
{
    if (format == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"),
                       "Value cannot be null.\nParameter name: format");
    // A null array counts as no arguments, so a format without items still works, whereas "{0}"
    // raises the index error.
    const size_t count = arguments == nullptr ? 0 : arguments->Length();
    return FormatComposite(format->View(), count == 0 ? nullptr : arguments->Elements(), count);
}
} // namespace calvex
