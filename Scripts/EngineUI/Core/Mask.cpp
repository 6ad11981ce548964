/*
 * Turns the graphic on the same object into a stencil writer. OnEnable just marks the graphic's
 * material dirty and tells the descendants; the stencil set-up waits until GetModifiedMaterial is
 * called. That method counts the active masks above, derives a stencil bit from the depth and
 * takes two material copies from StencilMaterialCache: a write copy, which it returns, and a pop
 * copy, which it hands to the graphic's canvas renderer. The component holds both copies until new
 * ones replace them or OnDisable gives them back.
 */
#include "Scripts/EngineUI/Core/Mask.h"

#include "Platform/Calvex/FieldFormerNames.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineUI/Core/MaskingUtility.h"
#include "Scripts/EngineUI/Core/StencilMaterialCache.h"
#include "Scripts/EngineUI/Core/UITexts.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
constexpr int32_t kZero = 1, kReplace = 2;
constexpr int32_t kEqual = 3, kAlways = 8;
// Depths 0 to 7 give the bits 1 to 128; depth 8 would need 256, which an eight-bit stencil cannot
// hold.
constexpr int32_t kMaxDepth = 8;
} // namespace

void Mask::Reflect(calvex::ClassBuilder<Mask>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IMaterialModifier>();
    r.Implements<ICanvasRaycastFilter>();
    RequireComponent<RectTransform>(r);
    r.Field("m_RectTransform", &Mask::m_RectTransform, Private | NotSerialized);
    r.Field("m_DrawMaskGraphic", &Mask::m_DrawMaskGraphic, Private).Attr<SerializeField>();
    // Lets data saved under the name m_ShowGraphic load into m_DrawMaskGraphic. The call names no
    // field, so it has to stay directly after the field it belongs to.
    calvex::FormerName(r, "m_ShowGraphic");
    r.Field("m_MaskGraphic", &Mask::m_MaskGraphic, Private | NotSerialized);
    r.Field("m_StencilWriteMaterial", &Mask::m_StencilWriteMaterial, Private | NotSerialized);
    r.Field("m_StencilPopMaterial", &Mask::m_StencilPopMaterial, Private | NotSerialized);
    r.Method(".ctor", &Mask::Ctor);
    r.Property("rectTransform", &Mask::get_rectTransform);
    r.Property("drawMaskGraphic", &Mask::get_drawMaskGraphic, &Mask::set_drawMaskGraphic);
    r.Property("maskGraphic", &Mask::get_maskGraphic);
    r.Method("GetModifiedMaterial", &Mask::GetModifiedMaterial, kVirtual);
    r.Method("IsRaycastLocationValid", &Mask::IsRaycastLocationValid, kVirtual);
    r.Method("IsMaskEnabled", &Mask::IsMaskEnabled);
    r.Method("SiblingGraphicChanged", &Mask::SiblingGraphicChanged);
}

void Mask::Ctor()
{
    m_DrawMaskGraphic = true;
    UIComponentBase::Ctor();
}

Ref<RectTransform> Mask::get_rectTransform()
{
    if (m_RectTransform.IsNull())
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

void Mask::set_drawMaskGraphic(bool value)
{
    // The flag changes nothing but the colour mask of the write copy, so the mask's own graphic is
    // marked dirty and the descendants, whose stencil test stays the same, are not told.
    if (value == m_DrawMaskGraphic)
        return;
    m_DrawMaskGraphic = value;
    if (get_maskGraphic() != nullptr)
        get_maskGraphic()->SetMaterialDirty();
}

Ref<Graphic> Mask::get_maskGraphic()
{
    if (m_MaskGraphic.IsNull())
        m_MaskGraphic = GetComponent<Graphic>();
    return m_MaskGraphic;
}

Ref<Material> Mask::GetModifiedMaterial(Ref<Material> baseMaterial)
{
    const Ref<Graphic> graphic = get_maskGraphic();
    if (!IsActive() || graphic == nullptr)
        return baseMaterial;
    const Ref<Transform> root = MaskingUtility::FindStencilRoot(get_transform());
    const int32_t depth = MaskingUtility::CountMasksAbove(get_transform(), root);
    if (depth >= kMaxDepth)
    {
        Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(kMasksTooDeep)).Get()),
                        Ref<Object>(get_gameObject().Get()));
        return baseMaterial;
    }
    const int32_t bit = 1 << depth;
    const int32_t colourMask = m_DrawMaskGraphic ? 15 : 0;
    const Ref<CanvasRenderer> renderer = graphic->get_canvasRenderer();
    Ref<Material> write;
    Ref<Material> pop;
    if (bit == 1)
    {
        // With no outer mask there are no parent bits to test, so the write pass stores 1 wherever
        // the graphic draws and the pop pass zeroes it. Each new copy is taken before the old one
        // is given back, so a copy that serves both times is never left without a holder.
        write = StencilMaterialCache::Add(baseMaterial, 1, kReplace, kAlways, colourMask);
        StencilMaterialCache::Remove(m_StencilWriteMaterial);
        m_StencilWriteMaterial = write;
        pop = StencilMaterialCache::Add(baseMaterial, 1, kZero, kAlways, 0);
    }
    else
    {
        // At depth 2 bit is 4: the write copy draws where the two low bits are 3 and stores 7. The
        // pop copy finds the low bits still 3 and stores 3 through write mask 7, which drops bit 4
        // and keeps the marks of the two outer masks.
        write = StencilMaterialCache::Add(baseMaterial, bit | (bit - 1), kReplace, kEqual, colourMask,
                                          bit - 1, bit | (bit - 1));
        StencilMaterialCache::Remove(m_StencilWriteMaterial);
        m_StencilWriteMaterial = write;
        renderer->set_hasPopInstruction(true);
        pop = StencilMaterialCache::Add(baseMaterial, bit - 1, kReplace, kEqual, 0, bit - 1, bit | (bit - 1));
    }
    StencilMaterialCache::Remove(m_StencilPopMaterial);
    m_StencilPopMaterial = pop;
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_StencilPopMaterial, 0);
    return m_StencilWriteMaterial;
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    // A mask that is off lets every point through. When on, it tests the rectangle and not the
    // graphic's shape, so a point inside the rect passes even where the graphic wrote no stencil.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

bool Mask::IsMaskEnabled()
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("NotSupportedException"), "%s",
                           "use Mask.enabled instead");
    return false;
}

void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    if (const Ref<Graphic> graphic = get_maskGraphic(); graphic != nullptr)
    {
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        graphic->SetMaterialDirty();
    }
    // Sent even without a graphic; CountMasksAbove leaves such a mask out, so the descendants'
    // depth does not grow.
    MaskingUtility::BroadcastStencilChange(Ref<Component>(this));
}

void Mask::OnDisable()
{
    if (const Ref<Graphic> graphic = get_maskGraphic(); graphic != nullptr)
    {
        graphic->SetMaterialDirty();
        graphic->get_canvasRenderer()->set_hasPopInstruction(false);
        // The renderer's pop count goes to 0 before the pop copy returns to the cache, so the
        // renderer is not left counting a material this mask no longer holds.
        graphic->get_canvasRenderer()->set_popMaterialCount(0);
    }
    StencilMaterialCache::Remove(m_StencilWriteMaterial);
    // Cleared so that the next GetModifiedMaterial does not give the same copy back a second time.
    m_StencilWriteMaterial = nullptr;
    StencilMaterialCache::Remove(m_StencilPopMaterial);
    m_StencilPopMaterial = nullptr;
    MaskingUtility::BroadcastStencilChange(Ref<Component>(this));
    UIComponentBase::OnDisable();
}
} // namespace OrvelEngine::UI
