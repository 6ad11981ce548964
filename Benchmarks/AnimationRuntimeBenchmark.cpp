// The animation runtime's value-array blending (four inputs summed and
// finished, and one layer laid over) on 1,000 mixed values beside a plain
// loop doing the same arithmetic over flat float and float4 arrays with byte
// masks; and the local-to-global pass of a 100-node skeleton beside the same
// chain of Eigen affine products.
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Runtime/ValueArrayBlend.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{

using namespace trovant;
using math::float4;

class HeapAllocator final : public memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        // The requested alignment is passed on, and it has to be a power of two. Running out of
        // memory throws instead of returning null.
        return ::operator new(size, std::align_val_t(alignment));
    }
    void Deallocate(void* p) override { ::operator delete(p); }
};

// 1,000 values: 300 floats, 50 ints, 250 positions, 250 quaternions, 150 scales.
constexpr uint32_t kFloats = 300, kInts = 50, kPositions = 250, kQuaternions = 250, kScales = 150;
// The number of inputs that are blended; kWeights and the input and mask arrays are sized by it.
constexpr int kInputs = 4;

// Advances the caller's seed and returns a value from 0 up to, but not including, 1, in steps of
// 1/65536. Seed 1 becomes 1103527590; bits 8 to 23 of that are 50814, so the result is about
// 0.775.
float Pseudo(unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65536.0f;
}

float4 Rotation(unsigned& seed)
{
    // x, y and z lie within half a unit of zero while w is 1, so the length is never zero and the
    // normalisation is always defined.
    return math::QuatNormalize({Pseudo(seed) - 0.5f, Pseudo(seed) - 0.5f, Pseudo(seed) - 0.5f, 1.0f});
}

ValueArrayConstant* MixedConstant(memory::Allocator& allocator)
{
    // 300 + 50 + 250 + 250 + 150 = 1,000, the number the benchmarks pass to SetItemsProcessed as a
    // literal. Changing a count above means changing those literals too.
    const uint32_t total = kFloats + kInts + kPositions + kQuaternions + kScales;
    ValueArrayConstant* constant = CreateValueArrayConstant(0, total, allocator);
    uint32_t i = 0;
    for (auto [type, count] :
         {std::pair{kFloatType, kFloats}, std::pair{kIntType, kInts}, std::pair{kPositionType, kPositions},
          std::pair{kQuaternionType, kQuaternions}, std::pair{kScaleType, kScales}})
        for (uint32_t k = 0; k < count; ++k, ++i)
            constant->m_ValueArray[i] = {i, 0, uint32_t(type), k};
    return constant;
}

// Every input defines seven values in eight.
void FillInput(ValueArray& values, ValueArrayMask& mask, unsigned seed)
{
    for (uint32_t i = 0; i < kFloats; ++i)
        values.m_FloatValues[i] = Pseudo(seed);
    for (uint32_t i = 0; i < kInts; ++i)
        values.m_IntValues[i] = int32_t(seed % 7);
    for (uint32_t i = 0; i < kPositions; ++i)
        values.m_PositionValues[i] = {Pseudo(seed), Pseudo(seed), Pseudo(seed), 0.0f};
    for (uint32_t i = 0; i < kQuaternions; ++i)
        values.m_QuaternionValues[i] = Rotation(seed);
    for (uint32_t i = 0; i < kScales; ++i)
        values.m_ScaleValues[i] = {1.0f + Pseudo(seed), 1.0f, 1.0f, 1.0f};
    // All marks are set first and single ones cleared afterwards; the other way round, the gaps
    // would be lost.
    SetValueArrayMask(mask, true);
    for (bool* section : {mask.m_FloatValues.Get(), mask.m_IntValues.Get(), mask.m_PositionValues.Get(),
                          mask.m_QuaternionValues.Get(), mask.m_ScaleValues.Get()})
        section[seed % 8] = false;
    for (uint32_t i = seed % 8; i < kInts; i += 8)
        mask.m_IntValues[i] = false;
    // The bound is the scale count, the smallest of the four kinds cleared here, so the index
    // stays in range for all of them. With an offset of 3 it clears 3, 11 and so on up to 147;
    // floats, positions and quaternions from 150 on stay set.
    for (uint32_t i = seed % 8; i < kScales; i += 8)
    {
        mask.m_FloatValues[i] = mask.m_PositionValues[i] = false;
        mask.m_QuaternionValues[i] = mask.m_ScaleValues[i] = false;
    }
}

struct RuntimeArrays
{
    // Members are initialised in the order they are declared. The allocator has to come first and
    // the constant second, because the initialisers after them use both.
    HeapAllocator allocator;
    ValueArrayConstant* constant = MixedConstant(allocator);
    ValueArray* inputs[kInputs];
    ValueArrayMask* masks[kInputs];
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* output = CreateValueArray(*constant, allocator);
    ValueArrayMask* ready = CreateValueArrayMask(*constant, allocator);
    ValueArrayWeight* weights = CreateValueArrayWeight(*constant, allocator);

    RuntimeArrays()
    {
        for (int k = 0; k < kInputs; ++k)
        {
            inputs[k] = CreateValueArray(*constant, allocator);
            masks[k] = CreateValueArrayMask(*constant, allocator);
            // The seeds 1 to 4 give each input its own values and gaps, yet the same ones each
            // time the struct is built. FlatArrays depends on this to get the same data for the
            // plain loops.
            FillInput(*inputs[k], *masks[k], unsigned(k + 1));
        }
        // FillInput always writes a mask, but the defaults need none, so this one is made for the
        // call and released straight away.
        ValueArrayMask* unused = CreateValueArrayMask(*constant, allocator);
        FillInput(*defaults, *unused, 11);
        DestroyValueArrayMask(unused, allocator);
    }
    ~RuntimeArrays()
    {
        // The arrays go before the constant they were created from. The allocator is a member, so
        // it is still alive while this body runs.
        for (int k = 0; k < kInputs; ++k)
        {
            DestroyValueArray(inputs[k], allocator);
            DestroyValueArrayMask(masks[k], allocator);
        }
        DestroyValueArray(defaults, allocator);
        DestroyValueArray(output, allocator);
        DestroyValueArrayMask(ready, allocator);
        DestroyValueArrayWeight(weights, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
};

// The weights add up to 0.85, so even a value that all four inputs define is short by 0.15, which
// finishing takes from the defaults. A value missing from the third input reaches 0.55 and takes
// 0.45.
constexpr float kWeights[kInputs] = {0.1f, 0.2f, 0.3f, 0.25f};

void BM_AccumulateAndFinish(benchmark::State& state)
{
    RuntimeArrays a;
    for (auto _ : state)
    {
        // Starts each pass with no value marked. In the plain version below, a missing mark is
        // what makes the first contributing input reset the sum.
        ClearValueArrayMask(*a.ready);
        for (int k = 0; k < kInputs; ++k)
            AccumulateValueArray(*a.output, *a.weights, *a.ready, *a.inputs[k], *a.masks[k], kWeights[k]);
        // Comes after all the inputs, since the share taken from the defaults depends on the full
        // weight.
        FinishValueArrayBlend(*a.output, *a.ready, *a.weights, a.defaults);
        benchmark::DoNotOptimize(a.output->m_QuaternionValues[7]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AccumulateAndFinish);

void BM_BlendLayer(benchmark::State& state)
{
    RuntimeArrays a;
    for (auto _ : state)
    {
        // For layers the marks are used the other way round: in the plain version, set means that
        // no layer has touched the value yet, so its base is the default. Setting them all makes
        // each pass start over from the defaults.
        SetValueArrayMask(*a.ready, true);
        BlendValueArrayLayer(*a.defaults, *a.inputs[0], *a.masks[0], false, *a.output, *a.ready, 0.5f);
        // The second layer is additive and goes on top of the first one's result wherever both
        // define a value.
        BlendValueArrayLayer(*a.defaults, *a.inputs[1], *a.masks[1], true, *a.output, *a.ready, 0.5f);
        benchmark::DoNotOptimize(a.output->m_QuaternionValues[7]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BlendLayer);

// The plain loop: the same values as separate flat arrays.
struct alignas(16) Flat4
{
    // In the order x, y, z, w, as ToFlat fills it; Mul and the additive layer rely on w being at
    // index 3.
    float v[4];
};

struct FlatKind
{
    std::vector<float> f;
    std::vector<int32_t> i;
    std::vector<Flat4> p, q, s;
};
// One byte per value; not a character type, so that writing a mask byte
// does not make the compiler reload every array pointer after it.
enum MaskByte : uint8_t
{
    kClear = 0,
    kSet = 1,
};

struct FlatMask
{
    std::vector<MaskByte> f, i, p, q, s;
};
struct FlatWeights
{
    // For the float4 kinds and the floats this is the summed weight. For ints it is the largest
    // weight seen so far, which is why i holds floats too.
    std::vector<float> f, i, p, q, s;
};

// Every kind's array at its count.
template <typename Flat> void Resize(Flat& k)
{
    // Works for FlatKind, FlatMask and FlatWeights alike because all three name their five vectors
    // the same way. The counts must match those in MixedConstant.
    k.f.resize(kFloats);
    k.i.resize(kInts);
    k.p.resize(kPositions);
    k.q.resize(kQuaternions);
    k.s.resize(kScales);
}

Flat4 ToFlat(const float4& v)
{
    return {{v.x, v.y, v.z, v.w}};
}

// Turns the runtime's bool marks into MaskByte and gives the target vectors their sizes, so the
// targets may be empty beforehand.
void ToFlat(const ValueArray& from, const ValueArrayMask& mask, FlatKind& to, FlatMask& toMask)
{
    Resize(to);
    Resize(toMask);
    for (uint32_t i = 0; i < kFloats; ++i)
        to.f[i] = from.m_FloatValues[i], toMask.f[i] = mask.m_FloatValues[i] ? kSet : kClear;
    for (uint32_t i = 0; i < kInts; ++i)
        to.i[i] = from.m_IntValues[i], toMask.i[i] = mask.m_IntValues[i] ? kSet : kClear;
    for (uint32_t i = 0; i < kPositions; ++i)
        to.p[i] = ToFlat(from.m_PositionValues[i]), toMask.p[i] = mask.m_PositionValues[i] ? kSet : kClear;
    for (uint32_t i = 0; i < kQuaternions; ++i)
        to.q[i] = ToFlat(from.m_QuaternionValues[i]),
        toMask.q[i] = mask.m_QuaternionValues[i] ? kSet : kClear;
    for (uint32_t i = 0; i < kScales; ++i)
        to.s[i] = ToFlat(from.m_ScaleValues[i]), toMask.s[i] = mask.m_ScaleValues[i] ? kSet : kClear;
}

struct FlatArrays
{
    FlatKind inputs[kInputs], defaults, output;
    FlatMask masks[kInputs], ready;
    FlatWeights weights;

    FlatArrays()
    {
        // A temporary set of the runtime's arrays, filled from the same fixed seeds. Everything
        // needed is copied out before it is destroyed at the end of the constructor.
        RuntimeArrays a;
        FlatMask unused;
        for (int k = 0; k < kInputs; ++k)
            ToFlat(*a.inputs[k], *a.masks[k], inputs[k], masks[k]);
        // The defaults and the output have no mask of their own. Input 0's mask only serves the
        // signature, and what is converted from it is dropped.
        ToFlat(*a.defaults, *a.masks[0], defaults, unused);
        ToFlat(*a.output, *a.masks[0], output, unused);
        Resize(ready);
        Resize(weights);
    }
};

void AddScaled(Flat4& sum, const Flat4& v, float w)
{
    for (int c = 0; c < 4; ++c)
        sum.v[c] += w * v.v[c];
}
float Dot(const Flat4& a, const Flat4& b)
{
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3];
}
void Normalize(Flat4& q)
{
    const float d = Dot(q, q);
    // A zero quaternion stays zero instead of causing a division by zero. The reciprocal root
    // comes from the runtime's own math library.
    const float r = d > 0.0f ? math::ReciprocalSqrt(d) : 0.0f;
    for (int c = 0; c < 4; ++c)
        q.v[c] *= r;
}

void PlainLinear(std::vector<Flat4>& sum, std::vector<float>& weights, std::vector<MaskByte>& ready,
                 const std::vector<Flat4>& in, const std::vector<MaskByte>& mask, float w)
{
    for (size_t i = 0; i < sum.size(); ++i)
    {
        if (!mask[i])
            continue;
        // Sum and weight are reset by the first input that defines the value, not in a separate
        // pass. A value that no input defines keeps its old content and stays unmarked, so the
        // finishing step skips it.
        if (!ready[i])
            sum[i] = {}, weights[i] = 0.0f, ready[i] = kSet;
        weights[i] += w;
        AddScaled(sum[i], in[i], w);
    }
}

void BM_PlainAccumulateAndFinish(benchmark::State& state)
{
    FlatArrays a;
    for (auto _ : state)
    {
        // Without this, the values left over from the previous pass would count as started, and
        // the new inputs would be added on top of them.
        for (auto* m : {&a.ready.f, &a.ready.i, &a.ready.p, &a.ready.q, &a.ready.s})
            std::fill(m->begin(), m->end(), kClear);
        for (int k = 0; k < kInputs; ++k)
        {
            const float w = kWeights[k];
            const FlatKind& in = a.inputs[k];
            const FlatMask& mask = a.masks[k];
            PlainLinear(a.output.p, a.weights.p, a.ready.p, in.p, mask.p, w);
            for (size_t i = 0; i < kQuaternions; ++i)
            {
                if (!mask.q[i])
                    continue;
                if (!a.ready.q[i])
                    a.output.q[i] = {}, a.weights.q[i] = 0.0f, a.ready.q[i] = kSet;
                a.weights.q[i] += w;
                // q and -q are the same rotation, but adding them would cancel out. An input that
                // points away from the sum so far is therefore added with its sign flipped. For
                // the first input the sum is zero, the dot product is 0, and the weight keeps its
                // sign.
                AddScaled(a.output.q[i], in.q[i], Dot(a.output.q[i], in.q[i]) < 0.0f ? -w : w);
            }
            PlainLinear(a.output.s, a.weights.s, a.ready.s, in.s, mask.s, w);
            for (size_t i = 0; i < kFloats; ++i)
            {
                if (!mask.f[i])
                    continue;
                if (!a.ready.f[i])
                    a.output.f[i] = 0.0f, a.weights.f[i] = 0.0f, a.ready.f[i] = kSet;
                a.weights.f[i] += w;
                a.output.f[i] += w * in.f[i];
            }
            for (size_t i = 0; i < kInts; ++i)
            {
                if (!mask.i[i])
                    continue;
                // Ints cannot be averaged, so the input with the greatest weight wins. Starting at
                // -1 lets even a weight of 0 win at first, and the strict comparison keeps the
                // earlier input on a tie. With these weights the third input (0.3) wins where it
                // is defined, and the fourth (0.25) otherwise.
                if (!a.ready.i[i])
                    a.output.i[i] = 0, a.weights.i[i] = -1.0f, a.ready.i[i] = kSet;
                if (w > a.weights.i[i])
                    a.weights.i[i] = w, a.output.i[i] = in.i[i];
            }
        }
        auto finish4 = [](std::vector<Flat4>& out, const std::vector<MaskByte>& ready,
                          const std::vector<float>& w, const std::vector<Flat4>& defaults, bool rotations)
        {
            for (size_t i = 0; i < out.size(); ++i)
            {
                if (!ready[i])
                    continue;
                // The missing share is filled from the defaults instead of dividing by the weight.
                // At 0.85 the default counts for 0.15, with its sign flipped for a rotation that
                // lies on the opposite side.
                if (w[i] < 1.0f)
                {
                    const float share = 1.0f - w[i];
                    AddScaled(out[i], defaults[i],
                              rotations && Dot(out[i], defaults[i]) < 0.0f ? -share : share);
                }
                // A weighted sum of unit quaternions is generally shorter than one, so rotations
                // need this even when the weight is full.
                if (rotations)
                    Normalize(out[i]);
            }
        };
        // The ints need no finishing: accumulation has already picked one input's value.
        finish4(a.output.p, a.ready.p, a.weights.p, a.defaults.p, false);
        finish4(a.output.q, a.ready.q, a.weights.q, a.defaults.q, true);
        finish4(a.output.s, a.ready.s, a.weights.s, a.defaults.s, false);
        for (size_t i = 0; i < kFloats; ++i)
            if (a.ready.f[i] && a.weights.f[i] < 1.0f)
                a.output.f[i] += (1.0f - a.weights.f[i]) * a.defaults.f[i];
        benchmark::DoNotOptimize(a.output.q[7]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainAccumulateAndFinish);

void PlainLayerLinear(std::vector<Flat4>& out, std::vector<MaskByte>& untouched,
                      const std::vector<Flat4>& defaults, const std::vector<Flat4>& in,
                      const std::vector<MaskByte>& mask, bool additive, float w)
{
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (!mask[i])
            continue;
        // A copy, because the result overwrites out[i] one component at a time. A value that no
        // layer has reached yet starts from the default and not from what the last pass left in
        // out.
        const Flat4 base = untouched[i] ? defaults[i] : out[i];
        // With w = 0.5, a base of 2 and an input of 4, the additive form gives 4 and the other
        // form gives 3.
        for (int c = 0; c < 4; ++c)
            out[i].v[c] = additive ? base.v[c] + w * in[i].v[c] : base.v[c] + w * (in[i].v[c] - base.v[c]);
        // Tells the next layer to build on this result. Values that the mask skips keep their mark
        // and still start from the default later.
        untouched[i] = kClear;
    }
}

// The quaternion product a * b, which rotates by b first and then by a. Swapping the arguments
// changes the result.
Flat4 Mul(const Flat4& a, const Flat4& b)
{
    const float *p = a.v, *q = b.v;
    return {{p[3] * q[0] + p[0] * q[3] + p[1] * q[2] - p[2] * q[1],
             p[3] * q[1] - p[0] * q[2] + p[1] * q[3] + p[2] * q[0],
             p[3] * q[2] + p[0] * q[1] - p[1] * q[0] + p[2] * q[3],
             p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2]}};
}

void PlainLayer(FlatArrays& a, const FlatKind& in, const FlatMask& mask, bool additive, float w)
{
    // The same storage that accumulation uses for its ready marks, here with the meaning turned
    // round. Each benchmark refills it at the start of a pass.
    FlatMask& untouched = a.ready;
    PlainLayerLinear(a.output.p, untouched.p, a.defaults.p, in.p, mask.p, additive, w);
    for (size_t i = 0; i < kQuaternions; ++i)
    {
        if (!mask.q[i])
            continue;
        const Flat4 base = untouched.q[i] ? a.defaults.q[i] : a.output.q[i];
        Flat4 r;
        if (additive)
        {
            // Scaling x, y and z but not w, then normalising, gives a part of the rotation without
            // trigonometry. It is not exactly proportional: a 90 degree turn at w = 0.5 becomes
            // about 53 degrees, not 45. Weight 1 keeps the whole turn, and weight 0 leaves no turn
            // at all.
            Flat4 weighted{{w * in.q[i].v[0], w * in.q[i].v[1], w * in.q[i].v[2], in.q[i].v[3]}};
            Normalize(weighted);
            r = Mul(base, weighted);
        }
        else
        {
            // Flips the input to the side of the base so that the blend takes the shorter way
            // round. The straight interpolation shortens the result, so it is normalised
            // afterwards.
            const float sign = Dot(base, in.q[i]) < 0.0f ? -1.0f : 1.0f;
            for (int c = 0; c < 4; ++c)
                r.v[c] = base.v[c] + w * (sign * in.q[i].v[c] - base.v[c]);
            Normalize(r);
        }
        a.output.q[i] = r;
        untouched.q[i] = kClear;
    }
    PlainLayerLinear(a.output.s, untouched.s, a.defaults.s, in.s, mask.s, additive, w);
    for (size_t i = 0; i < kFloats; ++i)
    {
        if (!mask.f[i])
            continue;
        const float base = untouched.f[i] ? a.defaults.f[i] : a.output.f[i];
        a.output.f[i] = additive ? w * in.f[i] + base : w * in.f[i] + (1.0f - w) * base;
        untouched.f[i] = kClear;
    }
    for (size_t i = 0; i < kInts; ++i)
    {
        if (!mask.i[i])
            continue;
        const int32_t base = untouched.i[i] ? a.defaults.i[i] : a.output.i[i];
        // The comparison is strict, so at the benchmark's weight of 0.5 the base is kept. It is
        // still written to the output, which brings the default in where no layer came before.
        // Additive layers treat ints the same way.
        a.output.i[i] = w > 0.5f ? in.i[i] : base;
        untouched.i[i] = kClear;
    }
}

void BM_PlainBlendLayer(benchmark::State& state)
{
    FlatArrays a;
    for (auto _ : state)
    {
        for (auto* m : {&a.ready.f, &a.ready.i, &a.ready.p, &a.ready.q, &a.ready.s})
            std::fill(m->begin(), m->end(), kSet);
        PlainLayer(a, a.inputs[0], a.masks[0], false, 0.5f);
        PlainLayer(a, a.inputs[1], a.masks[1], true, 0.5f);
        benchmark::DoNotOptimize(a.output.q[7]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainBlendLayer);

// A 100-node tree: each node's parent one to three nodes before it.
constexpr uint32_t kNodes = 100;

struct BenchSkeleton
{
    std::vector<SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    Skeleton skeleton;

    BenchSkeleton() : nodes(kNodes), ids(kNodes)
    {
        // The parent is the node before, or two before when the index is a multiple of three: node
        // 4 hangs from 3, node 6 from 4. The root has -1. A parent always has a smaller index than
        // its child, which lets BM_EigenAffineChain work in one forward pass.
        for (uint32_t i = 0; i < kNodes; ++i)
            nodes[i] = {i == 0 ? -1 : int32_t(i - 1 - (i % 3 == 0 && i > 1 ? 1 : 0)), -1};
        skeleton.m_NodeCount = kNodes;
        // The skeleton points into the two vectors, which have their full size from the
        // initialiser list. They must not be resized while the skeleton is in use, and a copy of
        // this struct would still point into the original.
        skeleton.m_Nodes.Set(nodes.data());
        skeleton.m_NodeIDs.Set(ids.data());
    }
};

void BM_SkeletonPoseComputeGlobal(benchmark::State& state)
{
    HeapAllocator allocator;
    BenchSkeleton tree;
    SkeletonPose* local = CreateSkeletonPose(tree.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(tree.skeleton, allocator);
    unsigned seed = 3;
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        local->m_Transforms[i].t = {Pseudo(seed), Pseudo(seed), Pseudo(seed), 0.0f};
        local->m_Transforms[i].q = Rotation(seed);
    }
    for (auto _ : state)
    {
        SkeletonPoseComputeGlobal(tree.skeleton, *local, *global);
        // Reading the last node's transform keeps the pass from being dropped as unused.
        benchmark::DoNotOptimize(global->m_Transforms[kNodes - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    DestroySkeletonPose(global, allocator);
    DestroySkeletonPose(local, allocator);
}
BENCHMARK(BM_SkeletonPoseComputeGlobal);

void BM_EigenAffineChain(benchmark::State& state)
{
    BenchSkeleton tree;
    // Affine3f holds a 4 by 4 float matrix that Eigen may access with aligned vector instructions,
    // so the vector uses Eigen's allocator to respect that alignment.
    std::vector<Eigen::Affine3f, Eigen::aligned_allocator<Eigen::Affine3f>> local(kNodes), global(kNodes);
    unsigned seed = 3;
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        // The rotation is drawn before the translation here, the reverse of the pose benchmark.
        // The two sides share the tree and the ranges of values, but not the numbers node by node.
        const float4 q = Rotation(seed);
        local[i] = Eigen::Translation3f(Pseudo(seed), Pseudo(seed), Pseudo(seed)) *
                   Eigen::Quaternionf(q.w, q.x, q.y, q.z);
    }
    for (auto _ : state)
    {
        // The root has no parent, so its global transform is its local one. Starting the loop at 1
        // also keeps the parent index of -1 from being used.
        global[0] = local[0];
        for (uint32_t i = 1; i < kNodes; ++i)
            global[i] = global[tree.nodes[i].m_ParentIndex] * local[i];
        benchmark::DoNotOptimize(global[kNodes - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_EigenAffineChain);

} // namespace
