/*
 * Turns a click on an item into a movement of the view around it. A centring component found
 * upwards takes the click; otherwise the panel is sprung directly, provided it clips and has a
 * scroll view on its own object.
 */
#include "Scripts/WidgetKit/Controls/UICenterOnClick.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Controls/UICenterOnChild.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

namespace WidgetKit
{
using V3 = OrvelEngine::Vector3;

void UICenterOnClick::Reflect(calvex::ClassBuilder<UICenterOnClick>& r)
{
    r.Method<&UICenterOnClick::OnClick>(kClickMessage);
}

void UICenterOnClick::OnClick()
{
    const calvex::Ref<UICenterOnChild> center = WidgetTools::FindUpward<UICenterOnChild>(get_gameObject());
    const calvex::Ref<UIPanel> panel = WidgetTools::FindUpward<UIPanel>(get_gameObject());
    if (center)
    {
        // A disabled centring component still ends the click here; the direct spring below is not
        // used in its place.
        if (center->get_enabled())
            center->CenterOn(get_transform());
        return;
    }
    if (!panel || panel->GetClipping() == UIPanel::Clipping::None)
        return;
    const calvex::Ref<UIScrollView> view = panel->get_gameObject()->GetComponent<UIScrollView>();
    if (!view)
        return;
    const calvex::Ref<OrvelEngine::Transform> panelTransform = panel->GetCachedTransform();
    const V3 own = panelTransform->InverseTransformPoint(get_transform()->get_position());
    // Negating the item's panel-local position brings it to the origin of the panel's parent. In
    // an unscaled panel, an item at (120, -80) asks for (-120, 80); if only horizontal movement is
    // allowed and the panel's y is 30, the target becomes (-120, 30).
    V3 target{-own.x, -own.y, -own.z};
    const V3 panelLocal = panelTransform->get_localPosition();
    if (!view->CanMoveHorizontally())
        target.x = panelLocal.x;
    if (!view->CanMoveVertically())
        target.y = panelLocal.y;
    SpringPanel::Begin(panel->get_gameObject(), target, 6.0f);
}
} // namespace WidgetKit
