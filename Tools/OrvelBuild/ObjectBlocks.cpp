#include "Tools/OrvelBuild/ObjectBlocks.h"

#include <cstdint>
#include <string>

namespace
{
bool IsBareKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF). The TOML
// reader checks the text in fixed-size chunks, so where a bad sequence is reported depends on
// where the chunk starts: text with one is read whole, where it is reported as it always was.
bool IsWellFormedUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = [&](size_t at) { return at < text.size() ? uint8_t(text[at]) : uint8_t(0); };
        const uint8_t lead = byte(i);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF; // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        if (byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return false;
        i += length;
    }
    return true;
}

struct Header
{
    std::vector<std::string> key;
    bool isArray = false;
};

// Walks the text as TOML does at the top level. Every step answers false where the text is not
// one this reader follows for sure; the whole parser then has the last word.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_Text(text) {}

    std::optional<ObjectBlocks> Run()
    {
        if (m_Text.substr(0, 3) == "\xEF\xBB\xBF" || !IsWellFormedUtf8(m_Text))
            return std::nullopt;
        while (m_Pos < m_Text.size())
            if (!(AtLineStart() ? Line() : Step()))
                return std::nullopt;
        if (m_Depth != 0)
            return std::nullopt;
        CloseBlock(m_Text.size());
        return std::move(m_Result);
    }

private:
    bool AtLineStart() const { return m_LineStart; }
    char At(size_t pos) const { return pos < m_Text.size() ? m_Text[pos] : '\0'; }
    bool StartsWith(std::string_view prefix) const { return m_Text.substr(m_Pos, prefix.size()) == prefix; }

    // The start of a line: a header when it begins with "[" outside every value.
    bool Line()
    {
        m_LineStart = false;
        const size_t lineBegin = m_Pos;
        while (At(m_Pos) == ' ' || At(m_Pos) == '\t')
            ++m_Pos;
        if (m_Depth != 0 || At(m_Pos) != '[')
            return true;
        Header header;
        return ReadHeader(header) && Place(header, lineBegin);
    }

    bool Place(const Header& header, size_t lineBegin)
    {
        const bool underObjects =
            header.key.size() >= 2 && header.key[0] == "scenes" && header.key[1] == "objects";
        if (underObjects && header.key.size() == 2 && header.isArray)
        {
            if (m_Result.sceneHeaders == 0)
                return false;
            CloseBlock(lineBegin);
            m_Open = ObjectBlock{lineBegin, 0, m_Line, m_Result.sceneHeaders - 1};
            return true;
        }
        if (underObjects)
            return m_Open.has_value(); // a table of the open block's object; elsewhere it reaches into one
        CloseBlock(lineBegin);
        if (header.isArray && header.key.size() == 1 && header.key[0] == "scenes")
            ++m_Result.sceneHeaders;
        return true;
    }

    void CloseBlock(size_t end)
    {
        if (!m_Open)
            return;
        m_Open->end = end;
        m_Result.blocks.push_back(*m_Open);
        m_Open.reset();
    }

    // "[key]" or "[[key]]", then only a comment on the line.
    bool ReadHeader(Header& header)
    {
        header.isArray = At(m_Pos + 1) == '[';
        m_Pos += header.isArray ? 2 : 1;
        do
        {
            SkipBlanks();
            std::string part;
            if (!ReadSimpleKey(part))
                return false;
            header.key.push_back(std::move(part));
            SkipBlanks();
        } while (At(m_Pos) == '.' && ++m_Pos);
        const std::string_view close = header.isArray ? "]]" : "]";
        if (!StartsWith(close))
            return false;
        m_Pos += close.size();
        SkipBlanks();
        if (At(m_Pos) == '#')
            SkipComment();
        if (StartsWith("\r\n"))
            ++m_Pos;
        return m_Pos == m_Text.size() || At(m_Pos) == '\n';
    }

    // A bare key, or a quoted one without escapes.
    bool ReadSimpleKey(std::string& part)
    {
        const char quote = At(m_Pos);
        if (quote == '"' || quote == '\'')
        {
            const size_t close = m_Text.find(quote, m_Pos + 1);
            if (close == std::string_view::npos)
                return false;
            part = std::string(m_Text.substr(m_Pos + 1, close - m_Pos - 1));
            m_Pos = close + 1;
            return part.find_first_of(std::string_view("\\\n\r\0", 4)) == std::string::npos;
        }
        while (IsBareKeyCharacter(At(m_Pos)))
            part += m_Text[m_Pos++];
        return !part.empty();
    }

    void SkipBlanks()
    {
        while (At(m_Pos) == ' ' || At(m_Pos) == '\t')
            ++m_Pos;
    }

    void SkipComment()
    {
        while (m_Pos < m_Text.size() && m_Text[m_Pos] != '\n')
            ++m_Pos;
    }

    // One token of a line that is not a header.
    bool Step()
    {
        switch (m_Text[m_Pos])
        {
        case '\n':
            ++m_Pos;
            ++m_Line;
            m_LineStart = true;
            return true;
        case '#':
            SkipComment();
            return true;
        case '"':
            return StartsWith("\"\"\"") ? SkipMultiLineString('"', true) : SkipString('"', true);
        case '\'':
            return StartsWith("'''") ? SkipMultiLineString('\'', false) : SkipString('\'', false);
        case '[':
        case '{':
            ++m_Depth;
            ++m_Pos;
            return true;
        case ']':
        case '}':
            ++m_Pos;
            return m_Depth-- > 0;
        default:
            ++m_Pos;
            return true;
        }
    }

    // A one-line string: ends at its quote on the same line.
    bool SkipString(char quote, bool escapes)
    {
        for (++m_Pos; m_Pos < m_Text.size(); ++m_Pos)
        {
            const char c = m_Text[m_Pos];
            if (c == '\n')
                return false;
            if (c == quote)
            {
                ++m_Pos;
                return true;
            }
            if (escapes && c == '\\')
            {
                if (At(m_Pos + 1) == '\n')
                    return false;
                ++m_Pos;
            }
        }
        return false;
    }

    // A multi-line string: ends at three quotes (up to two more belong to its text).
    bool SkipMultiLineString(char quote, bool escapes)
    {
        const std::string delimiter(3, quote);
        for (m_Pos += 3; m_Pos < m_Text.size();)
        {
            const char c = m_Text[m_Pos];
            if (StartsWith(delimiter))
            {
                m_Pos += 3;
                for (int extra = 0; extra < 2 && At(m_Pos) == quote; ++extra)
                    ++m_Pos;
                return true;
            }
            if (escapes && c == '\\')
                ++m_Pos; // the escaped character, counted below when it is a line break
            if (At(m_Pos) == '\n')
                ++m_Line;
            ++m_Pos;
        }
        return false;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
    size_t m_Line = 1;
    bool m_LineStart = true;
    int m_Depth = 0; // arrays and inline tables open in the current value
    std::optional<ObjectBlock> m_Open;
    ObjectBlocks m_Result;
};
} // namespace

std::optional<ObjectBlocks> FindObjectBlocks(std::string_view text)
{
    return Scanner(text).Run();
}
