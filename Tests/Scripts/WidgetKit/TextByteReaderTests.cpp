/*
 * Feeds short byte strings to a reader and checks the three ways to take them apart: as lines, as
 * a key and value dictionary, and as CSV records. Reader turns a C++ string into the byte array,
 * Text makes script strings comparable, and Records drains a reader into joined rows. A reader
 * keeps its position between calls, so successive reads continue through the same data. The CSV
 * row object is shared between readers, so its fields have to be copied out before the next record
 * is read.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/TextByteReader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::TextByteReader;

using TextByteReading = WidgetKitFixture;

// Copies byte for byte without a terminator, so UTF-8 sequences and control characters reach the
// reader unchanged.
Ref<TextByteReader> Reader(const std::string& text)
{
    Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes->At(static_cast<int64_t>(i)) = static_cast<uint8_t>(text[i]);
    return TextByteReader::New(bytes);
}

// Null becomes a visible marker, which keeps the end of the data apart from an empty line.
std::string Text(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// Every record left, its fields joined by '|'.
std::vector<std::string> Records(TextByteReader& reader)
{
    // Each row is flattened to a string before the next ReadCSV call, because that call refills
    // the same row. Only the first count fields belong to the current record.
    std::vector<std::string> records;
    for (Ref<WidgetKit::TextRow> row = reader.ReadCSV(); !row.IsNull(); row = reader.ReadCSV())
    {
        std::string joined;
        for (int32_t i = 0; i < row->count; ++i)
            joined += (i > 0 ? "|" : "") + Text(row->Get(i));
        records.push_back(joined);
    }
    return records;
}

TEST_F(TextByteReading, LinesEndAtCrOrLfAndSkippingPassesOverTheRest)
{
    // CR ends the first line, and the LF, CR and LF after it would each give an empty line. The
    // default ReadLine passes over those and goes straight to "b".
    Ref<TextByteReader> skipping = Reader("a\r\n\r\nb");
    EXPECT_EQ(Text(skipping->ReadLine()), "a");
    EXPECT_EQ(Text(skipping->ReadLine()), "b");
    EXPECT_EQ(Text(skipping->ReadLine()), "<null>");
    EXPECT_FALSE(skipping->CanRead());

    Ref<TextByteReader> exact = Reader("a\r\n\r\nb");
    EXPECT_EQ(Text(exact->ReadLine()), "a");
    EXPECT_EQ(Text(exact->ReadLine(false)), "") << "the LF after the CR is an empty line";
    EXPECT_EQ(Text(TextByteReader::New(Ref<calvex::Array<uint8_t>>())->ReadLine()), "<null>");
}

TEST_F(TextByteReading, DictionaryLinesSplitAtTheFirstEqualsSign)
{
    // Spaces around key and value are trimmed, and a written \n becomes a line break. Lines
    // without a key, a value or an equals sign leave no entry, nor does the comment line, although
    // it has an equals sign. The second title replaces the first, so three entries remain of eight
    // lines.
    Ref<TextByteReader> reader = Reader("title = Two = Signs \n"
                                        "=no key\n"
                                        "\t\t// note = skipped\n"
                                        "no sign\n"
                                        "empty =\n"
                                        "wrapped = one\\ntwo\n"
                                        "title=Later\n"
                                        "caf\xC3\xA9 = \xE2\x82\xAC");
    const WidgetKit::TextDictionary table = reader->ReadDictionary();
    std::vector<std::string> entries;
    for (const auto& [key, value] : table)
        entries.push_back(calvex::String::FromUtf16(key)->ToUtf8() + "=" + Text(value));
    // Sorting makes the comparison independent of the order in which the table yields its entries.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"caf\xC3\xA9=\xE2\x82\xAC", "title=Later", "wrapped=one\ntwo"}));

    Ref<TextByteReader> first = Reader("key = a = b");
    EXPECT_EQ(Text(first->ReadDictionary().at(u"key")), "a = b");
}

TEST_F(TextByteReading, CsvRecordsFollowTheQuotingRules)
{
    // A comma at the end of a line adds no empty field, and a quote in the middle of a field drops
    // the text before it, so ab"cd" gives cd. Spaces around fields stay, but the tab that starts a
    // line goes, and blank lines give no record.
    struct Case
    {
        const char* text;
        std::vector<std::string> records;
    } cases[] = {
        {"a,b,\n", {"a|b"}},
        {"a,\"b,c\",d", {"a|b,c|d"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"|x"}},
        {"ab\"cd\",e", {"cd|e"}},
        {"k,\"one\ntwo\",z\nnext", {"k|one\ntwo|z", "next"}},
        {"k,\"a\\nb\"", {"k|a\nb"}},
        {" a , b ", {" a | b "}},
        {"h1,h2\r\n\r\n\tr1,r2\r\n", {"h1|h2", "r1|r2"}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Records(*Reader(c.text)), c.records);
    }
    // The quoted field that runs over two lines above is closed properly, so it must not warn.
    EXPECT_TRUE(LogsContaining(WidgetKit::kOpenQuotedField).empty());
}

TEST_F(TextByteReading, AQuoteOpenAtTheEndKeepsItsFieldAndNamesItsLine)
{
    // The quote opens on the second line and never closes, so the comma and the inner line break
    // become part of the field, while the final line break is dropped. The warning ends in 2,
    // where the quote opened, not 3, where the data ends.
    Ref<TextByteReader> reader = Reader("a,b\r\nk,\"open\nmore,stuff\n");
    EXPECT_EQ(Records(*reader), (std::vector<std::string>{"a|b", "k|open\nmore,stuff"}));
    const std::vector<ScriptLogEntry> warnings = LogsContaining(WidgetKit::kOpenQuotedField);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, std::string(WidgetKit::kOpenQuotedField) + "2");
}

TEST_F(TextByteReading, EveryCsvRecordComesInTheOneSharedRow)
{
    Ref<TextByteReader> reader = Reader("a,b\nc\n");
    Ref<WidgetKit::TextRow> first = reader->ReadCSV();
    // A different reader refills the row, so first now shows x, y, z with a count of 3. The old
    // reader still keeps its own position and goes on with "c".
    Ref<WidgetKit::TextRow> second = Reader("x,y,z")->ReadCSV();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(reader->ReadCSV().Get(), first.Get());
    EXPECT_EQ(Text(first->Get(0)), "c");
}
} // namespace
