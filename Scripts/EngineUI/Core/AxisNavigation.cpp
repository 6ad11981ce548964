/*
 * Settles, for a control whose value runs along one axis, whether a move key changes the value or
 * is left to navigation, and turns the control's own rect when its direction changes.
 */
#include "Scripts/EngineUI/Core/AxisNavigation.h"

#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// The step when navigation finds nothing that way; the neighbour is looked up only along the axis.
float StepUnlessNeighbour(int32_t axis, int32_t moveAxis, float sign, Ref<Selectable> (Selectable::*find)(),
                          Selectable& control)
{
    // The axis is compared first, so a move across the control's axis gives 0 without running the
    // neighbour lookup.
    return axis == moveAxis && (control.*find)() == nullptr ? sign : 0.0f;
}
} // namespace

float AxisKeyStep(Selectable& control, NavigationDirection move, int32_t axis, bool reversed)
{
    if (!control.IsActive() || !control.CanInteract())
        return 0.0f;
    // Reversal flips both keys of the axis: Right gives +1 on a left-to-right control and -1 on a
    // right-to-left one, and Left gives the opposite.
    const float sense = reversed ? -1.0f : 1.0f;
    switch (move)
    {
    case NavigationDirection::Left:
        return StepUnlessNeighbour(axis, 0, -sense, &Selectable::FindNeighbourLeft, control);
    case NavigationDirection::Right:
        return StepUnlessNeighbour(axis, 0, sense, &Selectable::FindNeighbourRight, control);
    case NavigationDirection::Up:
        return StepUnlessNeighbour(axis, 1, sense, &Selectable::FindNeighbourUp, control);
    case NavigationDirection::Down:
        return StepUnlessNeighbour(axis, 1, -sense, &Selectable::FindNeighbourDown, control);
    case NavigationDirection::None:
        break;
    }
    return 0.0f;
}

bool AxisHidesNeighbour(const Selectable& control, int32_t axis, int32_t moveAxis)
{
    return control.m_Navigation.m_Mode == NavigationMode::Automatic && axis == moveAxis;
}

void TurnOwnLayout(Selectable& control, int32_t oldAxis, bool oldReversed, int32_t axis, bool reversed)
{
    const Ref<RectTransform> own = AsRectTransform(control.Component::get_transform());
    // The swap precedes the mirror, which works on the new axis. Going from LeftToRight to
    // TopToBottom changes the axis from 0 to 1 and reversed from false to true, so both run, the
    // mirror on axis 1.
    if (axis != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (reversed != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(own, axis, true, true);
}
} // namespace OrvelEngine::UI
