/*
 * Publishes one shared transform that UIDragDropItem reads at pick-up.
 */
#include "Scripts/WidgetKit/Controls/UIDragDropRoot.h"

namespace WidgetKit
{
calvex::Ref<OrvelEngine::Transform> UIDragDropRoot::root;

void UIDragDropRoot::Reflect(calvex::ClassBuilder<UIDragDropRoot>& r)
{
    r.StaticField("root", &UIDragDropRoot::root, calvex::FA::Public);
    r.Method<&UIDragDropRoot::OnEnable>("OnEnable");
    r.Method<&UIDragDropRoot::OnDisable>("OnDisable");
}

void UIDragDropRoot::OnEnable()
{
    root = get_transform();
}

void UIDragDropRoot::OnDisable()
{
    // If A is enabled and then B, disabling A leaves B remembered; disabling B clears the
    // reference even though A may still be enabled.
    if (root.Get() == get_transform().Get())
        root = calvex::Ref<OrvelEngine::Transform>();
}
} // namespace WidgetKit
