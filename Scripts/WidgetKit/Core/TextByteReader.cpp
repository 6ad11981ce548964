/*
 * Cuts a byte array into lines, dictionary entries or CSV rows, with a single offset that only
 * moves forward. NextLine is the common base: it finds the line end in the raw bytes, decodes that
 * stretch and leaves the offset behind the terminator. ReadDictionary calls it until the bytes run
 * out, while ReadCSV takes as many lines as one record needs, so each call continues where the
 * last one stopped. Rows are built in one static list, so a caller must copy what it wants to keep
 * before reading another.
 */
#include "Scripts/WidgetKit/Core/TextByteReader.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <algorithm>

namespace WidgetKit
{
using calvex::Ref;
using calvex::String;

namespace
{
constexpr uint8_t kLF = 10;
constexpr uint8_t kCR = 13;

bool IsWhiteSpace(char16_t c)
{
    return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    // The search resumes behind the inserted text, so a replacement is not itself replaced again:
    // four quotes in a row become two, not one.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void UnescapeLineBreaks(std::u16string& text)
{
    ReplaceAll(text, kTableEscapedLineBreak, kTableLineBreak);
}

void AppendField(TextRow& row, std::u16string_view line, size_t start, size_t end)
{
    std::u16string field(line.substr(start, end - start));
    // The CSV scan leaves doubled quotes in the slice it passes, so they are reduced here: a""b is
    // stored as a"b.
    ReplaceAll(field, u"\"\"", u"\"");
    row.Add(String::FromUtf16(field));
}

Ref<TextRow>& SharedRow()
{
    static Ref<TextRow> row;
    if (row.IsNull())
        row = NewBufferList<Ref<String>>();
    return row;
}
} // namespace

void TextByteReader::Reflect(calvex::ClassBuilder<TextByteReader>& r)
{
    using calvex::FA::Public;
    r.Field("bytes", &TextByteReader::bytes, Public);
    r.Field("offset", &TextByteReader::offset, Public);
    r.Method("get_canRead", &TextByteReader::CanRead);
    r.Method("ReadLine", &TextByteReader::ReadLine);
    r.Method("ReadCSV", &TextByteReader::ReadCSV);
    r.Method("DecodeText", &TextByteReader::DecodeText);
}

Ref<TextByteReader> TextByteReader::New(const Ref<calvex::Array<uint8_t>>& content)
{
    Ref<TextByteReader> reader = calvex::New<TextByteReader>();
    reader->bytes = content;
    return reader;
}

Ref<TextByteReader> TextByteReader::New(const Ref<OrvelEngine::TextAsset>& asset)
{
    return New(asset->get_bytes());
}

int32_t TextByteReader::Length() const
{
    return bytes.IsNull() ? 0 : bytes->GetLength();
}

bool TextByteReader::CanRead() const
{
    return offset < Length();
}

Ref<String> TextByteReader::DecodeText(const Ref<calvex::Array<uint8_t>>& content, int32_t start,
                                       int32_t count)
{
    // The caller must keep start and count within the content; neither is checked here.
    const char* first = reinterpret_cast<const char*>(content->Elements()) + start;
    return String::FromUtf16(calvex::Utf8ToUtf16(std::string_view(first, static_cast<size_t>(count))));
}

bool TextByteReader::NextLine(bool skip, std::u16string& line, int32_t& lineStart)
{
    const int32_t length = Length();
    const uint8_t* data = length > 0 ? bytes->Elements() : nullptr;
    // Bytes below 32 include CR, LF and tab, so skipping also swallows blank lines and leading
    // tabs, but not leading spaces.
    if (skip)
        while (offset < length && data[offset] < 32)
            ++offset;
    if (offset >= length)
    {
        offset = length;
        return false;
    }
    // Searching the undecoded bytes is sound because no byte of a multi-byte UTF-8 character has
    // the value 10 or 13.
    int32_t end = offset;
    while (end < length && data[end] != kLF && data[end] != kCR)
        ++end;
    line = calvex::Utf8ToUtf16(
        std::string_view(reinterpret_cast<const char*>(data) + offset, static_cast<size_t>(end - offset)));
    lineStart = offset;
    // One terminator byte is consumed, so after CR LF the LF is left for the next call, where skip
    // passes over it. The limit keeps the offset at the length when the last line has no
    // terminator.
    offset = std::min(end + 1, length);
    return true;
}

Ref<String> TextByteReader::ReadLine(bool skip)
{
    std::u16string line;
    int32_t lineStart = 0;
    return NextLine(skip, line, lineStart) ? String::FromUtf16(line) : Ref<String>();
}

TextDictionary TextByteReader::ReadDictionary()
{
    TextDictionary dictionary;
    std::u16string line;
    int32_t lineStart = 0;
    while (NextLine(true, line, lineStart))
    {
        if (line.starts_with(kTableCommentPrefix))
            continue;
        // The first equals sign splits the line, so "a = b = c" gives the key "a" and the value "b
        // = c".
        const size_t equals = line.find(u'=');
        // Tested before trimming: "name=" is ignored, while "name= " is stored with an empty
        // value.
        if (equals == std::u16string::npos || equals == 0 || equals + 1 == line.size())
            continue;
        std::u16string value(Trim(std::u16string_view(line).substr(equals + 1)));
        UnescapeLineBreaks(value);
        // A key that appears again replaces the earlier value.
        dictionary[std::u16string(Trim(std::u16string_view(line).substr(0, equals)))] =
            String::FromUtf16(value);
    }
    return dictionary;
}

int32_t TextByteReader::LineNumberAt(int32_t position) const
{
    const uint8_t* data = bytes->Elements();
    int32_t number = 1;
    for (int32_t i = 0; i < position; ++i)
        if (data[i] == kLF || (data[i] == kCR && (i + 1 >= position || data[i + 1] != kLF)))
            ++number;
    return number;
}

Ref<TextRow> TextByteReader::ReadCSV()
{
    TextRow& row = *SharedRow();
    row.Clear();
    std::u16string line;
    std::u16string next;
    bool inQuotes = false;
    size_t start = 0;
    size_t scanFrom = 0;
    int32_t lineStart = 0;
    int32_t quoteLineStart = 0;
    // Each pass takes in one line: a new record's first line, or, while a quote is open, a
    // continuation joined to the text so far. Joining only adds at the end, so start stays valid.
    for (;;)
    {
        if (!inQuotes)
        {
            if (!NextLine(true, line, lineStart))
                return nullptr;
            UnescapeLineBreaks(line);
            start = scanFrom = 0;
        }
        else if (NextLine(false, next, lineStart))
        {
            // What was scanned already cannot change: resume after it rather than rescanning the field.
            UnescapeLineBreaks(next);
            scanFrom = line.size();
            line += kTableLineBreak;
            line += next;
        }
        else
        {
            // Keeping the open field loses nothing that was read; the line tells the author where to look.
            AppendField(row, line, start, line.size());
            OrvelEngine::Debug::LogWarning(
                String::FromUtf8(kOpenQuotedField + std::to_string(LineNumberAt(quoteLineStart))));
            return SharedRow();
        }
        for (size_t i = scanFrom; i < line.size(); ++i)
        {
            const char16_t c = line[i];
            if (c == u',' && !inQuotes)
            {
                AppendField(row, line, start, i);
                start = i + 1;
            }
            else if (c == u'"' && !inQuotes)
            {
                inQuotes = true;
                start = i + 1;
                // Kept apart from lineStart, which each continuation line overwrites, so the
                // warning can name the line where the field opened.
                quoteLineStart = lineStart;
            }
            else if (c == u'"' && i + 1 == line.size())
            {
                AppendField(row, line, start, i);
                return SharedRow();
            }
            else if (c == u'"' && line[i + 1] == u'"')
                ++i;
            else if (c == u'"')
            {
                AppendField(row, line, start, i);
                inQuotes = false;
                // Steps over the comma as well, or it would be taken as the end of another, empty
                // field. In "a",b the closing quote is at 2, so start becomes 4 and the scan goes
                // on at b.
                if (line[i + 1] == u',')
                    start = ++i + 1;
            }
        }
        if (start >= line.size())
            return SharedRow();
        // Outside quotes the rest after the last comma is the final field; inside them the loop
        // goes round for another line.
        if (!inQuotes)
        {
            AppendField(row, line, start, line.size());
            return SharedRow();
        }
    }
}
} // namespace WidgetKit
