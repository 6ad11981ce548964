#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector2f.h"

class GUIElement;

// The component (class 92, "GUILayer") that, on a camera's game object,
// draws every enabled GUI element after the camera has rendered (lower local
// z first) and answers which element lies under a screen point. No data of
// its own. Main thread.
class GUILayer : public Behaviour
{
public:
    static constexpr int32_t kClassID = 92;

    GUILayer(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~GUILayer() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void RenderGUIElements();
    // The element with the highest local z under the point (equal z: the lower
    // instance ID), among those on the camera's culling mask except layer 2;
    // null outside the camera's viewport.
    GUIElement* HitTest(const Vector2f& screenPoint);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

// Class 92; its start-up creates the element registry and its clean-up frees it.
void RegisterClass_GUILayer();
void InitializeGUILayerClass();
void CleanupGUILayerClass();
