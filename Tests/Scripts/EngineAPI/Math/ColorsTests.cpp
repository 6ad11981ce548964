/*
 * Pins down the conversions, arithmetic, equality and text of the colour value types, then the
 * lookup of layer names. Channels and Bytes unpack colours into arrays so that results are
 * compared exactly, without the colour type's own equality. The layer test goes through the
 * process's manager table and has to empty the slot it fills.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <array>
#include <limits>

namespace
{
using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::LayerMask;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::array<float, 4> Channels(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}
// The bytes are widened to int, so a failed comparison prints them as numbers, not characters.
std::array<int, 4> Bytes(const Color32& c)
{
    return {c.r, c.g, c.b, c.a};
}

using ColourValueTypes = ScriptFixture;

TEST_F(ColourValueTypes, FloatChannelsBecomeBytesByClampingAndTruncating)
{
    struct Case
    {
        Color in;
        std::array<int, 4> out;
    };
    // Each channel is clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so
    // 127, and 0.999 gives 254.7 and so 254. NaN ends up as 0.
    const Case cases[] = {
        {{0.5f, 1.0f, 1.5f, -0.2f}, {127, 255, 255, 0}},
        {{0.999f, 0.0f, kNaN, 1.0f}, {254, 0, 0, 255}},
        {{1.0f / 255.0f, 0.9999999f, 0.2f, 0.0f}, {1, 254, 51, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(Color32::FromColor(c.in)), c.out) << c.in.r << " " << c.in.g << " " << c.in.b;
    EXPECT_EQ(Channels(Color32::ToColor(Color32{255, 0, 128, 255})),
              (std::array{1.0f, 0.0f, 0.501960814f, 1.0f}));
}

TEST_F(ColourValueTypes, ArithmeticNeverClampsAndCoversAlpha)
{
    EXPECT_EQ(Channels(Color::Multiply(Color::White(), 0.5f)), (std::array{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Channels(Color::Multiply(Color::White(), 3.0f)), (std::array{3.0f, 3.0f, 3.0f, 3.0f}));
    // Lerp is the exception to unclamped arithmetic: its factor of 1.5 is held at 1, which gives
    // white itself.
    EXPECT_EQ(Channels(Color::Lerp(Color::Black(), Color::White(), 1.5f)), Channels(Color::White()));
    EXPECT_EQ(Channels(Color::MultiplyChannels(Color{0.5f, 2, 1, 0.5f}, Color{0.5f, 0.5f, 0, 0.5f})),
              (std::array{0.25f, 1.0f, 0.0f, 0.25f}));
    EXPECT_EQ(Channels(Color::Yellow()), (std::array{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
}

TEST_F(ColourValueTypes, ANaNColourIsUnequalToItselfUnlikeANaNVector)
{
    const Color nan{kNaN, 0, 0, 1};
    // The operators use floating comparison, where NaN matches nothing, while the boxed Equals
    // below treats a NaN channel as equal to itself.
    EXPECT_FALSE(Color::Equal(nan, nan));
    EXPECT_TRUE(Color::NotEqual(nan, nan));
    EXPECT_TRUE(nan.Equals(calvex::Boxed<Color>::New(nan).Get()));
    // Operator equality allows a small tolerance, here a difference of about 0.000001 in alpha.
    EXPECT_TRUE(Color::Equal(Color::Red(), Color{1.0f, 0.0f, 0.0f, 1.000001f}));
    // Negative and positive zero compare equal, so they must hash alike or equal colours would be
    // lost in hashed collections.
    EXPECT_EQ((Color{-0.0f, 0, 0, 1}.GetHashCode()), Color::Black().GetHashCode());
}

TEST_F(ColourValueTypes, TextFormsShowThreeDecimalsOrTheBytes)
{
    EXPECT_EQ(Color::Grey().ToString()->ToUtf8(), "RGBA(0.500, 0.500, 0.500, 1.000)");
    EXPECT_EQ((Color32{255, 0, 128, 7}.ToString()->ToUtf8()), "RGBA(255, 0, 128, 7)");
}

TEST_F(ColourValueTypes, LayerNamesResolveThroughTheTagManager)
{
    const calvex::Ref<calvex::String> water = calvex::NewString(std::string_view("Water"));
    // This expectation needs the tag manager slot to be empty, so it has to run before SetManager.
    EXPECT_EQ(LayerMask::NameToLayer(water), -1) << "no tag manager, no named layer";

    auto* tags = static_cast<TagManager*>(
        Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    GetManagerTable().SetManager(kTagManagerSlot, tags);
    EXPECT_EQ(LayerMask::NameToLayer(water), 4);
    EXPECT_EQ(LayerMask::NameToLayer(calvex::NewString(std::string_view("No such layer"))), -1);
    EXPECT_EQ(LayerMask::NameToLayer(calvex::NewString(std::string_view("water"))), -1) << "exact names only";
    // The slot is emptied before the object is destroyed, so the table never points at a dead
    // manager.
    GetManagerTable().SetManager(kTagManagerSlot, nullptr);
    DestroyObjectInstance(tags);

    EXPECT_EQ(LayerMask::ToInt(LayerMask::FromInt(0x105)), 0x105);
}
} // namespace
