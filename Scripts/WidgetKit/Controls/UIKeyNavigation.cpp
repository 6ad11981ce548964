/*
 * Moves the event camera's selection between stops by arrow keys, Tab and click. Enabled
 * components register in the shared list; OnKey asks GetLeft, GetRight, GetUp or GetDown for the
 * next object, and these prefer a linked object before Get searches the list by direction and
 * distance. Get compares centres from GetCenter, which are screen positions where a camera is
 * found. The outcome goes to SetSelectedObject; without one the selection stays.
 */
#include "Scripts/WidgetKit/Controls/UIKeyNavigation.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <limits>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
constexpr int32_t kTab = 9;
constexpr int32_t kUpArrow = 273;
constexpr int32_t kDownArrow = 274;
constexpr int32_t kRightArrow = 275;
constexpr int32_t kLeftArrow = 276;
constexpr int32_t kRightShift = 303;
constexpr int32_t kLeftShift = 304;
// cos 45 degrees, a little generous: a candidate just inside the cone counts.
constexpr float kConeCosine = 0.707f;

bool KeyHeld(int32_t key)
{
    return !UICamera::keyHeldQuery.IsEmpty() && UICamera::keyHeldQuery(key);
}

// The arguments are all evaluated before the call, so each Tab runs all four lookups; the order
// given sets only the priority.
Ref<GameObject> FirstOf(std::initializer_list<Ref<GameObject>> candidates)
{
    for (const Ref<GameObject>& candidate : candidates)
        if (!candidate.IsNull())
            return candidate;
    return {};
}

bool Alive(const calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}
} // namespace

// Shared by all stops and created by the first OnEnable, so readers must allow for null.
Ref<BufferList<Ref<UIKeyNavigation>>> UIKeyNavigation::list;

void UIKeyNavigation::Reflect(calvex::ClassBuilder<UIKeyNavigation>& r)
{
    using calvex::FA::Public;
    r.Field("constraint", &UIKeyNavigation::constraint, Public);
    r.Field("onUp", &UIKeyNavigation::onUp, Public);
    r.Field("onDown", &UIKeyNavigation::onDown, Public);
    r.Field("onLeft", &UIKeyNavigation::onLeft, Public);
    r.Field("onRight", &UIKeyNavigation::onRight, Public);
    r.Field("onClick", &UIKeyNavigation::onClick, Public);
    r.Field("startsSelected", &UIKeyNavigation::startsSelected, Public);
    r.StaticField("list", &UIKeyNavigation::list, Public);
    r.Method<&UIKeyNavigation::OnEnable>("OnEnable");
    r.Method<&UIKeyNavigation::OnDisable>("OnDisable");
    r.Method<&UIKeyNavigation::OnKey>(kKeyMessage);
    r.Method<&UIKeyNavigation::OnClick>(kClickMessage);
    r.Method("GetLeft", &UIKeyNavigation::GetLeft);
    r.Method("GetRight", &UIKeyNavigation::GetRight);
    r.Method("GetUp", &UIKeyNavigation::GetUp);
    r.Method("GetDown", &UIKeyNavigation::GetDown);
    r.Method("Get", &UIKeyNavigation::Get);
    r.Method("GetCenter", &UIKeyNavigation::GetCenter);
}

void UIKeyNavigation::OnEnable()
{
    if (list.IsNull())
        list = calvex::New<BufferList<Ref<UIKeyNavigation>>>();
    list->Add(Ref<UIKeyNavigation>(this));
    // An object that is selected and active keeps the selection; startsSelected only fills a gap.
    if (startsSelected && !WidgetTools::GetActive(UICamera::GetSelectedObject()))
    {
        UICamera::currentScheme = UICamera::ControlScheme::Controller;
        UICamera::SetSelectedObject(get_gameObject());
    }
}

void UIKeyNavigation::OnDisable()
{
    // Get tests only that a stop exists, not that it is enabled, so a disabled stop has to leave
    // the list.
    if (!list.IsNull())
        list->Remove(Ref<UIKeyNavigation>(this));
}

// An explicit link wins even where the constraint bars the axis; the constraint limits only the
// search. An inactive link is treated as absent, so the search may still find a stop. GetRight,
// GetUp and GetDown follow the same pattern.
Ref<GameObject> UIKeyNavigation::GetLeft()
{
    if (WidgetTools::GetActive(onLeft))
        return onLeft;
    if (constraint == Constraint::Vertical || constraint == Constraint::Explicit)
        return {};
    return Get(Vector3{-1.0f, 0.0f, 0.0f}, true);
}

Ref<GameObject> UIKeyNavigation::GetRight()
{
    if (WidgetTools::GetActive(onRight))
        return onRight;
    if (constraint == Constraint::Vertical || constraint == Constraint::Explicit)
        return {};
    return Get(Vector3{1.0f, 0.0f, 0.0f}, true);
}

Ref<GameObject> UIKeyNavigation::GetUp()
{
    if (WidgetTools::GetActive(onUp))
        return onUp;
    if (constraint == Constraint::Horizontal || constraint == Constraint::Explicit)
        return {};
    return Get(Vector3{0.0f, 1.0f, 0.0f}, false);
}

Ref<GameObject> UIKeyNavigation::GetDown()
{
    if (WidgetTools::GetActive(onDown))
        return onDown;
    if (constraint == Constraint::Horizontal || constraint == Constraint::Explicit)
        return {};
    return Get(Vector3{0.0f, -1.0f, 0.0f}, false);
}

// Picks the nearest usable stop within the cone around the direction, with sideways distance
// counted double. Going right from an unrotated object, a stop at offset (100, 80) has a cosine of
// about 0.78 and passes; it scores 100 squared plus 160 squared, 35600. One at (180, 0) scores
// 32400 and wins, though it is farther away in a straight line.
Ref<GameObject> UIKeyNavigation::Get(Vector3 direction, bool horizontal)
{
    Ref<OrvelEngine::Transform> own = get_transform();
    const Vector3 d = own->TransformDirection(direction);
    const Vector3 here = GetCenter(get_gameObject());
    Ref<GameObject> best;
    float bestDistance = std::numeric_limits<float>::max();
    if (list.IsNull())
        return best;
    for (int32_t i = 0; i < list->Size(); ++i)
    {
        Ref<UIKeyNavigation> stop = list->Get(i);
        if (stop.Get() == this || !Alive(stop.Get()))
            continue;
        Ref<GameObject> object = stop->get_gameObject();
        Ref<UIButton> button = object->GetComponent<UIButton>();
        // A stop without a UIButton is accepted; only a button that is not usable rules it out.
        if (Alive(button.Get()) && !button->GetUsable())
            continue;
        Vector3 v = Vector3::Subtract(GetCenter(object), here);
        if (Vector3::Dot(d, Vector3::NormalizedOf(v)) < kConeCosine)
            continue;
        // Back in the object's own axes, so the doubling below hits the sideways axis even when
        // the object is rotated.
        v = own->InverseTransformDirection(v);
        if (horizontal)
            v.y *= 2.0f;
        else
            v.x *= 2.0f;
        const float distance = Vector3::SqrLengthOf(v);
        // Squared distances are enough for comparing. On a tie the later list entry replaces the
        // earlier.
        if (distance > bestDistance)
            continue;
        best = object;
        bestDistance = distance;
    }
    return best;
}

Vector3 UIKeyNavigation::GetCenter(const Ref<GameObject>& object)
{
    Ref<UIWidget> widget = object->GetComponent<UIWidget>();
    Ref<UICamera> camera = UICamera::FindCameraForLayer(object->get_layer());
    Vector3 centre = object->get_transform()->get_position();
    if (Alive(widget.Get()))
    {
        const Vector3* corners = widget->GetWorldCorners();
        // Corners 0 and 2 are diagonal opposites, so their midpoint is the widget's middle
        // wherever its pivot sits.
        centre = Vector3::Lerp(corners[0], corners[2], 0.5f);
    }
    Ref<OrvelEngine::Camera> view = camera.IsNull() ? Ref<OrvelEngine::Camera>() : camera->GetCachedCamera();
    if (!Alive(view.Get()))
        return centre;
    Vector3 screen = view->WorldToScreenPoint(centre);
    // Depth is dropped so that stops at different distances from the camera compare by screen
    // place alone.
    screen.z = 0.0f;
    return screen;
}

void UIKeyNavigation::OnKey(int32_t key)
{
    if (!WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        return;
    Ref<GameObject> next;
    switch (key)
    {
    case kLeftArrow:
        next = GetLeft();
        break;
    case kRightArrow:
        next = GetRight();
        break;
    case kUpArrow:
        next = GetUp();
        break;
    case kDownArrow:
        next = GetDown();
        break;
    case kTab:
        if (KeyHeld(kLeftShift) || KeyHeld(kRightShift))
            next = FirstOf({GetLeft(), GetUp(), GetDown(), GetRight()});
        else
            next = FirstOf({GetRight(), GetDown(), GetUp(), GetLeft()});
        break;
    default:
        break;
    }
    if (!next.IsNull())
        UICamera::SetSelectedObject(next);
}

void UIKeyNavigation::OnClick()
{
    if (WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)) && WidgetTools::GetActive(onClick))
        UICamera::SetSelectedObject(onClick);
}

// An object that already is a stop keeps its own links.
void UIKeyNavigation::AddDownStop(const Ref<GameObject>& object, const Ref<GameObject>& down)
{
    if (!object->GetComponent<UIKeyNavigation>().IsNull())
        return;
    Ref<UIKeyNavigation> stop = object->AddComponent<UIKeyNavigation>();
    // onDown is read when GetDown is called, so setting it after the component was added is early
    // enough.
    if (!stop.IsNull())
        stop->onDown = down;
}
} // namespace WidgetKit
