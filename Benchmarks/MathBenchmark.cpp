// The engine's 4x4 products and inverses, quaternion products and slerp, and
// curve sampling, each beside a straightforward scalar version of the same
// arithmetic and, where one exists, Eigen's fixed-size types, in one run.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Must stay a power of two: the loops pair element i with (i + 1) & (kCount - 1), which wraps 1023
// to 0 without a division.
constexpr int kCount = 1024;
constexpr int kCurveSamples = 1000000;

// One step of a linear congruential generator that relies on unsigned wrap-around. Bits 8 to 23
// become a fraction in [0, 1), at most 65535/65536. From seed 7 the state becomes 3429651764, the
// 16 bits taken are 27733, and the result is about 0.423. Fixed seeds give repeatable inputs.
float Pseudo(unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65536.0f;
}

// Well-conditioned affine-looking matrices with a perspective-like row 3.
std::vector<Matrix4x4f> MakeMatrices()
{
    std::vector<Matrix4x4f> matrices(kCount);
    unsigned seed = 7;
    for (Matrix4x4f& m : matrices)
    {
        // The added 0.1 keeps x at 0.1 or more, so the vector can never have zero length when it
        // is normalised.
        const Vector3f axis = Normalize(Vector3f(Pseudo(seed) + 0.1f, Pseudo(seed), Pseudo(seed)));
        // Each scale lies in [1, 2), never near zero, so the rotation and scale part stays
        // invertible.
        m.SetTRS(Vector3f(Pseudo(seed), Pseudo(seed), Pseudo(seed)),
                 AxisAngleToQuaternion(axis, Pseudo(seed) * 6),
                 Vector3f(1 + Pseudo(seed), 1 + Pseudo(seed), 1 + Pseudo(seed)));
        // A non-zero entry in the last row takes the matrix out of purely affine form, so the full
        // inverses cannot be checked against a trivial (0, 0, 0, 1) row.
        m.Get(3, 0) = 0.1f * Pseudo(seed);
    }
    return matrices;
}

std::vector<Quaternionf> MakeQuaternions()
{
    std::vector<Quaternionf> quaternions(kCount);
    unsigned seed = 11;
    for (Quaternionf& q : quaternions)
        q = AxisAngleToQuaternion(Normalize(Vector3f(Pseudo(seed) + 0.1f, Pseudo(seed), Pseudo(seed))),
                                  Pseudo(seed) * 6);
    return quaternions;
}

// Built once during static initialisation and only read afterwards, so the engine, scalar and
// Eigen versions all work on the same values.
const std::vector<Matrix4x4f> g_Matrices = MakeMatrices();
const std::vector<Quaternionf> g_Quaternions = MakeQuaternions();

// Converts the shared inputs into Eigen's own type; callers do it before the timed loop, so the
// copy is not measured.
std::vector<Eigen::Matrix4f> EigenMatrices()
{
    std::vector<Eigen::Matrix4f> out(kCount);
    for (int i = 0; i < kCount; ++i)
        out[i] = Eigen::Map<const Eigen::Matrix4f>(g_Matrices[i].m_Data); // both column-major
    return out;
}

std::vector<Eigen::Quaternionf> EigenQuaternions()
{
    std::vector<Eigen::Quaternionf> out(kCount);
    // Eigen's constructor takes w first, unlike the x, y, z, w order used elsewhere here, so the
    // arguments cannot simply follow the field order.
    for (int i = 0; i < kCount; ++i)
        out[i] = Eigen::Quaternionf(g_Quaternions[i].w, g_Quaternions[i].x, g_Quaternions[i].y,
                                    g_Quaternions[i].z);
    return out;
}

// --- Scalar references ---------------------------------------------------

void ScalarMultiply(const float* a, const float* b, float* out)
{
    // Storage is column-major: element (row, column) is at row + 4 * column. For row 2, column 1,
    // out[6] = a[2]*b[4] + a[6]*b[5] + a[10]*b[6] + a[14]*b[7]. The output is written while the
    // inputs are still being read, so it must not overlap either of them.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row + 4 * k] * b[k + 4 * column];
            out[row + 4 * column] = sum;
        }
}

// Gauss-Jordan elimination on the matrix with the identity attached at its right. Turning the left
// half into the identity turns the right half into the inverse. Returns false for a singular
// matrix and then leaves out untouched, since out is written only at the very end; for the same
// reason m and out may be the same array.
bool ScalarInvert(const float* m, float* out)
{
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j)
            rows[i][j] = j < 4 ? m[i + 4 * j] : (j - 4 == i ? 1.0f : 0.0f);
    for (int k = 0; k < 4; ++k)
    {
        // Partial pivoting: the row with the largest magnitude in column k becomes the pivot row,
        // which limits rounding error and avoids dividing by a zero that a lower row could
        // replace.
        int best = k;
        for (int i = k + 1; i < 4; ++i)
            if (std::fabs(rows[i][k]) > std::fabs(rows[best][k]))
                best = i;
        // The largest candidate being zero means the whole rest of the column is zero, so no pivot
        // exists and the matrix has no inverse.
        if (rows[best][k] == 0.0f)
            return false;
        // Swaps all eight columns, so the right half records the exchange and nothing has to be
        // undone later. When best equals k the row is swapped with itself and stays as it is.
        for (int j = 0; j < 8; ++j)
            std::swap(rows[k][j], rows[best][j]);
        for (int i = k + 1; i < 4; ++i)
        {
            // The factor is stored first because the loop below overwrites rows[i][k] at j == k.
            const float f = rows[i][k] / rows[k][k];
            for (int j = 0; j < 8; ++j)
                rows[i][j] -= f * rows[k][j];
        }
    }
    // The left half is now upper triangular. Going from the last row up, each row is scaled to a
    // pivot of 1 and then used to clear its column in the rows above; row k is already clear to
    // the right of its pivot by the time it is reached.
    for (int k = 3; k >= 0; --k)
    {
        // Copied because the division turns rows[k][k] into 1 part-way through the loop, and the
        // remaining columns still need the old value.
        const float pivot = rows[k][k];
        for (int j = 0; j < 8; ++j)
            rows[k][j] /= pivot;
        for (int i = 0; i < k; ++i)
        {
            const float f = rows[i][k];
            for (int j = 0; j < 8; ++j)
                rows[i][j] -= f * rows[k][j];
        }
    }
    // The right half holds the inverse by row and column, and is written back in the column-major
    // layout of the input.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i + 4 * j] = rows[i][j + 4];
    return true;
}

// Bare aggregate in x, y, z, w order; the brace initialisers in the scalar functions and
// benchmarks depend on that order.
struct PlainQuaternion
{
    float x, y, z, w;
};

// The Hamilton product a * b, where the order of the operands matters: (1,0,0,0) times (0,1,0,0)
// gives z = 1, and swapping them gives z = -1.
PlainQuaternion ScalarQuaternionMultiply(const PlainQuaternion& a, const PlainQuaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects unit quaternions, since the dot product is used directly as the cosine of the angle
// between them. The second one is taken by value because it may be negated.
PlainQuaternion ScalarSlerp(const PlainQuaternion& a, PlainQuaternion b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation, so with a negative dot product b is
    // flipped to make the blend follow the shorter arc.
    if (d < 0.0f)
    {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // The sine weights divide by sin(angle), which goes to zero as the inputs approach each other,
    // so closer pairs use the linear blend below. The limit 0.95 is an angle of about 18 degrees.
    // For d = 0 and t = 0.5 both weights are sin(45°) / 1, about 0.707.
    if (d < 0.95f)
    {
        const float angle = std::acos(d), s = std::sin(angle);
        const float wa = std::sin((1 - t) * angle) / s, wb = std::sin(t * angle) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    PlainQuaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t};
    // A straight blend between two unit quaternions cuts inside the sphere and comes out shorter
    // than 1, so it is scaled back to unit length.
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / length, r.y / length, r.z / length, r.w / length};
}

// --- Matrices ------------------------------------------------------------

void Multiply4x4Engine(benchmark::State& state)
{
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            MultiplyMatrices4x4(g_Matrices[i], g_Matrices[(i + 1) & (kCount - 1)], out[i]);
        // Passing the pointer makes the buffer visible to the optimiser's outside world, and the
        // clobber then counts as a read of all such memory. Together they keep the stores to out
        // from being removed.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts single products rather than whole passes, so the reported rate compares directly
    // across the three versions.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Multiply4x4Engine);

void Multiply4x4Scalar(benchmark::State& state)
{
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            ScalarMultiply(g_Matrices[i].m_Data, g_Matrices[(i + 1) & (kCount - 1)].m_Data, out[i].m_Data);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Multiply4x4Scalar);

void Multiply4x4Eigen(benchmark::State& state)
{
    const std::vector<Eigen::Matrix4f> matrices = EigenMatrices();
    std::vector<Eigen::Matrix4f> out(kCount);
    for (auto _ : state)
    {
        // noalias() lets Eigen write the product straight into the destination without a
        // temporary, which is valid because out is separate from the inputs.
        for (int i = 0; i < kCount; ++i)
            out[i].noalias() = matrices[i] * matrices[(i + 1) & (kCount - 1)];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Multiply4x4Eigen);

void Invert4x4Engine(benchmark::State& state)
{
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        // The returned success flag is consumed too, so the singularity test cannot be dropped as
        // unused work.
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(InvertMatrix4x4Full(g_Matrices[i], out[i]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Invert4x4Engine);

void Invert4x4Scalar(benchmark::State& state)
{
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(ScalarInvert(g_Matrices[i].m_Data, out[i].m_Data));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Invert4x4Scalar);

void Invert4x4Eigen(benchmark::State& state)
{
    const std::vector<Eigen::Matrix4f> matrices = EigenMatrices();
    std::vector<Eigen::Matrix4f> out(kCount);
    for (auto _ : state)
    {
        // Eigen's inverse() reports no success flag, so only the output buffer has to be kept
        // alive here, unlike in the other two versions.
        for (int i = 0; i < kCount; ++i)
            out[i] = matrices[i].inverse();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(Invert4x4Eigen);

void InvertAffineEngine(benchmark::State& state)
{
    std::vector<Matrix4x4f> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(Matrix4x4f::InvertGeneral3D(g_Matrices[i], out[i]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(InvertAffineEngine);

// --- Quaternions ---------------------------------------------------------

void QuaternionMultiplyEngine(benchmark::State& state)
{
    std::vector<Quaternionf> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = g_Quaternions[i] * g_Quaternions[(i + 1) & (kCount - 1)];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QuaternionMultiplyEngine);

void QuaternionMultiplyScalar(benchmark::State& state)
{
    // Inputs are converted to the plain type before timing starts, leaving only the arithmetic in
    // the loop.
    std::vector<PlainQuaternion> in(kCount), out(kCount);
    for (int i = 0; i < kCount; ++i)
        in[i] = {g_Quaternions[i].x, g_Quaternions[i].y, g_Quaternions[i].z, g_Quaternions[i].w};
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = ScalarQuaternionMultiply(in[i], in[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QuaternionMultiplyScalar);

void QuaternionMultiplyEigen(benchmark::State& state)
{
    const std::vector<Eigen::Quaternionf> in = EigenQuaternions();
    std::vector<Eigen::Quaternionf> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = in[i] * in[(i + 1) & (kCount - 1)];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(QuaternionMultiplyEigen);

void SlerpEngine(benchmark::State& state)
{
    std::vector<Quaternionf> out(kCount);
    for (auto _ : state)
    {
        // The blend factor runs from 0 at i = 0 to exactly 1 at i = 63 and starts again at 64, so
        // both end points are covered. The scalar and Eigen versions use the same factors.
        for (int i = 0; i < kCount; ++i)
            out[i] = Slerp(g_Quaternions[i], g_Quaternions[(i + 1) & (kCount - 1)], float(i & 63) / 63.0f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(SlerpEngine);

void SlerpScalar(benchmark::State& state)
{
    std::vector<PlainQuaternion> in(kCount), out(kCount);
    for (int i = 0; i < kCount; ++i)
        in[i] = {g_Quaternions[i].x, g_Quaternions[i].y, g_Quaternions[i].z, g_Quaternions[i].w};
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            out[i] = ScalarSlerp(in[i], in[(i + 1) & (kCount - 1)], float(i & 63) / 63.0f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(SlerpScalar);

void SlerpEigen(benchmark::State& state)
{
    const std::vector<Eigen::Quaternionf> in = EigenQuaternions();
    std::vector<Eigen::Quaternionf> out(kCount);
    for (auto _ : state)
    {
        // Eigen takes the factor first and the target second, with the start quaternion as the
        // object.
        for (int i = 0; i < kCount; ++i)
            out[i] = in[i].slerp(float(i & 63) / 63.0f, in[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(SlerpEigen);

// --- Curves --------------------------------------------------------------

// 64 keys over 16 s; the samples walk the range in order, as animation does.
AnimationCurve MakeCurve()
{
    AnimationCurve curve;
    unsigned seed = 3;
    for (int i = 0; i < 64; ++i)
    {
        // Keys are added in rising time order at multiples of 0.25, which floats hold exactly; the
        // last one is at 15.75. Values fall in [-2, 2).
        Keyframe key(i * 0.25f, Pseudo(seed) * 4 - 2);
        // Equal slopes on both sides of a key make the curve smooth across it.
        key.inSlope = key.outSlope = Pseudo(seed) * 2 - 1;
        curve.AddKey(key);
    }
    return curve;
}

// Computed from the index instead of by adding up a step, so rounding error does not build up. The
// last sample falls just short of the final key at 15.75, and each of the 63 segments gets about
// 15,873 samples.
float SampleTime(int i)
{
    return float(i) * (15.75f / kCurveSamples);
}

// The same times shuffled: nearly every sample misses the segment cache.
const std::vector<float>& ShuffledTimes()
{
    // Built once on first use and shared, so the cached and scalar benchmarks visit the same times
    // in the same order.
    static const std::vector<float> times = []
    {
        std::vector<float> t(kCurveSamples);
        unsigned seed = 5;
        for (int i = 0; i < kCurveSamples; ++i)
            t[i] = SampleTime(i);
        // Fisher-Yates shuffle: each position from the end down is swapped with one at or below
        // it, so every time is kept exactly once. The shift drops the lowest bits of the state,
        // which repeat with very short periods in this kind of generator.
        for (int i = kCurveSamples - 1; i > 0; --i)
        {
            seed = seed * 1103515245u + 12345u;
            std::swap(t[i], t[(seed >> 4) % unsigned(i + 1)]);
        }
        return t;
    }();
    return times;
}

// Binary search and the Hermite basis functions, written plainly.
float ScalarCurveValue(const Keyframe* keys, int count, float t)
{
    const Keyframe* upper =
        std::upper_bound(keys, keys + count, t, [](float time, const Keyframe& k) { return time < k.time; });
    // The search finds the first key later than t, which is the right end of the segment. For t =
    // 0.3 that is the key at 0.5, with the one at 0.25 on the left and u = 0.2. Before the first
    // key both indices become 0, so dt and u are 0 and the first value results; at the last key's
    // time r is held to the last key and u is 1.
    const int r = std::min(int(upper - keys), count - 1), l = std::max(r - 1, 0);
    const Keyframe &a = keys[l], &b = keys[r];
    const float dt = b.time - a.time, u = dt > 0 ? (t - a.time) / dt : 0.0f;
    // Slopes are per unit of time while u runs from 0 to 1 over the segment, hence the factor dt
    // on both. At u = 0 only a.value remains, and at u = 1 only b.value.
    return (2 * u * u * u - 3 * u * u + 1) * a.value + (u * u * u - 2 * u * u + u) * dt * a.outSlope +
           (-2 * u * u * u + 3 * u * u) * b.value + (u * u * u - u * u) * dt * b.inSlope;
}

// In time order, as animation samples: consecutive samples share a segment.
void CurveSequentialCached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    for (auto _ : state)
    {
        // Summing and then consuming the total keeps every evaluation alive without storing a
        // million results.
        float sum = 0.0f;
        for (int i = 0; i < kCurveSamples; ++i)
            sum += curve.EvaluateClamp(SampleTime(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCurveSamples);
}
BENCHMARK(CurveSequentialCached)->Unit(benchmark::kMillisecond);

void CurveSequentialScalar(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kCurveSamples; ++i)
            sum += ScalarCurveValue(curve.GetKeys().data(), int(curve.GetKeyCount()), SampleTime(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCurveSamples);
}
BENCHMARK(CurveSequentialScalar)->Unit(benchmark::kMillisecond);

// In shuffled order the cache cannot help: every sample searches and refills.
void CurveShuffledUncached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    // Fetched before the loop so that building and shuffling the list on first use is not timed.
    const std::vector<float>& times = ShuffledTimes();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.EvaluateClamp(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCurveSamples);
}
BENCHMARK(CurveShuffledUncached)->Unit(benchmark::kMillisecond);

void CurveShuffledScalar(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve();
    const std::vector<float>& times = ShuffledTimes();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += ScalarCurveValue(curve.GetKeys().data(), int(curve.GetKeyCount()), t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCurveSamples);
}
BENCHMARK(CurveShuffledScalar)->Unit(benchmark::kMillisecond);

} // namespace
