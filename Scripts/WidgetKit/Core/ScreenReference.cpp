/*
 * Finds the rectangle that something can be placed against. SettleSources fills in the container,
 * camera and root, which are also what Find takes. Find then uses the first source that applies:
 * the container's widget, its panel, the bounds of the widgets under it, and last the camera's
 * pixel rectangle.
 */
#include "Scripts/WidgetKit/Core/ScreenReference.h"

#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::Transform;

namespace WidgetKit
{
namespace
{
Rect FromBounds(const OrvelEngine::Bounds& bounds)
{
    const OrvelEngine::Vector3 min = bounds.get_min();
    const OrvelEngine::Vector3 size = bounds.get_size();
    return Rect{min.x, min.y, size.x, size.y};
}

Rect PanelRect(const Ref<UIPanel>& panel, const Ref<UIRoot>& root)
{
    if (panel->GetClipping() != UIPanel::Clipping::None)
    {
        const OrvelEngine::Vector4 c = panel->GetFinalClipRegion();
        // The clip region holds its centre in x and y and its size in z and w: (10, 20, 100, 50)
        // gives a rect starting at (-40, -5), 100 wide and 50 high.
        return Rect{c.x - c.z * 0.5f, c.y - c.w * 0.5f, c.z, c.w};
    }
    const float width = static_cast<float>(OrvelEngine::Screen::get_width());
    const float height = static_cast<float>(OrvelEngine::Screen::get_height());
    // k is half the number of root units per screen pixel. On a 1920 by 1080 screen with an active
    // height of 720 it is one third, giving a rect 1280 by 720 centred on zero. Without a root,
    // one unit is one pixel.
    const float k = root.IsNull() ? 0.5f : static_cast<float>(root->GetActiveHeight()) / height * 0.5f;
    return Rect{-k * width, -k * height, 2.0f * k * width, 2.0f * k * height};
}
} // namespace

ScreenReference ScreenReference::Find(const Ref<OrvelEngine::GameObject>& container,
                                      const Ref<Transform>& boundsSpace,
                                      const Ref<OrvelEngine::Camera>& camera, const Ref<UIRoot>& root)
{
    ScreenReference reference;
    const bool hasContainer = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(container.Get()));
    const Ref<UIWidget> widget = hasContainer ? container->GetComponent<UIWidget>() : Ref<UIWidget>();
    const Ref<UIPanel> panel = hasContainer ? container->GetComponent<UIPanel>() : Ref<UIPanel>();
    if (!widget.IsNull())
        reference.rect = FromBounds(widget->ComputeBounds(boundsSpace));
    else if (!panel.IsNull())
        reference.rect = PanelRect(panel, root);
    else if (hasContainer)
    {
        const Ref<Transform> own = container->get_transform();
        const Ref<Transform> parent = own->get_parent();
        // The bounds are measured in the parent's space; a container without a parent is measured
        // in its own.
        reference.rect = FromBounds(
            WidgetMath::CalculateRelativeWidgetBounds(parent.IsNull() ? own : parent, own, false, true));
    }
    else if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(camera.Get())))
    {
        reference.rect = camera->get_pixelRect();
        // This rectangle is in screen pixels, unlike those of the container branches, so the
        // caller is told by the flag.
        reference.screenSpace = true;
    }
    else
        return reference;
    reference.found = true;
    return reference;
}

void ScreenReference::SettleSources(const Ref<OrvelEngine::GameObject>& owner,
                                    Ref<OrvelEngine::GameObject>& container, Ref<UIWidget>& legacyContainer,
                                    Ref<OrvelEngine::Camera>& camera, Ref<UIRoot>& root)
{
    // The legacy widget is used only when no container is set. Its object moves to container and
    // the old reference is cleared, so a later call finds nothing left to move.
    if (container.IsNull() && !legacyContainer.IsNull())
    {
        container = legacyContainer->get_gameObject();
        legacyContainer = Ref<UIWidget>();
    }
    if (camera.IsNull())
        camera = WidgetTools::CameraForLayer(owner->get_layer());
    // A camera already set is kept, but the root is looked up on each call and replaces the one
    // passed in.
    root = WidgetTools::FindUpward<UIRoot>(owner);
}
} // namespace WidgetKit
