/*
 * Checks the Decimal and Guid value types mainly through their text: what Parse takes and ToString
 * writes back, equality across scales, the class a boxed decimal reports and the field layout of
 * Guid text. The fixture makes sure the test runtime is up once for the suite and runs a frame
 * safe point after each test. A refused decimal shows as an empty optional, not as an exception.
 */
#include "CalvexTestAssembly.h"
#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Decimal.h"
#include "Platform/Calvex/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace calvextest;

namespace
{
class CalvexValueTypes : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    void TearDown() override { ScriptingFrameSafePoint(); }
};

TEST_F(CalvexValueTypes, DecimalTextKeepsItsScaleBothWays)
{
    const struct
    {
        const char* text;
        const char* written; // null: refused
    } cases[] = {
        {"0", "0"},
        {"1.50", "1.50"},
        {"-0.05", "-0.05"},
        {".5", "0.5"},
        {"-0", "0"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"79228162514264337593543950336", nullptr}, // past 96 bits
        {"1e5", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {"1.2.3", nullptr},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        {"0.00000000000000000000000000001", nullptr}, // scale 29
    };
    for (const auto& c : cases)
    {
        const std::optional<calvex::Decimal> value = calvex::Decimal::Parse(c.text);
        // A mismatch ends the test here, before a row is compared with a null text.
        ASSERT_EQ(value.has_value(), c.written != nullptr) << c.text;
        if (value)
        {
            EXPECT_EQ(value->ToString(), c.written) << c.text;
        }
    }
    // INT64_MIN has no positive counterpart in 64 bits, so its magnitude cannot come from negating
    // the signed value.
    EXPECT_EQ(calvex::Decimal::FromInt64(INT64_MIN).ToString(), "-9223372036854775808");
    // The last argument is the scale: 28 is the highest taken, so even a plain 1 is refused at 29.
    EXPECT_FALSE(calvex::Decimal::FromParts(1, 0, 0, false, 29).has_value());
}

TEST_F(CalvexValueTypes, DecimalsOfOneValueAreEqualWhateverTheirScale)
{
    // The optional is dereferenced unchecked, so pass only texts that Parse accepts.
    auto d = [](const char* text) { return *calvex::Decimal::Parse(text); };
    EXPECT_TRUE(d("1.0").Equals(d("1.00")));
    EXPECT_TRUE(d("0").Equals(d("-0.000")));
    // At a common scale these are 101 and 110 hundredths.
    EXPECT_FALSE(d("1.01").Equals(d("1.1")));
    EXPECT_FALSE(d("-1").Equals(d("1")));
    // A boxed decimal is a value of the class library's System.Decimal.
    auto box = calvex::Boxed<calvex::Decimal>::New(d("2.5"));
    EXPECT_EQ(box->GetClass()->name, "Decimal");
    EXPECT_TRUE(box->GetClass()->valueType);
}

TEST_F(CalvexValueTypes, NewGuidsAreVersionFourInTheDashedText)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const std::string text = calvex::Guid::NewGuid().ToString();
        // The length must hold first, since fixed positions are read below.
        ASSERT_EQ(text.size(), 36u) << text;
        for (size_t at : {8u, 13u, 18u, 23u})
            EXPECT_EQ(text[at], '-') << text;
        // Position 14 opens the third group and holds the version; position 19 opens the fourth,
        // where the variant bits 10 leave only 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef-"), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST_F(CalvexValueTypes, GuidTextReadsTheFirstFieldsLittleEndian)
{
    calvex::Guid guid;
    for (int i = 0; i < 16; ++i)
        guid.bytes[size_t(i)] = uint8_t(i);
    // The 4-byte and the two 2-byte fields print reversed, 00 01 02 03 as 03020100, while bytes 8
    // to 15 keep their order.
    EXPECT_EQ(guid.ToString(), "03020100-0504-0706-0809-0a0b0c0d0e0f");
}

} // namespace
