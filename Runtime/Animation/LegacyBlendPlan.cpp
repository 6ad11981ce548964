/*
 * Caches which animation curves drive each bound record, so that per-sample work is reduced to
 * reading times and computing weights. Build gathers the curves of the playing states and gives
 * records driven by the same states one shared weight set. CollectChannels then lays out
 * transform-only plans as flat lists whose entries point into the weight table. PrepareSample
 * refreshes that table in place, so it must follow a Build, and IsBuiltFor tells whether the last
 * Build still fits the states.
 */
#include "Runtime/Animation/LegacyBlendPlan.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyStateBlending.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// Compared with <=, so a weight of exactly this value is dropped too.
constexpr float kWeightThreshold = 0.0001f;

// Hashes the slots alone, not the curve pointers, because weights depend only on which states take
// part. Different lists can collide, so a match still has to pass SameSlots.
uint64_t HashSlots(const LegacyBlendPlan::Curve* curves, uint32_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t i = 0; i < count; ++i)
        hash = (hash ^ curves[i].slot) * 1099511628211ull;
    return hash;
}

// Compares position by position. That is enough to compare sets, since Build appends each record's
// curves in ascending slot order.
bool SameSlots(const LegacyBlendPlan::Curve* a, const LegacyBlendPlan::Curve* b, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (a[i].slot != b[i].slot)
            return false;
    return true;
}
} // namespace

void LegacyBlendPlan::Build(AnimationState* const* states, const uint8_t* playing, size_t count,
                            const std::vector<LegacyBoundCurve>& records, bool dropSmallWeights)
{
    m_States.assign(states, states + count);
    m_Playing.assign(playing, playing + count);
    m_DropSmallWeights = dropSmallWeights;
    // A record left with no curves keeps weightSet 0 without belonging to set 0, so test count
    // before using it.
    m_Records.assign(records.size(), Record{0, 0, 0});
    m_Curves.clear();
    m_SetRecords.clear();
    std::unordered_map<uint64_t, std::vector<uint32_t>> setsByHash;
    for (size_t r = 0; r < records.size(); ++r)
    {
        Record& record = m_Records[r];
        record.first = uint32_t(m_Curves.size());
        if (records[r].GetKind() != LegacyBoundCurve::kUnbound)
            for (size_t s = 0; s < count; ++s)
            {
                // A state that isn't playing adds no curves but still occupies its slot, so slots
                // index m_States directly.
                void** table = playing[s] != 0 ? states[s]->GetCurveBindings() : nullptr;
                if (table != nullptr && table[r] != nullptr)
                    m_Curves.push_back(Curve{table[r], uint32_t(s)});
            }
        record.count = uint32_t(m_Curves.size()) - record.first;
        if (record.count == 0)
            continue;
        // Records of one clip are contiguous: most share the previous record's set.
        const Record* previous = r > 0 ? &m_Records[r - 1] : nullptr;
        // record.count is not 0 here, so an equal count means the previous record already has a
        // valid weightSet.
        if (previous != nullptr && previous->count == record.count &&
            SameSlots(&m_Curves[previous->first], &m_Curves[record.first], record.count))
        {
            record.weightSet = previous->weightSet;
            continue;
        }
        std::vector<uint32_t>& candidates = setsByHash[HashSlots(&m_Curves[record.first], record.count)];
        const auto found =
            std::find_if(candidates.begin(), candidates.end(),
                         [&](uint32_t set)
                         {
                             // A set is represented by the first record that needed it;
                             // m_SetRecords holds that record's index.
                             const Record& other = m_Records[m_SetRecords[set]];
                             return other.count == record.count &&
                                    SameSlots(&m_Curves[other.first], &m_Curves[record.first], record.count);
                         });
        if (found != candidates.end())
        {
            record.weightSet = *found;
            continue;
        }
        record.weightSet = uint32_t(m_SetRecords.size());
        m_SetRecords.push_back(uint32_t(r));
        candidates.push_back(record.weightSet);
    }
    m_Times.assign(count, 0.0f);
    m_Values.resize(records.size());
    // One row per set, one column per state: with 3 states, set 2 and slot 1 is element 2 * 3 + 1
    // = 7. It must have its final size before CollectChannels, which stores pointers into it.
    m_Weights.assign(m_SetRecords.size() * count, 0.0f);
    m_SetHasWeight.assign(m_SetRecords.size(), 0);
    CollectChannels(records);
    m_TakesPart.reset(new bool[count == 0 ? 1 : count]);
    m_Built = true;
}

// Stops at the first bound record that isn't a position, rotation or scale. Channels point into
// m_Curves, so that vector must not grow afterwards.
void LegacyBlendPlan::CollectChannels(const std::vector<LegacyBoundCurve>& records)
{
    for (std::vector<Channel>& channels : m_Channels)
        channels.clear();
    m_TransformsOnly = true;
    m_OneCurveEach = true;
    for (size_t r = 0; r < records.size() && m_TransformsOnly; ++r)
    {
        const Record& record = m_Records[r];
        if (record.count == 0)
            continue;
        const uint32_t kind = records[r].GetKind();
        m_TransformsOnly = kind >= LegacyBoundCurve::kPosition && kind <= LegacyBoundCurve::kScale;
        m_OneCurveEach = m_OneCurveEach && record.count == 1;
        if (m_TransformsOnly)
            m_Channels[kind - 1].push_back(
                Channel{records[r].target, static_cast<Transform*>(records[r].targetObject),
                        m_Curves[record.first], &m_Curves[record.first], record.count, record.weightSet});
    }
    for (std::vector<Entry>& entries : m_Entries)
        entries.clear();
    if (!m_TransformsOnly)
    {
        // Channels gathered before the other kind turned up are discarded, so a mixed plan has no
        // partial lists.
        for (std::vector<Channel>& channels : m_Channels)
            channels.clear();
        return;
    }
    for (size_t k = 0; k < 3; ++k)
    {
        const std::vector<Channel>& channels = m_Channels[k];
        std::vector<Entry>& entries = m_Entries[k];
        for (size_t i = 0; i < channels.size(); ++i)
            for (uint32_t c = 0; c < channels[i].count; ++c)
            {
                const Curve& curve = channels[i].curves[c];
                entries.push_back(
                    Entry{curve.curve,
                          m_Weights.data() + size_t(channels[i].weightSet) * m_States.size() + curve.slot,
                          uint32_t(i), curve.slot});
            }
        // Groups the entries by state, while the stable sort keeps channel order within each
        // state.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
    }
    m_VectorSums[0].resize(m_Channels[0].size());
    m_RotationSums.resize(m_Channels[1].size());
    m_VectorSums[1].resize(m_Channels[2].size());
}

// Order matters, as slots are positions in the state list. The records and the dropSmallWeights
// setting are not compared.
bool LegacyBlendPlan::IsBuiltFor(AnimationState* const* states, const uint8_t* playing, size_t count) const
{
    return m_Built && count == m_States.size() && std::equal(states, states + count, m_States.begin()) &&
           std::equal(playing, playing + count, m_Playing.begin());
}

// Lowers only the flag; the stored state pointers and lists stay until the next Build.
void LegacyBlendPlan::Clear()
{
    m_Built = false;
}

// Computes weights once per set rather than per record, so a hundred records driven by the same
// states cost one ComputeLayerWeights call.
void LegacyBlendPlan::PrepareSample()
{
    const size_t count = m_States.size();
    for (size_t s = 0; s < count; ++s)
        m_Times[s] = m_States[s]->GetWrappedTime();
    bool* takesPart = m_TakesPart.get();
    bool writesDirect = m_TransformsOnly && m_OneCurveEach;
    for (size_t set = 0; set < m_SetRecords.size(); ++set)
    {
        const Record& record = m_Records[m_SetRecords[set]];
        std::fill(takesPart, takesPart + count, false);
        for (uint32_t c = 0; c < record.count; ++c)
            takesPart[m_Curves[record.first + c].slot] = true;
        float* weights = m_Weights.data() + set * count;
        ComputeLayerWeights(m_States.data(), takesPart, count, weights);
        bool any = false;
        for (size_t s = 0; s < count; ++s)
        {
            // Runs before the tests below, so a weight of 0.00005 becomes 0 and cannot by itself
            // mark the set as having weight.
            if (m_DropSmallWeights && weights[s] <= kWeightThreshold)
                weights[s] = 0.0f;
            any = any || weights[s] > 0.0f;
        }
        // Without the small weights dropped a record is written even when its weights came out 0.
        m_SetHasWeight[set] = any || !m_DropSmallWeights ? 1 : 0;
        // Looking at the first curve suffices, because writesDirect can only still be true when
        // each record with curves has exactly one. A weight of 0.5 in a single set turns direct
        // writing off for the whole plan.
        writesDirect = writesDirect && weights[m_Curves[record.first].slot] == 1.0f;
    }
    m_WritesDirect = writesDirect;
}
