/*
 * Builds small animation clips by hand, bakes them with BakeMuscleClip and checks that the baked
 * data gives back the curves it came from. For the generic and the dense clips, a list of Source
 * records pairs a value's key in the binding table with a function giving its expected value, and
 * ExpectSamplesMatch writes the clip out, loads it again and compares the two over time. The
 * humanoid test also samples a reloaded clip, but turns the values into a pose. The remaining
 * tests cover clips the bake refuses and the reading of its settings from a manifest.
 */
#include "Tools/OrvelBuild/MuscleClipBake.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/Animation/Runtime/ValueNames.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace trovant;

// Hashes the text without its terminating null, the form in which the tests expect paths and
// attribute names in the bindings.
uint32_t Crc(const char* text)
{
    return CRC32(text, std::strlen(text));
}

// The curve index of component c of the value (id, typeID), -1 when unbound.
int32_t CurveIndex(const ClipMuscleConstant& constant, uint32_t id, uint32_t typeID, uint32_t c)
{
    // The result also indexes the sampled output, since the table has one entry per component.
    // Only the first component is searched for and c steps on from it: if a position's x is found
    // at entry 4, its z is at 6.
    const ValueArrayConstant& table = *constant.m_Clip->m_Binding;
    for (uint32_t i = 0; i < table.m_Count; ++i)
        if (table.m_ValueArray[i].m_ID == id && table.m_ValueArray[i].m_TypeID == typeID)
            return int32_t(i + c);
    return -1;
}

// One expected curve. For a transform value, id is the hash of the path and typeID the ID of the
// value's x name; for a plain float, id is the hash of the attribute, typeID the class and
// component 0.
struct Source
{
    uint32_t id, typeID, component;
    // Gives the expected value at a time in seconds. It must hold the end values outside the keys,
    // because sampling also goes past the clip's stop.
    std::function<float(float)> evaluate;
};

// Round-trips the baked clip through the loader and samples it at 200 times, forward, then backward, then
// across and past the clip's end; every bound curve matches its source.
void ExpectSamplesMatch(AnimationClip& baked, std::vector<Source>& sources, const char* block)
{
    AnimationClip loaded;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(loaded, WriteToBytes(baked)));
    // The constant belongs to the loaded clip, so that clip has to outlive the sampling below.
    const ClipMuscleConstant* constant = loaded.GetMuscleClip();
    ASSERT_NE(constant, nullptr);
    const Clip& clip = *constant->m_Clip;
    // The curve comparison alone can't tell which block was used, since both must give the same
    // values. A name other than "dense" means the dense block has to be empty.
    if (std::string(block) == "dense")
        EXPECT_GT(clip.m_DenseClip.m_CurveCount, 0u);
    else
        EXPECT_EQ(clip.m_DenseClip.m_CurveCount, 0u);
    memory::TrovantAllocator allocator(kMemTempAlloc);
    // One memory and one output serve the whole run of times, so a sample that depended wrongly on
    // the time before it would show up as a mismatch.
    ClipMemory* memory = CreateClipMemory(clip, clip.m_Binding->m_Count, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    const float start = constant->m_StartTime, stop = constant->m_StopTime;
    std::vector<float> times;
    // Dividing by 79 rather than 80 puts the last of the 80 samples exactly on the stop time; the
    // backward run does the same with 59 for the start.
    for (int i = 0; i < 80; ++i)
        times.push_back(start + (stop - start) * float(i) / 79.0f);
    for (int i = 0; i < 60; ++i)
        times.push_back(stop - (stop - start) * float(i) / 59.0f);
    // Jumps both ways and leaves the clip: for i = 9 the factor is 1.17, beyond the stop, and for
    // i = 10 it is 1.3 - 1.2 = 0.1, back near the start.
    for (int i = 0; i < 60; ++i)
        times.push_back(start + (stop - start) * std::fmod(0.13f * float(i), 1.2f));
    for (float t : times)
    {
        SampleAllClipCurves(clip, t, *memory, *output);
        for (Source& source : sources)
        {
            const int32_t index = CurveIndex(*constant, source.id, source.typeID, source.component);
            ASSERT_GE(index, 0);
            const float expected = source.evaluate(t);
            // The tolerance is absolute up to a magnitude of 1 and relative above it: an expected
            // 5 may be off by 5e-5.
            ASSERT_NEAR(output->m_Values[index], expected, 1e-5f * std::max(1.0f, std::fabs(expected)))
                << "time " << t << " curve " << index;
        }
    }
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}

// The slope is the same on both sides, so the curve passes through the key without a kink.
KeyframeTpl<Vector3f> VectorKey(float time, Vector3f value, Vector3f slope)
{
    KeyframeTpl<Vector3f> key(time, value);
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

using MuscleClipBake = LogTest;

TEST_F(MuscleClipBake, AGenericClipSamplesToItsCurves)
{
    AnimationClip clip;
    clip.SetName("Generic");
    ClipVector3Curve position;
    position.path = String("Body/Arm");
    position.curve.GetKeys().push_back(VectorKey(0.0f, Vector3f(0, 1, 2), Vector3f(1, 0, -1)));
    position.curve.GetKeys().push_back(VectorKey(0.4f, Vector3f(1, 1, 0), Vector3f(0, 0, 2)));
    position.curve.GetKeys().push_back(VectorKey(1.0f, Vector3f(-1, 1, 3), Vector3f(2, 0, 0)));
    clip.m_PositionCurves.push_back(position);
    ClipRotationCurve rotation;
    rotation.path = String("Body");
    for (int k = 0; k < 4; ++k)
    {
        // Half the turn about y, as a quaternion needs it: key k stands at 0.3k seconds with a
        // turn of 0.4k radians.
        const float half = 0.2f * float(k);
        KeyframeTpl<Quaternionf> key(0.3f * float(k),
                                     Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
        // These slopes aren't the true derivative of the turn. They needn't be, as the expected
        // values come from evaluating this same curve.
        key.inSlope = Quaternionf(0.0f, 0.3f, 0.0f, -0.05f * float(k));
        key.outSlope = key.inSlope;
        rotation.curve.GetKeys().push_back(key);
    }
    clip.m_RotationCurves.push_back(rotation);
    ClipVector3Curve scale;
    scale.path = String("Body");
    // Equal keys with zero slopes make all three components flat, which is what sends them to the
    // constant block: one stored number each, hence the size of 3 below.
    scale.curve.GetKeys().push_back(VectorKey(0.0f, Vector3f(1, 2, 1), Vector3f(0, 0, 0)));
    scale.curve.GetKeys().push_back(VectorKey(1.0f, Vector3f(1, 2, 1), Vector3f(0, 0, 0)));
    clip.m_ScaleCurves.push_back(scale);
    ClipFloatCurve weight;
    // The keys run only from 0.2 to 0.8 in a clip that lasts to 1, so the samples outside them
    // check that the first and last values are held.
    weight.attribute = String("m_Weight");
    weight.classID = 114;
    weight.curve.GetKeys().push_back(Keyframe(0.2f, 3.0f));
    weight.curve.GetKeys().push_back(Keyframe(0.6f, 5.0f));
    // An infinite slope is accepted and has to sample as the source curve does; an infinite key
    // value is refused, as a later test shows.
    Keyframe step(0.8f, -1.0f);
    step.inSlope = std::numeric_limits<float>::infinity();
    weight.curve.GetKeys().push_back(step);
    clip.m_FloatCurves.push_back(weight);

    std::string error;
    ASSERT_TRUE(BakeMuscleClip(clip, MuscleClipSettings{}, error)) << error;
    const ClipMuscleConstant& constant = *clip.GetMuscleClip();
    EXPECT_GT(clip.m_MuscleClipSize, sizeof(ClipMuscleConstant));
    EXPECT_TRUE(clip.GetAllocator().Owns(&constant));
    EXPECT_EQ(constant.m_Clip->m_ConstantClip.dataSize, 3u) << "the flat scale is constant";
    // The stop is the latest key of the clip's curves: position and scale end at 1, the rotation
    // at 0.9 and the float at 0.8.
    EXPECT_EQ(constant.m_StopTime, 1.0f);
    EXPECT_FALSE(constant.m_LoopTime);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY);
    // One binding per value in curve order (streamed position and rotation, the float, the constant scale),
    // the float keeping its own class: a script's float does not make the clip humanoid.
    ASSERT_EQ(clip.m_GenericBindings.size(), 4u);
    EXPECT_EQ(clip.m_GenericBindings[0].path, Crc("Body/Arm"));
    // Transform bindings carry a small number as their attribute, here 1 for position, 2 for
    // rotation and 3 for scale, while the float carries the hash of its name.
    EXPECT_EQ(clip.m_GenericBindings[0].attribute, 1u);
    EXPECT_EQ(clip.m_GenericBindings[1].attribute, 2u);
    EXPECT_EQ(clip.m_GenericBindings[2].classID, 114);
    EXPECT_EQ(clip.m_GenericBindings[2].attribute, Crc("m_Weight"));
    EXPECT_EQ(clip.m_GenericBindings[3].attribute, 3u);
    EXPECT_FALSE(clip.HasHumanoidCurves());

    std::vector<Source> sources;
    const uint32_t positionID = GetValueNameID(kPositionXValueName);
    const uint32_t rotationID = GetValueNameID(kQuaternionXValueName);
    const uint32_t scaleID = GetValueNameID(kScaleXValueName);
    for (uint32_t c = 0; c < 3; ++c)
    {
        // The curves are captured by reference and read only while sampling, so they must outlive
        // the list; c is captured by value because it changes with the loop.
        sources.push_back({Crc("Body/Arm"), positionID, c,
                           [&position, c](float t) { return position.curve.EvaluateClamp(t)[c]; }});
        sources.push_back(
            {Crc("Body"), scaleID, c, [&scale, c](float t) { return scale.curve.EvaluateClamp(t)[c]; }});
    }
    for (uint32_t c = 0; c < 4; ++c)
        sources.push_back({Crc("Body"), rotationID, c,
                           [&rotation, c](float t) { return rotation.curve.EvaluateClamp(t)[c]; }});
    sources.push_back(
        {Crc("m_Weight"), 114, 0, [&weight](float t) { return weight.curve.EvaluateClamp(t); }});
    ExpectSamplesMatch(clip, sources, "streamed");
    // Baking, loading and sampling must not log anything either.
    EXPECT_TRUE(m_Capture.entries.empty());
}

// Keys at every frame with the slopes of straight lines, as sampled linear animation gives, go to the dense
// block when asked, and sample to the linear interpolation of their samples.
TEST_F(MuscleClipBake, SampledLinearCurvesGoDense)
{
    // The same curves are baked both ways: without the setting they must stay out of the dense
    // block, and the samples must agree in either case.
    for (bool dense : {false, true})
    {
        SCOPED_TRACE(dense);
        AnimationClip clip;
        clip.m_SampleRate = 10.0f;
        ClipVector3Curve position;
        position.path = String("Root");
        std::vector<Vector3f> samples;
        for (int f = 0; f <= 10; ++f)
            samples.push_back(Vector3f(std::sin(float(f)), 0.1f * float(f), float(f % 3)));
        for (int f = 0; f <= 10; ++f)
        {
            // A difference over one frame of 0.1 s, hence the factor 10. For z at frame 3 the
            // samples 2, 0, 1 give an in-slope of -20 and an out-slope of 10.
            const Vector3f before = f > 0 ? (samples[f] - samples[f - 1]) * 10.0f : Vector3f(0, 0, 0);
            const Vector3f after = f < 10 ? (samples[f + 1] - samples[f]) * 10.0f : Vector3f(0, 0, 0);
            KeyframeTpl<Vector3f> key(0.1f * float(f), samples[f]);
            // The end keys have a neighbour on one side only and use its slope for both sides.
            key.inSlope = f > 0 ? before : after;
            key.outSlope = f < 10 ? after : before;
            position.curve.GetKeys().push_back(key);
        }
        clip.m_PositionCurves.push_back(position);
        MuscleClipSettings settings;
        settings.denseLinearCurves = dense;
        std::string error;
        ASSERT_TRUE(BakeMuscleClip(clip, settings, error)) << error;
        std::vector<Source> sources;
        for (uint32_t c = 0; c < 3; ++c)
            sources.push_back({Crc("Root"), GetValueNameID(kPositionXValueName), c,
                               [&samples, c](float t)
                               {
                                   const float v = std::clamp(t * 10.0f, 0.0f, 10.0f);
                                   // Stopping at 9 keeps f + 1 within the 11 samples: at t = 1, v
                                   // is 10, so f is 9 and the weight 1, which gives the last
                                   // sample. At t = 0.25, z is 2 + 0.5 * (0 - 2) = 1.
                                   const int f = std::min(int(v), 9);
                                   return samples[f][c] +
                                          (v - float(f)) * (samples[f + 1][c] - samples[f][c]);
                               }});
        ExpectSamplesMatch(clip, sources, dense ? "dense" : "streamed");
    }
}

TEST_F(MuscleClipBake, HumanoidCurvesLandAtTheirAttributesWithStartsAndDelta)
{
    InitializeHumanoidAttributes();
    AnimationClip clip;
    // Adds a float curve on class 95 that runs straight from a at time 0 to b at time 2, so its
    // value at time 1 is the mean of the two.
    auto animator = [&](const char* attribute, float a, float b)
    {
        ClipFloatCurve record;
        record.attribute = String(attribute);
        record.classID = 95;
        record.curve.GetKeys().push_back(Keyframe(0.0f, a));
        record.curve.GetKeys().push_back(Keyframe(2.0f, b));
        // Only the two slopes facing each other shape the segment; for "RootT.x" they are (2 - 0)
        // / 2 = 1.
        record.curve.GetKeys()[0].outSlope = record.curve.GetKeys()[1].inSlope = (b - a) / 2.0f;
        clip.m_FloatCurves.push_back(record);
    };
    animator("RootT.x", 0.0f, 2.0f);
    animator("RootT.y", 1.0f, 1.0f);
    animator("RootQ.w", 1.0f, 1.0f);
    animator("LeftFootT.y", -0.9f, -0.7f);
    animator("LeftFootQ.w", 1.0f, 1.0f);
    animator("Spine Front-Back", 0.0f, 0.5f);
    MuscleClipSettings settings;
    settings.loopTime = true;
    settings.loopBlend = true;
    settings.heightFromFeet = true;
    settings.level = 0.25f;
    std::string error;
    ASSERT_TRUE(BakeMuscleClip(clip, settings, error)) << error;
    AnimationClip loaded;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(loaded, WriteToBytes(clip)));
    const ClipMuscleConstant& c = *loaded.GetMuscleClip();
    EXPECT_TRUE(c.m_LoopTime && c.m_LoopBlend && c.m_HeightFromFeet);
    EXPECT_EQ(c.m_Level, 0.25f);
    EXPECT_EQ(c.m_StopTime, 2.0f);
    // The index array leads from a humanoid attribute's slot to its place among the clip's values,
    // or holds -1 if the clip has no such curve, as for slot 0 below.
    const int32_t rootX = c.m_IndexArray[7];
    ASSERT_GE(rootX, 0);
    EXPECT_EQ(c.m_ValueArrayDelta[rootX].m_Stop, 2.0f);
    EXPECT_GE(c.m_IndexArray[42], 0) << "the first muscle";
    EXPECT_EQ(c.m_IndexArray[0], -1);
    EXPECT_EQ(c.m_StartX.t.y, 1.0f);
    EXPECT_FLOAT_EQ(c.m_LeftFootStartX.t.y, -0.9f);
    // Start minus stop: the root went 2 along x, the muscle 0.5.
    EXPECT_FLOAT_EQ(c.m_DeltaPose.m_RootX.t.x, -2.0f);
    EXPECT_FLOAT_EQ(c.m_DeltaPose.m_DoFArray[0], -0.5f);
    // The root covers 2 units in 2 seconds.
    EXPECT_FLOAT_EQ(c.m_AverageSpeed.x, 1.0f);

    memory::TrovantAllocator allocator(kMemTempAlloc);
    ClipMemory* memory = CreateClipMemory(*c.m_Clip, c.m_Clip->m_Binding->m_Count, allocator);
    ClipOutput* output = CreateClipOutput(*c.m_Clip, allocator);
    // Halfway through the clip the curves give a root x of 1, a left foot height of (-0.9 - 0.7) /
    // 2 = -0.8 and a first muscle of 0.25.
    SampleAllClipCurves(*c.m_Clip, 1.0f, *memory, *output);
    HumanPose pose;
    HumanPoseFromClipValues(c, output->m_Values.Get(), pose);
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x, 1.0f);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[0].m_X.t.y, -0.8f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 0.25f);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}

TEST_F(MuscleClipBake, ClipsItCannotBakeAreRefusedAndLeftAlone)
{
    AnimationClip euler;
    // A single Euler curve without keys is already enough for a refusal.
    euler.m_EulerCurves.push_back(ClipVector3Curve());
    AnimationClip legacy;
    legacy.m_Legacy = true;
    AnimationClip infinite;
    ClipFloatCurve record;
    record.curve.GetKeys().push_back(Keyframe(0.0f, std::numeric_limits<float>::infinity()));
    infinite.m_FloatCurves.push_back(record);
    for (AnimationClip* clip : {&euler, &legacy, &infinite})
    {
        std::string error;
        EXPECT_FALSE(BakeMuscleClip(*clip, MuscleClipSettings{}, error));
        EXPECT_FALSE(error.empty());
        // A refused clip must be left without a muscle clip, and the reason must be in the error
        // text.
        EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    }
}

TEST(MuscleClipSettings, EveryKeyIsReadAndCheckedAtItsLine)
{
    // Sets all 13 keys. keepOriginalPositionY is false here because its default is true, so a
    // reader that skipped it would be noticed; level is written as an integer to check that it is
    // taken as a float.
    const toml::table manifest =
        ParseManifest("[[clips]]\n"
                      "loopTime = true\nloopBlend = true\nloopBlendOrientation = true\n"
                      "loopBlendPositionY = true\nloopBlendPositionXZ = true\n"
                      "keepOriginalOrientation = true\nkeepOriginalPositionY = false\n"
                      "keepOriginalPositionXZ = true\nheightFromFeet = true\n"
                      "mirror = true\ncycleOffset = 0.25\nlevel = -1\n"
                      "orientationOffsetY = 90.5\n",
                      "clips.toml");
    const toml::table& entry = *manifest["clips"].as_array()->get(0)->as_table();
    const MuscleClipSettings s = ReadMuscleClipSettings(entry, "clips[0]");
    EXPECT_TRUE(s.loopTime && s.loopBlend && s.loopBlendOrientation && s.loopBlendPositionY &&
                s.loopBlendPositionXZ && s.keepOriginalOrientation && s.keepOriginalPositionXZ &&
                s.heightFromFeet && s.mirror);
    EXPECT_FALSE(s.keepOriginalPositionY);
    EXPECT_EQ(s.cycleOffset, 0.25f);
    EXPECT_EQ(s.level, -1.0f);
    EXPECT_EQ(s.orientationOffsetY, 90.5f);
    // Ties the list of known keys to the text above: adding a key fails here until this test
    // covers it too.
    EXPECT_EQ(MuscleClipSettingKeys().size(), 13u);
    const MuscleClipSettings defaults = ReadMuscleClipSettings(toml::table{}, "clips[0]");
    EXPECT_TRUE(defaults.keepOriginalPositionY);
    EXPECT_FALSE(defaults.loopTime);

    const struct
    {
        const char* text;
        const char* described;
    } bad[] = {
        {"[[clips]]\n\nloopTime = 1\n", "clips.toml:3: clips[0].loopTime: expected true or false"},
        {"[[clips]]\nlevel = \"high\"\n", "clips.toml:2: clips[0].level: expected a number"},
        {"[[clips]]\ncycleOffset = inf\n", "clips.toml:2: clips[0].cycleOffset: expected a number"},
    };
    for (const auto& c : bad)
    {
        // Parsing stays outside the try because these texts are valid TOML; the error is expected
        // only when the settings are read.
        const toml::table parsed = ParseManifest(c.text, "clips.toml");
        try
        {
            ReadMuscleClipSettings(*parsed["clips"].as_array()->get(0)->as_table(), "clips[0]");
            ADD_FAILURE() << c.text;
        }
        catch (const ManifestError& error)
        {
            // Finding the text at position 0 makes this a prefix check, so the message may go on
            // after the described part.
            EXPECT_EQ(error.Describe().rfind(c.described, 0), 0u) << error.Describe();
        }
    }
}

} // namespace
