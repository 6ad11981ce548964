/*
 * Takes animator clips, those marked legacy = false, through the build tool and checks what it
 * bakes for them. The clips come from curves in the manifest or from an animation in a small glTF
 * model made here, and a legacy clip goes along for contrast. After a build, the fixture opens the
 * game in this process. The sampling test pairs each curve kept in a loaded clip with its place in
 * the baked data, then compares the two at many times; another test checks the settings and the
 * values derived from the curves. Manifest pieces are shared, so their line counts enter into the
 * expected errors.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/Animation/Runtime/ValueNames.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"
#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"
#include "Tests/Tools/OrvelBuild/GltfModelMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace trovant;

using buildtest::ToolFolder;

// "Root" > "Hips": Hips slides along a linear sampler at 10 frames a second and turns by a cubic spline.
std::string SlideGltf()
{
    // The function fills the model in place: accessors first, since samplers refer to them by
    // index, and the finished animation last.
    gltftest::ModelMaker maker;
    maker.model.nodes.resize(2);
    maker.model.nodes[0].name = "Root";
    // Children are node indices, so this puts Hips under Root.
    maker.model.nodes[0].children = {1};
    maker.model.nodes[1].name = "Hips";
    tinygltf::Animation slide;
    slide.name = "Slide";
    std::vector<float> times, values;
    // Eleven keys 0.1 s apart cover 0 to 1 s, one per frame at the sampleRate = 10 that the Slide
    // clip asks for.
    for (int f = 0; f <= 10; ++f)
    {
        times.push_back(0.1f * float(f));
        // x is a straight line, y an uneven curve and z repeats 0, 0.5, 1. Frame 4 gives x = 1.2,
        // y = sin(4) and z = 0.5, as 4 % 3 is 1.
        values.insert(values.end(), {0.3f * float(f), std::sin(float(f)), 0.5f * float(f % 3)});
    }
    // Adds a sampler and a channel that plays it on Hips. The sampler has to be pushed first,
    // because the channel refers to it as the last index in the list.
    auto channel = [&](const char* property, const char* interpolation, int input, int output)
    {
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output = output;
        sampler.interpolation = interpolation;
        slide.samplers.push_back(sampler);
        tinygltf::AnimationChannel target;
        target.sampler = int(slide.samplers.size() - 1);
        target.target_node = 1;
        target.target_path = property;
        slide.channels.push_back(target);
    };
    const int slideTimes = maker.Accessor(times, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT, 1);
    channel("translation", "LINEAR", slideTimes, maker.Floats(values, 3));
    const int turnTimes = maker.Accessor(std::vector<float>{0.0f, 1.0f}, TINYGLTF_TYPE_SCALAR,
                                         TINYGLTF_COMPONENT_TYPE_FLOAT, 1);
    // A glTF cubic spline stores an in-tangent, a value and an out-tangent for each key, so two
    // quaternion keys need 2 * 3 * 4 = 24 numbers. The values go from no turn to 45 degrees about
    // y.
    channel("rotation", "CUBICSPLINE", turnTimes,
            maker.Floats({0,      0.1f,        0, 0,           /**/ 0, 0, 0,    1,
                          /**/ 0, 0.2f,        0, 0,           /**/ 0, 0, 0.1f, 0,
                          /**/ 0, 0.38268343f, 0, 0.92387953f, /**/ 0, 0, 0,    0},
                         4));
    // The animation is copied into the model, so a channel added to slide after this line would
    // not reach the file.
    maker.model.animations.push_back(slide);
    return maker.Written(false);
}

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";

// A generic clip (streamed position and rotation, a constant scale, a float that is constant and one
// that is not), a looping clip with motion curves, a humanoid clip and a clip of the glTF animation.
const std::string kClips = R"([[animationClips]]
name = "Generic"
legacy = false
sampleRate = 30
position = [{ path = "Body/Arm", keys = [{ time = 0.0, value = [0, 1, 2], outSlope = [1, 0, -1] }, { time = 0.4, value = [1, 1, 0], inSlope = [0, 0, 2], outSlope = [0, 0, 2] }, { time = 1.0, value = [-1, 1, 3], inSlope = [2, 0, 0] }] }]
rotation = [{ path = "Body", keys = [{ time = 0.0, value = [0, 0, 0, 1], outSlope = [0, 0.3, 0, 0] }, { time = 0.6, value = [0, 0.38268343, 0, 0.92387953], inSlope = [0, 0.3, 0, -0.1], outSlope = [0, 0.3, 0, -0.1] }, { time = 1.0, value = [0, 0.70710678, 0, 0.70710678] }] }]
scale = [{ path = "Body", keys = [{ time = 0.0, value = [1, 2, 1] }, { time = 1.0, value = [1, 2, 1] }] }]
float = [
  { path = "Body", attribute = "m_Intensity", type = 108, keys = [{ time = 0.2, value = 3.0, outSlope = 1.0 }, { time = 0.6, value = 5.0 }, { time = 0.9, value = -1.0 }] },
  { path = "Body", attribute = "m_Range", type = 108, keys = [{ time = 0.0, value = 0.5 }] },
]

[[animationClips]]
name = "Loop"
legacy = false
loopTime = true
loopBlend = true
cycleOffset = 0.25
position = [{ path = "Body", keys = [{ time = 0.0, value = [0, 1, 0] }, { time = 1.0, value = [0, 1.5, 0] }, { time = 2.0, value = [0, 1, 0] }] }]
float = [
  { attribute = "MotionT.z", type = 95, keys = [{ time = 0.0, value = 0.0, outSlope = 2.0 }, { time = 2.0, value = 4.0, inSlope = 2.0 }] },
  { attribute = "MotionQ.w", type = 95, keys = [{ time = 0.0, value = 1.0 }] },
]

[[animationClips]]
name = "Human"
legacy = false
mirror = true
heightFromFeet = true
orientationOffsetY = 190
float = [
  { attribute = "RootT.x", type = 95, keys = [{ time = 0.0, value = 0.0, outSlope = 1.0 }, { time = 2.0, value = 2.0, inSlope = 1.0 }] },
  { attribute = "RootQ.w", type = 95, keys = [{ time = 0.0, value = 1.0 }] },
  { attribute = "LeftFootT.y", type = 95, keys = [{ time = 0.0, value = -0.9 }, { time = 2.0, value = -0.7 }] },
  { attribute = "Spine Front-Back", type = 95, keys = [{ time = 0.0, value = -0.5 }, { time = 1.0, value = 0.5 }, { time = 2.0, value = -0.5 }] },
]

[[animationClips]]
name = "Slide"
legacy = false
sampleRate = 10
source = "slide.gltf"
animation = "Slide"

[[animationClips]]
name = "Kept"
wrapMode = 2
position = [{ keys = [{ time = 0.0, value = [0, 0, 0] }, { time = 1.0, value = [0, 1, 0] }] }]
)";

// Gives each clip of kClips a resource path. A clip added there needs its name here too before a
// test can load it, and since the text opens new tables it has to follow the clips.
std::string Resources()
{
    std::string text;
    for (const char* name : {"Generic", "Loop", "Human", "Slide", "Kept"})
        text += std::string("[[resources]]\npath = \"clips/") + name + "\"\nasset = \"" + name + "\"\n";
    return text;
}

// Covers the keys that belong to animator clips and the ways in which a glTF source can fail.
TEST(AnimatorClipBuild, BadEntriesAreRefusedAtTheirKey)
{
    ToolFolder folder("animator");
    // The last closing brace is missing, so this is not well-formed JSON whatever the accessor's
    // count says.
    folder.Write("broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"accessors\": [{\"count\": -4}]");
    // A good file lets the "Walk" row get past reading and fail on the animation's name.
    folder.Write("slide.gltf", SlideGltf());
    // Without a legacy key the clip counts as a legacy one, which is why loopTime is refused on
    // this base.
    const std::string clip = kScene + "[[animationClips]]\nname = \"A\"\n";
    const std::string animator = clip + "legacy = false\n";
    const struct
    {
        std::string text, where;
    } cases[] = {
        {animator + "loopblend = true\n",
         "6: animationClips[0].loopblend: unknown key (did you mean \"loopBlend\"?)"},
        {animator + "cycleOffset = \"half\"\n", "6: animationClips[0].cycleOffset: expected a number"},
        {animator + "mirror = 1\n", "6: animationClips[0].mirror: "},
        {clip + "loopTime = true\n", "5: animationClips[0].loopTime: only animator clips take this setting"},
        {animator + "euler = [{ path = \"Arm\", keys = [{ time = 0.0, value = [0, 90, 0] }] }]\n",
         "6: animationClips[0].euler: cannot bake the animator clip: Euler-angle curves"},
        {animator + "source = \"slide.gltf\"\n", "6: animationClips[0].animation: missing"},
        {animator + "animation = \"Slide\"\n",
         "6: animationClips[0].animation: names an animation of source"},
        {animator + "source = \"missing.gltf\"\nanimation = \"Slide\"\n", "6: animationClips[0].source: "},
        {animator + "source = \"broken.gltf\"\nanimation = \"Slide\"\n", "6: animationClips[0].source: "},
        {animator + "source = \"slide.gltf\"\nanimation = \"Walk\"\n",
         "7: animationClips[0].animation: " + folder.path + "/slide.gltf: there is no animation 'Walk'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_EQ(folder.Build(c.text, "Bad", err), 1);
        EXPECT_EQ(err.rfind(folder.path + "/manifest.toml:" + c.where, 0), 0u) << err;
        // The first newline must also be the last character. An empty text would satisfy this
        // line, since 0 - 1 wraps round to npos, but the prefix check above already fails on it.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one error line";
        EXPECT_EQ(access((folder.path + "/Bad").c_str(), F_OK), -1)
            << "nothing is written for a refused clip";
    }
    // A damaged or missing file is named in its error.
    std::string err;
    // The rows for these files stop at "source: ", so the file's name is checked separately here.
    folder.Build(animator + "source = \"broken.gltf\"\nanimation = \"Slide\"\n", "Bad", err);
    EXPECT_NE(err.find("broken.gltf"), std::string::npos) << err;
    folder.Build(animator + "source = \"missing.gltf\"\nanimation = \"Slide\"\n", "Bad", err);
    EXPECT_NE(err.find("missing.gltf"), std::string::npos) << err;
}

// The clips orvel-build baked, loaded by resource path as a player loads them.
class AnimatorClipBuildLoad : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<ToolFolder>("animator");
        // Must be in the folder before the build, as the Slide clip names it as its source.
        m_Folder->Write("slide.gltf", SlideGltf());
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        std::string err;
        ASSERT_EQ(m_Folder->Build(kScene + kClips + Resources(), "Clips", err), 0) << err;
        EXPECT_EQ(err, "");
        // The clip class's start-up fills the humanoid attribute table; the builder runs in its own process.
        InitializeHumanoidAttributes();
        // Opened last, so the attribute table is already filled for any clip that is loaded from
        // the game.
        OpenBuiltGame(m_Folder->path + "/Clips", true);
    }
    // Closes in the reverse order of SetUp, with the folder object dropped once the game and the
    // store are closed.
    void TearDown() override
    {
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }
    // Null passes through the cast unchanged; the tests check for it before they use the clip.
    static AnimationClip* Load(const char* path)
    {
        return static_cast<AnimationClip*>(GetResourceManager().Load(path, AnimationClip::kClassID));
    }

    std::unique_ptr<ToolFolder> m_Folder;
};

// Hashes the characters without the terminating zero. The baked binding table holds such a hash of
// a path or an attribute name, not the text.
uint32_t Crc(const String& text)
{
    return CRC32(text.c_str(), std::strlen(text.c_str()));
}

// The curve index of component c of the value (id, typeID), -1 when unbound.
int32_t CurveIndex(const ClipMuscleConstant& constant, uint32_t id, uint32_t typeID, uint32_t c)
{
    // Has a row for each single number that the clip drives.
    const ValueArrayConstant& table = *constant.m_Clip->m_Binding;
    // The first match is the value's first component, and the others are taken to follow it in the
    // table, so c is simply added: a quaternion that starts at row 4 has its w, c = 3, at row 7.
    // Floats pass c = 0.
    for (uint32_t i = 0; i < table.m_Count; ++i)
        if (table.m_ValueArray[i].m_ID == id && table.m_ValueArray[i].m_TypeID == typeID)
            return int32_t(i + c);
    return -1;
}

// Pairs an output slot with the curve that should feed it. evaluate refers to a record inside the
// loaded clip, so a Source must not outlive the clip or a change to its curve lists.
struct Source
{
    int32_t index;
    std::function<float(float)> evaluate;
};

// Every curve the loaded clip keeps, at the index its muscle clip binds it to.
std::vector<Source> SourcesOf(AnimationClip& clip)
{
    // The clip must have a muscle clip, which the caller asserts first; a legacy clip would give
    // null here.
    const ClipMuscleConstant& constant = *clip.GetMuscleClip();
    std::vector<Source> sources;
    // Splits a vector or quaternion curve into one Source per component. typeID is the value name
    // of the x component, the row from which CurveIndex counts.
    auto transform = [&](auto& records, uint32_t typeID, uint32_t count)
    {
        // Capturing record by reference binds to the element in the clip, not to the loop
        // variable, so the function still works after the loop; c changes from pass to pass and is
        // captured by value.
        for (auto& record : records)
            for (uint32_t c = 0; c < count; ++c)
                sources.push_back({CurveIndex(constant, Crc(record.path), typeID, c),
                                   [&record, c](float t) { return record.curve.EvaluateClamp(t)[int(c)]; }});
    };
    transform(clip.m_PositionCurves, GetValueNameID(kPositionXValueName), 3);
    transform(clip.m_RotationCurves, GetValueNameID(kQuaternionXValueName), 4);
    transform(clip.m_ScaleCurves, GetValueNameID(kScaleXValueName), 3);
    // Float curves are bound by the hash of their attribute and by class ID; the path takes no
    // part in the lookup.
    for (ClipFloatCurve& record : clip.m_FloatCurves)
        sources.push_back({CurveIndex(constant, Crc(record.attribute), uint32_t(record.classID), 0),
                           [&record](float t) { return record.curve.EvaluateClamp(t); }});
    return sources;
}

// 200 times: forward, backward, then across and past the clip's end.
std::vector<float> SampleTimes(float start, float stop)
{
    std::vector<float> times;
    // Dividing by 79 makes the last of the 80 steps land exactly on stop, where the backward run
    // then begins.
    for (int i = 0; i < 80; ++i)
        times.push_back(start + (stop - start) * float(i) / 79.0f);
    for (int i = 0; i < 60; ++i)
        times.push_back(stop - (stop - start) * float(i) / 59.0f);
    // Jumps about in steps of 0.13 of the length and wraps at 1.2 of it. For a clip from 0 to 2 s,
    // step 9 gives 2.34 s, beyond the end, and step 10 drops back to 0.2 s.
    for (int i = 0; i < 60; ++i)
        times.push_back(start + (stop - start) * std::fmod(0.13f * float(i), 1.2f));
    return times;
}

// Compares the baked data with the curves that the same loaded clip still carries, so no expected
// sample values are written out here.
TEST_F(AnimatorClipBuildLoad, BakedClipsSampleToTheirKeys)
{
    // Curves are counted per component: Generic has 3 + 4 + 3 for its transforms and 2 floats,
    // which is 12; Loop has 3 + 2, Human 4 floats, and Slide 3 + 4. dense tells whether the bake
    // stores any curve in the dense part, expected just for the glTF clip.
    const struct
    {
        const char* path;
        size_t curves;
        bool dense;
    } cases[] = {
        {"clips/generic", 12, false},
        {"clips/loop", 5, false},
        {"clips/human", 4, false},
        {"clips/slide", 7, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        AnimationClip* clip = Load(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->IsLegacy());
        const ClipMuscleConstant* constant = clip->GetMuscleClip();
        ASSERT_NE(constant, nullptr) << "an animator clip loads with its muscle clip";
        const Clip& baked = *constant->m_Clip;
        EXPECT_EQ(baked.m_DenseClip.m_CurveCount > 0, c.dense);
        const std::vector<Source> sources = SourcesOf(*clip);
        ASSERT_EQ(sources.size(), c.curves);
        // An unbound curve has index -1 and would read in front of the output array below.
        for (const Source& source : sources)
            ASSERT_GE(source.index, 0);

        memory::TrovantAllocator allocator(kMemTempAlloc);
        // Made once per clip and passed to all of its samples, so whatever sampling keeps in it
        // carries over from one time to the next. The backward run and the jumps in SampleTimes
        // depend on that to be a real test.
        ClipMemory* memory = CreateClipMemory(baked, baked.m_Binding->m_Count, allocator);
        ClipOutput* output = CreateClipOutput(baked, allocator);
        for (float t : SampleTimes(constant->m_StartTime, constant->m_StopTime))
        {
            SampleAllClipCurves(baked, t, *memory, *output);
            for (const Source& source : sources)
            {
                const float expected = source.evaluate(t);
                // The tolerance is 1e-5 up to a size of 1 and grows with the value beyond: an
                // expected 5 may be off by 5e-5, an expected 0.5 by 1e-5.
                ASSERT_NEAR(output->m_Values[source.index], expected,
                            1e-5f * std::max(1.0f, std::fabs(expected)))
                    << "time " << t << " curve " << source.index;
            }
        }
        // Both are given back through the allocator that made them, before it goes out of scope.
        DestroyClipOutput(output, allocator);
        DestroyClipMemory(memory, allocator);
    }
}

TEST_F(AnimatorClipBuildLoad, SettingsAndHumanoidAttributesReachTheLoadedClip)
{
    AnimationClip* loop = Load("clips/loop");
    AnimationClip* human = Load("clips/human");
    AnimationClip* kept = Load("clips/kept");
    ASSERT_TRUE(loop != nullptr && human != nullptr && kept != nullptr);
    // Needed before the references below are taken from these pointers.
    ASSERT_TRUE(loop->GetMuscleClip() != nullptr && human->GetMuscleClip() != nullptr);
    const ClipMuscleConstant& l = *loop->GetMuscleClip();
    EXPECT_TRUE(l.m_LoopTime && l.m_LoopBlend);
    // Loop animates MotionT.z and MotionQ.w but has no RootT or RootQ curve, so exactly one of the
    // two questions is answered with yes.
    EXPECT_TRUE(HasMotionCurves(l));
    EXPECT_FALSE(HasRootCurves(l));
    EXPECT_FLOAT_EQ(l.m_CycleOffset, 0.25f);
    // Not set in the manifest: the stop time follows from the last key, at 2 s.
    EXPECT_EQ(l.m_StopTime, 2.0f);
    // MotionT.z goes from 0 to 4 in 2 s, which makes 2 units a second.
    EXPECT_FLOAT_EQ(l.m_AverageSpeed.z, 2.0f);

    const ClipMuscleConstant& h = *human->GetMuscleClip();
    EXPECT_TRUE(h.m_Mirror && h.m_HeightFromFeet);
    // Human leaves loopTime out, so the setting is off by default.
    EXPECT_FALSE(h.m_LoopTime);
    EXPECT_FLOAT_EQ(h.m_OrientationOffsetY, 190.0f);
    EXPECT_TRUE(human->HasHumanoidCurves());
    // The index array leads from a humanoid attribute to its curve, so its entry must agree with
    // the place found through the binding table.
    for (const ClipFloatCurve& record : human->m_FloatCurves)
    {
        SCOPED_TRACE(record.attribute.c_str());
        // Looks in the table that SetUp filled for this process; the result is used as an array
        // index, hence the ASSERT that follows.
        const int32_t attribute = FindHumanoidAttribute(Crc(record.attribute));
        ASSERT_GE(attribute, 0);
        // 95 is the type the manifest gives to all four of this clip's curves, and so part of
        // their binding.
        EXPECT_EQ(h.m_IndexArray[attribute], CurveIndex(h, Crc(record.attribute), 95, 0));
    }
    // RootT.x is 0 at the start and 2 at the stop, and 0 - 2 = -2.
    EXPECT_FLOAT_EQ(h.m_DeltaPose.m_RootX.t.x, -2.0f) << "start pose minus stop pose";

    // Kept has no legacy key, so this also checks the default.
    EXPECT_TRUE(kept->IsLegacy());
    EXPECT_EQ(kept->GetMuscleClip(), nullptr) << "a legacy clip gets no muscle clip";
}

} // namespace
