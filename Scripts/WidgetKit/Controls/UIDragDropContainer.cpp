/*
 * Settles where dropped items are parented: a target that is already set is kept, otherwise Start
 * fills in the container's own transform.
 */
#include "Scripts/WidgetKit/Controls/UIDragDropContainer.h"

namespace WidgetKit
{
void UIDragDropContainer::Reflect(calvex::ClassBuilder<UIDragDropContainer>& r)
{
    r.Field("reparentTarget", &UIDragDropContainer::reparentTarget, calvex::FA::Public);
    r.Method<&UIDragDropContainer::Start>("Start");
}

void UIDragDropContainer::Start()
{
    if (reparentTarget.IsNull())
        reparentTarget = get_transform();
}
} // namespace WidgetKit
