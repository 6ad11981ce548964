/*
 * Evaluates each weighted input in port order and folds its result over the layers below it,
 * giving one set of values, motion and human poses. Layer settings live in m_Layers, kept in step
 * with the port count, while m_LayerOutputs holds one evaluation output per port once
 * AllocateMemory has run. Process uses those kept outputs only if their number equals the current
 * input count; otherwise all layers take turns in one temporary output. During blending the output
 * mask means "not yet written", and it is turned round at the end.
 */
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Runtime/ValueArrayBlend.h"

using namespace trovant;

namespace
{
// The hands' bits in the human mask's second word.
constexpr uint32_t kLeftHandBit = 1u << 25;
constexpr uint32_t kRightHandBit = 1u << 26;
} // namespace

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    FreeLayerOutputs();
}

// Emptying the array as well as destroying its outputs lets the release and the destructor both
// call this without destroying an output twice.
void AnimationLayerMixerPlayable::FreeLayerOutputs()
{
    for (PlayableEvalOutput* output : m_LayerOutputs)
        DestroyPlayableEvalOutput(output, m_Allocator);
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::SyncLayers()
{
    // Ports an engine connect rolled back, or made without a replace-input,
    // still get their layer record.
    m_Layers.resize(size_t(GetInputCount()));
}

bool AnimationLayerMixerPlayable::SetInput(Playable* node, int32_t index)
{
    // A refused connection returns before the layer records are touched, so the settings of the
    // existing ports stay as they were.
    if (!AnimationPlayable::SetInput(node, index))
        return false;
    SyncLayers();
    return true;
}

// The index must be below the input count, as it is not checked here. Use the reference at once:
// it points into m_Layers, which a later change of the port count may resize and move.
LayerMixerLayer& AnimationLayerMixerPlayable::GetLayer(int32_t index)
{
    SyncLayers();
    return m_Layers[size_t(index)];
}

void AnimationLayerMixerPlayable::AllocateMemory(const PlayableEvalConstant& constant)
{
    // The flag limits this to the first call after a release. Inputs added later leave the number
    // of outputs different from the input count, and Process then works without kept outputs.
    if (m_KeepLayerOutputs && !m_MemoryAllocated)
    {
        if (m_LayerOutputs.size() != size_t(GetInputCount()))
        {
            FreeLayerOutputs();
            for (int32_t i = 0; i < GetInputCount(); ++i)
                m_LayerOutputs.push_back(CreatePlayableEvalOutput(*constant.valueConstant,
                                                                  constant.rootMotion, constant.humanoid,
                                                                  constant.noSecondHumanPose, m_Allocator));
        }
        // Layer 0's values are handed to the layers as their defaults, even to layer 0 while it
        // evaluates, so they must hold real default values before the first Process.
        for (PlayableEvalOutput* output : m_LayerOutputs)
            CopyValueArray(*constant.defaults, *output->values);
    }
    m_MemoryAllocated = 1;
}

void AnimationLayerMixerPlayable::ReleaseScriptHandle()
{
    if (m_MemoryAllocated)
        FreeLayerOutputs();
    AnimationPlayable::ReleaseScriptHandle();
}

void AnimationLayerMixerPlayable::Process(const PlayableEvalConstant& constant,
                                          const PlayableEvalInput& input, PlayableEvalOutput& output)
{
    SyncLayers();
    const int32_t n = GetInputCount();
    const bool motion = constant.rootMotion || constant.humanoid;
    // Kept outputs are only there once bound for this input count.
    const bool kept = m_KeepLayerOutputs && m_LayerOutputs.size() == size_t(n);
    // This must outlive the loop below, because the mask references taken there may refer to it.
    const HumanPoseMask fullMask = FullHumanPoseMask();
    auto layerInput = [&](int32_t i)
    {
        // Each layer gets its own copy of the input, so one layer's additive flag or human mask
        // does not reach the next. A layer without a human mask keeps the one the caller passed
        // in.
        PlayableEvalInput layer = input;
        layer.m_Additive = m_Layers[size_t(i)].additive;
        if (m_Layers[size_t(i)].humanMask != nullptr)
            layer.humanMask = m_Layers[size_t(i)].humanMask;
        // Layer 0's kept values serve every layer. When layer 0 is skipped for its weight, they
        // are still those of its last evaluation. Without kept outputs the layers get null here.
        layer.defaults = kept ? m_LayerOutputs[0]->values : nullptr;
        return layer;
    };
    // The lone input writes straight into the caller's output, with no blending and no look at its
    // weight, so the masks have to be applied to that output afterwards.
    if (n == 1)
    {
        const PlayableEvalInput layer = layerInput(0);
        if (auto* child = static_cast<AnimationPlayable*>(GetInput(0)))
            child->Process(constant, layer, output);
        if (m_Layers[0].valueMask != nullptr)
            AndValueArrayMask(*output.mask, *m_Layers[0].valueMask);
        const HumanPoseMask& humanMask = layer.humanMask != nullptr ? *layer.humanMask : fullMask;
        if (constant.humanoid)
            HumanPoseApplyMask(*output.humanPose, humanMask);
        // The evaluation bypassed the kept output, so the result is copied there to be the
        // defaults that the next evaluation reads.
        if (kept)
            CopyPlayableEvalOutput(output, *m_LayerOutputs[0], constant.rootMotion, constant.humanoid,
                                   humanMask);
        return;
    }
    // While blending a set entry is a value no layer wrote yet.
    SetValueArrayMask(*output.mask, true);
    if (motion)
        MotionOutputReset(*output.motion);
    if (constant.humanoid)
    {
        HumanPoseClear(*output.humanPose);
        if (output.secondHumanPose != nullptr)
            HumanPoseClear(*output.secondHumanPose);
    }
    // With no inputs the kept test also holds, since both counts are 0, but nothing may be
    // indexed. The mask set above is then simply inverted, marking no value as written.
    if (n > 0)
    {
        memory::TrovantAllocator temp(kMemTempAlloc);
        PlayableEvalOutput* shared =
            kept ? nullptr
                 : CreatePlayableEvalOutput(*constant.valueConstant, constant.rootMotion, constant.humanoid,
                                            constant.noSecondHumanPose, temp);
        const Human* human = constant.avatar != nullptr ? constant.avatar->m_Human.Get() : nullptr;
        for (int32_t i = 0; i < n; ++i)
        {
            const float v = GetInputWeightAt(i);
            auto* child = static_cast<AnimationPlayable*>(GetInput(i));
            // Written as a negated comparison so that a NaN weight is skipped too, along with zero
            // and negative ones.
            if (child == nullptr || !(v > 0.0f))
                continue;
            const LayerMixerLayer& settings = m_Layers[size_t(i)];
            const PlayableEvalInput layer = layerInput(i);
            PlayableEvalOutput& layerOutput = kept ? *m_LayerOutputs[size_t(i)] : *shared;
            child->Process(constant, layer, layerOutput);
            // The value mask has to narrow the layer's mask before the blend, which takes that
            // mask to tell which values the layer offers.
            if (settings.valueMask != nullptr)
                AndValueArrayMask(*layerOutput.mask, *settings.valueMask);
            BlendValueArrayLayer(*constant.defaults, *layerOutput.values, *layerOutput.mask,
                                 settings.additive != 0, *output.values, *output.mask, v);
            const HumanPoseMask& layerMask = layer.humanMask != nullptr ? *layer.humanMask : fullMask;
            // Additive layers leave the motion of the layers below unchanged. The layer's
            // rootMotion switch affects only the generic part; the humanoid part follows the
            // evaluation's setting.
            if (motion && !settings.additive)
                MotionOutputBlend(*output.motion, *layerOutput.motion,
                                  constant.rootMotion && settings.rootMotion, constant.humanoid, layerMask,
                                  v);
            if (constant.humanoid)
            {
                // A copy, because the hand bits are cleared for the pose blend alone; layerMask
                // may refer to a mask that other layers or the caller share. An avatar without
                // human data counts as having neither hand.
                HumanPoseMask mask = layerMask;
                if (human == nullptr || !human->m_HasLeftHand)
                    mask.m_Words[1] &= ~kLeftHandBit;
                if (human == nullptr || !human->m_HasRightHand)
                    mask.m_Words[1] &= ~kRightHandBit;
                if (settings.additive)
                    HumanPoseAddAdditive(*output.humanPose, *layerOutput.humanPose, mask, v);
                else
                    HumanPoseBlend(*output.humanPose, *layerOutput.humanPose, mask, v);
                // The second pose takes part only when both outputs have one and the lowest bit of
                // the mask's first word is set.
                if (output.secondHumanPose != nullptr && layerOutput.secondHumanPose != nullptr &&
                    (mask.m_Words[0] & 1u) != 0)
                {
                    if (settings.additive)
                        HumanPoseAddAdditive(*output.secondHumanPose, *layerOutput.secondHumanPose, mask, v);
                    else
                        HumanPoseBlend(*output.secondHumanPose, *layerOutput.secondHumanPose, mask, v);
                }
            }
        }
        DestroyPlayableEvalOutput(shared, temp);
    }
    // From here a set entry means a written value, as callers expect. With three values of which
    // the layers wrote only the second, the mask goes from 1,1,1 to 1,0,1 while blending and ends
    // as 0,1,0.
    InvertValueArrayMask(*output.mask);
}

void AnimationLayerMixerPlayable::PreProcessLayers(const PlayableEvalConstant& constant)
{
    m_InputsChanged = 0;
    // Kept outputs are indexed by port below, so they count only when there is exactly one for
    // each input.
    const bool kept = m_KeepLayerOutputs && m_LayerOutputs.size() == size_t(GetInputCount());
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->PreProcess(constant, kept ? m_LayerOutputs[size_t(i)] : nullptr);
}
