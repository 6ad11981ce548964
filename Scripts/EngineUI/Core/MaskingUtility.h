#pragma once

#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineUI/Core/MaskingInterfaces.h"

// The searches both masking schemes share. The stencil root is the nearest transform (the start included)
// whose canvas overrides sorting, else the outermost one with a canvas; the masks above a transform count
// one per level that holds an active mask with an active graphic, up to and including the stop transform
// (the transform itself never counts). A rectangular mask clips what lies below it up to the first object
// with a canvas (a mask on the canvas's own object included). The broadcasts tell every element below a
// mask's object (active objects only, the mask's own object excluded) to look again.
namespace OrvelEngine::UI
{
class Mask;
class Rect2DMask;

class MaskingUtility : public calvex::MObject
{
    CALVEX_CLASS(MaskingUtility, calvex::MObject);

public:
    static void BroadcastStencilChange(calvex::Ref<Component> mask);
    static void BroadcastRectMaskChange(calvex::Ref<Component> mask);
    static calvex::Ref<Transform> FindStencilRoot(calvex::Ref<Transform> start);
    static int32_t CountMasksAbove(calvex::Ref<Transform> transform, calvex::Ref<Transform> stop);
    static calvex::Ref<Rect2DMask> FindClipParent(calvex::Ref<IRectClippable> clippable);
    // The mask itself when active, then the active rectangular masks above it, nearest first.
    static void CollectRectMasks(calvex::Ref<Rect2DMask> mask,
                                 calvex::Ref<calvex::List<calvex::Ref<Rect2DMask>>> masks);
};
} // namespace OrvelEngine::UI
