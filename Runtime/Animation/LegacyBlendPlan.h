#pragma once

#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class AnimationState;
class Transform;

// The playing states' curve tables laid out for the blending loop: for each bound record, the curves of the
// playing states that animate it with each one's slot, in slot order; records animated by the same slots
// share one weight set. Built when the states, which of them play or their tables change, it is read by
// every sample in between: PrepareSample takes each state's sample time once and each weight set's weights
// once, and the blending walks the records' curves without looking at a state. Where every animated record
// is a transform channel, the channels are also kept by kind with their targets, and their curves state by
// state (each state's in its table's order) with their sums: the blending adds one state's curves after the
// other's, walking each clip's curves in turn, and each channel's sum still takes its states in slot order.
// Where each channel is moved by one curve (a lone playing state, or states on bones of their own) and
// this sample's weights all come out 1, the curves' values are the channels' values.
class LegacyBlendPlan
{
public:
    struct Curve
    {
        void* curve;
        uint32_t slot;
    };
    // One record's blended value between its evaluation and its write: a vector, a rotation's sum before
    // it is normalised, or a float.
    struct Value
    {
        Vector3f vector;
        Quaternionf rotation;
        float scalar;
    };
    // A record of a transform channel with its target.
    struct Channel
    {
        void* target; // the Vector3f or Quaternionf of the transform
        Transform* transform;
        Curve first; // the first of its curves, for a sample that writes it directly
        const Curve* curves;
        uint32_t count;
        uint32_t weightSet;
    };
    // One curve of a transform channel, in state-major order.
    struct Entry
    {
        void* curve;
        const float* weight; // the channel's weight for the curve's state
        uint32_t sum;        // the channel's index among its kind's
        uint32_t slot;
    };
    struct Record
    {
        uint32_t first; // into GetCurves()
        uint32_t count; // 0: nothing animates the record
        uint32_t weightSet;
    };

    // The states in blending order, playing[i] telling whether state i takes part at all, each with a
    // table of at least records.size() entries (or none). With dropSmallWeights a state whose weight for a
    // record (after layering and normalising) is 0.0001 or less adds nothing to it.
    void Build(AnimationState* const* states, const uint8_t* playing, size_t count,
               const std::vector<LegacyBoundCurve>& records, bool dropSmallWeights);
    // Whether Build was last given these states and playing flags (and nothing cleared it since).
    bool IsBuiltFor(AnimationState* const* states, const uint8_t* playing, size_t count) const;
    // Forgets the layout: the next sample builds it again.
    void Clear();

    // The states' sample times and every weight set's weights, as they are now.
    void PrepareSample();

    size_t GetStateCount() const { return m_States.size(); }
    const std::vector<Record>& GetRecords() const { return m_Records; }
    const Curve* GetCurves() const { return m_Curves.data(); }
    const float* GetTimes() const { return m_Times.data(); }
    // Whether every animated record is a transform channel, and the channels of a kind (1 to 3).
    bool AnimatesTransformsOnly() const { return m_TransformsOnly; }
    const std::vector<Channel>& GetChannels(uint32_t kind) const { return m_Channels[kind - 1]; }
    // The channels' curves of a kind, state by state, and one sum per channel of the kind.
    const std::vector<Entry>& GetEntries(uint32_t kind) const { return m_Entries[kind - 1]; }
    Vector3f* GetVectorSums(uint32_t kind)
    {
        return m_VectorSums[kind == LegacyBoundCurve::kScale ? 1 : 0].data();
    }
    Quaternionf* GetRotationSums() { return m_RotationSums.data(); }
    // Whether this sample's weights let every channel be written straight from its one curve: each weight
    // exactly 1, so the weighted sum is the value itself.
    bool WritesDirect() const { return m_WritesDirect; }
    // One per record, for the sample's own use.
    Value* GetValues() { return m_Values.data(); }
    // One weight per slot; null when the record is left as it is (small weights dropped, none above 0).
    const float* GetWeights(uint32_t weightSet) const
    {
        return m_SetHasWeight[weightSet] ? m_Weights.data() + size_t(weightSet) * m_States.size() : nullptr;
    }

private:
    // The channels by kind, when every animated record is a transform channel.
    void CollectChannels(const std::vector<LegacyBoundCurve>& records);

    std::vector<AnimationState*> m_States;
    std::vector<uint8_t> m_Playing;
    std::vector<Record> m_Records;
    std::vector<Curve> m_Curves;
    // Each weight set as the first record that has it.
    std::vector<uint32_t> m_SetRecords;
    std::vector<float> m_Times;
    std::vector<Value> m_Values;
    std::vector<float> m_Weights;
    std::vector<uint8_t> m_SetHasWeight;
    std::unique_ptr<bool[]> m_TakesPart;
    std::vector<Channel> m_Channels[3];
    std::vector<Entry> m_Entries[3];
    std::vector<Vector3f> m_VectorSums[2];
    std::vector<Quaternionf> m_RotationSums;
    bool m_TransformsOnly = false;
    bool m_OneCurveEach = false;
    bool m_WritesDirect = false;
    bool m_DropSmallWeights = false;
    bool m_Built = false;
};
