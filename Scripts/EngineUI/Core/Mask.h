#pragma once

#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

// Limits what its object's descendants draw to where the graphic on its own object draws, through the
// stencil: at nesting depth d (0 outermost) that graphic draws where bits 0..d-1 are set and sets bit d, its
// pop pass after the descendants sets the stencil back (the outermost clears it). Masking graphics below
// test all bits down to theirs. With drawMaskGraphic false the graphic writes only the stencil. Eight levels
// at most: a deeper mask logs an error each time its material is made and draws with the base material. Its
// raycast filter rejects points outside its rect while it is active and enabled. Without a graphic it masks
// nothing.
namespace OrvelEngine::UI
{
class Mask : public UIComponentBase, public IMaterialModifier, public ICanvasRaycastFilter
{
    CALVEX_CLASS(Mask, UIComponentBase);

public:
    void Ctor();

    calvex::Ref<RectTransform> get_rectTransform();
    bool get_drawMaskGraphic() { return m_DrawMaskGraphic; }
    void set_drawMaskGraphic(bool value);
    // The first graphic of the object, cached once found.
    calvex::Ref<Graphic> get_maskGraphic();

    calvex::Ref<Material> GetModifiedMaterial(calvex::Ref<Material> baseMaterial) override;
    bool IsRaycastLocationValid(Vector2 screenPoint, calvex::Ref<Camera> eventCamera) override;
    // Retired: use enabled.
    bool IsMaskEnabled();
    // Kept for old callers: nothing.
    void SiblingGraphicChanged() {}

    void OnEnable() override;
    void OnDisable() override;

    // The write and pop copies held from the stencil material cache (tests read them).
    calvex::Ref<Material> m_StencilWriteMaterial;
    calvex::Ref<Material> m_StencilPopMaterial;

private:
    calvex::Ref<RectTransform> m_RectTransform;
    bool m_DrawMaskGraphic;
    calvex::Ref<Graphic> m_MaskGraphic;
};
} // namespace OrvelEngine::UI
