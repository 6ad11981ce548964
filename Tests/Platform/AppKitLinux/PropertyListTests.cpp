/*
 * Checks that JSON and XML text turn into the right PropertyList values and that bad text is
 * refused. Accepted input is compared with values built through PropertyList's own factories.
 * Refused input must return false, give an error and leave the output as it was. Both readers are
 * also held to the nesting limit kPropertyListMaxDepth, and the number conversions are tried at
 * their extremes.
 */
#include "Platform/AppKitLinux/PropertyList.h"

#include <gtest/gtest.h>

using appkit::PropertyList;
using appkit::ReadJsonPropertyList;

namespace
{
// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the caller gets whatever out then holds.
PropertyList Read(const std::string& json)
{
    PropertyList out;
    std::string error;
    EXPECT_TRUE(ReadJsonPropertyList(json, out, error)) << json << ": " << error;
    return out;
}

// Arrays inside one another: a depth of 2 gives "[[]]".
std::string Nested(int depth)
{
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}
} // namespace

TEST(PropertyListJson, ScalarsTakeTheirTypeCodes)
{
    struct Case
    {
        const char* json;
        PropertyList expected;
    };
    const Case cases[] = {
        {R"({"v": 5})", PropertyList::Integer(5)},
        {R"({"v": -9223372036854775808})", PropertyList::Integer(INT64_MIN)},
        {R"({"v": 9223372036854775807})", PropertyList::Integer(INT64_MAX)},
        {R"({"v": 18446744073709551615})", PropertyList::UnsignedInteger(UINT64_MAX)},
        {R"({"v": 2.5})", PropertyList::Real(2.5)},
        {R"({"v": 1e3})", PropertyList::Real(1000)},
        {R"({"v": true})", PropertyList::Boolean(true)},
        {R"({"v": false})", PropertyList::Boolean(false)},
        {R"({"v": "h\u00e9"})", PropertyList::String("h\xc3\xa9")},
    };
    for (const Case& c : cases)
    {
        PropertyList read = Read(c.json);
        ASSERT_EQ(read.Pairs().size(), 1u) << c.json;
        EXPECT_EQ(read.Pairs()[0].second, c.expected) << c.json;
    }
    EXPECT_EQ(Read(R"({"v": true})").Pairs()[0].second.TypeCode(), "c");
    EXPECT_EQ(Read(R"({"v": 5})").Pairs()[0].second.TypeCode(), "q");
    // The fraction point alone makes this a double, where a plain 5 is an integer.
    EXPECT_EQ(Read(R"({"v": 5.0})").Pairs()[0].second.TypeCode(), "d");
}

TEST(PropertyListJson, ContainersKeepOrderAndDropNulls)
{
    // Nulls vanish at every level: "n" goes, the list shrinks from three elements to two, and the
    // inner dictionary keeps just "y". Empty containers stay, which leaves three pairs.
    PropertyList read = Read(R"({"b": [1, null, {"x": null, "y": "z"}], "a": {}, "n": null, "b2": []})");
    ASSERT_EQ(read.Pairs().size(), 3u);
    EXPECT_EQ(read.Pairs()[0].first, PropertyList::String("b"));
    EXPECT_EQ(read.Pairs()[1].first, PropertyList::String("a"));
    EXPECT_EQ(read.Pairs()[2].first, PropertyList::String("b2"));
    const PropertyList& list = read.Pairs()[0].second;
    ASSERT_EQ(list.Elements().size(), 2u);
    EXPECT_EQ(list.Elements()[0], PropertyList::Integer(1));
    ASSERT_EQ(list.Elements()[1].Pairs().size(), 1u);
    EXPECT_EQ(*list.Elements()[1].Find("y"), PropertyList::String("z"));
    // A repeated key keeps its first place and its last value.
    PropertyList repeated = Read(R"({"k": 1, "j": 2, "k": 3})");
    ASSERT_EQ(repeated.Pairs().size(), 2u);
    EXPECT_EQ(*repeated.Find("k"), PropertyList::Integer(3));
}

TEST(PropertyListJson, RefusesMalformedAndTooDeepText)
{
    // Besides syntax errors there are a byte that is not UTF-8, a depth one past the limit, and a
    // depth of 100000 that could exhaust the stack of a reader recursing without a limit.
    const std::string cases[] = {"",
                                 "{",
                                 R"({"a": })",
                                 R"({"a": 1,})",
                                 "[1 2]",
                                 "{} {}",
                                 "\"\xff\"",
                                 Nested(appkit::kPropertyListMaxDepth + 1),
                                 Nested(100000)};
    for (const std::string& json : cases)
    {
        // Filled beforehand so that a partial write by a failing read would show.
        PropertyList out = PropertyList::String("untouched");
        std::string error;
        EXPECT_FALSE(ReadJsonPropertyList(json, out, error)) << json.substr(0, 40);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out, PropertyList::String("untouched"));
    }
    // The limit itself is still allowed.
    PropertyList deepest = Read(Nested(appkit::kPropertyListMaxDepth));
    EXPECT_EQ(deepest.GetKind(), PropertyList::Kind::kArray);
}

TEST(PropertyListNumbers, ReadAsOtherKindsWithoutOverflow)
{
    // Reals are cut towards zero, clamped to the 64-bit range, and NaN reads as 0. A plain C++
    // cast would be undefined for the last three of these.
    EXPECT_EQ(PropertyList::Real(3.9).IntValue(), 3);
    EXPECT_EQ(PropertyList::Real(1e300).Int64Value(), INT64_MAX);
    EXPECT_EQ(PropertyList::Real(-1e300).Int64Value(), INT64_MIN);
    EXPECT_EQ(PropertyList::Real(0.0 / 0.0).Int64Value(), 0);
    // True because the value is not zero; going through an integer first would give 0 and false.
    EXPECT_TRUE(PropertyList::Real(0.5).BoolValue());
    EXPECT_FALSE(PropertyList::Integer(0).BoolValue());
    EXPECT_EQ(PropertyList::Integer(7).DoubleValue(), 7.0);
}

// The declaration and comment in front make each wrapped case also pass over them.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\"?><!-- c --><plist version=\"1.0\">" + body + "</plist>";
}

TEST(PropertyListXml, ReadsEveryKind)
{
    PropertyList out;
    std::string error;
    // Mixes a named, a hexadecimal and a decimal character reference, whitespace between elements,
    // and a line break inside base64 data, which has to be ignored.
    ASSERT_TRUE(appkit::ReadXmlPropertyList(
        Plist("<dict>\n\t<key>s</key><string>a&lt;b&#xe9;&#65;</string><key>i</key><integer>-42</integer>"
              "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
              "<key>d</key><date>2001-01-02T00:00:01Z</date><key>b</key><data>AAEC\n/w==</data>"
              "<key>b2</key><data>AAE=</data><key>a</key><array><string/><dict/></array></dict>"),
        out, error))
        << error;
    // The literal is split because a hex escape takes every hex digit that follows, so "\xa9A"
    // would be read as one oversized character.
    EXPECT_EQ(*out.Find("s"), PropertyList::String("a<b\xc3\xa9"
                                                   "A"));
    EXPECT_EQ(*out.Find("i"), PropertyList::Integer(-42));
    EXPECT_EQ(*out.Find("r"), PropertyList::Real(2.5));
    EXPECT_EQ(*out.Find("t"), PropertyList::Boolean(true));
    EXPECT_EQ(*out.Find("f"), PropertyList::Boolean(false));
    // Dates count seconds from the start of 2001 in UTC: one day is 86400, plus 1.
    EXPECT_EQ(*out.Find("d"), PropertyList::Date(86401));
    EXPECT_EQ(*out.Find("b"), PropertyList::Data({0, 1, 2, 0xff}));
    EXPECT_EQ(*out.Find("b2"), PropertyList::Data({0, 1}));
    ASSERT_EQ(out.Find("a")->Elements().size(), 2u);
    EXPECT_EQ(out.Find("a")->Elements()[0], PropertyList::String(""));
}

TEST(PropertyListXml, RefusesMalformedDocuments)
{
    // One array deeper than the limit, and otherwise well formed, so depth is the sole reason to
    // refuse it.
    std::string deep;
    for (int i = 0; i < appkit::kPropertyListMaxDepth + 1; ++i)
        deep += "<array>";
    for (int i = 0; i < appkit::kPropertyListMaxDepth + 1; ++i)
        deep += "</array>";
    // Among these are a key without a value, a value without a key, an integer beyond 64 bits,
    // month 13, misplaced base64 padding, and references to U+0000 and to a surrogate, neither of
    // which is a character XML allows.
    const std::string cases[] = {
        "",
        "<plist>",
        Plist("<dict><key>a</key></dict>"),
        Plist("<dict><string>a</string></dict>"),
        Plist("<dict><key>a</key><integer>1x</integer></dict>"),
        Plist("<integer>99999999999999999999</integer>"),
        Plist("<real>nan</real>"),
        Plist("<date>2001-13-01T00:00:00Z</date>"),
        Plist("<data>A</data>"),
        Plist("<data>AA=A</data>"),
        Plist("<string>a&bogus;</string>"),
        Plist("<string>&#0;</string>"),
        Plist("<string>&#xd800;</string>"),
        Plist("<string>a<b/></string>"),
        Plist("<unknown>1</unknown>"),
        Plist("<array><true/>"),
        Plist(deep),
        "<plist><dict/>",
    };
    for (const std::string& xml : cases)
    {
        PropertyList out = PropertyList::String("untouched");
        std::string error;
        EXPECT_FALSE(appkit::ReadXmlPropertyList(xml, out, error)) << xml.substr(0, 80);
        // Each XML error names the byte offset where reading failed, even for empty text.
        EXPECT_NE(error.find(" at byte "), std::string::npos) << error;
        EXPECT_EQ(out, PropertyList::String("untouched"));
    }
}
