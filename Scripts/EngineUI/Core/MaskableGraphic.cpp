/*
 * Connects a graphic to both masking schemes, which run separately. For stencil masks, changes
 * just set m_StencilDirty and mark the material; the next GetModifiedMaterial recounts the depth
 * and swaps the cached copy. For rectangular masks, RefreshClipParent registers the graphic with
 * the nearest Rect2DMask, and clip rectangles then come in through CullToClipRect and
 * ApplyClipRect. Enabling, disabling, reparenting and canvas changes restart both schemes.
 */
#include "Scripts/EngineUI/Core/MaskableGraphic.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/MaskingUtility.h"
#include "Scripts/EngineUI/Core/Rect2DMask.h"
#include "Scripts/EngineUI/Core/StencilMaterialCache.h"

#include <algorithm>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// A stencil has eight bits: masks deeper than that cannot be told apart, and a shift past 31 is undefined.
constexpr int32_t kStencilBits = 8;
} // namespace

void CullChangedEvent::Reflect(calvex::ClassBuilder<CullChangedEvent>& r)
{
    r.Method(".ctor", &CullChangedEvent::Ctor);
}

void MaskableGraphic::Reflect(calvex::ClassBuilder<MaskableGraphic>& r)
{
    using calvex::FA::Family;
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IMaterialModifier>();
    r.Implements<IRectClippable>();
    r.Implements<IStencilMaskable>();
    r.Field("m_StencilDirty", &MaskableGraphic::m_StencilDirty, Family | NotSerialized);
    r.Field("m_MaskedMaterial", &MaskableGraphic::m_MaskedMaterial, Family | NotSerialized);
    r.Field("m_ClipParent", &MaskableGraphic::m_ClipParent, Private | NotSerialized);
    // Not saved with the object, unlike the cull event below: the value starts as true from Ctor.
    r.Field("m_Maskable", &MaskableGraphic::m_Maskable, Private | NotSerialized);
    r.Field("m_OnCullChanged", &MaskableGraphic::m_OnCullChanged, Private).Attr<SerializeField>();
    r.Field("m_StencilDepth", &MaskableGraphic::m_StencilDepth, Family | NotSerialized);
    r.Field("m_Corners", &MaskableGraphic::m_Corners, Private | NotSerialized);
    r.Method(".ctor", &MaskableGraphic::Ctor);
    r.Property("onCullChanged", &MaskableGraphic::get_onCullChanged, &MaskableGraphic::set_onCullChanged);
    r.Property("maskable", &MaskableGraphic::get_maskable, &MaskableGraphic::set_maskable);
    r.Method("GetModifiedMaterial", &MaskableGraphic::GetModifiedMaterial, kVirtual);
    r.Method("get_rectTransform", &MaskableGraphic::get_rectTransform, kVirtual);
    r.Method("CullToClipRect", &MaskableGraphic::CullToClipRect, kVirtual);
    r.Method("ApplyClipRect", &MaskableGraphic::ApplyClipRect, kVirtual);
    r.Method("RecheckClipParent", &MaskableGraphic::RecheckClipParent, kVirtual);
    r.Method("RecheckStencil", &MaskableGraphic::RecheckStencil, kVirtual);
    r.Method("ParentMaskChanged", &MaskableGraphic::ParentMaskChanged);
}

void MaskableGraphic::Ctor()
{
    // Starts dirty so that the first GetModifiedMaterial counts the masks instead of trusting the
    // depth 0 set here.
    m_StencilDirty = true;
    m_Maskable = true;
    m_StencilDepth = 0;
    m_OnCullChanged = calvex::New<CullChangedEvent>();
    // Allocated once and reused by each get_canvasSpaceRect call, which overwrites all four
    // corners.
    m_Corners = calvex::Array<Vector3>::New(4);
    Graphic::Ctor();
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    m_StencilDirty = true;
    SetMaterialDirty();
}

Ref<Material> MaskableGraphic::GetModifiedMaterial(Ref<Material> baseMaterial)
{
    // The walk up the parents is made once per change, not per call. A graphic that is not
    // maskable gets depth 0 and so keeps its base material below.
    if (m_StencilDirty)
    {
        const Ref<Transform> root = MaskingUtility::FindStencilRoot(get_transform());
        m_StencilDepth = m_Maskable ? MaskingUtility::CountMasksAbove(get_transform(), root) : 0;
        m_StencilDirty = false;
    }
    if (m_StencilDepth <= 0 || GetComponent<Mask>() != nullptr)
        return baseMaterial;
    // Three masks give (1 << 3) - 1 = 7, the marks that masks at depths 0, 1 and 2 leave together;
    // ten masks are capped to 255. The value is both reference and read mask, 3 is the equal test
    // (kEqual in Mask.cpp), and write mask 0 leaves the stencil as it is for the siblings drawn
    // later.
    const int32_t bits = (1 << std::min(m_StencilDepth, kStencilBits)) - 1;
    Ref<Material> copy = StencilMaterialCache::Add(baseMaterial, bits, 0, 3, 15, bits, 0);
    // Released after the new copy is taken, so that an unchanged copy stays held throughout.
    StencilMaterialCache::Remove(m_MaskedMaterial);
    m_MaskedMaterial = copy;
    return copy;
}

Rect MaskableGraphic::get_canvasSpaceRect()
{
    // The corners are moved into canvas space because the clip rectangles are given in it. Without
    // a canvas they stay as GetWorldCornerPoints returned them.
    get_rectTransform()->GetWorldCornerPoints(m_Corners);
    const Ref<Canvas> canvas = get_canvas();
    if (canvas != nullptr)
    {
        const Ref<Transform> canvasTransform = canvas->get_transform();
        for (uint32_t i = 0; i < 4; ++i)
            (*m_Corners)[i] = canvasTransform->InverseTransformPoint((*m_Corners)[i]);
    }
    // Opposite corners give origin and size: (10, 20) and (110, 70) make a rectangle at 10, 20
    // that is 100 wide and 50 high. A rect mirrored within its canvas gives a negative width or
    // height.
    const Vector3 c0 = (*m_Corners)[0];
    const Vector3 c2 = (*m_Corners)[2];
    return Rect{c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}

void MaskableGraphic::Recull(CanvasRenderer& renderer, Rect clipRect, bool validRect)
{
    // An invalid rectangle culls without the corners being computed.
    const bool cull = !validRect || !clipRect.Overlaps(get_canvasSpaceRect(), true);
    const bool wasCulled = renderer.get_cull();
    renderer.set_cull(cull);
    // Handlers and the vertex rebuild run just on a change of state, and the renderer already has
    // the new state when the handlers are called.
    if (cull == wasCulled)
        return;
    m_OnCullChanged->Invoke(cull);
    SetVerticesDirty();
}

void MaskableGraphic::ApplyClipRect(Rect clipRect, bool validRect)
{
    if (validRect)
        get_canvasRenderer()->EnableRectClipping(clipRect);
    else
        get_canvasRenderer()->DisableRectClipping();
}

void MaskableGraphic::RefreshClipParent()
{
    // A graphic that is inactive or not maskable looks for no mask, so the code below takes it off
    // the list of its former one.
    const Ref<Rect2DMask> parent = m_Maskable && IsActive()
                                       ? MaskingUtility::FindClipParent(Ref<IRectClippable>::FromObject(this))
                                       : nullptr;
    const Ref<IRectClippable> self = Ref<IRectClippable>::FromObject(this);
    if (!(parent == m_ClipParent) && m_ClipParent != nullptr)
        m_ClipParent->RemoveClippedElement(self);
    // Runs even when the mask is the same as before, so a Rect2DMask can be handed an element it
    // already has.
    if (parent != nullptr)
        parent->AddClippedElement(self);
    m_ClipParent = parent;
}

void MaskableGraphic::RecheckStencil()
{
    m_StencilDirty = true;
    SetMaterialDirty();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_StencilDirty = true;
    RefreshClipParent();
    SetMaterialDirty();
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_StencilDirty = true;
    SetMaterialDirty();
    // Must follow the base call and not be dropped: with IsActive false it finds no parent and
    // unregisters the graphic, so the mask does not go on clipping it.
    RefreshClipParent();
    StencilMaterialCache::Remove(m_MaskedMaterial);
    m_MaskedMaterial = nullptr;
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_StencilDirty = true;
    RefreshClipParent();
    SetMaterialDirty();
}

void MaskableGraphic::OnCanvasHierarchyChanged()
{
    // A canvas added or changed higher up can move the stencil root and the point where the clip
    // search ends, even though this object's own parent is the same.
    Graphic::OnCanvasHierarchyChanged();
    m_StencilDirty = true;
    RefreshClipParent();
    SetMaterialDirty();
}
} // namespace OrvelEngine::UI
