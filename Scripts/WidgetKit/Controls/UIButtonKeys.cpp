/*
 * Carries old neighbour references over into the fields of UIKeyNavigation when the component is
 * enabled, with one MoveInto call for each of click, left, right, up and down.
 */
#include "Scripts/WidgetKit/Controls/UIButtonKeys.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
void MoveInto(Ref<OrvelEngine::GameObject>& field, Ref<UIButtonKeys>& legacy)
{
    // A field that already holds a live object wins, and its legacy reference is then left in
    // place.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(field.Get())) &&
        OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(legacy.Get())))
    {
        field = legacy->get_gameObject();
        legacy = Ref<UIButtonKeys>();
    }
}
} // namespace

void UIButtonKeys::Reflect(calvex::ClassBuilder<UIButtonKeys>& r)
{
    using calvex::FA::Public;
    r.Field("clickTarget", &UIButtonKeys::clickTarget, Public);
    r.Field("upTarget", &UIButtonKeys::upTarget, Public);
    r.Field("downTarget", &UIButtonKeys::downTarget, Public);
    r.Field("leftTarget", &UIButtonKeys::leftTarget, Public);
    r.Field("rightTarget", &UIButtonKeys::rightTarget, Public);
}

void UIButtonKeys::OnEnable()
{
    // Runs before the base step so that the moved neighbours are already in place for it.
    Upgrade();
    UIKeyNavigation::OnEnable();
}

void UIButtonKeys::Upgrade()
{
    MoveInto(onClick, clickTarget);
    MoveInto(onLeft, leftTarget);
    MoveInto(onRight, rightTarget);
    MoveInto(onUp, upTarget);
    MoveInto(onDown, downTarget);
}
} // namespace WidgetKit
