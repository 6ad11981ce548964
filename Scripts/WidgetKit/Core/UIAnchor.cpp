/*
 * Moves an object to one point of a rectangle that ScreenReference finds from a container or a
 * camera. Start, Update and the screen-resize handler all end in Place, which finds the rectangle,
 * picks the side's point, adds the offsets, converts to world space and writes the transform if it
 * moved. With runOnce set, Place disables the component in play, so later placements come through
 * the resize handler that Awake adds and OnDestroy removes.
 */
#include "Scripts/WidgetKit/Core/UIAnchor.h"

#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/ScreenReference.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Below this squared distance two positions count as the same (the engine's vector equality).
constexpr float kSamePosition = 9.9999994e-11f;

bool Differs(Vector3 a, Vector3 b)
{
    return Vector3::SqrLengthOf(Vector3::Subtract(a, b)) >= kSamePosition;
}

// Starts at the bottom-left corner and moves each axis on its own, so BottomLeft needs no case.
// For a rectangle at 0,0 sized 800 by 600, Right gives 800,300 and TopLeft gives 0,600.
Vector3 SidePoint(const Rect& rect, UIAnchor::Side side)
{
    using Side = UIAnchor::Side;
    const float centreX = rect.x + rect.width * 0.5f;
    const float centreY = rect.y + rect.height * 0.5f;
    Vector3 v{rect.x, rect.y, 0.0f};
    if (side == Side::Top || side == Side::Bottom || side == Side::Center)
        v.x = centreX;
    else if (side == Side::TopRight || side == Side::Right || side == Side::BottomRight)
        v.x = rect.x + rect.width;
    if (side == Side::Left || side == Side::Right || side == Side::Center)
        v.y = centreY;
    else if (side == Side::TopLeft || side == Side::Top || side == Side::TopRight)
        v.y = rect.y + rect.height;
    return v;
}

bool AnimationPlaying(const Ref<OrvelEngine::Animation>& animation)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(animation.Get())) &&
           animation->get_enabled() && animation->get_isPlaying();
}
} // namespace

void UIAnchor::Reflect(calvex::ClassBuilder<UIAnchor>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("screenCamera", &UIAnchor::screenCamera, Public);
    r.Field("container", &UIAnchor::container, Public);
    r.Field("side", &UIAnchor::side, Public);
    r.Field("runOnce", &UIAnchor::runOnce, Public);
    r.Field("relativeOffset", &UIAnchor::relativeOffset, Public);
    r.Field("pixelOffset", &UIAnchor::pixelOffset, Public);
    r.Field("legacyContainer", &UIAnchor::legacyContainer, Public);
    r.Field("cachedTransform", &UIAnchor::cachedTransform, runTime);
    r.Field("cachedAnimation", &UIAnchor::cachedAnimation, runTime);
    r.Field("referenceRect", &UIAnchor::referenceRect, runTime);
    r.Field("root", &UIAnchor::root, runTime);
    r.Field("started", &UIAnchor::started, runTime);
    r.Method(".ctor", &UIAnchor::Ctor);
    r.Method<&UIAnchor::Awake>("Awake");
    r.Method<&UIAnchor::OnDestroy>("OnDestroy");
    r.Method<&UIAnchor::Start>("Start");
    r.Method<&UIAnchor::Update>("Update");
}

void UIAnchor::Ctor()
{
    side = Side::Center;
    runOnce = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIAnchor::Awake()
{
    cachedTransform = get_transform();
    cachedAnimation = GetComponent<OrvelEngine::Animation>();
    // Subscribed here and kept while disabled, because a run-once anchor switches itself off and
    // still has to follow a resize.
    UICamera::onScreenResize = UICamera::ScreenResizeHandler::Combine(
        UICamera::onScreenResize, UICamera::ScreenResizeHandler::Bind<&UIAnchor::OnScreenResize>(this));
}

void UIAnchor::OnDestroy()
{
    // Binding the same method and object again names the handler to take out; left on the static
    // event, it would be called for a destroyed anchor.
    UICamera::onScreenResize = UICamera::ScreenResizeHandler::Remove(
        UICamera::onScreenResize, UICamera::ScreenResizeHandler::Bind<&UIAnchor::OnScreenResize>(this));
}

void UIAnchor::Start()
{
    ScreenReference::SettleSources(get_gameObject(), container, legacyContainer, screenCamera, root);
    Place();
    // Set last, so a resize that arrives before the sources are settled is ignored.
    started = true;
}

void UIAnchor::Update()
{
    Place();
}

void UIAnchor::OnScreenResize()
{
    if (started && runOnce)
        Place();
}

void UIAnchor::Place()
{
    if (cachedTransform.IsNull())
        cachedTransform = get_transform();
    // Returning here skips the disable at the end, so a run-once anchor tries again on the next
    // Update until the animation stops. A missing reference below does the same.
    if (AnimationPlaying(cachedAnimation))
        return;
    const bool hasContainer = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(container.Get()));
    const Ref<Transform> containerParent =
        hasContainer ? container->get_transform()->get_parent() : Ref<Transform>();
    const ScreenReference reference = ScreenReference::Find(container, containerParent, screenCamera, root);
    if (!reference.found)
        return;
    referenceRect = reference.rect;
    const Rect& rect = reference.rect;
    Vector3 v = SidePoint(rect, side);
    v.x += pixelOffset.x + rect.width * relativeOffset.x;
    v.y += pixelOffset.y + rect.height * relativeOffset.y;
    const bool orthographic = reference.screenSpace && screenCamera->get_orthographic();
    if (reference.screenSpace)
    {
        if (orthographic)
        {
            v.x = std::nearbyint(v.x);
            v.y = std::nearbyint(v.y);
        }
        // The object's own depth from the camera is needed here, since ScreenToWorldPoint reads z
        // as the distance at which to place the point.
        v.z = screenCamera->WorldToScreenPoint(cachedTransform->get_position()).z;
        v = screenCamera->ScreenToWorldPoint(v);
    }
    else
    {
        // Rounded before the transform, while the values are still in the panel's or parent's
        // units.
        v.x = std::nearbyint(v.x);
        v.y = std::nearbyint(v.y);
        const Ref<UIPanel> panel = container->GetComponent<UIPanel>();
        if (!panel.IsNull())
            v = panel->GetCachedTransform()->TransformPoint(v);
        else if (!containerParent.IsNull())
            v = containerParent->TransformPoint(v);
        // Only x and y are anchored; the object keeps its world depth.
        v.z = cachedTransform->get_position().z;
    }
    const Ref<Transform> parent = cachedTransform->get_parent();
    if (orthographic && !parent.IsNull())
    {
        // Rounded again in the parent's space, because a whole screen pixel need not land on a
        // whole local coordinate.
        Vector3 local = parent->InverseTransformPoint(v);
        local.x = std::nearbyint(local.x);
        local.y = std::nearbyint(local.y);
        if (Differs(local, cachedTransform->get_localPosition()))
            cachedTransform->set_localPosition(local);
    }
    else if (Differs(v, cachedTransform->get_position()))
        cachedTransform->set_position(v);
    // Outside play the component stays enabled, so Update keeps following changes to the offsets
    // or the screen.
    if (runOnce && OrvelEngine::Application::get_isPlaying())
        set_enabled(false);
}
} // namespace WidgetKit
