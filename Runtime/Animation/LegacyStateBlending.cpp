#include "Runtime/Animation/LegacyStateBlending.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyBlendPlan.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr float kWeightThreshold = 0.0001f;
// From this many playing states the channels are summed state by state: over 100 transforms the two ways cost
// the same at 8 states, state by state is 8 % dearer at 4 and 2-10 % cheaper at 12, 17 % at 16 and 33.
constexpr size_t kStateByStateFrom = 12;

bool TakesPart(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kWeightThreshold &&
           state.GetBlendMode() != AnimationState::kAdditive;
}

[[gnu::always_inline]] inline Quaternionf AddQuaternion(const Quaternionf& sum, const Quaternionf& q, float w)
{
    const float sign = Dot(sum, q) < 0.0f ? -1.0f : 1.0f;
    return {sum.x + sign * w * q.x, sum.y + sign * w * q.y, sum.z + sign * w * q.z, sum.w + sign * w * q.w};
}

// One record's weighted sum over its planned curves (0 weights are skipped), by its kind.
void EvaluateRecord(uint32_t kind, const LegacyBlendPlan::Curve* curves, uint32_t count, const float* weights,
                    const float* times, LegacyBlendPlan::Value& value)
{
    if (kind == LegacyBoundCurve::kPosition || kind == LegacyBoundCurve::kScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (uint32_t c = 0; c < count; ++c)
            if (const float w = weights[curves[c].slot]; w > 0.0f)
                sum = sum +
                      static_cast<Vector3Curve*>(curves[c].curve)->EvaluateClamp(times[curves[c].slot]) * w;
        value.vector = sum;
    }
    else if (kind == LegacyBoundCurve::kRotation)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (uint32_t c = 0; c < count; ++c)
            if (const float w = weights[curves[c].slot]; w > 0.0f)
                sum = AddQuaternion(
                    sum, static_cast<QuaternionCurve*>(curves[c].curve)->EvaluateClamp(times[curves[c].slot]),
                    w);
        value.rotation = sum;
    }
    else
    {
        float sum = 0.0f;
        for (uint32_t c = 0; c < count; ++c)
            if (const float w = weights[curves[c].slot]; w > 0.0f)
                sum +=
                    static_cast<AnimationCurve*>(curves[c].curve)->EvaluateClamp(times[curves[c].slot]) * w;
        value.scalar = sum;
    }
}

// Four rotations made unit length as NormalizeSafe makes each, bit for bit: the same products and sums in
// the same order, but one square root and one division for the four, which a rotation apiece waited on.
[[gnu::always_inline]] inline void NormalizeSafe4(Quaternionf* q)
{
#if defined(__SSE2__)
    __m128 x = _mm_loadu_ps(&q[0].x), y = _mm_loadu_ps(&q[1].x), z = _mm_loadu_ps(&q[2].x),
           w = _mm_loadu_ps(&q[3].x);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 dot = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)), _mm_mul_ps(w, w));
    const __m128 length = _mm_sqrt_ps(dot);
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), length);
    // Shorter than 1e-5: the identity.
    const __m128 kept = _mm_cmpnlt_ps(length, _mm_set1_ps(1e-5f));
    x = _mm_and_ps(kept, _mm_mul_ps(x, inverse));
    y = _mm_and_ps(kept, _mm_mul_ps(y, inverse));
    z = _mm_and_ps(kept, _mm_mul_ps(z, inverse));
    w = _mm_or_ps(_mm_and_ps(kept, _mm_mul_ps(w, inverse)), _mm_andnot_ps(kept, _mm_set1_ps(1.0f)));
    _MM_TRANSPOSE4_PS(x, y, z, w);
    _mm_storeu_ps(&q[0].x, x);
    _mm_storeu_ps(&q[1].x, y);
    _mm_storeu_ps(&q[2].x, z);
    _mm_storeu_ps(&q[3].x, w);
#else
    for (int i = 0; i < 4; ++i)
        q[i] = NormalizeSafe(q[i]);
#endif
}

using Channel = LegacyBlendPlan::Channel;

// The value functions are inlined into the loops that call them for every curve.

// A channel's value from its one curve: what the weighted sum gives with one weight of 1, as 0 + v turns a
// -0 into +0 the way the sum starting at 0 does.
[[gnu::always_inline]] inline Vector3f DirectVector(const Channel& channel, const float* times)
{
    return Vector3f(0.0f, 0.0f, 0.0f) +
           static_cast<Vector3Curve*>(channel.first.curve)->EvaluateClamp(times[channel.first.slot]);
}
[[gnu::always_inline]] inline Quaternionf DirectRotation(const Channel& channel, const float* times)
{
    const Quaternionf q =
        static_cast<QuaternionCurve*>(channel.first.curve)->EvaluateClamp(times[channel.first.slot]);
    return Quaternionf(0.0f + q.x, 0.0f + q.y, 0.0f + q.z, 0.0f + q.w);
}

// Every channel straight from its one curve, kind by kind: positions, rotations (normalised four at a time),
// scales, then the scaled transforms' types.
void WriteDirectChannels(const LegacyBlendPlan& plan, const float* times)
{
    for (const Channel& channel : plan.GetChannels(LegacyBoundCurve::kPosition))
        *static_cast<Vector3f*>(channel.target) = DirectVector(channel, times);
    const std::vector<Channel>& rotations = plan.GetChannels(LegacyBoundCurve::kRotation);
    size_t r = 0;
    for (; r + 4 <= rotations.size(); r += 4)
    {
        Quaternionf q[4] = {DirectRotation(rotations[r], times), DirectRotation(rotations[r + 1], times),
                            DirectRotation(rotations[r + 2], times), DirectRotation(rotations[r + 3], times)};
        NormalizeSafe4(q);
        for (size_t k = 0; k < 4; ++k)
            *static_cast<Quaternionf*>(rotations[r + k].target) = q[k];
    }
    for (; r < rotations.size(); ++r)
        *static_cast<Quaternionf*>(rotations[r].target) = NormalizeSafe(DirectRotation(rotations[r], times));
    const std::vector<Channel>& scales = plan.GetChannels(LegacyBoundCurve::kScale);
    for (const Channel& channel : scales)
        *static_cast<Vector3f*>(channel.target) = DirectVector(channel, times);
    // Apart from the writes: each type read back right after its evaluation held the loop up on it.
    for (const Channel& channel : scales)
        channel.transform->RecalculateTransformType();
}

// A channel's weighted sum over its curves, 0 weights skipped, as EvaluateRecord sums a record.
[[gnu::always_inline]] inline Vector3f BlendedVector(const Channel& channel, const float* weights,
                                                     const float* times)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < channel.count; ++i)
    {
        const LegacyBlendPlan::Curve& c = channel.curves[i];
        if (const float w = weights[c.slot]; w > 0.0f)
            sum = sum + static_cast<Vector3Curve*>(c.curve)->EvaluateClamp(times[c.slot]) * w;
    }
    return sum;
}
[[gnu::always_inline]] inline Quaternionf BlendedRotation(const Channel& channel, const float* weights,
                                                          const float* times)
{
    Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < channel.count; ++i)
    {
        const LegacyBlendPlan::Curve& c = channel.curves[i];
        if (const float w = weights[c.slot]; w > 0.0f)
            sum = AddQuaternion(sum, static_cast<QuaternionCurve*>(c.curve)->EvaluateClamp(times[c.slot]), w);
    }
    return sum;
}

// Few states: every channel summed over its curves and written, kind by kind as the direct writes are; a
// channel whose weight set has no weight is left as it is.
void WriteChannelByChannel(const LegacyBlendPlan& plan, const float* times)
{
    for (const Channel& channel : plan.GetChannels(LegacyBoundCurve::kPosition))
        if (const float* weights = plan.GetWeights(channel.weightSet))
            *static_cast<Vector3f*>(channel.target) = BlendedVector(channel, weights, times);
    Quaternionf sums[4];
    Quaternionf* targets[4];
    size_t pending = 0;
    for (const Channel& channel : plan.GetChannels(LegacyBoundCurve::kRotation))
        if (const float* weights = plan.GetWeights(channel.weightSet))
        {
            sums[pending] = BlendedRotation(channel, weights, times);
            targets[pending++] = static_cast<Quaternionf*>(channel.target);
            if (pending == 4)
            {
                NormalizeSafe4(sums);
                for (size_t k = 0; k < 4; ++k)
                    *targets[k] = sums[k];
                pending = 0;
            }
        }
    for (size_t k = 0; k < pending; ++k)
        *targets[k] = NormalizeSafe(sums[k]);
    const std::vector<Channel>& scales = plan.GetChannels(LegacyBoundCurve::kScale);
    for (const Channel& channel : scales)
        if (const float* weights = plan.GetWeights(channel.weightSet))
            *static_cast<Vector3f*>(channel.target) = BlendedVector(channel, weights, times);
    for (const Channel& channel : scales)
        if (plan.GetWeights(channel.weightSet) != nullptr)
            channel.transform->RecalculateTransformType();
}

// Each entry's weighted value added to its channel's sum, 0 weights skipped: per channel the same sums in the
// same order as EvaluateRecord's.
void AddVectors(const std::vector<LegacyBlendPlan::Entry>& entries, const float* times, Vector3f* sums)
{
    for (const LegacyBlendPlan::Entry& e : entries)
        if (const float w = *e.weight; w > 0.0f)
            sums[e.sum] = sums[e.sum] + static_cast<Vector3Curve*>(e.curve)->EvaluateClamp(times[e.slot]) * w;
}
void AddRotations(const std::vector<LegacyBlendPlan::Entry>& entries, const float* times, Quaternionf* sums)
{
    for (const LegacyBlendPlan::Entry& e : entries)
        if (const float w = *e.weight; w > 0.0f)
            sums[e.sum] = AddQuaternion(
                sums[e.sum], static_cast<QuaternionCurve*>(e.curve)->EvaluateClamp(times[e.slot]), w);
}

// Many states: the channels summed state by state, each state's curves walked in its clip's order, then
// written as WriteChannelByChannel writes them.
void WriteStateByState(LegacyBlendPlan& plan, const float* times)
{
    const std::vector<Channel>& positions = plan.GetChannels(LegacyBoundCurve::kPosition);
    const std::vector<Channel>& rotations = plan.GetChannels(LegacyBoundCurve::kRotation);
    const std::vector<Channel>& scales = plan.GetChannels(LegacyBoundCurve::kScale);
    Vector3f* positionSums = plan.GetVectorSums(LegacyBoundCurve::kPosition);
    Quaternionf* rotationSums = plan.GetRotationSums();
    Vector3f* scaleSums = plan.GetVectorSums(LegacyBoundCurve::kScale);
    std::fill(positionSums, positionSums + positions.size(), Vector3f(0.0f, 0.0f, 0.0f));
    std::fill(rotationSums, rotationSums + rotations.size(), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    std::fill(scaleSums, scaleSums + scales.size(), Vector3f(0.0f, 0.0f, 0.0f));
    AddVectors(plan.GetEntries(LegacyBoundCurve::kPosition), times, positionSums);
    AddRotations(plan.GetEntries(LegacyBoundCurve::kRotation), times, rotationSums);
    AddVectors(plan.GetEntries(LegacyBoundCurve::kScale), times, scaleSums);
    auto written = [&](const Channel& channel) { return plan.GetWeights(channel.weightSet) != nullptr; };
    for (size_t i = 0; i < positions.size(); ++i)
        if (written(positions[i]))
            *static_cast<Vector3f*>(positions[i].target) = positionSums[i];
    size_t r = 0;
    for (; r + 4 <= rotations.size(); r += 4)
        NormalizeSafe4(rotationSums + r);
    for (; r < rotations.size(); ++r)
        rotationSums[r] = NormalizeSafe(rotationSums[r]);
    for (size_t i = 0; i < rotations.size(); ++i)
        if (written(rotations[i]))
            *static_cast<Quaternionf*>(rotations[i].target) = rotationSums[i];
    for (size_t i = 0; i < scales.size(); ++i)
        if (written(scales[i]))
            *static_cast<Vector3f*>(scales[i].target) = scaleSums[i];
    for (const Channel& channel : scales)
        if (written(channel))
            channel.transform->RecalculateTransformType();
}

// Writes one record's value; pending is the object last written by field, told AfterLoad when another takes
// its place.
void WriteRecord(const LegacyBoundCurve& record, const LegacyBlendPlan::Value& value, Object*& pending)
{
    const uint32_t kind = record.GetKind();
    if (kind == LegacyBoundCurve::kPosition || kind == LegacyBoundCurve::kScale)
    {
        *static_cast<Vector3f*>(record.target) = value.vector;
        if (kind == LegacyBoundCurve::kScale)
            static_cast<Transform*>(record.targetObject)->RecalculateTransformType();
        return;
    }
    if (kind == LegacyBoundCurve::kRotation)
    {
        *static_cast<Quaternionf*>(record.target) = NormalizeSafe(value.rotation);
        return;
    }
    WriteBoundFloat(record, value.scalar);
    if (kind == LegacyBoundCurve::kFloat || kind == LegacyBoundCurve::kByte)
    {
        if (pending != nullptr && pending != record.targetObject)
            pending->AfterLoad(0);
        pending = record.targetObject;
    }
}
} // namespace

void ComputeLayerWeights(AnimationState* const* states, const bool* takesPart, size_t count, float* weights)
{
    if (count == 0)
        return;
    // A group is a run of list positions: it closes where a state taking part has another layer than the
    // state before it, so each group's factor is applied as soon as its sum is known.
    float remaining = 1.0f;
    float sum = 0.0f;
    size_t groupStart = 0;
    auto closeGroup = [&](size_t end)
    {
        const float factor = remaining / std::max(sum, 1.0f);
        for (size_t k = groupStart; k < end; ++k)
            if (takesPart[k])
                weights[k] *= factor;
        remaining = std::max(remaining * (1.0f - sum), 0.0f);
        sum = 0.0f;
        groupStart = end;
    };
    int32_t previousLayer = states[0]->GetLayer();
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t layer = states[i]->GetLayer();
        if (takesPart[i])
        {
            if (layer != previousLayer)
                closeGroup(i);
            weights[i] = states[i]->GetWeight();
            sum += weights[i];
        }
        else
            weights[i] = 0.0f;
        previousLayer = layer;
    }
    closeGroup(count);
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
        total += weights[i];
    for (size_t i = 0; i < count; ++i)
        weights[i] = total > kWeightThreshold ? weights[i] / total : 0.0f;
}

bool CompareStatesForBlending(const AnimationState& a, const AnimationState& b)
{
    if (a.GetLayer() != b.GetLayer())
        return a.GetLayer() > b.GetLayer();
    return std::strcmp(a.GetName().c_str(), b.GetName().c_str()) > 0;
}

void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if ((m_Dirty & kRebindCurves) != 0)
        RebindCurves();
    if ((m_Dirty & kResortStates) != 0)
    {
        std::stable_sort(
            m_States.begin(), m_States.end(),
            [](const std::unique_ptr<AnimationState>& a, const std::unique_ptr<AnimationState>& b)
            { return CompareStatesForBlending(*a, *b); });
        m_Dirty &= ~uint32_t(kResortStates);
        m_Plan.Clear();
    }
    if (m_BoundCurves.empty())
        return;
    UpdateBlendPlan();
    BlendPlannedStates();
    BlendAdditiveStates();
    SendTransformChanges();
}

void Animation::UpdateBlendPlan()
{
    // Up to 32 playing states blend over their own list; more blend over the whole list, as the playing
    // ones' layers group by their neighbours there, and drop the weights of 0.0001 or less.
    m_PlanStates.clear();
    for (const std::unique_ptr<AnimationState>& state : m_States)
        if (TakesPart(*state))
            m_PlanStates.push_back(state.get());
    const bool allStates = m_PlanStates.size() > kMaxActiveStates;
    if (allStates)
    {
        m_PlanStates.clear();
        m_PlanPlaying.clear();
        for (const std::unique_ptr<AnimationState>& state : m_States)
        {
            m_PlanStates.push_back(state.get());
            m_PlanPlaying.push_back(TakesPart(*state) ? 1 : 0);
        }
    }
    else
        m_PlanPlaying.assign(m_PlanStates.size(), 1);
    if (!m_Plan.IsBuiltFor(m_PlanStates.data(), m_PlanPlaying.data(), m_PlanStates.size()))
        m_Plan.Build(m_PlanStates.data(), m_PlanPlaying.data(), m_PlanStates.size(), m_BoundCurves,
                     allStates);
}

void Animation::BlendPlannedStates()
{
    if (m_Plan.GetStateCount() == 0)
        return;
    m_Plan.PrepareSample();
    const float* times = m_Plan.GetTimes();
    // Transform channels are written as they are summed: nothing a transform write sets off reaches
    // back into the curves.
    if (m_Plan.WritesDirect())
    {
        WriteDirectChannels(m_Plan, times);
        return;
    }
    if (m_Plan.AnimatesTransformsOnly())
    {
        if (m_Plan.GetStateCount() >= kStateByStateFrom)
            WriteStateByState(m_Plan, times);
        else
            WriteChannelByChannel(m_Plan, times);
        return;
    }
    const std::vector<LegacyBlendPlan::Record>& records = m_Plan.GetRecords();
    const LegacyBlendPlan::Curve* curves = m_Plan.GetCurves();
    LegacyBlendPlan::Value* values = m_Plan.GetValues();
    // Every record's value first, then the writes in record order: one evaluation after another does not
    // wait on the writes, and nothing a write sets off (a field owner's AfterLoad, an object deactivated)
    // reaches into the curves being read.
    for (size_t r = 0; r < records.size(); ++r)
        if (records[r].count != 0)
            if (const float* weights = m_Plan.GetWeights(records[r].weightSet))
                EvaluateRecord(m_BoundCurves[r].GetKind(), curves + records[r].first, records[r].count,
                               weights, times, values[r]);
    Object* pending = nullptr;
    // A written record may deactivate this component, which drops the bound records.
    for (size_t r = 0; r < m_BoundCurves.size(); ++r)
        if (records[r].count != 0 && m_Plan.GetWeights(records[r].weightSet) != nullptr)
            WriteRecord(m_BoundCurves[r], values[r], pending);
    if (pending != nullptr)
        pending->AfterLoad(0);
}

void Animation::BlendAdditiveStates()
{
    std::vector<AnimationState*> additive;
    for (const std::unique_ptr<AnimationState>& state : m_States)
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kWeightThreshold &&
            state->GetBlendMode() == AnimationState::kAdditive)
            additive.push_back(state.get());
    if (additive.empty())
        return;
    for (size_t r = 0; r < m_BoundCurves.size(); ++r)
    {
        const LegacyBoundCurve& record = m_BoundCurves[r];
        const uint32_t kind = record.GetKind();
        if (kind < LegacyBoundCurve::kPosition || kind > LegacyBoundCurve::kScale)
            continue;
        for (AnimationState* state : additive)
        {
            void** table = state->GetCurveBindings();
            if (table == nullptr || table[r] == nullptr)
                continue;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            if (kind == LegacyBoundCurve::kRotation)
            {
                auto& curve = *static_cast<QuaternionCurve*>(table[r]);
                const Quaternionf reference = curve.GetKey(0).value;
                Quaternionf d = Conjugate(reference) * curve.EvaluateClamp(state->GetWrappedTime());
                if (d.w < 0.0f)
                    d = {-d.x, -d.y, -d.z, -d.w};
                d = NormalizeSafe(Quaternionf(w * d.x, w * d.y, w * d.z, w * (d.w - 1.0f) + 1.0f));
                auto& target = *static_cast<Quaternionf*>(record.target);
                target = NormalizeSafe(target * d);
            }
            else
            {
                auto& curve = *static_cast<Vector3Curve*>(table[r]);
                auto& target = *static_cast<Vector3f*>(record.target);
                target = target + (curve.EvaluateClamp(state->GetWrappedTime()) - curve.GetKey(0).value) * w;
            }
        }
        if (kind == LegacyBoundCurve::kScale)
            static_cast<Transform*>(record.targetObject)->RecalculateTransformType();
    }
}

void Animation::SendTransformChanges()
{
    const int32_t mask = m_ChannelMask | (m_AnimatePhysics ? 16 : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->SendTransformChanged(mask);
}
