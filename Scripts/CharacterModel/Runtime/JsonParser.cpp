/*
 * Turns UTF-16 text into a tree of JsonValues by recursive descent, in one forward pass without
 * backtracking. ReadValue picks a reader by the first character it recognises, and the list and
 * map readers call it back for their elements. One position, passed by reference, runs through all
 * of them, so each must leave it just past what it consumed. A refusal stores its position and
 * raises; ReadRoot catches that at the top and raises again with the line. UTF-8 input is widened
 * to UTF-16 before it takes the same path.
 */
#include "Scripts/CharacterModel/Runtime/JsonParser.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

namespace Puppet
{
namespace
{
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The comma counts as a start so that "[,1]" stops at it and is refused by ReadValue, instead of
// being skipped as noise before the 1.
bool StartsValue(char16_t c)
{
    return c == u'"' || c == u'-' || c == u'.' || IsDigit(c) || c == u'[' || c == u'{' || c == u't' ||
           c == u'f' || c == u'n' || c == u',';
}

// One pass over one text. Every read takes the position to start at and
// returns the position after what it read; a refusal records where it
// happened, so the root can name the line.
class Reader
{
public:
    explicit Reader(std::u16string_view chars) : m_In(chars) {}

    calvex::Ref<JsonValue> ReadRoot();

private:
    [[noreturn]] void Fail(size_t at, const char* message)
    {
        // Must be set before raising, since ReadRoot counts lines up to it once the stack has
        // unwound.
        m_FailedAt = at;
        RaiseJsonError(message);
    }

    calvex::Ref<JsonValue> ReadValue(size_t& at);
    calvex::Ref<JsonValue> ReadLiteral(size_t& at, size_t after, const char* cutMessage);
    calvex::Ref<calvex::String> ReadText(size_t& at);
    double ReadNumber(size_t& at);
    calvex::Ref<JsonValue> ReadList(size_t& at);
    calvex::Ref<JsonValue> ReadMap(size_t& at);
    void Enter(size_t at);
    // From a value's end to the next comma (true) or the closer (false).
    bool NextElement(size_t& at, char16_t closer);

    // A view only: the caller's characters must outlive the reader.
    std::u16string_view m_In;
    size_t m_FailedAt = 0;
    int32_t m_Depth = 0;
    std::string m_Digits;
};

calvex::Ref<JsonValue> Reader::ReadRoot()
{
    try
    {
        size_t at = 0;
        return ReadValue(at);
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // Every line feed before the refusal counts, wherever it stands.
        const size_t before = std::min(m_FailedAt, m_In.size());
        const auto lines = std::count(m_In.begin(), m_In.begin() + static_cast<ptrdiff_t>(before), u'\n');
        RaiseJsonErrorAtLine(static_cast<int32_t>(lines), thrown.exception);
    }
}

// Skips what it does not recognise, closing brackets included, and gives null when the text runs
// out. So in "[1,]" the value after the comma skips the bracket and reaches the end, and
// NextElement then refuses the list as unterminated.
calvex::Ref<JsonValue> Reader::ReadValue(size_t& at)
{
    for (; at < m_In.size(); ++at)
    {
        const char16_t c = m_In[at];
        if (c == u'"')
        {
            // ReadText expects to start after the opening quote.
            ++at;
            return JsonValue::NewText(ReadText(at));
        }
        if (c == u'-' || c == u'.' || IsDigit(c))
            return JsonValue::NewNumber(ReadNumber(at));
        if (c == u'[')
            return ReadList(at);
        if (c == u'{')
            return ReadMap(at);
        if (c == u't')
            return ReadLiteral(at, 4, kJsonTrueCutMessage);
        if (c == u'f')
            return ReadLiteral(at, 5, kJsonFalseCutMessage);
        if (c == u'n')
            return ReadLiteral(at, 4, kJsonNullCutMessage);
        if (c == u',')
            Fail(at, kJsonCommaMessage);
    }
    return JsonValue::NewNull();
}

// Only the first letter is looked at: "nope" reads null.
calvex::Ref<JsonValue> Reader::ReadLiteral(size_t& at, size_t after, const char* cutMessage)
{
    // The caller has just read the character at this position, so the subtraction cannot wrap. The
    // check keeps the jump below inside the text: "tru" has 3 characters left of the 4 needed and
    // is refused.
    if (m_In.size() - at < after)
        Fail(at, cutMessage);
    const char16_t letter = m_In[at];
    at += after;
    if (letter == u'n')
        return JsonValue::NewNull();
    return JsonValue::NewBoolean(letter == u't');
}

// Without escapes the result is cut straight from the input. With them, the stretches between
// escapes are gathered piece by piece: for ab\tc the slice "ab" is added at the backslash, then a
// tab, then "c" at the closing quote.
calvex::Ref<calvex::String> Reader::ReadText(size_t& at)
{
    const size_t start = at;
    std::u16string escaped;
    bool anyEscape = false;
    size_t slice = at;
    for (; at < m_In.size(); ++at)
    {
        const char16_t c = m_In[at];
        if (c == u'"')
        {
            const std::u16string_view last = m_In.substr(slice, at - slice);
            ++at;
            // The position is already past the closing quote, hence the 1 taken off.
            if (!anyEscape)
                return calvex::NewString(m_In.substr(start, at - 1 - start));
            escaped += last;
            return calvex::NewString(std::u16string_view(escaped));
        }
        if (c != u'\\')
            continue;
        if (at + 1 >= m_In.size())
            Fail(at, kJsonBackslashAtEndMessage);
        anyEscape = true;
        escaped += m_In.substr(slice, at - slice);
        const char16_t code = m_In[++at];
        // The next plain stretch starts after the code letter. The loop also steps over that
        // letter, so an escaped quote does not end the text.
        slice = at + 1;
        switch (code)
        {
        case u'"':
        case u'/':
        case u'\\':
            escaped += code;
            break;
        case u'b':
            escaped += u'\b';
            break;
        case u'f':
            escaped += u'\f';
            break;
        case u'n':
            escaped += u'\n';
            break;
        case u'r':
            escaped += u'\r';
            break;
        case u't':
            escaped += u'\t';
            break;
        case u'u':
            // Does not return, so control never falls into the default case.
            Fail(at, kJsonUnicodeEscapeMessage);
        default:
            break; // dropped with its backslash
        }
    }
    // Reported at the start of the text, so the line named is where it was opened rather than the
    // last line of the file.
    Fail(start, kJsonOpenTextMessage);
}

// "-"? digits ("." digits)?, read to the nearest double; no digits at all read 0.
double Reader::ReadNumber(size_t& at)
{
    const size_t start = at;
    const bool negative = m_In[at] == u'-';
    if (negative)
        ++at;
    // Remembers whether the whole part has a digit other than 0, which later tells overflow from
    // underflow.
    bool wholeNonZero = false;
    bool anyDigit = false;
    for (; at < m_In.size() && IsDigit(m_In[at]); ++at)
    {
        wholeNonZero = wholeNonZero || m_In[at] != u'0';
        anyDigit = true;
    }
    if (at < m_In.size() && m_In[at] == u'.')
        for (++at; at < m_In.size() && IsDigit(m_In[at]); ++at)
            anyDigit = true;
    // Input such as "-" or "." holds nothing from_chars could convert, so it is answered here,
    // keeping the sign of zero.
    if (!anyDigit)
        return negative ? -0.0 : 0.0;
    // from_chars takes char only. The copied range holds just digits, a minus and a point, so
    // narrowing loses nothing.
    m_Digits.assign(m_In.begin() + static_cast<ptrdiff_t>(start), m_In.begin() + static_cast<ptrdiff_t>(at));
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(m_Digits.data(), m_Digits.data() + m_Digits.size(), value, std::chars_format::fixed);
    (void)end;
    // On a range error from_chars leaves the value unmodified, so the result is chosen here and
    // the sign applied again. A 1 followed by 400 zeros gives infinity; "0." followed by 400 zeros
    // and a 1 gives 0.
    if (error == std::errc::result_out_of_range)
    {
        // Too many whole digits overflow to infinity, too many leading zeros underflow to 0.
        value = wholeNonZero ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    return value;
}

// Bounds the mutual recursion of ReadValue, ReadList and ReadMap, and with it the stack a nested
// text can use. Each successful return from a list or map must lower the depth again, or siblings
// would count as nesting.
void Reader::Enter(size_t at)
{
    if (++m_Depth > JsonParser::kMaxDepth)
    {
        m_FailedAt = at;
        calvex::RaiseFormatted(calvex::ClassOf<JsonException>(), kJsonTooDeepFormat, JsonParser::kMaxDepth);
    }
}

// Consumes the comma or closer it stops at and skips everything else, a closer of the other kind
// included: "[1}" runs to the end and is refused.
bool Reader::NextElement(size_t& at, char16_t closer)
{
    for (; at < m_In.size(); ++at)
    {
        if (m_In[at] == u',' || m_In[at] == closer)
            return m_In[at++] == u',';
    }
    Fail(at, kJsonUnterminatedMessage);
}

calvex::Ref<JsonValue> Reader::ReadList(size_t& at)
{
    Enter(at);
    calvex::Ref<JsonValue::Values> values = JsonValue::Values::New();
    ++at;
    // Looks for the closer before reading any value, because ReadValue would skip it and "[ ]"
    // would not come out as an empty list.
    while (at < m_In.size() && m_In[at] != u']' && !StartsValue(m_In[at]))
        ++at;
    if (at < m_In.size() && m_In[at] == u']')
    {
        ++at;
        --m_Depth;
        return JsonValue::NewList(values);
    }
    do
        values->Add(ReadValue(at));
    while (NextElement(at, u']'));
    --m_Depth;
    return JsonValue::NewList(values);
}

calvex::Ref<JsonValue> Reader::ReadMap(size_t& at)
{
    Enter(at);
    calvex::Ref<OrderedMap> members = OrderedMap::New();
    ++at;
    for (;;)
    {
        // Runs before each key, so a brace right after a comma still closes the map: {"a":1,} is
        // accepted, unlike a list ending in a comma.
        for (; at < m_In.size() && m_In[at] != u'"'; ++at)
        {
            if (m_In[at] == u':')
                Fail(at, kJsonColonForKeyMessage);
            if (m_In[at] == u'}')
            {
                ++at;
                --m_Depth;
                return JsonValue::NewMap(members);
            }
        }
        if (at == m_In.size())
            Fail(at, members->Count() == 0 ? kJsonNoFirstKeyMessage : kJsonNoNextKeyMessage);
        ++at;
        const calvex::Ref<calvex::String> key = ReadText(at);
        // Characters between key and colon are skipped, but a brace there means the key has no
        // value, as in {"a"}.
        for (; at < m_In.size() && m_In[at] != u':'; ++at)
            if (m_In[at] == u'}')
                Fail(at, kJsonBraceForColonMessage);
        if (at == m_In.size())
            Fail(at, kJsonNoColonMessage);
        ++at;
        members->Set(key, ReadValue(at));
        if (!NextElement(at, u'}'))
        {
            --m_Depth;
            return JsonValue::NewMap(members);
        }
    }
}
} // namespace

void JsonParser::Reflect(calvex::ClassBuilder<JsonParser>& r)
{
    using OfChars = calvex::Ref<JsonValue> (*)(const calvex::Ref<calvex::Array<char16_t>>&);
    r.Method("Parse", static_cast<OfChars>(&JsonParser::Parse));
}

calvex::Ref<JsonValue> JsonParser::Parse(std::u16string_view chars)
{
    Reader reader(chars);
    return reader.ReadRoot();
}

calvex::Ref<JsonValue> JsonParser::Parse(const calvex::Ref<calvex::Array<char16_t>>& chars)
{
    // Raised before any reader exists, so this error is not wrapped with a line.
    if (chars.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: chars");
    return Parse(std::u16string_view(chars->Elements(), chars->Length()));
}

calvex::Ref<JsonValue> JsonParser::ParseUtf8(std::string_view bytes)
{
    // Setting files are mostly ASCII, which widens byte by byte.
    std::u16string chars(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // The first byte outside ASCII discards what was widened so far and decodes the whole
        // input instead. The cast matters where char is signed, as such bytes would otherwise
        // compare as negative.
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
        {
            chars = calvex::Utf8ToUtf16(bytes);
            break;
        }
        chars[i] = static_cast<char16_t>(bytes[i]);
    }
    return Parse(std::u16string_view(chars));
}
} // namespace Puppet
