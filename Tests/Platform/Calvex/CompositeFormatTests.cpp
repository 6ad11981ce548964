/*
 * Runs FormatComposite over format strings and boxed arguments and compares the resulting text.
 * Run turns a raised managed exception into text as well, so one table can hold both results and
 * refusals. The tests cover item syntax, widths and number formats, then indexes past the
 * arguments, rounding of floating values, and the overload that takes a managed array.
 */
#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace calvextest;

namespace
{
class CompositeFormat : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    void TearDown() override { ScriptingFrameSafePoint(); }

    // The text, or "FormatException: message" when the format raised.
    static std::string Run(const char* format, const std::vector<Ref<MObject>>& arguments)
    {
        try
        {
            // The scope sits inside the try block, so unwinding closes it before the handler reads
            // the exception.
            InvocationScope invocation;
            return FormatComposite(Utf8ToUtf16(format), arguments.data(), arguments.size())->ToUtf8();
        }
        catch (const ManagedThrow& thrown)
        {
            return FullNameOf(thrown.exception->GetClass()) + ": " + thrown.exception->_message->ToUtf8();
        }
    }
    template <class T> static Ref<MObject> Box(T value) { return Ref<MObject>(Boxed<T>::New(value).Get()); }
};

// These hold the class name and the message as Run joins them, so a row checks both at once.
constexpr const char* kMalformed = "System.FormatException: Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "System.FormatException: Index (zero based) must be greater than or equal to "
    "zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "System.FormatException: Format specifier was invalid.";

TEST_F(CompositeFormat, ItemsWidthsAndNumberFormats)
{
    // Formats name these by position: 6 is a null reference, which prints as nothing, and 8 is the
    // first index past the end.
    const std::vector<Ref<MObject>> arguments = {Box<int32_t>(42),
                                                 Box<float>(1.25f),
                                                 Box<double>(-2.675),
                                                 Box<int32_t>(-7),
                                                 Ref<MObject>(NewString("abc").Get()),
                                                 Box<bool>(true),
                                                 Ref<MObject>(),
                                                 Box<uint8_t>(255)};
    struct Case
    {
        const char* format;
        const char* text;
    };
    // A width pads but never cuts: 42 in width 5 gets three spaces, while abc in width 2 stays
    // whole. D counts digits without the sign, so -7 under D3 is -007. X shows the two's
    // complement at the argument's own size: FFFFFFF9 for the int -7, FF for the byte 255. Spaces
    // may follow the index or the comma but not the opening brace. An index of 1000000 is refused
    // as malformed, not as out of range.
    const Case cases[] = {
        {"plain {{braces}}", "plain {braces}"},
        {"{0} and {0}", "42 and 42"},
        {"[{0,5}] [{0,-5}] [{4,2}]", "[   42] [42   ] [abc]"},
        {"{ 0 }", kMalformed},
        {"{0 , 4}", "  42"},
        {"{1}", "1.25"},
        {"{1:F1} {1:F0} {1:F}", "1.3 1 1.25"},
        {"{2:F2}", "-2.68"},
        {"{3:F1}", "-7.0"},
        {"{0:D5} {3:D3} {3}", "00042 -007 -7"},
        {"{0:X} {0:x4} {3:X} {7:X}", "2A 002a FFFFFFF9 FF"},
        {"{5} [{6}] {4:F2}", "True [] abc"},
        {"{2}", "-2.675"},
        {"{1:D}", kBadSpecifier},
        {"{1:X}", kBadSpecifier},
        {"{0:Q}", kBadSpecifier},
        {"{0", kMalformed},
        {"{", kMalformed},
        {"}", kMalformed},
        {"{}", kMalformed},
        {"{-1}", kMalformed},
        {"{0,}", kMalformed},
        {"{0:{x}}", kMalformed},
        {"{8}", kBadIndex},
        {"{1000000}", kMalformed},
        {"{0,1000000}", kMalformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.format, arguments), c.text) << c.format;
}

TEST_F(CompositeFormat, AnIndexPastTheArgumentsRaisesWithoutReadingThem)
{
    const std::vector<Ref<MObject>> two = {Box<int32_t>(1), Box<int32_t>(2)};
    EXPECT_EQ(Run("{0}{1}", two), "12");
    EXPECT_EQ(Run("{3}", two), kBadIndex);
    EXPECT_EQ(Run("{2}", two), kBadIndex);
    // With no arguments even index 0 is past the end, and the vector's data pointer may be null.
    EXPECT_EQ(Run("{0}", {}), kBadIndex);
    EXPECT_EQ(Run("no items", {}), "no items");
}

TEST_F(CompositeFormat, FloatsRoundHalfAwayFromZeroAndKeepSpecialValues)
{
    struct Case
    {
        double value;
        const char* format;
        const char* text;
    };
    // 0.125 is an exact tie, so 0.13 rules out rounding to even. The double nearest 9.995 lies
    // slightly below it, so 10.00 needs rounding on the decimal digits rather than on the exact
    // binary value. A negative value that rounds to zero loses its sign. Without a specifier 1e7
    // stays plain, while 1e16 takes an exponent.
    const Case cases[] = {
        {0.125, "{0:F2}", "0.13"},      {-0.125, "{0:F2}", "-0.13"}, {0.0004, "{0:F2}", "0.00"},
        {-0.0004, "{0:F2}", "0.00"},    {0.006, "{0:F2}", "0.01"},   {9.995, "{0:F2}", "10.00"},
        {1e7, "{0}", "10000000"},       {1e16, "{0}", "1E+16"},      {0.0, "{0}", "0"},
        {123456.5, "{0:F0}", "123457"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.format, {Box<double>(c.value)}), c.text) << c.value << " " << c.format;
    EXPECT_EQ(Run("{0} {1} {2}", {Box<float>(NAN), Box<float>(INFINITY), Box<double>(-INFINITY)}),
              "NaN Infinity -Infinity");
    // The float nearest 0.1 is about 0.10000000149; the excess lies past the seventh digit.
    EXPECT_EQ(Run("{0}", {Box<float>(0.1f)}), "0.1") << "Single shows 7 significant digits";
}

TEST_F(CompositeFormat, ManagedArrayFormAndObjectsWithoutToString)
{
    Ref<Array<Ref<MObject>>> arguments = Array<Ref<MObject>>::New(1);
    (*arguments)[0] = Ref<MObject>(New<Record>().Get());
    Ref<String> text = FormatComposite(NewString("<{0}>").Get(), arguments.Get());
    EXPECT_EQ(text->ToUtf8(), "<CalvexTests.Component+Record>") << "the class's full name";
    // A null array counts as no arguments, which is enough for a format without items.
    EXPECT_EQ(FormatComposite(NewString("none").Get(), nullptr)->ToUtf8(), "none");
}
} // namespace
