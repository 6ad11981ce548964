#include "Runtime/Animation/LegacyStateBlending.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr float kWeightThreshold = 0.0001f;

bool TakesPart(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kWeightThreshold &&
           state.GetBlendMode() != AnimationState::kAdditive;
}

Quaternionf AddQuaternion(const Quaternionf& sum, const Quaternionf& q, float w)
{
    const float sign = Dot(sum, q) < 0.0f ? -1.0f : 1.0f;
    return {sum.x + sign * w * q.x, sum.y + sign * w * q.y, sum.z + sign * w * q.z, sum.w + sign * w * q.w};
}

// Writes one record from the states with weights (0 ones are skipped); pending is the object last written
// by field, told AfterLoad when another takes its place.
void BlendRecord(const LegacyBoundCurve& record, size_t index, AnimationState* const* states,
                 const float* weights, size_t count, Object*& pending)
{
    const uint32_t kind = record.GetKind();
    if (kind == LegacyBoundCurve::kUnbound)
        return;
    if (kind == LegacyBoundCurve::kPosition || kind == LegacyBoundCurve::kScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (size_t s = 0; s < count; ++s)
            if (weights[s] > 0.0f)
                sum = sum + static_cast<Vector3Curve*>(states[s]->GetCurveBindings()[index])
                                    ->EvaluateClamp(states[s]->GetWrappedTime()) *
                                weights[s];
        *static_cast<Vector3f*>(record.target) = sum;
        if (kind == LegacyBoundCurve::kScale)
            static_cast<Transform*>(record.targetObject)->RecalculateTransformType();
        return;
    }
    if (kind == LegacyBoundCurve::kRotation)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (size_t s = 0; s < count; ++s)
            if (weights[s] > 0.0f)
                sum = AddQuaternion(sum,
                                    static_cast<QuaternionCurve*>(states[s]->GetCurveBindings()[index])
                                        ->EvaluateClamp(states[s]->GetWrappedTime()),
                                    weights[s]);
        *static_cast<Quaternionf*>(record.target) = NormalizeSafe(sum);
        return;
    }
    float sum = 0.0f;
    for (size_t s = 0; s < count; ++s)
        if (weights[s] > 0.0f)
            sum += static_cast<AnimationCurve*>(states[s]->GetCurveBindings()[index])
                       ->EvaluateClamp(states[s]->GetWrappedTime()) *
                   weights[s];
    WriteBoundFloat(record, sum);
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
    std::vector<int32_t> group(count, 0);
    int32_t counter = 0;
    int32_t previousLayer = states[0]->GetLayer();
    for (size_t i = 0; i < count; ++i)
    {
        if (takesPart[i])
        {
            if (states[i]->GetLayer() != previousLayer)
                ++counter;
            group[i] = counter;
            weights[i] = states[i]->GetWeight();
        }
        else
            weights[i] = 0.0f;
        previousLayer = states[i]->GetLayer();
    }
    std::vector<float> factor(size_t(counter) + 1, 0.0f);
    float remaining = 1.0f;
    for (int32_t g = 0; g <= counter; ++g)
    {
        float sum = 0.0f;
        for (size_t i = 0; i < count; ++i)
            if (takesPart[i] && group[i] == g)
                sum += weights[i];
        factor[size_t(g)] = remaining / std::max(sum, 1.0f);
        remaining = std::max(remaining * (1.0f - sum), 0.0f);
    }
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        weights[i] = takesPart[i] ? weights[i] * factor[size_t(group[i])] : 0.0f;
        total += weights[i];
    }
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
        m_ActiveCount = 0;
    }
    if (m_BoundCurves.empty())
        return;
    if (!BuildActiveStateList())
        BlendAllStates();
    else if (m_ActiveCount > 0)
        BlendActiveStates();
    BlendAdditiveStates();
    SendTransformChanges();
}

bool Animation::BuildActiveStateList()
{
    AnimationState* active[kMaxActiveStates];
    size_t count = 0;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (!TakesPart(*m_States[i]))
            continue;
        if (count == kMaxActiveStates)
            return false;
        active[count++] = m_States[i].get();
    }
    if (count == m_ActiveCount && std::equal(active, active + count, m_ActiveStates))
        return true;
    std::copy(active, active + count, m_ActiveStates);
    m_ActiveCount = count;
    for (size_t r = 0; r < m_BoundCurves.size(); ++r)
    {
        uint32_t mask = 0;
        for (size_t s = 0; s < count; ++s)
        {
            void** table = active[s]->GetCurveBindings();
            if (table != nullptr && table[r] != nullptr)
                mask |= 1u << s;
        }
        m_BoundCurves[r].activeMask = mask;
    }
    return true;
}

void Animation::BlendActiveStates()
{
    float weights[kMaxActiveStates] = {};
    bool takesPart[kMaxActiveStates] = {};
    uint32_t weightsFor = 0;
    bool computed = false;
    Object* pending = nullptr;
    for (size_t r = 0; r < m_BoundCurves.size(); ++r)
    {
        const LegacyBoundCurve& record = m_BoundCurves[r];
        if (!computed || record.activeMask != weightsFor)
        {
            for (size_t s = 0; s < m_ActiveCount; ++s)
                takesPart[s] = (record.activeMask & (1u << s)) != 0;
            ComputeLayerWeights(m_ActiveStates, takesPart, m_ActiveCount, weights);
            weightsFor = record.activeMask;
            computed = true;
        }
        if (record.activeMask == 0)
            continue;
        BlendRecord(record, r, m_ActiveStates, weights, m_ActiveCount, pending);
    }
    if (pending != nullptr)
        pending->AfterLoad(0);
}

void Animation::BlendAllStates()
{
    std::vector<AnimationState*> states;
    for (const std::unique_ptr<AnimationState>& state : m_States)
        states.push_back(state.get());
    std::vector<float> weights(states.size());
    std::unique_ptr<bool[]> takesPart(new bool[states.size()]);
    Object* pending = nullptr;
    for (size_t r = 0; r < m_BoundCurves.size(); ++r)
    {
        bool any = false;
        for (size_t s = 0; s < states.size(); ++s)
        {
            void** table = states[s]->GetCurveBindings();
            takesPart[s] = TakesPart(*states[s]) && table != nullptr && table[r] != nullptr;
        }
        ComputeLayerWeights(states.data(), takesPart.get(), states.size(), weights.data());
        for (size_t s = 0; s < states.size(); ++s)
        {
            if (weights[s] <= kWeightThreshold)
                weights[s] = 0.0f;
            any = any || weights[s] > 0.0f;
        }
        if (any)
            BlendRecord(m_BoundCurves[r], r, states.data(), weights.data(), states.size(), pending);
    }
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
