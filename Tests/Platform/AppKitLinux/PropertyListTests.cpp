#include "Platform/AppKitLinux/PropertyList.h"

#include <gtest/gtest.h>

using appkit::PropertyList;
using appkit::ReadJsonPropertyList;

namespace
{
PropertyList Read(const std::string& json)
{
    PropertyList out;
    std::string error;
    EXPECT_TRUE(ReadJsonPropertyList(json, out, error)) << json << ": " << error;
    return out;
}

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
    EXPECT_EQ(Read(R"({"v": 5.0})").Pairs()[0].second.TypeCode(), "d");
}

TEST(PropertyListJson, ContainersKeepOrderAndDropNulls)
{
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
        PropertyList out = PropertyList::String("untouched");
        std::string error;
        EXPECT_FALSE(ReadJsonPropertyList(json, out, error)) << json.substr(0, 40);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out, PropertyList::String("untouched"));
    }
    PropertyList deepest = Read(Nested(appkit::kPropertyListMaxDepth));
    EXPECT_EQ(deepest.GetKind(), PropertyList::Kind::kArray);
}

TEST(PropertyListNumbers, ReadAsOtherKindsWithoutOverflow)
{
    EXPECT_EQ(PropertyList::Real(3.9).IntValue(), 3);
    EXPECT_EQ(PropertyList::Real(1e300).Int64Value(), INT64_MAX);
    EXPECT_EQ(PropertyList::Real(-1e300).Int64Value(), INT64_MIN);
    EXPECT_EQ(PropertyList::Real(0.0 / 0.0).Int64Value(), 0);
    EXPECT_TRUE(PropertyList::Real(0.5).BoolValue());
    EXPECT_FALSE(PropertyList::Integer(0).BoolValue());
    EXPECT_EQ(PropertyList::Integer(7).DoubleValue(), 7.0);
}
