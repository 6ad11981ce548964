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
    void CullToClipRect(Rect clipRect, bool validRect) override;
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

    calvex::Ref<calvex::Array<Vector3>> m_Corners;
};
} // namespace OrvelEngine::UI
