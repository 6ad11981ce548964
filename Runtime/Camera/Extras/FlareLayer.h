#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

// The component (class 124, "FlareLayer") that makes the camera on its game
// object show lens flares: while it is enabled and active the camera has a
// brightness per flare in the flare manager. No data of its own.
class FlareLayer : public Behaviour
{
public:
    static constexpr int32_t kClassID = 124;

    FlareLayer(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~FlareLayer() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override;
    void RemoveFromManager() override;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

template <typename TransferFunction> void FlareLayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

// Class 124 (after Behaviour); its clean-up frees the flare manager.
void RegisterClass_FlareLayer();
void CleanupFlareLayerClass();
