// Clip sampling: a baked clip of 200 streamed Hermite curves (30 keys each
// over 2 s) sampled whole in forward playback at 60 Hz, beside a plain loop
// evaluating the same 200 curves with the curve's cached EvaluateClamp; and
// one call of the generic root motion and of the humanoid clip evaluation,
// beside a double-precision Eigen computation of the same transform steps
// (loop delta across a boundary; the body and feet re-expressed relative to
// the motion transforms, the delta and the target).
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/HumanNames.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/Animation/Runtime/HumanoidClipEvaluation.h"
#include "Tools/OrvelBuild/MuscleClipBake.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace trovant;

constexpr int kCurves = 200;
constexpr int kKeys = 30;
constexpr float kLength = 2.0f;

// Steps the caller's seed with a linear congruential formula, so one seed gives one fixed
// sequence. Bits 8 to 23 become a fraction in [0, 1): 0x8000 gives 0.5, and 0xFFFF stays just
// below 1.
float Pseudo(unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65536.0f;
}

// The seed is fixed, so each call returns identical curves and the two sampling benchmarks
// evaluate the same data.
std::vector<AnimationCurve> MakeCurves()
{
    std::vector<AnimationCurve> curves(kCurves);
    unsigned seed = 7;
    for (AnimationCurve& curve : curves)
        for (int k = 0; k < kKeys; ++k)
        {
            // Dividing by kKeys - 1 puts the first key at 0 and the last at kLength; values fall
            // in [-2, 2).
            Keyframe key(kLength * float(k) / float(kKeys - 1), Pseudo(seed) * 4.0f - 2.0f);
            key.inSlope = key.outSlope = Pseudo(seed) * 2.0f - 1.0f;
            curve.GetKeys().push_back(key);
        }
    return curves;
}

// Bakes curves into a muscle clip and holds what sampling it needs. The constant comes from clip,
// and memory and output come from allocator, so their pointers are good only while this object
// lives. The destructor frees them, so the object must not be copied.
struct BakedClip
{
    AnimationClip clip;
    const ClipMuscleConstant* constant = nullptr;
    memory::TrovantAllocator allocator{kMemTempAlloc};
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;

    BakedClip(const std::vector<AnimationCurve>& curves, const MuscleClipSettings& settings,
              const std::vector<const char*>& attributes)
    {
        InitializeHumanoidAttributes();
        // Curve i takes name i; past the end of the list it is named by its own index, such as
        // v12. Names left over are ignored.
        for (size_t i = 0; i < curves.size(); ++i)
        {
            ClipFloatCurve record;
            record.attribute =
                String(i < attributes.size() ? attributes[i] : ("v" + std::to_string(i)).c_str());
            record.classID = 95;
            record.curve = curves[i];
            clip.m_FloatCurves.push_back(record);
        }
        std::string error;
        if (!BakeMuscleClip(clip, settings, error))
            std::abort();
        constant = clip.GetMuscleClip();
        memory = CreateClipMemory(*constant->m_Clip, constant->m_Clip->m_Binding->m_Count, allocator);
        output = CreateClipOutput(*constant->m_Clip, allocator);
    }
    ~BakedClip()
    {
        DestroyClipOutput(output, allocator);
        DestroyClipMemory(memory, allocator);
    }
};

void BM_SampleAllClipCurvesForward(benchmark::State& state)
{
    BakedClip baked(MakeCurves(), MuscleClipSettings{}, {});
    const Clip& clip = *baked.constant->m_Clip;
    float t = 0.0f;
    for (auto _ : state)
    {
        // The clip memory carries over between iterations, so the playhead moves in small steps,
        // about 120 per pass over the 2 s clip, with one jump back to 0 after each pass.
        SampleAllClipCurves(clip, t, *baked.memory, *baked.output);
        benchmark::DoNotOptimize(baked.output->m_Values[kCurves - 1]);
        t += 1.0f / 60.0f;
        if (t > kLength)
            t = 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_SampleAllClipCurvesForward);

void BM_AnimationCurveEvaluateForward(benchmark::State& state)
{
    std::vector<AnimationCurve> curves = MakeCurves();
    std::vector<float> values(kCurves);
    float t = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kCurves; ++i)
            values[i] = curves[i].EvaluateClamp(t);
        benchmark::DoNotOptimize(values[kCurves - 1]);
        t += 1.0f / 60.0f;
        if (t > kLength)
            t = 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_AnimationCurveEvaluateForward);

// A looping root-motion clip: root position and a turn about Y.
std::vector<AnimationCurve> RootCurves(bool humanoid)
{
    std::vector<AnimationCurve> curves;
    auto line = [&](float a, float b)
    {
        AnimationCurve curve;
        Keyframe first(0.0f, a), last(1.0f, b);
        // The keys are one second apart, so a slope of b - a at both ends makes the Hermite
        // segment a straight line: 0 to 2 has slope 2 and reaches 1 halfway.
        first.outSlope = last.inSlope = b - a;
        curve.GetKeys().push_back(first);
        curve.GetKeys().push_back(last);
        curves.push_back(curve);
    };
    // These calls must keep the order of kRootNames, because BakedClip pairs curves and names by
    // index.
    line(0.0f, 1.0f);  // RootT.x
    line(1.0f, 1.05f); // RootT.y
    line(0.0f, 2.0f);  // RootT.z
    // With no x or z curve, y = 0.3 and w = 1 at the end mean a half angle of atan(0.3), so the
    // turn reaches about 0.58 radians; the Eigen versions use 0.6.
    line(0.0f, 0.3f);  // RootQ.y
    line(1.0f, 1.0f);  // RootQ.w
    // Raises the count from 5 to 27 curves. Muscle m ends at 0.01 * m, so the first stays flat and
    // the last reaches 0.19.
    if (humanoid)
    {
        line(-0.9f, -0.8f); // LeftFootT.y
        line(-0.8f, -0.9f); // RightFootT.y
        for (int m = 0; m < 20; ++m)
            line(0.0f, 0.01f * float(m));
    }
    return curves;
}

const std::vector<const char*> kRootNames = {"RootT.x", "RootT.y",     "RootT.z",     "RootQ.y",
                                             "RootQ.w", "LeftFootT.y", "RightFootT.y"};

void BM_ComputeGenericRootMotion(benchmark::State& state)
{
    MuscleClipSettings settings;
    settings.loopTime = true;
    BakedClip baked(RootCurves(false), settings, kRootNames);
    ClipInput input;
    MotionOutput out;
    float t = 0.0f;
    for (auto _ : state)
    {
        // The previous time is stored before t moves on, so each call spans one frame. The clip
        // lasts 1 s, so t serves as normalized time, and about every sixtieth call crosses a loop
        // boundary.
        input.m_PreviousTime = t;
        t += 1.0f / 60.0f;
        input.m_NormalizedTime = t;
        ComputeGenericRootMotion(*baked.constant, input, out, *baked.memory);
        benchmark::DoNotOptimize(out.m_Velocity);
        // Resetting after the call makes the next previous time 0 as well, so no step spans the
        // jump.
        if (t > 100.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_ComputeGenericRootMotion);

Eigen::Isometry3d Rigid(double x, double y, double z, double yaw)
{
    Eigen::Isometry3d m = Eigen::Isometry3d::Identity();
    // Each call multiplies on the right, so the translation must come first; after the rotation,
    // the offset would be turned by yaw.
    m.translate(Eigen::Vector3d(x, y, z));
    m.rotate(Eigen::AngleAxisd(yaw, Eigen::Vector3d::UnitY()));
    return m;
}

// The same steps in double precision: previous and current root transforms from the curves, the loop delta
// across a boundary, the velocities.
void BM_EigenGenericRootMotion(benchmark::State& state)
{
    const Eigen::Isometry3d start = Rigid(0, 1, 0, 0), stop = Rigid(1, 1.05, 2, 0.6);
    double t = 0.0;
    for (auto _ : state)
    {
        const double p = t - std::floor(t), c = (t + 1.0 / 60.0) - std::floor(t + 1.0 / 60.0);
        const Eigen::Isometry3d previous = Rigid(p, 1 + 0.05 * p, 2 * p, 0.6 * p);
        const Eigen::Isometry3d current = Rigid(c, 1 + 0.05 * c, 2 * c, 0.6 * c);
        // When c wraps below p, as from 0.99 to about 0.007, the step is the rest of the old loop
        // (previous to stop) followed by the beginning of the new one (start to current). The
        // plain difference would run backwards over nearly the whole clip.
        const Eigen::Isometry3d d =
            c < p ? previous.inverse() * stop * start.inverse() * current : previous.inverse() * current;
        const Eigen::AngleAxisd turn(Eigen::Quaterniond(d.rotation()));
        // A step lasts 1/60 s, so a factor of 60 gives rates per second: a yaw step of 0.01
        // becomes 0.6 radians per second.
        const Eigen::Vector3d velocity = d.translation() * 60.0;
        const Eigen::Vector3d angular = turn.axis() * turn.angle() * 60.0;
        benchmark::DoNotOptimize(velocity);
        benchmark::DoNotOptimize(angular);
        t += 1.0 / 60.0;
    }
}
BENCHMARK(BM_EigenGenericRootMotion);

void BM_EvaluateHumanoidClip(benchmark::State& state)
{
    MuscleClipSettings settings;
    settings.loopTime = true;
    settings.loopBlend = true;
    settings.heightFromFeet = true;
    std::vector<const char*> names = kRootNames;
    // The first twenty muscles: the trunk, head, eyes, jaw and the left upper leg's first two.
    for (uint32_t muscle = 0; muscle < 20; ++muscle)
        names.push_back(trovant::human::kMuscleNames[muscle]);
    BakedClip baked(RootCurves(true), settings, names);
    ClipInput input;
    // Half the clip, which corresponds to the fixed rootT in the Eigen version.
    input.m_TargetTime = 0.5f;
    MotionOutput out;
    HumanPose pose;
    float t = 0.0f;
    for (auto _ : state)
    {
        input.m_PreviousTime = t;
        t += 1.0f / 60.0f;
        input.m_NormalizedTime = t;
        // The evaluation reads the curve values sampled just before it and shares out and the clip
        // memory with this first step, so the three calls keep this order within a frame.
        SampleHumanoidPreviousTransforms(*baked.constant, input, out, *baked.memory);
        SampleAllClipCurves(*baked.constant->m_Clip, CurrentClipTime(*baked.constant, input).time,
                            *baked.memory, *baked.output);
        EvaluateHumanoidClip(*baked.constant, input, baked.output->m_Values.Get(), out, pose, *baked.memory);
        benchmark::DoNotOptimize(out.m_Velocity);
        if (t > 100.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_EvaluateHumanoidClip);

// The humanoid evaluation's transform steps in double precision: the stop root, the four motion transforms
// reduced to their yaw, the body and both feet relative to them, the loop seam correction, the step delta,
// the target and the velocities.
void BM_EigenHumanoidSteps(benchmark::State& state)
{
    const Eigen::Isometry3d startRoot = Rigid(0, 1, 0, 0), delta = Rigid(-1, -0.05, -2, -0.6);
    const Eigen::Isometry3d footL = Rigid(0, -0.9, 0, 0), footR = Rigid(0, -0.8, 0, 0);
    double t = 0.0;
    for (auto _ : state)
    {
        const double p = t - std::floor(t), c = (t + 1.0 / 60.0) - std::floor(t + 1.0 / 60.0);
        // delta leads from the stop root back to the start root, so its inverse puts the stop at
        // height 1.05 with yaw 0.6.
        const Eigen::Isometry3d stopRoot = startRoot * delta.inverse();
        const Eigen::Isometry3d A = startRoot, B = stopRoot;
        const Eigen::Isometry3d P = Rigid(p, 1, 2 * p, 0.6 * p), C = Rigid(c, 1, 2 * c, 0.6 * c);
        const Eigen::Isometry3d rootP = P, rootC = C, rootT = Rigid(0.5, 1, 1, 0.3);
        const Eigen::Isometry3d T = rootT;
        // A and B equal the roots here, so K is the identity up to rounding; the products are
        // there for their cost, not their value.
        const Eigen::Isometry3d K = (B.inverse() * stopRoot).inverse() * (A.inverse() * startRoot);
        const Eigen::Isometry3d bodyC = C.inverse() * rootC, bodyP = P.inverse() * rootP;
        const Eigen::Isometry3d feetL = bodyP * footL, feetR = bodyP * footR;
        const Eigen::Isometry3d d = c < p ? P.inverse() * B * A.inverse() * C : P.inverse() * C;
        const Eigen::Isometry3d body = C.inverse() * T * (T.inverse() * rootT) * K;
        const Eigen::AngleAxisd turn(Eigen::Quaterniond(d.rotation()));
        const Eigen::Vector3d velocity = d.translation() * 60.0;
        // The step delta carries each foot from the current frame into the previous one, where its
        // old place is subtracted. The feet lie on the Y axis, so the yaw leaves them in place and
        // the result equals the translation of d.
        const Eigen::Vector3d speedL = (d * bodyC * footL).translation() - feetL.translation();
        const Eigen::Vector3d speedR = (d * bodyC * footR).translation() - feetR.translation();
        benchmark::DoNotOptimize(velocity);
        benchmark::DoNotOptimize(turn);
        benchmark::DoNotOptimize(body);
        benchmark::DoNotOptimize(speedL);
        benchmark::DoNotOptimize(speedR);
        t += 1.0 / 60.0;
    }
}
BENCHMARK(BM_EigenHumanoidSteps);

} // namespace
