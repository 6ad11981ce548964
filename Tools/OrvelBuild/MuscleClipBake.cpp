/*
 * Turns an animation clip's keyframe curves into one packed muscle clip constant and reads the
 * manifest settings that go with it. BakeMuscleClip first gathers the curves into groups, one per
 * bound value, then gives each group to the streamed, dense or constant block and numbers the
 * curves in that block order. That numbering ties together the stream, the binding table, the
 * humanoid index array and the start and stop values, so a change to it must reach them all. The
 * constant is built in scratch memory, checked, serialised and copied into the clip's allocator;
 * the clip's own fields are set after the last failure exit.
 */
#include "Tools/OrvelBuild/MuscleClipBake.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ChainedAllocator.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"
#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/Float4.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/Animation/Runtime/ValueNames.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/MuscleClipSettingKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <vector>

namespace
{

using namespace trovant;

// Serves two ends: a key slope with this value marks a step, and a frame at this time closes the
// stream.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kAnimatorClassID = 95;
constexpr uint16_t kTransformClassID = 4;

// One bound value: a transform path's position, rotation or scale (3, 4, 3 components) or one float.
struct Group
{
    // CRC of the transform path, or of the attribute name for a float curve; the path of a float
    // curve is kept in generic.path instead.
    uint32_t id = 0;
    // A value-name ID for transform groups, the class ID for float curves.
    uint32_t typeID = 0;
    uint32_t type = kFloatType;
    bool rotation = false;
    std::vector<AnimationCurve> components;
    // Slot in the constant's index array; negative means the value drives no humanoid attribute.
    int32_t humanoidAttribute = -1;
    ClipGenericBinding generic; // what the clip's binding list says of the value
};

// The numeric values index the counts array in BakeMuscleClip, and the curves are numbered in this
// same order.
enum class Block
{
    kStreamed,
    kDense,
    kConstant
};

uint32_t Crc(const String& text)
{
    return CRC32(text.c_str(), text.size());
}

// Breaks a vector or quaternion curve into N scalar curves. Each source key adds one key to each
// component, so the components share key counts and times; AddSegments relies on this when it
// looks at the same key index across a quaternion.
template <typename T, int N>
void Split(const AnimationCurveTpl<T>& curve, std::vector<AnimationCurve>& components)
{
    components.resize(N);
    for (const auto& key : curve.GetKeys())
        for (int i = 0; i < N; ++i)
        {
            Keyframe k(key.time, key.value[i]);
            k.inSlope = key.inSlope[i];
            k.outSlope = key.outSlope[i];
            components[i].GetKeys().push_back(k);
        }
}

// A curve is flat when its keys share one value and, with two or more keys, their slopes are zero.
// The slope test matters: two keys of value 1 with slopes 3 and -3 bulge between them. A lone
// key's slopes are ignored, as it has no segment, and a curve without keys counts as flat.
bool IsFlat(const AnimationCurve& curve)
{
    const auto& keys = curve.GetKeys();
    for (const Keyframe& key : keys)
        if (key.value != keys[0].value || (keys.size() > 1 && (key.inSlope != 0.0f || key.outSlope != 0.0f)))
            return false;
    return true;
}

// A curve without keys stands for 0, which is what the constant block or the start frame then
// stores.
float FirstValue(const AnimationCurve& curve)
{
    return curve.GetKeys().empty() ? 0.0f : curve.GetKeys()[0].value;
}

// Keys at begin + i / rate for i = 0 .. n - 1 whose slopes are those of the straight lines between them.
bool IsSampledLinear(const AnimationCurve& curve, float begin, float rate, size_t& frames)
{
    const auto& keys = curve.GetKeys();
    if (keys.size() < 2 || !(rate > 0.0f))
        return false;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // Times may drift by 0.0001 s from the grid. At rate 30 and begin 0, the third key must
        // lie within that distance of 2/30.
        if (std::fabs(keys[i].time - (begin + float(i) / rate)) > 1e-4f)
            return false;
        // The tolerance is relative above 1 and absolute below: a slope of 50 may be off by 0.005,
        // a slope of 0.2 by 0.0001.
        auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b)); };
        if (i + 1 < keys.size())
        {
            // Keys lie 1 / rate apart, so the difference times rate is the slope: values 1 and 1.5
            // at rate 30 give 15. The first key's inSlope and the last key's outSlope are not
            // compared, since no segment uses them.
            const float slope = (keys[i + 1].value - keys[i].value) * rate;
            if (!near(keys[i].outSlope, slope) || !near(keys[i + 1].inSlope, slope))
                return false;
        }
    }
    frames = keys.size();
    return true;
}

// Slopes are left out on purpose of this test, because an infinite slope is how a step is keyed.
bool AllFinite(const AnimationCurve& curve)
{
    for (const Keyframe& key : curve.GetKeys())
        if (!std::isfinite(key.time) || !std::isfinite(key.value))
            return false;
    return true;
}

// One cubic for one curve from its frame's time on: c[0]·t³ + c[1]·t² + c[2]·t + c[3], with t
// counted in seconds from that time.
struct StreamKey
{
    uint32_t curve;
    float c[4];
};

// The segments of one curve: one per key (the last holds), the same cubic the engine's curve evaluates;
// a curve first keyed after the clip's start holds its first value from the start.
void AddSegments(const std::vector<const AnimationCurve*>& components, bool rotation, uint32_t firstCurve,
                 float start, std::map<float, std::vector<StreamKey>>& frames)
{
    for (size_t ci = 0; ci < components.size(); ++ci)
    {
        const auto& keys = components[ci]->GetKeys();
        const uint32_t curve = firstCurve + uint32_t(ci);
        // Without this entry the curve would have no segment between the clip's start and its
        // first key.
        if (keys.empty() || keys[0].time > start)
            frames[start].push_back({curve, {0.0f, 0.0f, 0.0f, FirstValue(*components[ci])}});
        for (size_t i = 0; i < keys.size(); ++i)
        {
            // Starts as a plain hold of the key's value. The last key and steps keep it so; other
            // keys get their upper coefficients below.
            StreamKey key{curve, {0.0f, 0.0f, 0.0f, keys[i].value}};
            if (i + 1 < keys.size())
            {
                bool step = false;
                // A rotation cannot step in one component alone: the whole quaternion holds.
                const size_t from = rotation ? 0 : ci, to = rotation ? components.size() : ci + 1;
                for (size_t other = from; other < to; ++other)
                {
                    const auto& o = components[other]->GetKeys();
                    step |= o[i].outSlope == kInfinity || o[i + 1].inSlope == kInfinity;
                }
                const Keyframe& l = keys[i];
                const Keyframe& r = keys[i + 1];
                // The floor keeps the divisions finite when two keys share a time.
                const float dt = std::max(r.time - l.time, 0.0001f);
                const float inverseDt = 1.0f / dt, inverseDt2 = inverseDt * inverseDt,
                            inverseDt3 = inverseDt2 * inverseDt;
                const float m1 = l.outSlope, m2 = r.inSlope, dv = r.value - l.value;
                if (!step)
                {
                    // Hermite form turned into powers of t. For dt 0.5, values 1 to 3 and zero
                    // slopes, dv is 2 and the coefficients are -32, 24, 0 and 1; at t = 0.5 that
                    // gives -4 + 6 + 0 + 1 = 3, the next key's value.
                    key.c[0] = (dt * m1 + dt * m2 - 2.0f * dv) * inverseDt3;
                    key.c[1] = (3.0f * dv - 2.0f * dt * m1 - dt * m2) * inverseDt2;
                    key.c[2] = m1;
                }
            }
            frames[keys[i].time].push_back(key);
        }
    }
}

// Stores the float's bit pattern, not its rounded value, since the stream mixes floats with
// integer counts and indices in 32-bit words.
void PushWord(std::vector<uint32_t>& words, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    words.push_back(word);
}

// Gives null both for an empty vector and for a failed allocation. The memory belongs to the
// allocator, and the alignment is at least 4 even for smaller types.
template <typename T> T* CopyInto(memory::Allocator& allocator, const std::vector<T>& values)
{
    if (values.empty())
        return nullptr;
    T* elements =
        static_cast<T*>(allocator.Allocate(sizeof(T) * values.size(), alignof(T) < 4 ? 4 : alignof(T)));
    if (elements != nullptr)
        std::uninitialized_copy(values.begin(), values.end(), elements);
    return elements;
}

// An absent key reads as 0. A value that is no number, not finite or beyond the limit goes to
// FailAt, which must not return, as the number is dereferenced right after; the kind found is
// named just when the value is no number.
float NumberOf(const toml::table& entry, const char* name, const std::string& key)
{
    const toml::node* value = Find(entry, name);
    if (value == nullptr)
        return 0.0f;
    const std::optional<double> number = value->value<double>();
    constexpr double kLargest = 1e6;
    if (!number || !std::isfinite(*number) || std::fabs(*number) > kLargest)
        FailAt(*value, Joined(key, name),
               "expected a number from -1e6 to 1e6" + (number ? std::string() : ", found " + KindOf(*value)));
    return float(*number);
}

} // namespace

std::span<const ManifestKey> MuscleClipSettingKeys()
{
    return kMuscleClipSettingKeys;
}

// The fallbacks here repeat the struct's initialisers and the defaults listed in
// kMuscleClipSettingKeys, so a changed default must be changed in all three. denseLinearCurves has
// no key and keeps its initial false unless the caller sets it afterwards.
MuscleClipSettings ReadMuscleClipSettings(const toml::table& entry, const std::string& key)
{
    MuscleClipSettings settings;
    settings.loopTime = FlagOf(entry, "loopTime", key, false);
    settings.loopBlend = FlagOf(entry, "loopBlend", key, false);
    settings.loopBlendOrientation = FlagOf(entry, "loopBlendOrientation", key, false);
    settings.loopBlendPositionY = FlagOf(entry, "loopBlendPositionY", key, false);
    settings.loopBlendPositionXZ = FlagOf(entry, "loopBlendPositionXZ", key, false);
    settings.keepOriginalOrientation = FlagOf(entry, "keepOriginalOrientation", key, false);
    settings.keepOriginalPositionY = FlagOf(entry, "keepOriginalPositionY", key, true);
    settings.keepOriginalPositionXZ = FlagOf(entry, "keepOriginalPositionXZ", key, false);
    settings.heightFromFeet = FlagOf(entry, "heightFromFeet", key, false);
    settings.mirror = FlagOf(entry, "mirror", key, false);
    settings.cycleOffset = NumberOf(entry, "cycleOffset", key);
    settings.level = NumberOf(entry, "level", key);
    settings.orientationOffsetY = NumberOf(entry, "orientationOffsetY", key);
    return settings;
}

bool BakeMuscleClip(AnimationClip& clip, const MuscleClipSettings& settings, std::string& error)
{
    if (clip.m_Legacy)
    {
        error = "a legacy clip has no muscle clip";
        return false;
    }
    if (!clip.m_EulerCurves.empty())
    {
        error = "Euler-angle curves are not baked into muscle clips; key the rotation as a quaternion";
        return false;
    }
    // Comes before the float curves are gathered, because FindHumanoidAttribute is called there.
    InitializeHumanoidAttributes();

    // Bound values in the clip's order: positions, rotations, scales, floats.
    std::vector<Group> groups;
    auto transformGroup = [&](const String& path, int valueName, uint32_t type, bool rotation)
    {
        Group g;
        g.id = Crc(path);
        g.typeID = GetValueNameID(valueName);
        g.type = type;
        g.rotation = rotation;
        g.generic.path = g.id;
        // Attribute codes of transform bindings: 1 position, 2 rotation, 3 scale.
        g.generic.attribute = type == kPositionType ? 1 : type == kQuaternionType ? 2 : 3;
        g.generic.classID = kTransformClassID;
        return g;
    };
    for (ClipVector3Curve& record : clip.m_PositionCurves)
    {
        groups.push_back(transformGroup(record.path, kPositionXValueName, kPositionType, false));
        Split<Vector3f, 3>(record.curve, groups.back().components);
    }
    for (ClipRotationCurve& record : clip.m_RotationCurves)
    {
        groups.push_back(transformGroup(record.path, kQuaternionXValueName, kQuaternionType, true));
        Split<Quaternionf, 4>(record.curve, groups.back().components);
    }
    for (ClipVector3Curve& record : clip.m_ScaleCurves)
    {
        groups.push_back(transformGroup(record.path, kScaleXValueName, kScaleType, false));
        Split<Vector3f, 3>(record.curve, groups.back().components);
    }
    for (ClipFloatCurve& record : clip.m_FloatCurves)
    {
        Group g;
        g.id = Crc(record.attribute);
        g.typeID = uint32_t(record.classID);
        g.components.push_back(record.curve);
        // The same attribute name on another class is an ordinary float and must not claim a
        // humanoid slot.
        if (record.classID == kAnimatorClassID)
            g.humanoidAttribute = FindHumanoidAttribute(g.id);
        g.generic.path = Crc(record.path);
        g.generic.attribute = g.id;
        g.generic.script = record.script.GetInstanceID();
        g.generic.classID = uint16_t(record.classID);
        groups.push_back(g);
    }
    // Runs before the range is taken and any key is compared or sorted by time, so the steps below
    // can count on ordinary numbers.
    for (const Group& g : groups)
        for (const AnimationCurve& curve : g.components)
            if (!AllFinite(curve))
            {
                error = "a curve has a key whose time or value is not finite";
                return false;
            }

    std::pair<float, float> range = clip.GetRange();
    // Written as a negated comparison so that a NaN bound is caught as well as a reversed range;
    // both become a clip of zero length at 0.
    if (!(range.first <= range.second))
        range = {0.0f, 0.0f};
    const float start = range.first, stop = range.second;

    // Each value goes whole to one block, so the binding of a transform stays contiguous.
    std::vector<Block> blocks(groups.size(), Block::kStreamed);
    size_t denseFrames = 0;
    for (size_t gi = 0; gi < groups.size(); ++gi)
    {
        const Group& g = groups[gi];
        // Flat groups are taken out first, so a still curve keyed at each frame costs one constant
        // instead of a row entry per frame.
        if (std::all_of(g.components.begin(), g.components.end(), IsFlat))
        {
            blocks[gi] = Block::kConstant;
            continue;
        }
        if (!settings.denseLinearCurves)
            continue;
        bool dense = true;
        for (const AnimationCurve& curve : g.components)
        {
            size_t frames = 0;
            // The dense block has one frame count for its curves, so the first match fixes it and
            // groups of another length stay streamed. A group goes dense only if its every
            // component passes.
            dense = dense && IsSampledLinear(curve, start, clip.m_SampleRate, frames) &&
                    (denseFrames == 0 || frames == denseFrames);
            if (dense)
                denseFrames = frames;
        }
        if (dense)
            blocks[gi] = Block::kDense;
    }

    // Curve indices: streamed, then dense, then constant.
    std::vector<const AnimationCurve*> curves;
    // First curve index of each group. For a streamed position, a constant scale and a streamed
    // float, in that order, first becomes 0, 4, 3 and counts becomes 4, 0, 3.
    std::vector<uint32_t> first(groups.size());
    std::vector<ValueConstant> binding;
    // Holds one entry per group, whereas binding holds one per component: a position adds one here
    // and three there.
    std::vector<ClipGenericBinding> generics;
    uint32_t counts[3] = {};
    for (Block block : {Block::kStreamed, Block::kDense, Block::kConstant})
        for (size_t gi = 0; gi < groups.size(); ++gi)
        {
            if (blocks[gi] != block)
                continue;
            first[gi] = uint32_t(curves.size());
            generics.push_back(groups[gi].generic);
            for (const AnimationCurve& curve : groups[gi].components)
            {
                binding.push_back(
                    {groups[gi].id, groups[gi].typeID, groups[gi].type, uint32_t(curves.size())});
                // Points into groups, which must not grow or be reordered from here on.
                curves.push_back(&curve);
            }
            counts[int(block)] += uint32_t(groups[gi].components.size());
        }

    std::map<float, std::vector<StreamKey>> frames;
    std::vector<float> samples, constants;
    for (size_t gi = 0; gi < groups.size(); ++gi)
        if (blocks[gi] == Block::kStreamed)
        {
            std::vector<const AnimationCurve*> components;
            for (const AnimationCurve& curve : groups[gi].components)
                components.push_back(&curve);
            AddSegments(components, groups[gi].rotation, first[gi], start, frames);
        }
    std::vector<uint32_t> stream;
    // The map yields frames in rising time. A frame is its time, its key count, then five words
    // per key, so a curve keyed at 0 and 1 in a clip starting at 0 takes 7 + 7 words plus 2 for
    // the closing frame.
    for (auto& [time, keys] : frames)
    {
        std::sort(keys.begin(), keys.end(),
                  [](const StreamKey& a, const StreamKey& b) { return a.curve < b.curve; });
        PushWord(stream, time);
        stream.push_back(uint32_t(keys.size()));
        for (const StreamKey& key : keys)
        {
            stream.push_back(key.curve);
            for (float c : key.c)
                PushWord(stream, c);
        }
    }
    if (counts[0] > 0)
    {
        // The closing frame no sampled time reaches.
        PushWord(stream, kInfinity);
        stream.push_back(0);
    }
    const uint32_t denseBegin = counts[0];
    // Samples lie frame by frame: with 3 dense curves, curve 1 of frame 2 is at 2 * 3 + 1 = 7. The
    // check on counts[1] is needed because denseFrames may have been set by a group that ended up
    // streamed.
    for (size_t f = 0; f < (counts[1] > 0 ? denseFrames : 0); ++f)
        for (uint32_t j = 0; j < counts[1]; ++j)
            samples.push_back(curves[denseBegin + j]->GetKeys()[f].value);
    for (uint32_t c = 0; c < counts[2]; ++c)
        constants.push_back(FirstValue(*curves[counts[0] + counts[1] + c]));

    // The constant, built in a scratch chain, then laid out in one block.
    memory::ChainedAllocator scratch;
    ClipMuscleConstant* constant = CreateClipMuscleConstant(scratch);
    Clip* body = new (scratch.Allocate(sizeof(Clip), 8)) Clip();
    constant->m_Clip.Set(body);
    body->m_StreamedClip.curveCount = counts[0];
    body->m_StreamedClip.dataSize = uint32_t(stream.size());
    body->m_StreamedClip.data.Set(CopyInto(scratch, stream));
    body->m_DenseClip.m_CurveCount = counts[1];
    body->m_DenseClip.m_FrameCount = counts[1] > 0 ? int32_t(denseFrames) : 0;
    body->m_DenseClip.m_SampleRate = counts[1] > 0 ? clip.m_SampleRate : 0.0f;
    body->m_DenseClip.m_BeginTime = counts[1] > 0 ? start : 0.0f;
    body->m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
    body->m_DenseClip.m_SampleArray.Set(CopyInto(scratch, samples));
    body->m_ConstantClip.dataSize = uint32_t(constants.size());
    body->m_ConstantClip.data.Set(CopyInto(scratch, constants));
    ValueArrayConstant* table = new (scratch.Allocate(sizeof(ValueArrayConstant), 8)) ValueArrayConstant();
    table->m_Count = uint32_t(binding.size());
    table->m_ValueArray.Set(CopyInto(scratch, binding));
    body->m_Binding.Set(table);

    // Points each humanoid attribute at its curve. If two curves name the same attribute, the
    // later one wins.
    for (size_t gi = 0; gi < groups.size(); ++gi)
        if (groups[gi].humanoidAttribute >= 0)
            constant->m_IndexArray[groups[gi].humanoidAttribute] = int32_t(first[gi]);

    std::vector<ValueDelta> deltas;
    std::vector<float> startValues, stopValues;
    // Runs in curve order, so entry i of the deltas and of both value arrays belongs to curve i of
    // the binding table.
    for (const AnimationCurve* curve : curves)
    {
        AnimationCurve copy = *curve;
        deltas.push_back({copy.EvaluateClamp(start), copy.EvaluateClamp(stop)});
        startValues.push_back(deltas.back().m_Start);
        stopValues.push_back(deltas.back().m_Stop);
    }
    constant->m_ValueArrayDeltaCount = uint32_t(deltas.size());
    constant->m_ValueArrayDelta.Set(CopyInto(scratch, deltas));
    constant->m_StartTime = start;
    constant->m_StopTime = stop;

    HumanPose startPose, stopPose;
    HumanPoseFromClipValues(*constant, startValues.data(), startPose);
    HumanPoseFromClipValues(*constant, stopValues.data(), stopPose);
    constant->m_StartX = startPose.m_RootX;
    constant->m_LeftFootStartX = startPose.m_GoalArray[kLeftFootGoal].m_X;
    constant->m_RightFootStartX = startPose.m_GoalArray[kRightFootGoal].m_X;
    // Start minus stop, so that the loop blend joins the last frame to the first.
    HumanPoseSub(constant->m_DeltaPose, startPose, stopPose);

    const float duration = stop - start;
    // A clip of zero length skips this, which would divide by zero, and keeps the speeds the
    // constant was created with.
    if (duration > 0.0f)
    {
        // Motion curves take precedence over the root when the clip has them.
        const bool motion = HasMotionCurves(*constant);
        math::xform from = motion ? GetMotionStartX(*constant) : GetRootStartX(*constant);
        math::xform to = motion ? GetMotionStopX(*constant) : GetRootStopX(*constant);
        // With just the yaw left, the displacement is measured along the heading at the start, and
        // pitch or roll of the body does not tilt it.
        from.q = YawOf(from.q);
        to.q = YawOf(to.q);
        const math::xform d = RootInvMul(from, to);
        constant->m_AverageSpeed = math::float4{d.t.x / duration, d.t.y / duration, d.t.z / duration, 0.0f};
        // A quaternion and its negative are the same rotation; making w non-negative picks the
        // shorter turn. With w and y both -0.7071 over 2 s, the flip gives 2 * atan2(0.7071,
        // 0.7071) / 2 = 0.785 rad/s, a quarter turn, where the raw signs would give three quarters
        // the other way.
        const float w = d.q.w < 0.0f ? -d.q.w : d.q.w;
        const float y = d.q.w < 0.0f ? -d.q.y : d.q.y;
        constant->m_AverageAngularSpeed = 2.0f * std::atan2(y, w) / duration;
    }

    constant->m_Mirror = settings.mirror;
    constant->m_LoopTime = settings.loopTime;
    constant->m_LoopBlend = settings.loopBlend;
    constant->m_LoopBlendOrientation = settings.loopBlendOrientation;
    constant->m_LoopBlendPositionY = settings.loopBlendPositionY;
    constant->m_LoopBlendPositionXZ = settings.loopBlendPositionXZ;
    constant->m_KeepOriginalOrientation = settings.keepOriginalOrientation;
    constant->m_KeepOriginalPositionY = settings.keepOriginalPositionY;
    constant->m_KeepOriginalPositionXZ = settings.keepOriginalPositionXZ;
    constant->m_HeightFromFeet = settings.heightFromFeet;
    constant->m_CycleOffset = settings.cycleOffset;
    constant->m_Level = settings.level;
    constant->m_OrientationOffsetY = settings.orientationOffsetY;

    // Checked while the result is still in scratch memory, so a fault leaves the clip's fields
    // untouched.
    if (const char* fault = FindClipMuscleConstantFault(*constant))
    {
        error = std::string("the baked muscle clip is unsound: ") + fault;
        return false;
    }
    dynamic_array<uint8_t> block;
    // Flattens the constant and what it points to into contiguous bytes. They are copied once more
    // below and then used in place, so the layout has to survive a plain byte copy.
    BlobWriter(block).Transfer(*constant, "Base");
    memory::ChainedAllocator& allocator = clip.GetAllocator();
    if (!allocator.ReserveBlock(block.size()))
    {
        error = "no memory for the muscle clip";
        return false;
    }
    void* storage = allocator.Allocate(block.size(), 16);
    if (storage == nullptr)
    {
        error = "no memory for the muscle clip";
        return false;
    }
    std::memcpy(storage, block.data(), block.size());
    // The block stays the property of the clip's allocator; this is just a typed view of it.
    clip.m_MuscleClip = static_cast<ClipMuscleConstant*>(storage);
    clip.m_MuscleClipSize = uint32_t(block.size());
    // One generic binding per bound value, in curve order, for a clip that has none yet.
    if (clip.m_GenericBindings.empty())
        for (const ClipGenericBinding& generic : generics)
            clip.m_GenericBindings.push_back(generic);
    return true;
}
