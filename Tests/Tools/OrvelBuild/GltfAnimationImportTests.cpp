/*
 * Follows a glTF animation from a model built in memory, through its text or binary form, to
 * imported channels, clip curves and a baked clip. WalkModel supplies the source and keeps the
 * Hips keys, so the last test can work out expected samples by itself. The damage cases depend on
 * the order in which WalkModel adds its accessors, samplers and channels. Conversion to the
 * engine's axes happens at import, so the clip curves and the baked values are already mirrored in
 * z.
 */
#include "Tools/OrvelBuild/GltfClipCurves.h"
#include "Tools/OrvelBuild/GltfImport.h"
#include "Tools/OrvelBuild/MuscleClipBake.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Tests/Tools/OrvelBuild/GltfModelMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Hero > Hips > Spine, and "Walk": Hips moving linearly at 10 frames a second, Spine turning by a cubic
// spline, Hero's scale stepping, and a morph-weight channel that is left out.
struct WalkModel : gltftest::ModelMaker
{
    // Three floats a key in glTF's axes, before z is negated: component c of frame f is at 3 * f +
    // c.
    std::vector<float> hipsValues;

    int Scalars(const std::vector<float>& values)
    {
        return Accessor(values, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT, 1);
    }
    // Adds a sampler and the channel that uses it together, so the channel's sampler index is the
    // last one pushed. Channel i and sampler i therefore belong together, which the damage cases
    // use when they address them by number.
    void Sampler(tinygltf::Animation& animation, int node, const char* path, const char* interpolation,
                 int input, int output)
    {
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output = output;
        sampler.interpolation = interpolation;
        animation.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = int(animation.samplers.size() - 1);
        channel.target_node = node;
        channel.target_path = path;
        animation.channels.push_back(channel);
    }

    WalkModel()
    {
        model.nodes.resize(3);
        model.nodes[0].name = "Hero";
        model.nodes[0].children = {1};
        model.nodes[1].name = "Hips";
        model.nodes[1].children = {2};
        model.nodes[2].name = "Spine";
        tinygltf::Animation walk;
        walk.name = "Walk";
        std::vector<float> times;
        for (int f = 0; f <= 10; ++f)
        {
            times.push_back(0.1f * float(f));
            // Sine and modulo make the slope differ from frame to frame, so reading a neighbouring
            // key gives a visibly wrong value. Frame 3 is (0.6, sin 3, 1.5).
            hipsValues.insert(hipsValues.end(), {0.2f * float(f), std::sin(float(f)), 0.5f * float(f % 4)});
        }
        // Times first, then values, so the accessors (and views) are 0 and 1, 2 and 3, ...
        const int hipsTimes = Scalars(times);
        // The times get a statement of their own because C++ leaves the order of evaluating
        // arguments open; making both accessors inside the call could swap their numbers.
        Sampler(walk, 1, "translation", "LINEAR", hipsTimes, Floats(hipsValues, 3));
        const int spineTimes = Scalars({0.0f, 1.0f});
        // A cubic spline stores three quaternions a key: in-tangent, value, out-tangent. Two keys
        // make 24 floats, so the first key's value is (0.1, 0.2, 0.3, 0.9) and its out-tangent (0,
        // 0.2, 0, 0).
        Sampler(walk, 2, "rotation", "CUBICSPLINE", spineTimes,
                Floats({0,         0.1f, 0, 0,     /**/ 0.1f, 0.2f, 0.3f, 0.9f,
                        /**/ 0,    0.2f, 0, 0,     /**/ 0,    0,    0.1f, 0,
                        /**/ 0.2f, 0.1f, 0, 0.95f, /**/ 0,    0,    0,    0},
                       4));
        const int heroTimes = Scalars({0.0f, 0.5f});
        Sampler(walk, 0, "scale", "STEP", heroTimes, Floats({1, 1, 1, 2, 2, 2}, 3));
        const int weightTimes = Scalars({0.0f});
        Sampler(walk, 1, "weights", "LINEAR", weightTimes, Floats({0, 0, 0, 0}, 4));
        model.animations.push_back(walk);
    }
};

TEST(GltfAnimationImport, ChannelsAreNodePathsInTheEnginesAxes)
{
    WalkModel walk;
    for (bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        std::vector<ImportedAnimationChannel> channels;
        std::string error;
        ASSERT_TRUE(ImportGltfAnimation(walk.Written(binary), "", "Walk", channels, error)) << error;
        // Four channels go in and three come out in the order of the file; the weights channel
        // leaves no empty entry behind.
        ASSERT_EQ(channels.size(), 3u);
        EXPECT_EQ(channels[0].path, "Hips");
        EXPECT_EQ(channels[0].property, ImportedAnimationChannel::kTranslation);
        ASSERT_EQ(channels[0].times.size(), 11u);
        // Frame 3 has x 0.2 * 3 = 0.6 and z 0.5 * (3 % 4) = 1.5 before the flip.
        EXPECT_FLOAT_EQ(channels[0].values[3][0], 0.6f);
        EXPECT_FLOAT_EQ(channels[0].values[3][2], -1.5f) << "z negated";
        EXPECT_EQ(channels[1].path, "Hips/Spine");
        EXPECT_EQ(channels[1].interpolation, ImportedAnimationChannel::kCubicSpline);
        ASSERT_EQ(channels[1].values.size(), 2u);
        // Mirroring z keeps a turn about z and reverses turns about x and y, so a quaternion's x
        // and y change sign. The tangents are differences of quaternions and must follow the same
        // rule, or the spline would bend the wrong way.
        EXPECT_FLOAT_EQ(channels[1].values[0][0], -0.1f) << "x and y turn the other way";
        EXPECT_FLOAT_EQ(channels[1].values[0][1], -0.2f);
        EXPECT_FLOAT_EQ(channels[1].values[0][2], 0.3f);
        EXPECT_FLOAT_EQ(channels[1].inTangents[0][1], -0.1f);
        EXPECT_FLOAT_EQ(channels[1].outTangents[0][1], -0.2f);
        // Paths are relative to Hero, so Hero's own channel has an empty path and Hips is not
        // prefixed with its parent's name.
        EXPECT_EQ(channels[2].path, "");
        EXPECT_EQ(channels[2].interpolation, ImportedAnimationChannel::kStep);
    }
    std::vector<ImportedAnimationChannel> channels;
    std::string error;
    // The model has no animation named 0, so the text is taken as an index into its animations.
    EXPECT_TRUE(ImportGltfAnimation(walk.Written(false), "", "0", channels, error)) << "by index";
    EXPECT_FALSE(ImportGltfAnimation(walk.Written(false), "", "Run", channels, error));
    EXPECT_NE(error.find("no animation 'Run'"), std::string::npos);
    EXPECT_FALSE(ImportGltfAnimationFile("/nonexistent/walk.gltf", "Walk", channels, error));
    EXPECT_NE(error.find("/nonexistent/walk.gltf"), std::string::npos);
}

// A damaged sampler is an error naming what is wrong, never a read past a buffer.
TEST(GltfAnimationImport, DamagedSamplersAreRefused)
{
    // Each case breaks one thing, and its message is a part of the expected error. Accessor 1
    // holds the 11 Hips translations, 132 bytes: a count of 10 still fits the view but no longer
    // matches the times, while 12 would need 144 bytes.
    const struct
    {
        const char* name;
        std::function<void(tinygltf::Model&)> damage;
        const char* message;
    } cases[] = {
        {"values for fewer times", [](tinygltf::Model& m) { m.accessors[1].count = 10; }, "values for"},
        {"an accessor past its view", [](tinygltf::Model& m) { m.accessors[1].count = 12; }, "runs past"},
        {"a view past its buffer", [](tinygltf::Model& m) { m.bufferViews[0].byteLength = 1 << 20; },
         "past its buffer"},
        {"times going back",
         [](tinygltf::Model& m)
         {
             // Byte 8 of the first view is the third time, so the keys run 0, 0.1, -1.
             const float back = -1.0f;
             std::memcpy(m.buffers[0].data.data() + m.bufferViews[0].byteOffset + 8, &back, 4);
         },
         "ascending"},
        {"a channel of no node", [](tinygltf::Model& m) { m.animations[0].channels[0].target_node = 9; },
         "no node"},
        {"a sampler that is not there", [](tinygltf::Model& m) { m.animations[0].channels[1].sampler = 7; },
         "no sampler"},
        {"integer values",
         [](tinygltf::Model& m) { m.accessors[1].componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT; },
         "floats"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new model for each case keeps one case's damage out of the next. The damage is done
        // before writing, so the importer meets it in the file's text.
        WalkModel walk;
        c.damage(walk.model);
        std::vector<ImportedAnimationChannel> channels;
        std::string error;
        EXPECT_FALSE(ImportGltfAnimation(walk.Written(false), "", "Walk", channels, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Imported into a clip and baked: the linear channel goes to the dense block at the clip's rate and samples
// to the linear interpolation of its samples; the others sample to the clip's curves.
TEST(GltfAnimationImport, ABakedImportSamplesItsSamplers)
{
    WalkModel walk;
    std::vector<ImportedAnimationChannel> channels;
    std::string error;
    ASSERT_TRUE(ImportGltfAnimation(walk.Written(false), "", "Walk", channels, error)) << error;
    AnimationClip clip;
    // Ten samples a second puts each Hips key on a dense frame, which gives the 11 frames from 0
    // to 1 second checked below. At another rate the dense samples would miss the keys and the
    // linear comparison would not hold.
    clip.m_SampleRate = 10.0f;
    AppendGltfClipCurves(channels, clip);
    ASSERT_EQ(clip.m_PositionCurves.size(), 1u);
    ASSERT_EQ(clip.m_RotationCurves.size(), 1u);
    ASSERT_EQ(clip.m_ScaleCurves.size(), 1u);
    MuscleClipSettings settings;
    settings.denseLinearCurves = true;
    ASSERT_TRUE(BakeMuscleClip(clip, settings, error)) << error;
    const trovant::Clip& baked = *clip.GetMuscleClip()->m_Clip;
    ASSERT_EQ(baked.m_DenseClip.m_CurveCount, 3u);
    EXPECT_EQ(baked.m_DenseClip.m_FrameCount, 11);
    trovant::memory::TrovantAllocator allocator(kMemTempAlloc);
    // Ten values are sampled: four for the rotation, three for the scale and three for the
    // position.
    trovant::ClipMemory* memory = trovant::CreateClipMemory(baked, 10, allocator);
    std::vector<float> values(10);
    // The dense curves follow the streamed ones in the output, so the Hips position starts at the
    // streamed count.
    const uint32_t dense = baked.m_StreamedClip.curveCount;
    // The last time steps back from 1.0 to 0.2 with the same memory, so a result must not depend
    // on times that only rise.
    for (float t : {0.0f, 0.05f, 0.37f, 0.99f, 1.0f, 0.2f})
    {
        SCOPED_TRACE(t);
        trovant::SampleAllClipCurves(baked, t, *memory, values.data());
        const float v = t * 10.0f;
        // The clamp to 9 lets t = 1 blend frames 9 and 10 with weight 1 instead of reading a frame
        // 11. At t = 0.37, v is 3.7, so frames 3 and 4 are blended with weight 0.7.
        const int f = std::min(int(v), 9);
        for (int c = 0; c < 3; ++c)
        {
            const float a = walk.hipsValues[size_t(3 * f + c)], b = walk.hipsValues[size_t(3 * f + 3 + c)];
            EXPECT_NEAR(values[dense + c], (c == 2 ? -1.0f : 1.0f) * (a + (v - float(f)) * (b - a)), 1e-5f);
        }
        // The expected rotation comes from the clip's own curve, so this compares the bake with
        // the clip and not with the glTF keys.
        const Quaternionf rotation = clip.m_RotationCurves[0].curve.EvaluateClamp(t);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(values[size_t(c)], rotation[c], 1e-5f) << c;
        // The scale holds 1 until its step to 2 at 0.5.
        EXPECT_EQ(values[4], t < 0.5f ? 1.0f : 2.0f);
    }
    // The memory goes back to the allocator that made it, after the last sample.
    trovant::DestroyClipMemory(memory, allocator);
}

} // namespace
