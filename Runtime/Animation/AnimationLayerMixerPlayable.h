#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// One input's layer settings: whether its generic root motion takes part,
// whether it adds onto the layers below (else overrides them), the values it
// may write (null: all) and its human mask (null: the evaluation's).
struct LayerMixerLayer
{
    uint8_t rootMotion = 0;
    uint8_t additive = 0;
    const trovant::ValueArrayMask* valueMask = nullptr;
    const trovant::HumanPoseMask* humanMask = nullptr;
};

// Stacks its inputs as layers in port order, each overriding or adding onto
// the ones below by its weight. With kept layer outputs (the default) each
// layer evaluates into an output of its own, and layer 0's values are the
// defaults of every layer, so higher layers see this frame's base result
// where they animate nothing. A single layer is evaluated whatever its weight.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override;

    bool SetInput(Playable* node, int32_t index) override;
    void AllocateMemory(const PlayableEvalConstant& constant) override;
    void Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                 PlayableEvalOutput& output) override;
    void ReleaseScriptHandle() override;

    // The layer of an input port (the ports the caller connected).
    LayerMixerLayer& GetLayer(int32_t index);
    void SetKeepLayerOutputs(bool keep) { m_KeepLayerOutputs = keep ? 1 : 0; }
    // Clears the change mark and pre-processes each input into its layer's kept output (null when the
    // outputs are not kept or not made yet).
    void PreProcessLayers(const PlayableEvalConstant& constant);

private:
    void SyncLayers();
    void FreeLayerOutputs();

    dynamic_array<PlayableEvalOutput*> m_LayerOutputs{kMemDynamicArray};
    dynamic_array<LayerMixerLayer> m_Layers{kMemDynamicArray};
    uint8_t m_KeepLayerOutputs = 1;
};
