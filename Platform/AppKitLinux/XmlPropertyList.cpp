/*
 * Reads an XML property list into a PropertyList by recursive descent, without building an XML
 * tree. A single position moves forward through the text: ReadDocument skips the prolog and the
 * opening tag, then ReadValue looks at each tag and hands over to ReadDict, ReadArray or Scalar,
 * and the containers call ReadValue again for their contents. Methods answer false on failure, and
 * the first reason is kept for the message. The caller's output is written only when the whole
 * document was read.
 */
#include "Platform/AppKitLinux/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace appkit
{
namespace
{
// A recursive reader over the text; every level checks the depth first, so
// the recursion is bounded by the nesting limit.
class XmlReader
{
public:
    explicit XmlReader(std::string_view text) : m_Text(text) {}

    bool ReadDocument(PropertyList& out)
    {
        SkipProlog();
        if (!Expect("<plist"))
            return false;
        // Skips whatever attributes the root tag carries; their values, such as a version, are not
        // checked.
        if (!SkipToTagEnd())
            return false;
        SkipSpace();
        if (!ReadValue(out, 1))
            return false;
        SkipSpace();
        return Expect("</plist>");
    }

    // The position is where reading stopped. For a bad number, date or data that is just after the
    // closing tag; for a bad entity it is the start of the element's text.
    std::string Error() const { return m_Error + " at byte " + std::to_string(m_Pos); }

private:
    bool Fail(const std::string& why)
    {
        // The first reason wins, as a later one may only follow from it. An unterminated tag in
        // the prolog is recorded there, and the failing search for the root tag that comes next
        // does not replace it.
        if (m_Error.empty())
            m_Error = why;
        return false;
    }
    // Needs m_Pos to be no greater than the text's size, since substr throws beyond that; every
    // step forward in this class keeps to it. Near the end substr returns a shorter piece, which
    // simply compares unequal.
    bool StartsWith(std::string_view s) const { return m_Text.substr(m_Pos, s.size()) == s; }
    bool Expect(std::string_view s)
    {
        if (!StartsWith(s))
            return Fail("expected \"" + std::string(s) + "\"");
        m_Pos += s.size();
        return true;
    }
    void SkipSpace()
    {
        while (m_Pos < m_Text.size() && std::strchr(" \t\r\n", m_Text[m_Pos]) != nullptr)
            ++m_Pos;
    }
    bool SkipToTagEnd()
    {
        const size_t end = m_Text.find('>', m_Pos);
        if (end == std::string_view::npos)
            return Fail("unterminated tag");
        m_Pos = end + 1;
        return true;
    }
    // The declaration, comments and the doctype before the root.
    void SkipProlog()
    {
        for (;;)
        {
            SkipSpace();
            if (StartsWith("<?") || StartsWith("<!DOCTYPE"))
            {
                if (!SkipToTagEnd())
                    return;
            }
            else if (StartsWith("<!--"))
            {
                const size_t end = m_Text.find("-->", m_Pos);
                // An unterminated comment moves to the end of the text, so the search for the root
                // tag fails there instead of looping.
                m_Pos = end == std::string_view::npos ? m_Text.size() : end + 3;
            }
            else
                return;
        }
    }
    // The name of the tag at the position ("dict", "/dict", "true/").
    std::string_view TagName()
    {
        if (!StartsWith("<"))
            return {};
        size_t i = m_Pos + 1;
        while (i < m_Text.size() && m_Text[i] != '>' && m_Text[i] != ' ')
            ++i;
        // The position does not move, so the caller can still choose how to consume the tag. The
        // name ends at a space or '>', which leaves attributes out.
        return m_Text.substr(m_Pos + 1, i - m_Pos - 1);
    }
    // Text up to the closing tag of name, entities decoded.
    bool ReadText(std::string_view name, std::string& out)
    {
        const std::string close = "</" + std::string(name) + ">";
        // The first closing tag of that name ends the text. An element nested inside is not
        // skipped over, as Decode refuses any '<'. On failure the position stays at the start of
        // the text.
        const size_t end = m_Text.find(close, m_Pos);
        if (end == std::string_view::npos)
            return Fail("missing " + close);
        const std::string_view raw = m_Text.substr(m_Pos, end - m_Pos);
        if (!Decode(raw, out))
            return false;
        m_Pos = end + close.size();
        return true;
    }
    bool Decode(std::string_view raw, std::string& out)
    {
        static const std::pair<std::string_view, char> kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        // One pass, and decoded output is not read again: "&amp;lt;" gives the text "&lt;", not
        // "<". Characters are appended, so the caller passes an empty string.
        for (size_t i = 0; i < raw.size();)
        {
            if (raw[i] == '<')
                return Fail("markup inside text");
            if (raw[i] != '&')
            {
                out += raw[i++];
                continue;
            }
            bool known = false;
            for (const auto& [entity, c] : kEntities)
                if (raw.substr(i, entity.size()) == entity)
                {
                    out += c;
                    i += entity.size();
                    known = true;
                    break;
                }
            if (known)
                continue;
            if (!DecodeReference(raw, i, out))
                return Fail("unknown entity");
        }
        return true;
    }
    // Decodes a numeric reference at i, decimal or hexadecimal, and moves i past the semicolon
    // only on success. For "&#x41;" the digits are "41" in base 16, which is 65, the letter A.
    static bool DecodeReference(std::string_view raw, size_t& i, std::string& out)
    {
        if (raw.substr(i, 2) != "&#")
            return false;
        const size_t semicolon = raw.find(';', i);
        if (semicolon == std::string_view::npos)
            return false;
        std::string_view digits = raw.substr(i + 2, semicolon - i - 2);
        int base = 10;
        if (!digits.empty() && digits[0] == 'x')
        {
            digits.remove_prefix(1);
            base = 16;
        }
        uint32_t code = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
        // The digits must be used up completely, so "12a" in base 10 fails, and so does a number
        // too large for 32 bits. Zero, the surrogate range and values above the last Unicode code
        // point are refused, which leaves AppendUtf8 only codes it can encode.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff) || code == 0)
            return false;
        AppendUtf8(code, out);
        i = semicolon + 1;
        return true;
    }
    // The lead byte tells the length and each following byte carries six bits. Code 0x20ac takes
    // the three-byte branch: 0xe0 | 2, 0x80 | 2 and 0x80 | 0x2c give e2 82 ac.
    static void AppendUtf8(uint32_t code, std::string& out)
    {
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
            out += {char(0xc0 | code >> 6), char(0x80 | (code & 0x3f))};
        else if (code < 0x10000)
            out += {char(0xe0 | code >> 12), char(0x80 | (code >> 6 & 0x3f)), char(0x80 | (code & 0x3f))};
        else
            out += {char(0xf0 | code >> 18), char(0x80 | (code >> 12 & 0x3f)),
                    char(0x80 | (code >> 6 & 0x3f)), char(0x80 | (code & 0x3f))};
    }

    bool ReadValue(PropertyList& out, int depth)
    {
        const std::string_view name = TagName();
        if (name.empty())
            return Fail("expected a value");
        if (name == "true/" || name == "false/")
        {
            out = PropertyList::Boolean(name == "true/");
            return SkipToTagEnd();
        }
        // Self-closing forms have no closing tag to search for, so they get their empty value
        // here.
        if (name == "dict/" || name == "array/" || name == "string/")
        {
            out = name == "dict/"    ? PropertyList::Dictionary()
                  : name == "array/" ? PropertyList::Array()
                                     : PropertyList::String("");
            return SkipToTagEnd();
        }
        if (name == "dict" || name == "array")
        {
            // Only containers that have to be read are checked, since only they recurse. The root
            // value has depth 1, and a scalar inside the deepest allowed container still passes.
            if (depth > kPropertyListMaxDepth)
                return Fail("nesting deeper than " + std::to_string(kPropertyListMaxDepth) + " levels");
            SkipToTagEnd();
            return name == "dict" ? ReadDict(out, depth) : ReadArray(out, depth);
        }
        const std::string tag(name);
        SkipToTagEnd();
        std::string text;
        if (!ReadText(tag, text))
            return false;
        return Scalar(tag, text, out);
    }
    bool ReadDict(PropertyList& out, int depth)
    {
        // Built locally and moved out at the closing tag, so a failure halfway leaves out
        // untouched.
        PropertyList dict = PropertyList::Dictionary();
        for (;;)
        {
            SkipSpace();
            if (StartsWith("</dict>"))
            {
                // The length of the closing tag just matched, as is the 8 in ReadArray.
                m_Pos += 7;
                out = std::move(dict);
                return true;
            }
            if (!Expect("<key>"))
                return false;
            std::string key;
            if (!ReadText("key", key))
                return false;
            SkipSpace();
            PropertyList value;
            // A value must follow each key. When the dictionary closes right after a key, "/dict"
            // is taken as an element name whose closing tag cannot be found, and the read fails.
            if (!ReadValue(value, depth + 1))
                return false;
            dict.Set(std::move(key), std::move(value));
        }
    }
    bool ReadArray(PropertyList& out, int depth)
    {
        PropertyList array = PropertyList::Array();
        for (;;)
        {
            SkipSpace();
            if (StartsWith("</array>"))
            {
                m_Pos += 8;
                out = std::move(array);
                return true;
            }
            PropertyList value;
            if (!ReadValue(value, depth + 1))
                return false;
            array.Append(std::move(value));
        }
    }
    bool Scalar(const std::string& tag, const std::string& text, PropertyList& out)
    {
        if (tag == "string")
        {
            out = PropertyList::String(text);
            return true;
        }
        if (tag == "integer")
        {
            int64_t value = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole text has to be the number: "-5" passes, while " 5", "+5", "0x10" and an
            // empty element fail, as does a value outside 64 bits.
            if (ec != std::errc() || end != text.data() + text.size())
                return Fail("bad integer \"" + text + "\"");
            out = PropertyList::Integer(value);
            return true;
        }
        if (tag == "real")
        {
            double value = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars also accepts "inf" and "nan", so the finite check is what keeps them out.
            // "1e3" is read as 1000.
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
                return Fail("bad real \"" + text + "\"");
            out = PropertyList::Real(value);
            return true;
        }
        if (tag == "date")
            return ReadDate(text, out);
        if (tag == "data")
            return ReadBase64(text, out);
        return Fail("unknown element <" + tag + ">");
    }
    // "YYYY-MM-DDTHH:MM:SSZ", as seconds since 2001-01-01.
    bool ReadDate(const std::string& text, PropertyList& out)
    {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        char tail = 0;
        // The fixed length of 20 and the final 'Z' force the full form, and all seven fields must
        // be converted. A second of 60 is let through and counts as the first second of the next
        // minute.
        if (text.size() != 20 ||
            std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 7 ||
            tail != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
            return Fail("bad date \"" + text + "\"");
        // Days from the civil date (proleptic Gregorian).
        const int yy = y - (mo <= 2);
        // Years run from March here, so a leap day comes last; January and February belong to the
        // year before. Subtracting 399 rounds negative years down: -1 gives era -1 and year 399 of
        // it.
        const int era = (yy >= 0 ? yy : yy - 399) / 400;
        const int yoe = yy - era * 400;
        // Counts days from 1 March, using that five months from March on take 153 days. January is
        // month 10 in this count: (1530 + 2) / 5 = 306.
        const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // Shifts the count so that 1970-01-01 is day 0. For 2001-01-01 the era is 5, its year 0
        // and its day 306: 730485 + 306 - 719468 = 11323 days, or 978307200 seconds, which the
        // last subtraction brings to 0.
        const int64_t days = int64_t(era) * 146097 + doe - 719468;
        const int64_t unixSeconds = days * 86400 + h * 3600 + mi * 60 + s;
        out = PropertyList::Date(double(unixSeconds - 978307200));
        return true;
    }
    bool ReadBase64(const std::string& text, PropertyList& out)
    {
        std::vector<uint8_t> bytes;
        uint32_t bits = 0;
        int count = 0;
        bool padded = false;
        for (char c : text)
        {
            int v = -1;
            if (c >= 'A' && c <= 'Z')
                v = c - 'A';
            else if (c >= 'a' && c <= 'z')
                v = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                v = c - '0' + 52;
            else if (c == '+')
                v = 62;
            else if (c == '/')
                v = 63;
            else if (c == '=')
            {
                padded = true;
                continue;
            }
            else if (std::strchr(" \t\r\n", c) != nullptr)
                continue;
            // Once a '=' was seen only more '=' or white space may follow.
            if (v < 0 || padded)
                return Fail("bad base64 data");
            // Six bits per character; a full group of four fills 24 bits and is flushed as three
            // bytes, so the 32 bits never overflow.
            bits = bits << 6 | uint32_t(v);
            if (++count == 4)
            {
                bytes.insert(bytes.end(), {uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)});
                bits = 0;
                count = 0;
            }
        }
        // One leftover character holds six bits, too few for a byte.
        if (count == 1)
            return Fail("bad base64 data");
        // The leftover count alone decides how many bytes remain. "TQ==" leaves two characters, 12
        // bits, and dropping the low 4 gives 'M'. "TWE=" leaves three, 18 bits: a shift by 10
        // gives 'M', and the shift by 2 below gives 'a'.
        if (count >= 2)
            bytes.push_back(uint8_t(bits >> (count == 2 ? 4 : 10)));
        if (count == 3)
            bytes.push_back(uint8_t(bits >> 2));
        out = PropertyList::Data(std::move(bytes));
        return true;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
    std::string m_Error;
};
} // namespace

bool ReadXmlPropertyList(std::string_view xml, PropertyList& out, std::string& error)
{
    XmlReader reader(xml);
    // Read into a local value, so a failed read changes only error and a successful one only out.
    PropertyList value;
    if (!reader.ReadDocument(value))
    {
        error = reader.Error();
        return false;
    }
    out = std::move(value);
    return true;
}
} // namespace appkit
