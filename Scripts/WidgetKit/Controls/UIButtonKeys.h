#pragma once

#include "Scripts/WidgetKit/Controls/UIKeyNavigation.h"

namespace WidgetKit
{
// The old keyboard-navigation component: a navigation stop whose neighbours
// were other such components. When enabled it moves each legacy reference
// into the matching empty neighbour field (clearing the reference), then
// works as a plain stop.
class UIButtonKeys : public UIKeyNavigation
{
    CALVEX_CLASS(UIButtonKeys, UIKeyNavigation);

    Ref<UIButtonKeys> clickTarget;
    Ref<UIButtonKeys> upTarget;
    Ref<UIButtonKeys> downTarget;
    Ref<UIButtonKeys> leftTarget;
    Ref<UIButtonKeys> rightTarget;

    void OnEnable() override;

private:
    void Upgrade();
};
} // namespace WidgetKit
