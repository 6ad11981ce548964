#pragma once

#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineUI/Core/MaskingInterfaces.h"
#include "Scripts/EngineUI/Core/RectClipping.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

#include <vector>

// Clips its object's descendants to its rect without the stencil. The maskable graphics that find it as
// their nearest active rectangular mask register as its targets; once per canvas update it intersects its
// canvas-space rect with those of the active rectangular masks above it (up to the first canvas), pushes the
// result to its targets when it changed, and lets each cull itself when it lies outside. A mask without a
// canvas at or above it has no canvas space: its chain is invalid, so its targets are culled and unclipped.
// Its raycast filter rejects points outside its rect while it is active and enabled.
namespace OrvelEngine::UI
{
class MaskableGraphic;

class Rect2DMask : public UIComponentBase, public IRectClipper, public ICanvasRaycastFilter
{
    CALVEX_CLASS(Rect2DMask, UIComponentBase);

public:
    void Ctor();

    calvex::Ref<RectTransform> get_rectTransform();
    // In the space of the nearest canvas above (or on) the mask; (0, 0, 0, 0) without one.
    Rect get_canvasSpaceRect();
    bool IsRaycastLocationValid(Vector2 screenPoint, calvex::Ref<Camera> eventCamera) override;
    void UpdateClipping() override;
    void AddClippedElement(calvex::Ref<IRectClippable> target);
    void RemoveClippedElement(calvex::Ref<IRectClippable> target);
    int32_t ClippedCount() { return m_ClippedElements->Count(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

private:
    bool ChainHasCanvas();
    const calvex::Ref<Canvas>& CachedCanvas();

    calvex::Ref<CanvasRectHelper> m_VertexClipper;
    calvex::Ref<RectTransform> m_RectTransform;
    calvex::Ref<calvex::List<calvex::Ref<IRectClippable>>> m_ClippedElements;
    // The targets' interfaces resolved once, in the list's order (the list keeps them alive): every update
    // asks every target. graphic is set for the module's own graphics, asked without the virtual call.
    struct ClippedTarget
    {
        IRectClippable* target;
        MaskableGraphic* graphic;
    };
    std::vector<ClippedTarget> m_TargetInterfaces;
    // Set by every change of the targets and at the end of every pass; cleared as a pass starts.
    bool m_TargetsChanged = false;
    void CullTarget(ClippedTarget target);
    bool m_ClipChainDirty;
    calvex::Ref<calvex::List<calvex::Ref<Rect2DMask>>> m_ClipChain;
    Rect m_LastClipRect;
    bool m_LastClipRectValid;
    calvex::Ref<Canvas> m_Canvas;
    bool m_CanvasDirty;
};
} // namespace OrvelEngine::UI
