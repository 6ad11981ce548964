/*
 * Checks that FindClipMuscleConstantFault accepts sound clips and names a fault in damaged ones.
 * Sound describes a small valid clip, clip_builder::Build turns the description into a constant,
 * and each case spoils one thing either in the description before the build or in the constant
 * after it. A null result means no fault; otherwise the result is a non-empty text. The offsets
 * used by the cases depend on the exact frames and keys in Sound, so the two must change together.
 */
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"

#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{

using namespace trovant;
using clip_builder::ClipDescription;
using clip_builder::Key;
using clip_builder::Stream;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A sound clip of every block: 2 streamed, 2 dense (3 frames), 2 constants, a binding of all 6 curves.
ClipDescription Sound()
{
    // A frame is two words, time and key count, followed by five words for each key: the curve
    // index and four coefficients, the last being the value. The first frame takes 2 + 2 x 5 = 12
    // words, the second 2 + 5 = 7, so the closing frame starts at word 19.
    Stream stream;
    stream.Frame(0.0f, {Key{0, 0, 0, 0, 1}, Key{1, 0, 0, 0, 2}}).Frame(0.5f, {Key{1, 0, 0, 1, 2}}).Close();
    ClipDescription d;
    d.streamedCurves = 2;
    d.stream = stream.Words();
    d.frameCount = 3;
    d.denseCurves = 2;
    d.sampleRate = 30.0f;
    // Three frames of two curves need 3 x 2 = 6 samples.
    d.samples = {1, 2, 3, 4, 5, 6};
    d.constants = {7, 8};
    // The curves number 2 streamed + 2 dense + 2 constant = 6, so a binding of 6 is the most this
    // clip can carry.
    d.bindingCount = 6;
    return d;
}

// Stream words are integers that hold the bits of a float, so the bits are copied rather than the
// number converted: -1.0f is stored as 0xBF800000.
void SetFloat(uint32_t& word, float value)
{
    std::memcpy(&word, &value, sizeof(word));
}

TEST(ClipMuscleConstantValidation, EachBrokenFieldIsRefused)
{
    // Word 2 + 5 is the curve index of the first frame's second key, and 12 + 1 the key count of
    // the second frame. Four frames would need 8 samples where 6 exist; 0x7FFFFFFF frames of two
    // curves give 4294967294, which is -2 as a signed 32-bit number.
    const struct
    {
        const char* name;
        std::function<void(ClipDescription&)> damage;
        std::function<void(ClipMuscleConstant&)> damageConstant;
    } cases[] = {
        {"a key's curve index at S", [](ClipDescription& d) { d.stream[2 + 5] = 2; }, nullptr},
        {"a key count beyond the stream", [](ClipDescription& d) { d.stream[1] = 1000; }, nullptr},
        {"a key count of 2^32 - 1", [](ClipDescription& d) { d.stream[1] = 0xFFFFFFFFu; }, nullptr},
        {"a frame without keys", [](ClipDescription& d) { d.stream[12 + 1] = 0; }, nullptr},
        {"times going back", [](ClipDescription& d) { SetFloat(d.stream[12], -1.0f); }, nullptr},
        {"a NaN time", [](ClipDescription& d) { SetFloat(d.stream[0], std::nanf("")); }, nullptr},
        {"a NaN key coefficient", [](ClipDescription& d) { SetFloat(d.stream[3], std::nanf("")); }, nullptr},
        {"an infinite key value", [](ClipDescription& d) { SetFloat(d.stream[12 + 6], kInfinity); }, nullptr},
        {"a NaN dense sample", [](ClipDescription& d) { d.samples[5] = std::nanf(""); }, nullptr},
        {"an infinite constant", [](ClipDescription& d) { d.constants[1] = -kInfinity; }, nullptr},
        {"no closing frame", [](ClipDescription& d) { d.stream.resize(12 + 7); }, nullptr},
        {"a closing frame cut short", [](ClipDescription& d) { d.stream.pop_back(); }, nullptr},
        {"a header cut short", [](ClipDescription& d) { d.stream.resize(12 + 7 + 1); }, nullptr},
        {"words past the closing frame", [](ClipDescription& d) { d.stream.push_back(0); }, nullptr},
        {"more streamed curves than keys", [](ClipDescription& d) { d.streamedCurves = 5; }, nullptr},
        {"streamed curves without a stream", [](ClipDescription& d) { d.stream.clear(); }, nullptr},
        {"no dense frame", [](ClipDescription& d) { d.frameCount = 0; }, nullptr},
        {"a negative frame count", [](ClipDescription& d) { d.frameCount = -1; }, nullptr},
        {"F x D beyond the samples", [](ClipDescription& d) { d.frameCount = 4; }, nullptr},
        {"F x D wrapping 32 bits", [](ClipDescription& d) { d.frameCount = 0x7FFFFFFF; }, nullptr},
        {"an infinite rate", [](ClipDescription& d) { d.sampleRate = kInfinity; }, nullptr},
        {"a binding of more values than curves", [](ClipDescription& d) { d.bindingCount = 7; }, nullptr},
        {"a humanoid index at the curve count", nullptr,
         [](ClipMuscleConstant& c) { c.m_IndexArray[42] = 6; }},
        {"a humanoid index below -1", nullptr, [](ClipMuscleConstant& c) { c.m_IndexArray[0] = -2; }},
        {"streamed words without data", nullptr,
         [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data.Set(nullptr); }},
        {"constants without data", nullptr,
         [](ClipMuscleConstant& c) { c.m_Clip->m_ConstantClip.data.Set(nullptr); }},
    };
    {
        memory::ChainedAllocator allocator;
        ClipMuscleConstant* sound = clip_builder::Build(allocator, Sound());
        // With 6 curves, 5 is the highest valid index. The damaged case sets the same slot to 6.
        // This sound clip has to pass first, or the refusals below would prove nothing.
        sound->m_IndexArray[42] = 5;
        EXPECT_EQ(FindClipMuscleConstantFault(*sound), nullptr);
        EXPECT_EQ(GetClipCurveCount(*sound), 6u);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipDescription d = Sound();
        // An empty std::function tests as false, so each case runs just the damage it provides.
        // Damage to the constant has to wait until Build has made it.
        if (c.damage)
            c.damage(d);
        memory::ChainedAllocator allocator;
        ClipMuscleConstant* constant = clip_builder::Build(allocator, d);
        if (c.damageConstant)
            c.damageConstant(*constant);
        const char* fault = FindClipMuscleConstantFault(*constant);
        // Fatal on null, because the next line builds a string from the pointer.
        ASSERT_NE(fault, nullptr);
        EXPECT_FALSE(std::string(fault).empty());
    }
}

// What the runtime meets in sound files passes: no clip, an empty stream, and curves of one block only.
TEST(ClipMuscleConstantValidation, EmptyAndSingleBlockClipsPass)
{
    memory::ChainedAllocator allocator;
    ClipMuscleConstant* none = CreateClipMuscleConstant(allocator);
    EXPECT_EQ(FindClipMuscleConstantFault(*none), nullptr);
    EXPECT_EQ(GetClipCurveCount(*none), 0u);
    // Without a clip there are 0 curves, so -1 is the only index allowed and even 0 is refused.
    none->m_IndexArray[3] = 0;
    EXPECT_NE(FindClipMuscleConstantFault(*none), nullptr);

    ClipDescription constantsOnly;
    constantsOnly.constants = {1.0f};
    constantsOnly.bindingCount = 1;
    EXPECT_EQ(FindClipMuscleConstantFault(*clip_builder::Build(allocator, constantsOnly)), nullptr);
    // A stream of nothing but its closing frame is valid for a streamed curve, whereas a streamed
    // curve with no words at all is refused in the test above.
    ClipDescription closedOnly;
    closedOnly.streamedCurves = 1;
    closedOnly.stream = Stream().Close().Words();
    EXPECT_EQ(FindClipMuscleConstantFault(*clip_builder::Build(allocator, closedOnly)), nullptr);
}

} // namespace
