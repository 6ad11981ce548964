#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/MaskingInterfaces.h"

// A graphic that masks can limit. Under n active stencil masks (up to the stencil root) it renders with a
// cached copy of its material that draws only where the stencil holds 2^n - 1 and writes nothing; a graphic
// carrying a Mask itself leaves the material to the mask. It joins the nearest active rectangular mask above
// it, which hands it a canvas-space clip rectangle for its renderer and culls it while it lies outside
// (onCullChanged tells the new state when it changes). With maskable false it is neither masked nor
// clipped. The stencil depth used is capped at 8, the bits a stencil has.
namespace OrvelEngine::UI
{
class Rect2DMask;

class CullChangedEvent : public ScriptEventOf<bool>
{
    CALVEX_CLASS(CullChangedEvent, ScriptEventOf<bool>);

public:
    void Ctor() { ScriptEventOf<bool>::Ctor(); }
};

class MaskableGraphic : public Graphic,
                        public IMaterialModifier,
                        public IRectClippable,
                        public IStencilMaskable
{
    CALVEX_CLASS(MaskableGraphic, Graphic);

public:
    void Ctor();

    calvex::Ref<CullChangedEvent> get_onCullChanged() { return m_OnCullChanged; }
    void set_onCullChanged(calvex::Ref<CullChangedEvent> value) { m_OnCullChanged = std::move(value); }
    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);

    calvex::Ref<Material> GetModifiedMaterial(calvex::Ref<Material> baseMaterial) override;
    calvex::Ref<RectTransform> get_rectTransform() override { return Graphic::get_rectTransform(); }
    void CullToClipRect(Rect clipRect, bool validRect) override { CullAsGraphic(clipRect, validRect); }
    // This class's own culling without the virtual call, for a caller that knows the target's class does not
    // override CullToClipRect: every clipper pass asks every target, and most have not moved.
    void CullAsGraphic(Rect clipRect, bool validRect)
    {
        // The renderer is a required component, so the cached one is used without the engine's liveness
        // test unless none is cached yet.
        CanvasRenderer* renderer =
            m_CanvasRender.IsNull() ? get_canvasRenderer().Get() : m_CanvasRender.Get();
        if (renderer == nullptr)
            return;
        // An invalid rectangle culls even a renderer that has not moved: a chain with no canvas space must
        // not leave its targets drawn unclipped.
        if (!renderer->get_hasMoved() && (validRect || renderer->get_cull()))
            return;
        Recull(*renderer, clipRect, validRect);
    }
    void ApplyClipRect(Rect clipRect, bool validRect) override;
    void RecheckClipParent() override { RefreshClipParent(); }
    void RecheckStencil() override;
    // Kept for old callers: nothing.
    void ParentMaskChanged() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    // The depth the material was last made for (tests and the masks' checks read it).
    int32_t get_stencilDepth() { return m_StencilDepth; }
    // The rectangle of the rect transform in its canvas's space (in its own without a canvas).
    Rect get_canvasSpaceRect();

    bool m_StencilDirty;
    calvex::Ref<Material> m_MaskedMaterial;
    calvex::Ref<Rect2DMask> m_ClipParent;
    bool m_Maskable;
    calvex::Ref<CullChangedEvent> m_OnCullChanged;
    int32_t m_StencilDepth;

private:
    void RefreshClipParent();
    void Recull(CanvasRenderer& renderer, Rect clipRect, bool validRect);

    calvex::Ref<calvex::Array<Vector3>> m_Corners;
};
} // namespace OrvelEngine::UI
