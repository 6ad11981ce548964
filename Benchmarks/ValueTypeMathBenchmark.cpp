// The engine API's value-type math beside the engine's own types on the
// same data in one run: vector lerp, normalisation and cross product,
// quaternion products and vector rotation, 4x4 products and affine point
// transforms over a million elements; Mathf.RoundToInt beside nearbyint;
// and FloatToHalf over every float beside the processor's F16C conversion
// with round-toward-zero, whose disagreements are counted by kind.
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Math/Mathf.h"

#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace OrvelEngine;

// Fills shared arrays with repeatable pseudo-random values, then runs each operation twice over
// them, once per type family. Elementwise drives the array benchmarks: a body reads Inputs() at an
// index and writes the same index in Outputs(), and As lets the engine's types work on the bytes
// of the API's types without copying. The rounding pair has its own input list and local outputs.
// The half-float benchmarks use no arrays; they walk through all 2^32 bit patterns, two of them
// timing a conversion and the third counting where the two conversions differ.
constexpr size_t kElements = 1 << 20;
// Fewer than the other elements because each holds 16 floats: 65,536 of them take 4 MiB an array,
// where a million would take 64 MiB.
constexpr size_t kMatrices = 1 << 16;

// A linear congruential step whose unsigned overflow wraps by definition. Bits 8 to 23 become a
// value in [-0.5, 0.5). Seed 1 turns into 1103527590, whose bits give 50814, so the result is
// about 0.2754.
float Pseudo(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65536.0f - 0.5f;
}

// The caller passes the number of floats in T; a larger number would write past the element.
// Values lie in [-4, 4), and the seed is taken by value, so the same seed gives the same array
// again.
template <class T> std::vector<T> Values(size_t count, uint32_t seed, int components)
{
    std::vector<T> values(count);
    for (T& value : values)
    {
        float* f = reinterpret_cast<float*>(&value);
        for (int i = 0; i < components; ++i)
            f[i] = Pseudo(seed) * 8.0f;
    }
    return values;
}

struct Data
{
    std::vector<Vector3> a = Values<Vector3>(kElements, 1, 3), b = Values<Vector3>(kElements, 2, 3);
    // The four components are drawn independently, so these are not unit quaternions; both forms
    // of a pair get the same ones.
    std::vector<Quaternion> q = Values<Quaternion>(kElements, 3, 4), r = Values<Quaternion>(kElements, 4, 4);
    std::vector<Matrix4x4> m = Values<Matrix4x4>(kMatrices, 5, 16), n = Values<Matrix4x4>(kMatrices, 6, 16);
    std::vector<Vector3> out = std::vector<Vector3>(kElements);
    std::vector<Quaternion> quaternions = std::vector<Quaternion>(kElements);
    std::vector<Matrix4x4> matrices = std::vector<Matrix4x4>(kMatrices);
};
const Data& Inputs()
{
    // Built on the first call, which the benchmarks make before their timing loop, so filling the
    // arrays is not measured.
    static const Data s_Data;
    return s_Data;
}
Data& Outputs()
{
    // A second instance apart from Inputs(), so results never overwrite operands and each
    // benchmark reads unchanged data.
    static Data s_Data;
    return s_Data;
}

// The engine's type over the same bytes.
template <class To, class From> const To& As(const From& value)
{
    // Only the size is checked at compile time; the two types must also keep their components in
    // the same order for the results to be comparable.
    static_assert(sizeof(To) == sizeof(From));
    return *reinterpret_cast<const To*>(&value);
}
template <class To, class From> To& As(From& value)
{
    static_assert(sizeof(To) == sizeof(From));
    return *reinterpret_cast<To*>(&value);
}

// Each pair below: the engine API's form, then the engine's own.
template <class Body> void Elementwise(benchmark::State& state, size_t count, Body body)
{
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
            body(i);
        // Makes the compiler assume memory is read here, so it cannot drop the stores or fold one
        // pass into the next.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}

void Vector3Lerp(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements, [&](size_t i) { out.out[i] = Vector3::Lerp(in.a[i], in.b[i], 0.25f); });
}
void Vector3fLerp(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i)
                {
                    const Vector3f& a = As<Vector3f>(in.a[i]);
                    // The interpolation is written out, with no clamp on the factor: from 2 to 4
                    // at 0.25 it gives 2.5.
                    As<Vector3f>(out.out[i]) = a + (As<Vector3f>(in.b[i]) - a) * 0.25f;
                });
}
void Vector3Normalized(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements, [&](size_t i) { out.out[i] = in.a[i].Normalized(); });
}
void Vector3fNormalize(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i) { As<Vector3f>(out.out[i]) = Normalize(As<Vector3f>(in.a[i])); });
}
void Vector3Cross(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements, [&](size_t i) { out.out[i] = Vector3::Cross(in.a[i], in.b[i]); });
}
void Vector3fCross(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i)
                { As<Vector3f>(out.out[i]) = Cross(As<Vector3f>(in.a[i]), As<Vector3f>(in.b[i])); });
}
void QuaternionMultiply(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i) { out.quaternions[i] = Quaternion::Multiply(in.q[i], in.r[i]); });
}
void QuaternionfMultiply(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i) {
                    As<Quaternionf>(out.quaternions[i]) = As<Quaternionf>(in.q[i]) * As<Quaternionf>(in.r[i]);
                });
}
void QuaternionRotateVector(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements, [&](size_t i) { out.out[i] = Quaternion::RotateVector(in.q[i], in.a[i]); });
}
void QuaternionfRotateVector(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i) {
                    As<Vector3f>(out.out[i]) =
                        RotateVectorByQuat(As<Quaternionf>(in.q[i]), As<Vector3f>(in.a[i]));
                });
}
void Matrix4x4Multiply(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kMatrices, [&](size_t i) { out.matrices[i] = Matrix4x4::Multiply(in.m[i], in.n[i]); });
}
void Matrix4x4fMultiply(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kMatrices,
                [&](size_t i) {
                    // The product goes straight into the output array, which shares no storage
                    // with the operands.
                    MultiplyMatrices4x4(As<Matrix4x4f>(in.m[i]), As<Matrix4x4f>(in.n[i]),
                                        As<Matrix4x4f>(out.matrices[i]));
                });
}
void Matrix4x4MultiplyPointAffine(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    // There are 16 times as many points as matrices, so the index wraps: point 65,536 uses matrix
    // 0 again, and each matrix serves 16 points.
    Elementwise(state, kElements,
                [&](size_t i) { out.out[i] = in.m[i % kMatrices].MultiplyPointAffine(in.a[i]); });
}
void Matrix4x4fMultiplyPoint3(benchmark::State& state)
{
    const Data& in = Inputs();
    Data& out = Outputs();
    Elementwise(state, kElements,
                [&](size_t i) {
                    // Wraps the matrix index in the same way as its partner, so both transform
                    // each point by the same matrix.
                    As<Vector3f>(out.out[i]) =
                        As<Matrix4x4f>(in.m[i % kMatrices]).MultiplyPoint3(As<Vector3f>(in.a[i]));
                });
}

const std::vector<float>& RoundInputs()
{
    static const std::vector<float> s_Values = []
    {
        std::vector<float> values(kElements);
        uint32_t seed = 9;
        // Scaled to [-500, 500), so every rounded value fits int32_t easily.
        for (float& v : values)
            v = Pseudo(seed) * 1000.0f;
        return values;
    }();
    return s_Values;
}
void MathfRoundToInt(benchmark::State& state)
{
    const std::vector<float>& in = RoundInputs();
    std::vector<int32_t> out(kElements);
    Elementwise(state, kElements, [&](size_t i) { out[i] = Mathf::RoundToInt(in[i]); });
}
void NearbyInt(benchmark::State& state)
{
    const std::vector<float>& in = RoundInputs();
    std::vector<int32_t> out(kElements);
    // nearbyint follows the current rounding mode, by default to nearest with ties to even, so 2.5
    // gives 2. Its result is already whole, and the cast drops nothing.
    Elementwise(state, kElements, [&](size_t i) { out[i] = int32_t(std::nearbyint(in[i])); });
}

// The attribute enables F16C for this function alone, so the rest of the file can be built without
// it. The processor that runs it must have the instruction.
__attribute__((target("f16c"))) uint16_t HardwareHalfTowardZero(float f)
{
    // Extra bits are cut off: 1.0009 becomes 1.0 (0x3C00), although the next half, about 1.00098,
    // is nearer.
    return uint16_t(_cvtss_sh(f, _MM_FROUND_TO_ZERO));
}

// Every 32-bit pattern once per iteration; the sum keeps the results alive.
template <class Convert> void AllFloats(benchmark::State& state, Convert convert)
{
    for (auto _ : state)
    {
        uint32_t sum = 0;
        uint32_t bits = 0;
        // The test comes after the body because a 32-bit counter cannot hold 2^32 as an end value.
        // Pattern 0 is converted first, 0xFFFFFFFF last, and the increment then wraps to 0 and
        // ends the loop.
        do
            sum += convert(std::bit_cast<float>(bits));
        while (++bits != 0);
        benchmark::DoNotOptimize(sum);
    }
    // The shift multiplies by 2^32, the number of conversions in one iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) << 32);
}
void FloatToHalfTable(benchmark::State& state)
{
    // Fetched before the loop, so preparing the tables is not timed.
    const FloatToHalfTables& tables = SharedFloatToHalfTables();
    AllFloats(state, [&](float f) { return FloatToHalf(tables, f); });
}
void FloatToHalfF16C(benchmark::State& state)
{
    AllFloats(state, &HardwareHalfTowardZero);
}

// Where the table and F16C differ, by kind: finite magnitudes from 65536 up
// (the table's infinity, F16C's 0x7BFF), signalling-NaN payloads, and the rest.
void FloatToHalfDisagreements(benchmark::State& state)
{
    const FloatToHalfTables& tables = SharedFloatToHalfTables();
    for (auto _ : state)
    {
        // Declared inside the loop, so the counts start again at zero in each iteration.
        int64_t large = 0, signalling = 0, other = 0;
        uint32_t bits = 0;
        do
        {
            const float f = std::bit_cast<float>(bits);
            // In a do-while loop, continue jumps to the condition, so the pattern still advances
            // after a match.
            if (FloatToHalf(tables, f) == HardwareHalfTowardZero(f))
                continue;
            // fabs brings in both signs. Exponent fields 143 to 254 qualify, so this kind can
            // reach 112 * 2^23 * 2 = 1,879,048,192; infinities are not finite and would fall under
            // other.
            if (std::isfinite(f) && std::fabs(f) >= 65536.0f)
                ++large;
            else if (std::isnan(f) && (bits & 0x00400000u) == 0)
                ++signalling;
            else
                ++other;
        } while (++bits != 0);
        state.counters["large"] = double(large);
        state.counters["signallingNaN"] = double(signalling);
        state.counters["other"] = double(other);
    }
}
} // namespace

BENCHMARK(Vector3Lerp);
BENCHMARK(Vector3fLerp);
BENCHMARK(Vector3Normalized);
BENCHMARK(Vector3fNormalize);
BENCHMARK(Vector3Cross);
BENCHMARK(Vector3fCross);
BENCHMARK(QuaternionMultiply);
BENCHMARK(QuaternionfMultiply);
BENCHMARK(QuaternionRotateVector);
BENCHMARK(QuaternionfRotateVector);
BENCHMARK(Matrix4x4Multiply);
BENCHMARK(Matrix4x4fMultiply);
BENCHMARK(Matrix4x4MultiplyPointAffine);
BENCHMARK(Matrix4x4fMultiplyPoint3);
BENCHMARK(MathfRoundToInt);
BENCHMARK(NearbyInt);
// Fixed at one iteration, since a single one already covers every float; otherwise the library
// would choose the number itself.
BENCHMARK(FloatToHalfTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FloatToHalfF16C)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FloatToHalfDisagreements)->Iterations(1)->Unit(benchmark::kMillisecond);
